#pragma once

// HTTP answers that a transfer must not take in whole: an endless body, a huge announced size,
// a small compressed body that inflates far, and a trickle timed by a clock the server moves.
// With the transfer limits set small for one test.

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include <zelkit/platform/clock.h>
#include <zelkit/platform/transfer_limits.h>
#include "support/clock_scope.h"
#include "support/loopback_server.h"

namespace zktest {

// Sets the library's transfer limits for the life of the object.
class LimitsScope {
  public:
    explicit LimitsScope(const zelkit::platform::TransferLimits& limits);
    ~LimitsScope();
    LimitsScope(const LimitsScope&) = delete;
    LimitsScope& operator=(const LimitsScope&) = delete;

  private:
    zelkit::platform::TransferLimits previous_;
};

// Small limits: 1 MiB in memory and in a file, no minimum rate.
zelkit::platform::TransferLimits smallLimits();

// Every server of this file stops by itself after this much, so a transfer that ignores its
// limit ends (and fails its test) instead of running on.
constexpr size_t kServerCap = size_t(256) << 20;

// An endless chunked body (no size announced) at `path`.
void serveEndless(LoopbackServer& srv, const std::string& path);
// The same as an HTML page, paragraph after paragraph, that a browser shows as it comes.
void serveEndlessPage(LoopbackServer& srv, const std::string& path);

// A body announced with a Content-Length of `size` bytes at `path`, sent up to kServerCap.
void serveAnnounced(LoopbackServer& srv, const std::string& path, size_t size);

// A "deflate" body of `decodedBytes` zeros at `path`: a few kilobytes on the wire.
void serveInflating(LoopbackServer& srv, const std::string& path, qsizetype decodedBytes);

// A clock that moves only when told, safe to move from a server thread while a transfer reads
// it: the server sets the pace of a trickle in the library's time, whatever the machine's load.
class ServerClock : public zelkit::platform::Clock {
  public:
    int64_t wallNs() const override { return 1'700'000'000'000'000'000 + ns_.load(); }
    int64_t monotonicNs() const override { return ns_.load(); }
    void sleepMs(int ms) override { advanceMs(ms); }
    void advanceMs(int64_t ms) { ns_ += ms * 1'000'000; }

  private:
    std::atomic<int64_t> ns_{0};
};

using ServerClockScope = ClockScope<ServerClock>;

// A body of `chunks` chunks of `chunkBytes` at `path`; before each chunk the clock moves on by
// one second, so the body arrives at chunkBytes a second in the library's time.
void serveTrickle(LoopbackServer& srv, const std::string& path, ServerClock& clock,
                  size_t chunkBytes, size_t chunks);
// The bytes a client has received so far, told by its progress callback; a server thread
// waits on it.
class ReceivedBytes {
  public:
    void set(qint64 bytes);
    // Blocks until at least `bytes` came, or a generous real deadline passed.
    void waitFor(qint64 bytes);

  private:
    std::mutex m_;
    std::condition_variable changed_;
    qint64 bytes_ = 0;
};

// The same, but a chunk's second begins only once the client has `received` all the chunks
// before it: the pace holds however late the client's thread runs.
void serveSteady(LoopbackServer& srv, const std::string& path, ServerClock& clock,
                 size_t chunkBytes, size_t chunks, ReceivedBytes& received);

}  // namespace zktest
