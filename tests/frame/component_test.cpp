/*
 * Registers a small control and takes it through creation by name, default values, change
 * notification and a save and load through a PropertyBag. It also covers how Error formats its
 * number and text, and the two helpers that turn a thrown error into a result.
 */
#include <gtest/gtest.h>

#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>

using namespace zelkit;

namespace zelkit {
// A small control to exercise the frame.
class zSample : public Component {
  public:
    zSample() : Component("zSample") {}
    QString caption() const { return caption_; }
    // The value is stored before the notification, so handlers already read the new caption.
    void setCaption(const QString& c) {
        caption_ = c;
        propertyChanged("Caption");
    }
    void InitProperties() override { caption_ = "Sample"; }
    void ReadProperties(const PropertyBag& bag) override {
        caption_ = bag.read("Caption", "Sample").toString();
    }
    // A value equal to the default is not stored. Saving, loading and InitProperties must
    // therefore agree on "Sample", or an unchanged caption would come back different.
    void WriteProperties(PropertyBag& bag) const override {
        bag.write("Caption", caption_, "Sample");
    }

  private:
    QString caption_;
};
}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zSample)

TEST(Component, FactoryCreatesByRegisteredName) {
    auto c = ComponentFactory::create("Zelkit.zSample");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->registeredName(), "Zelkit.zSample");
    // An unknown name gives null rather than an exception.
    EXPECT_EQ(ComponentFactory::create("Zelkit.zNothing"), nullptr);
}

TEST(Component, SaveLoadCycleAndChangeNotification) {
    zSample a;
    a.InitProperties();
    PropertyBag bag;
    a.WriteProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty());  // every value is its default
    QStringList announced;
    a.PropertyChanged.connect([&](const QString& n) { announced << n; });
    a.setCaption("Other");
    EXPECT_EQ(announced, QStringList{"Caption"});
    a.WriteProperties(bag);
    zSample b;
    b.ReadProperties(bag);
    EXPECT_EQ(b.caption(), "Other");
}

TEST(Error, CarriesNumberAndDescription) {
    const Error e(ErrorCode::InvalidPropertyValue, "SplitPercent");
    EXPECT_EQ(e.number(), 380);
    EXPECT_EQ(e.description(), "Invalid property value");
    EXPECT_STREQ(e.what(), "380 - Invalid property value: SplitPercent");
    // The helpers swallow the error: one returns false, the other its fallback.
    EXPECT_FALSE(skipOnError([] { throw Error(ErrorCode::Overflow); }));
    EXPECT_EQ(resultOnError(QString("fallback"), []() -> QString { throw Error(53); }), "fallback");
}
