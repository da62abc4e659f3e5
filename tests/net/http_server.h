#pragma once

// Local HTTP endpoints for the transfer tests: a cpp-httplib server on 127.0.0.1, and a port
// that accepts connections but never answers.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <thread>

namespace zktest {

// A cpp-httplib server on a free port for the life of the object; register handlers on
// `server` before sending requests (they run on the server's threads).
class HttpServer {
  public:
    HttpServer() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~HttpServer() {
        server.stop();
        thread_.join();
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    int port() const { return port_; }
    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

// A socket that listens but never accepts: connections complete in the kernel's backlog and
// requests sent to it are never answered.
class SilentPort {
  public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace zktest
