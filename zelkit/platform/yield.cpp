#include <zelkit/platform/yield_p.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include <zelkit/platform/clock.h>

namespace zelkit::platform {

void yieldEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void waitForEvents(int64_t leftNs) {
    Clock& clk = clock();
    if (!dynamic_cast<SystemClock*>(&clk)) {
        yieldEvents();
        if (leftNs >= 1'000'000) clk.sleepMs(1);
        return;
    }
    if (leftNs <= 0) {
        yieldEvents();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    const bool dispatching = app && QThread::currentThread() == app->thread() &&
                             QAbstractEventDispatcher::instance() != nullptr;
    constexpr int64_t kMaxMs = 24LL * 3600 * 1000;
    const int64_t wholeMs = std::min(leftNs / 1'000'000, kMaxMs);
    if (dispatching && wholeMs > 0) {
        // A timer for the deadline wakes the dispatcher when no other event does first.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(int(wholeMs));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    // Less than a millisecond left (or no events to wait for): the rest is slept.
    if (dispatching) yieldEvents();
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(leftNs, kMaxMs * 1'000'000)));
}

void ThrottledYield::operator()() {
    constexpr long long kIntervalNs = 4'000'000;
    const long long now = clock().monotonicNs();
    if (now - lastNs_ < kIntervalNs) return;
    lastNs_ = now;
    yieldEvents();
}

}  // namespace zelkit::platform
