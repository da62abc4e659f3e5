/*
 * Checks that the registered controls can be created, saved and loaded in a process that has no Qt
 * application object. The factory supplies the controls by name, and their properties travel
 * through a PropertyBag as JSON text. A design counts as stable when a fresh control that loads it
 * writes the same text again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/property_bag.h>

using namespace zelkit;

namespace {

std::string written(const Component& c) {
    PropertyBag bag;
    c.WriteProperties(bag);
    return bag.toJson().toStdString();
}

// Loads a saved design into a fresh control and saves it again.
std::string reloaded(const QString& name, const std::string& design) {
    // EXPECT is used because ASSERT macros return nothing and cannot stand in a function that
    // returns a string. After a parse failure the test is marked failed but still runs on.
    PropertyBag bag;
    EXPECT_TRUE(bag.fromJson(QByteArray::fromStdString(design)));
    auto c = ComponentFactory::create(name);
    c->ReadProperties(bag);
    return written(*c);
}

}  // namespace

TEST(Headless, EveryControlIsRegistered) {
    QStringList expected = {"Zelkit.zAutoResize",  "Zelkit.zBrowser",
                            "Zelkit.zConfigFile",  "Zelkit.zContentList",
                            "Zelkit.zFTP",         "Zelkit.zFile",
                            "Zelkit.zFrame",       "Zelkit.zHTTP",
                            "Zelkit.zIniReader",   "Zelkit.zLine",
                            "Zelkit.zListbox",     "Zelkit.zParser",
                            "Zelkit.zProgressBar", "Zelkit.zProject",
                            "Zelkit.zSpinEditor",  "Zelkit.zSpinner",
                            "Zelkit.zSplitter",    "Zelkit.zTagParser",
                            "Zelkit.zTools",       "Zelkit.zWebArticleGenerator",
                            "Zelkit.zXpButton"};
    // Both lists are sorted, so the order of registration does not matter, but a missing,
    // additional or doubled name fails.
    expected.sort();
    QStringList names = ComponentFactory::names();
    names.sort();
    EXPECT_EQ(names, expected);
}

TEST(Headless, TheAmbientFontCanBeStoredAndReadBack) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const QFont ambient = ambientFont();
    EXPECT_FALSE(ambient.family().isEmpty());
    EXPECT_GT(ambient.pointSizeF(), 0);
    const auto back = fontFromVariant(fontToVariant(ambient));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toString(), ambient.toString());
}

// A control placed new, and one loaded from an empty design, each save a
// design that a fresh control loads and saves again unchanged. No application
// object exists, so nothing may depend on a GUI being up (fonts, palettes).
TEST(Headless, EveryControlSavesAndLoadsWithoutAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    for (const QString& name : ComponentFactory::names()) {
        SCOPED_TRACE(name.toStdString());
        // The try block sits inside the loop, so an Error from one control is reported under its
        // name and the remaining ones are still tested.
        try {
            auto placed = ComponentFactory::create(name);
            ASSERT_NE(placed, nullptr);
            placed->InitProperties();
            const std::string design = written(*placed);
            EXPECT_EQ(reloaded(name, design), design);

            // With an empty bag, ReadProperties finds no stored values. The result is compared
            // with its own reload and not with the placed control's design, so the two may differ.
            auto fromEmpty = ComponentFactory::create(name);
            fromEmpty->ReadProperties(PropertyBag());
            const std::string emptyDesign = written(*fromEmpty);
            EXPECT_EQ(reloaded(name, emptyDesign), emptyDesign);
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
