#include <zelkit/platform/transfer_limits.h>

#include <mutex>

#include <zelkit/platform/clock.h>

namespace zelkit::platform {

namespace {
std::mutex& limitsLock() {
    static std::mutex m;
    return m;
}
TransferLimits& current() {
    static TransferLimits limits;
    return limits;
}
}  // namespace

TransferLimits transferLimits() {
    const std::lock_guard guard(limitsLock());
    return current();
}

void setTransferLimits(const TransferLimits& limits) {
    const std::lock_guard guard(limitsLock());
    current() = limits;
}

QString tooLargeMessage(qint64 limit) {
    return QStringLiteral(
               "Maximum file size exceeded: the body is larger than the limit of %1 "
               "bytes")
        .arg(limit);
}

QString tooSlowMessage(qint64 minBytesPerSecond, qint64 windowMs) {
    return QStringLiteral("Operation too slow: less than %1 bytes/sec transferred over %2 ms")
        .arg(minBytesPerSecond)
        .arg(windowMs);
}

RateGuard::RateGuard(qint64 minBytesPerSecond, qint64 windowMs)
    : min_(minBytesPerSecond), windowNs_(windowMs * 1'000'000) {}

bool RateGuard::update(qint64 bytes) {
    if (min_ <= 0 || windowNs_ <= 0) return true;
    const qint64 now = clock().monotonicNs();
    if (windowStartNs_ < 0) {
        windowStartNs_ = now;
        windowStartBytes_ = bytes;
        return true;
    }
    const qint64 spanNs = now - windowStartNs_;
    if (spanNs < windowNs_) return true;
    // bytes / seconds < min, without dividing
    const long double moved = (long double)(bytes - windowStartBytes_) * 1e9L;
    if (moved < (long double)min_ * (long double)spanNs) return false;
    windowStartNs_ = now;
    windowStartBytes_ = bytes;
    return true;
}

}  // namespace zelkit::platform
