#pragma once

// HTTP answers that a transfer must not take in whole: an endless body, a huge announced size,
// a small compressed body that inflates far, and a trickle timed by a clock the server moves.
// With the transfer limits set small for one test. Header-only, for every test program.

#include <httplib.h>

#include <QByteArray>
#include <atomic>
#include <memory>
#include <string>

#include <zelkit/platform/clock.h>
#include <zelkit/platform/transfer_limits.h>
#include "support/loopback_server.h"

namespace zktest {

// Sets the library's transfer limits for the life of the object.
class LimitsScope {
  public:
    explicit LimitsScope(const zelkit::platform::TransferLimits& limits)
        : previous_(zelkit::platform::transferLimits()) {
        zelkit::platform::setTransferLimits(limits);
    }
    ~LimitsScope() { zelkit::platform::setTransferLimits(previous_); }
    LimitsScope(const LimitsScope&) = delete;
    LimitsScope& operator=(const LimitsScope&) = delete;

  private:
    zelkit::platform::TransferLimits previous_;
};

// Small limits: 1 MiB in memory and in a file, no minimum rate.
inline zelkit::platform::TransferLimits smallLimits() {
    zelkit::platform::TransferLimits l;
    l.pageBytes = 1 << 20;
    l.fileBytes = 1 << 20;
    l.minBytesPerSecond = 0;
    return l;
}

// Every server of this file stops by itself after this much, so a transfer that ignores its
// limit ends (and fails its test) instead of running on.
constexpr size_t kServerCap = size_t(256) << 20;

// An endless chunked body (no size announced) at `path`.
inline void serveEndless(LoopbackServer& srv, const std::string& path) {
    srv.server.Get(path, [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             static const std::string block(64 * 1024, 'e');
                                             if (offset >= kServerCap) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return sink.write(block.data(), block.size());
                                         });
    });
}

// A body announced with a Content-Length of `size` bytes at `path`, sent up to kServerCap.
inline void serveAnnounced(LoopbackServer& srv, const std::string& path, size_t size) {
    srv.server.Get(path, [size](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     static const std::string block(64 * 1024, 'a');
                                     if (offset >= kServerCap) return false;
                                     return sink.write(block.data(),
                                                       std::min(length, block.size()));
                                 });
    });
}

// A "deflate" body of `decodedBytes` zeros at `path`: a few kilobytes on the wire.
inline void serveInflating(LoopbackServer& srv, const std::string& path, qsizetype decodedBytes) {
    // qCompress gives a 4-byte length and then a zlib stream, which is HTTP's "deflate".
    const auto packed = std::make_shared<std::string>(
        qCompress(QByteArray(decodedBytes, '\0'), 9).mid(4).toStdString());
    srv.server.Get(path, [packed](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "deflate");
        res.set_content(*packed, "text/html");
    });
}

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

// Installs a ServerClock for the life of the object.
class ServerClockScope {
  public:
    ServerClockScope()
        : clock_(std::make_shared<ServerClock>()), previous_(zelkit::platform::setClock(clock_)) {}
    ~ServerClockScope() { zelkit::platform::setClock(previous_); }
    ServerClock& clock() { return *clock_; }

  private:
    std::shared_ptr<ServerClock> clock_;
    std::shared_ptr<zelkit::platform::Clock> previous_;
};

// A body of `chunks` chunks of `chunkBytes` at `path`; before each chunk the clock moves on by
// one second, so the body arrives at chunkBytes a second in the library's time.
inline void serveTrickle(LoopbackServer& srv, const std::string& path, ServerClock& clock,
                         size_t chunkBytes, size_t chunks) {
    srv.server.Get(path,
                   [&clock, chunkBytes, chunks](const httplib::Request&, httplib::Response& res) {
                       res.set_chunked_content_provider(
                           "application/octet-stream",
                           [&clock, chunkBytes, chunks](size_t offset, httplib::DataSink& sink) {
                               if (offset >= chunkBytes * chunks) {
                                   sink.done();
                                   return true;
                               }
                               clock.advanceMs(1000);
                               const std::string chunk(chunkBytes, 't');
                               return sink.write(chunk.data(), chunk.size());
                           });
                   });
}

}  // namespace zktest
