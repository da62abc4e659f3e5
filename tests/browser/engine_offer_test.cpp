// An engine offered by a library the program loads only when that engine is first asked for.
#include <gtest/gtest.h>

#include <zelkit/engines/browser.h>
#include <zelkit/engines/engine_offer_p.h>
#include <zelkit/frame/error.h>

namespace {

using zelkit::platform::browserEngines;
using zelkit::platform::createBrowser;
using zelkit::platform::offerBrowserEngine;

TEST(OfferedEngine, ItsLibraryIsLoadedOnceOnFirstUse) {
    int loads = 0;
    // The loader stands in for opening a library: it registers a real engine under the offered
    // name, here one that hands out lite browsers.
    offerBrowserEngine("offered-ok", [&](QString*) {
        ++loads;
        zelkit::platform::registerBrowserEngine(
            "offered-ok", [] { return createBrowser("lite"); }, [](QString*) { return true; });
        return true;
    });
    EXPECT_TRUE(browserEngines().contains("offered-ok"));
    EXPECT_EQ(loads, 0);  // listing it loads nothing
    EXPECT_NE(createBrowser("offered-ok"), nullptr);
    EXPECT_NE(createBrowser("offered-ok"), nullptr);
    EXPECT_EQ(loads, 1);
    // The name was offered and then registered, yet it must be listed once, not twice.
    EXPECT_EQ(browserEngines().count("offered-ok"), 1);
}

TEST(OfferedEngine, ALibraryThatCannotLoadGivesItsReasonEveryTime) {
    int loads = 0;
    offerBrowserEngine("offered-missing", [&](QString* reason) {
        ++loads;
        *reason = "its library libmissing.so.0 was not found";
        return false;
    });
    // Both rounds must throw with the loader's reason, while loads stays at 1. The second round
    // therefore has to repeat the remembered reason instead of running the loader again.
    for (int i = 0; i < 2; ++i) {
        try {
            createBrowser("offered-missing");
            ADD_FAILURE() << "an engine whose library is missing was created";
        } catch (const zelkit::Error& e) {
            // The text the loader wrote through its reason pointer has to come back in the detail
            // of the error.
            EXPECT_TRUE(e.detail().contains("libmissing.so.0")) << e.detail().toStdString();
        }
    }
    EXPECT_EQ(loads, 1);
}

}  // namespace

namespace {

// This test program holds the library's code itself: loading an engine library, which needs
// libzelkit, would map a second copy of the library, so the loader refuses; a name with a
// folder is never taken.
TEST(EngineLibrary, IsNotLoadedIntoAProgramBuiltFromTheModulesNorByPath) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"libzelkit_webengine.so.0.1", "a second copy of the library"},
                          Case{"./libzelkit_webengine.so.0.1", "is not the file name of a library"},
                          Case{"", "is not the file name of a library"}}) {
        QString reason;
        EXPECT_FALSE(zelkit::platform::loadEngineLibrary(c.file, &reason)) << c.file;
        EXPECT_TRUE(reason.contains(c.reason)) << c.file << ": " << reason.toStdString();
    }
}

}  // namespace
