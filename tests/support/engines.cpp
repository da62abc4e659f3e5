#include "support/engines.h"

namespace zktest {

void BrowserEnvironment::SetUp() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
    // Tests run as root on the build machines, where Chromium starts only without its sandbox;
    // they load nothing but their own loopback pages.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::vector<std::string> browserEngineNames() {
    return {"lite", "webengine"};
}

::testing::AssertionResult holdsChromiumLock() {
    // Set by ctest (tests/CMakeLists.txt); a program run by hand runs one test at a time anyway.
    if (qgetenv("ZK_CHROMIUM_LOCK") != "not held") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "this test starts Chromium but runs in parallel with the others: add it to the "
              "CHROMIUM filter of its folder in tests/CMakeLists.txt";
}

}  // namespace zktest
