#pragma once

#include <httplib.h>

#include <QString>
#include <thread>

namespace zktest {

// A cpp-httplib server on a free port of 127.0.0.1, serving from its own thread for the life of
// the object: the one HTTP server of the tests, under every site. Register handlers on `server`
// (they run on the server's threads); requests sent before a handler exists get cpp-httplib's
// 404.
class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = {}) const;

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace zktest
