#include "support/page_load_clock.h"

#include "support/wait.h"

namespace zktest {

namespace {
constexpr int64_t kStartWallNs = 1'700'000'000'000'000'000;
// While a page loads, a pause blocks until the engine's next event, at most this long, so the
// real limit is checked again.
constexpr int kWakeMs = 20;
}  // namespace

int64_t PageLoadClock::wallNs() const {
    return kStartWallNs + tick();
}

int64_t PageLoadClock::monotonicNs() const {
    return tick();
}

void PageLoadClock::sleepMs(int ms) {
    if (holding()) {
        waitForNextEvent(kWakeMs);
        return;
    }
    if (ms > 0) elapsedNs_ += int64_t(ms) * 1'000'000;
}

int64_t PageLoadClock::tick() const {
    if (!holding()) elapsedNs_ += 1'000'000;
    return elapsedNs_;
}

bool PageLoadClock::holding() const {
    if (!loading_ || !loading_()) {
        holdingSince_.reset();
        return false;
    }
    if (!holdingSince_) holdingSince_.emplace(kRealLimitMs);
    return !holdingSince_->hasExpired();
}

}  // namespace zktest
