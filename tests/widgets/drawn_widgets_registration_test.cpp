#include <gtest/gtest.h>

#include <zelkit/frame/component.h>

// Hosts create the widgets by their registered names.
TEST(WidgetRegistration, CreatedByRegisteredName) {
    for (const char* name : {"zXpButton", "zFrame", "zSplitter", "zAutoResize"}) {
        auto control = zelkit::ComponentFactory::create(QString("Zelkit.") + name);
        ASSERT_TRUE(control) << name;
        EXPECT_EQ(control->controlName(), name);
    }
}
