#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QtGlobal>

namespace zelkit::platform {

/// The limits every HTTP and FTP transfer of the library applies to what it takes in, unless a
/// request sets its own. Process-wide: a host sets them once, before it starts transfers.
///
/// Threads: setTransferLimits and transferLimits may be called from any thread.
struct TransferLimits {
    /// Most bytes of a body kept in memory (a page), counted after decoding, so a small
    /// compressed answer cannot inflate without bound.
    qint64 pageBytes = qint64(256) << 20;
    /// Most bytes of a body written to a file (a download); a larger size announced up front
    /// (Content-Length, FTP SIZE) fails before anything is written.
    qint64 fileBytes = qint64(4) << 30;
    /// A download that moves fewer bytes a second than this, averaged over rateWindowMs, gives
    /// up (0: no minimum). Bodies kept in memory have their own time limits instead.
    qint64 minBytesPerSecond = 1024;
    qint64 rateWindowMs =
        60'000;  ///< The window minBytesPerSecond is averaged over, in milliseconds.
};

ZELKIT_EXPORT TransferLimits transferLimits();
ZELKIT_EXPORT void setTransferLimits(const TransferLimits& limits);

/// libcurl's number for a body over its size limit (CURLE_FILESIZE_EXCEEDED) and for a transfer
/// too slow (CURLE_OPERATION_TIMEDOUT, as libcurl's own low-speed limit reports it).
constexpr int kTooLargeCode = 63;
constexpr int kTooSlowCode = 28;

/// The messages that go with them.
ZELKIT_EXPORT QString tooLargeMessage(qint64 limit);
ZELKIT_EXPORT QString tooSlowMessage(qint64 minBytesPerSecond, qint64 windowMs);

/// Watches the bytes a transfer has moved against a minimum rate over a window that starts
/// afresh each time it has been passed. Reads the library's clock, so a test can drive it.
///
/// Threads: one per transfer, used by the thread that runs it.
class ZELKIT_EXPORT RateGuard {
  public:
    /// A guard for at least `minBytesPerSecond` over each `windowMs` (0 bytes a second: never
    /// trips).
    RateGuard(qint64 minBytesPerSecond, qint64 windowMs);
    /// Called with the bytes moved so far; false once a full window went by too slowly.
    bool update(qint64 bytes);

  private:
    qint64 min_, windowNs_;
    qint64 windowStartNs_ = -1, windowStartBytes_ = 0;
};

}  // namespace zelkit::platform
