#pragma once

// Loopback ports for the failure cases of the network tests.
namespace zktest {

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
int closedPort();

// A socket that listens but never accepts: connections complete in the kernel's backlog and
// requests sent to it are never answered.
class SilentPort {
  public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace zktest
