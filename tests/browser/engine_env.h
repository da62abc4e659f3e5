#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <zelkit/engines/browser.h>

namespace zktest {

// Qt WebEngine keeps its runtime and cache files in these folders; tests use temporary ones.
// A test program registers it once: ::testing::AddGlobalTestEnvironment(new BrowserEnvironment).
class BrowserEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
        // Tests run as root on the build machines, where Chromium starts only without its
        // sandbox; they load nothing but their own loopback pages.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

  private:
    QTemporaryDir runtime_, cache_;
};

// The engines the shared suite runs on.
inline std::vector<std::string> browserEngineNames() {
    return {"lite", "webengine"};
}

// Skips the running test with the reason when `engine` cannot run here.
#define ZK_REQUIRE_ENGINE(engine)                                                   \
    do {                                                                            \
        QString reason_;                                                            \
        if (QString::fromStdString(engine) == "webengine" &&                        \
            !zelkit::platform::webEngineUsable(&reason_))                           \
            GTEST_SKIP() << "webengine cannot run here: " << reason_.toStdString(); \
    } while (0)

}  // namespace zktest
