#pragma once

// What the tests of every browser engine share: their environment, the engine names, and the
// checks a test makes before it starts Chromium.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <zelkit/engines/browser.h>

namespace zktest {

// Qt WebEngine keeps its runtime and cache files in these folders; tests use temporary ones.
// A test program registers it once: ::testing::AddGlobalTestEnvironment(new BrowserEnvironment).
class BrowserEnvironment : public ::testing::Environment {
  public:
    void SetUp() override;

  private:
    QTemporaryDir runtime_, cache_;
};

// The engines the shared suite runs on.
std::vector<std::string> browserEngineNames();

// Whether the running test may start Chromium: ctest runs the tests that do one at a time
// (tests/CMakeLists.txt names them), and tells each test which way it runs. A test that starts
// Chromium but runs beside the others fails here, so the list cannot fall behind.
::testing::AssertionResult holdsChromiumLock();

}  // namespace zktest

// Fails the running test when it runs without the Chromium lock, and skips it with the reason
// when Chromium cannot run here.
#define ZK_REQUIRE_WEBENGINE()                                                      \
    do {                                                                            \
        ASSERT_TRUE(zktest::holdsChromiumLock());                                   \
        QString reason_;                                                            \
        if (!zelkit::platform::webEngineUsable(&reason_))                           \
            GTEST_SKIP() << "webengine cannot run here: " << reason_.toStdString(); \
    } while (0)

// ZK_REQUIRE_WEBENGINE when `engine` (a std::string) is "webengine".
#define ZK_REQUIRE_ENGINE(engine)                                       \
    do {                                                                \
        if (engine == std::string("webengine")) ZK_REQUIRE_WEBENGINE(); \
    } while (0)
