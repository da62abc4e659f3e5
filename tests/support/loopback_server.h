#pragma once

#include <httplib.h>

#include <QString>
#include <memory>
#include <thread>

namespace zktest {

// A cpp-httplib server on a free port of 127.0.0.1, serving from its own thread for the life of
// the object: the one HTTP server of the tests, under every site. Register handlers on `server`
// (they run on the server's threads); requests sent before a handler exists get cpp-httplib's
// 404.
class LoopbackServer {
  public:
    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the certificate and private key of these PEM files.
    LoopbackServer(const QString& certificateFile, const QString& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path ("https://..." for HTTPS).
    QString url(const QString& path = {}) const;

  private:
    LoopbackServer(std::unique_ptr<httplib::Server> impl, bool tls);
    std::unique_ptr<httplib::Server> server_;

  public:
    httplib::Server& server;

  private:
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace zktest
