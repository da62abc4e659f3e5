#pragma once

#include <QString>
#include <vector>

namespace zelkit::platform {

// The machine's network interfaces, read from the system (getifaddrs), in its order (by
// interface index).
struct NetworkInterface {
    QString name;
    bool up = false, running = false, loopback = false;
    // "AA:BB:CC:DD:EE:FF" for a six-byte link address, empty when it has none.
    QString hardwareAddress;
    // Whether it holds an IPv4 or IPv6 address.
    bool hasAddress = false;
};

std::vector<NetworkInterface> networkInterfaces();

}  // namespace zelkit::platform
