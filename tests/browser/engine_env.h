#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "browser/browser.h"

namespace zktest {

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
