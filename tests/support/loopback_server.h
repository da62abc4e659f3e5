#pragma once

#include <httplib.h>

#include <QString>
#include <thread>

namespace zktest {

// A cpp-httplib server on a free port of 127.0.0.1, serving from its own thread for the life of
// the object. Register handlers on `server` (they run on the server's threads); requests sent
// before a handler exists get cpp-httplib's 404.
class LoopbackServer {
  public:
    LoopbackServer() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // Until the loop runs, stop() would not reach it; binding already listens, so nothing
        // sent meanwhile is lost.
        while (!server.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace zktest
