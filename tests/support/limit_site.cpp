#include "support/limit_site.h"

#include <chrono>

#include <QByteArray>
#include <algorithm>

namespace zktest {

// The old limits are saved in the initializer, before the body replaces them, so nested scopes
// unwind in order.
LimitsScope::LimitsScope(const zelkit::platform::TransferLimits& limits)
    : previous_(zelkit::platform::transferLimits()) {
    zelkit::platform::setTransferLimits(limits);
}

LimitsScope::~LimitsScope() {
    zelkit::platform::setTransferLimits(previous_);
}

zelkit::platform::TransferLimits smallLimits() {
    zelkit::platform::TransferLimits l;
    l.pageBytes = 1 << 20;
    l.fileBytes = 1 << 20;
    l.minBytesPerSecond = 0;
    return l;
}

void serveEndless(LoopbackServer& srv, const std::string& path) {
    srv.server.Get(path, [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             static const std::string block(64 * 1024, 'e');
                                             // The cap is 4096 blocks of 64 KiB. done() ends the
                                             // chunked body properly, so a client that reads this
                                             // far sees a complete answer.
                                             if (offset >= kServerCap) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return sink.write(block.data(), block.size());
                                         });
    });
}

void serveEndlessPage(LoopbackServer& srv, const std::string& path) {
    // A browser that left the page may hold its connections open, idle or without reading:
    // the server gives up on them soon, so the test does not wait for them at its end.
    srv.server.set_write_timeout(1, 0);
    srv.server.set_read_timeout(1, 0);
    srv.server.set_keep_alive_timeout(1);
    srv.server.Get(path, [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/html; charset=utf-8", [](size_t offset, httplib::DataSink& sink) {
                static const std::string block = "<p>" + std::string(16 * 1024, 'e') + "</p>\n";
                if (offset >= kServerCap) {
                    sink.done();
                    return true;
                }
                if (offset == 0 && !sink.write("<!DOCTYPE html>", 15)) return false;
                return sink.write(block.data(), block.size());
            });
    });
}

void serveAnnounced(LoopbackServer& srv, const std::string& path, size_t size) {
    srv.server.Get(path, [size](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     static const std::string block(64 * 1024, 'a');
                                     // Past the cap the announced length cannot be met, so false
                                     // breaks the answer off.
                                     if (offset >= kServerCap) return false;
                                     // `length` is what remains of the announced size: for 100,000
                                     // bytes the first write is 65,536 and the second 34,464.
                                     return sink.write(block.data(),
                                                       std::min(length, block.size()));
                                 });
    });
}

// The body is compressed once, at registration, and the handler shares it through the pointer.
void serveInflating(LoopbackServer& srv, const std::string& path, qsizetype decodedBytes) {
    // qCompress gives a 4-byte length and then a zlib stream, which is HTTP's "deflate".
    const auto packed = std::make_shared<std::string>(
        qCompress(QByteArray(decodedBytes, '\0'), 9).mid(4).toStdString());
    srv.server.Get(path, [packed](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "deflate");
        res.set_content(*packed, "text/html");
    });
}

// The handler keeps a reference to `clock`, which must outlive the requests. With 5 chunks of 100
// bytes, the call at offset 500 ends the body after the clock has moved 5 s.
void serveTrickle(LoopbackServer& srv, const std::string& path, ServerClock& clock,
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
                               // The second passes before the write, so a client that sees the
                               // chunk also sees its time.
                               clock.advanceMs(1000);
                               const std::string chunk(chunkBytes, 't');
                               return sink.write(chunk.data(), chunk.size());
                           });
                   });
}

// `bytes` is the total so far, not an increment.
void ReceivedBytes::set(qint64 bytes) {
    {
        const std::lock_guard<std::mutex> lock(m_);
        bytes_ = bytes;
    }
    changed_.notify_all();
}

// Returns at once when the total is already reached. After 60 s it returns without telling the
// caller, and the server sends on.
void ReceivedBytes::waitFor(qint64 bytes) {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return bytes_ >= bytes; });
}

void serveSteady(LoopbackServer& srv, const std::string& path, ServerClock& clock,
                 size_t chunkBytes, size_t chunks, ReceivedBytes& received) {
    srv.server.Get(path, [&clock, &received, chunkBytes, chunks](const httplib::Request&,
                                                                 httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&clock, &received, chunkBytes, chunks](size_t offset, httplib::DataSink& sink) {
                if (offset >= chunkBytes * chunks) {
                    sink.done();
                    return true;
                }
                // `offset` equals the bytes of all earlier chunks: the first chunk waits for 0 and
                // goes at once, and with 1000-byte chunks the third waits for 2000.
                received.waitFor(qint64(offset));
                clock.advanceMs(1000);
                const std::string chunk(chunkBytes, 's');
                return sink.write(chunk.data(), chunk.size());
            });
    });
}

}  // namespace zktest
