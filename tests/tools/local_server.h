#pragma once

#include <httplib.h>

#include <QString>
#include <thread>

namespace zktest {

// A cpp-httplib server on 127.0.0.1 and a free port, running for the life of the object.
// Register handlers on `server` before sending requests.
class LocalServer {
  public:
    LocalServer() {
        // Binding also listens, so requests sent before the thread runs wait in the backlog.
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~LocalServer() {
        server.stop();
        thread_.join();
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    int port() const { return port_; }
    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace zktest
