#include <zelkit/platform/yield_p.h>

#include <QCoreApplication>

#include <zelkit/platform/clock.h>

namespace zelkit::platform {

void yieldEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void ThrottledYield::operator()() {
    constexpr long long kIntervalNs = 4'000'000;
    const long long now = clock().monotonicNs();
    if (now - lastNs_ < kIntervalNs) return;
    lastNs_ = now;
    yieldEvents();
}

}  // namespace zelkit::platform
