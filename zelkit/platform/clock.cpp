/*
 * Reads real time through the system's clocks, simulates it with a counter, and keeps one
 * process-wide clock that clock() hands out by reference. Neither that slot nor the pause factor
 * is locked.
 */
#include <zelkit/platform/clock.h>

#include <chrono>
#include <thread>

#include <time.h>

namespace zelkit::platform {

int64_t SystemClock::wallNs() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicNs() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::coarseWallNs() const {
    // A read of the kernel's last timer tick (a few nanoseconds) where the
    // exact clock costs some twenty.
    timespec t;
    clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void SystemClock::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ManualClock::ManualClock(int64_t startWallNs, int64_t stepNs)
    : startWallNs_(startWallNs), stepNs_(stepNs) {}

int64_t ManualClock::wallNs() const {
    // The step is added before the reading: with the default step the first call gives the start
    // time plus 1 ms. Wall and monotonic readings share this one counter, so each moves the other
    // on.
    elapsedNs_ += stepNs_;
    return startWallNs_ + elapsedNs_;
}

int64_t ManualClock::monotonicNs() const {
    elapsedNs_ += stepNs_;
    return elapsedNs_;
}

void ManualClock::sleepMs(int ms) {
    if (ms > 0) elapsedNs_ += int64_t(ms) * 1'000'000;
}

void ManualClock::advanceMs(int64_t ms) {
    elapsedNs_ += ms * 1'000'000;
}

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
double gPauseScale = 1.0;
}  // namespace

Clock& clock() {
    return *current();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
    // The copy keeps the old clock alive for the caller; once its last owner lets go, references
    // taken earlier from clock() dangle.
    auto previous = current();
    current() = c ? std::move(c) : std::make_shared<SystemClock>();
    return previous;
}

double pauseScale() {
    return gPauseScale;
}
void setPauseScale(double factor) {
    gPauseScale = factor < 0 ? 0 : factor;
}

}  // namespace zelkit::platform
