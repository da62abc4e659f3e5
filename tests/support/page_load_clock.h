#pragma once

// A test clock for waits on a browser engine: manual time that stands still while a page loads.
#include <QDeadlineTimer>
#include <functional>
#include <memory>
#include <optional>

#include <zelkit/platform/clock.h>
#include "support/clock_scope.h"

namespace zktest {

// Manual time, as platform::ManualClock keeps it (1 ms more at every reading, the length of every
// sleep), except while `loading()` holds: then time stands still, so the library's pauses (and
// the limits counted in them, such as the batch runner's 25) last until the page has come, for
// at most kRealLimitMs of real time per load. Chromium needs real time to start and load a page;
// a limit of pauses on a clock that never waits would give up on it at once.
class PageLoadClock : public zelkit::platform::Clock {
  public:
    static constexpr int kRealLimitMs = 60'000;

    void holdWhile(std::function<bool()> loading) { loading_ = std::move(loading); }

    int64_t wallNs() const override;
    int64_t monotonicNs() const override;
    void sleepMs(int ms) override;

  private:
    int64_t tick() const;
    bool holding() const;

    std::function<bool()> loading_;
    mutable int64_t elapsedNs_ = 0;
    mutable std::optional<QDeadlineTimer> holdingSince_;
};

using PageLoadClockScope = ClockScope<PageLoadClock>;

}  // namespace zktest
