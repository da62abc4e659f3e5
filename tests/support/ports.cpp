#include "support/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zktest {

namespace {

// A TCP socket bound to a free port of 127.0.0.1; stores the port.
int boundSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

int closedPort() {
    int port = 0;
    ::close(boundSocket(&port));  // bound but never listening, and closed: connections are refused
    return port;
}

SilentPort::SilentPort() {
    fd_ = boundSocket(&port_);
    ::listen(fd_, 16);
}

SilentPort::~SilentPort() {
    ::close(fd_);
}

}  // namespace zktest
