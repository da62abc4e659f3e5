#pragma once

// A test clock for waits on a browser engine: manual time that stands still while a page loads.
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include <zelkit/platform/clock.h>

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

    int64_t wallNs() const override { return kStartWallNs + tick(); }
    int64_t monotonicNs() const override { return tick(); }
    void sleepMs(int ms) override {
        if (holding()) {
            // Between the yields of a pause, block until the engine's next event instead of
            // spinning; a wake-up timer bounds the wait so the real limit is checked again.
            if (auto* events = QAbstractEventDispatcher::instance()) {
                QTimer wake;
                wake.setSingleShot(true);
                wake.start(20);
                events->processEvents(QEventLoop::WaitForMoreEvents);
            }
            return;
        }
        if (ms > 0) elapsedNs_ += int64_t(ms) * 1'000'000;
    }

  private:
    static constexpr int64_t kStartWallNs = 1'700'000'000'000'000'000;
    int64_t tick() const {
        if (!holding()) elapsedNs_ += 1'000'000;
        return elapsedNs_;
    }
    bool holding() const {
        if (!loading_ || !loading_()) {
            holdingSince_.reset();
            return false;
        }
        if (!holdingSince_) holdingSince_.emplace(kRealLimitMs);
        return !holdingSince_->hasExpired();
    }

    std::function<bool()> loading_;
    mutable int64_t elapsedNs_ = 0;
    mutable std::optional<QDeadlineTimer> holdingSince_;
};

// Installs a PageLoadClock for the life of the object.
class PageLoadClockScope {
  public:
    PageLoadClockScope()
        : clock_(std::make_shared<PageLoadClock>()),
          previous_(zelkit::platform::setClock(clock_)) {}
    ~PageLoadClockScope() { zelkit::platform::setClock(previous_); }
    PageLoadClock& clock() { return *clock_; }

  private:
    std::shared_ptr<PageLoadClock> clock_;
    std::shared_ptr<zelkit::platform::Clock> previous_;
};

}  // namespace zktest
