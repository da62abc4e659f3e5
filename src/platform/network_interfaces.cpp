/*
 * Folds the flat list that getifaddrs returns into one record per interface name. The first entry
 * of a name creates the record and sets its flags; later ones only add a hardware address or mark
 * that an address is held. If getifaddrs fails, the result is empty.
 */
#include <zelkit/platform/network_interfaces_p.h>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace zelkit::platform {

std::vector<NetworkInterface> networkInterfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return out;
    // One entry per interface and address family; the link entries come first, in index order.
    for (const ifaddrs* a = all; a; a = a->ifa_next) {
        const QString name = QString::fromLocal8Bit(a->ifa_name);
        NetworkInterface* nic = nullptr;
        for (NetworkInterface& known : out)
            if (known.name == name) nic = &known;
        // The pointer is looked up anew for each entry, because push_back may move the records.
        if (!nic) {
            out.push_back({});
            nic = &out.back();
            nic->name = name;
            nic->up = a->ifa_flags & IFF_UP;
            nic->running = a->ifa_flags & IFF_RUNNING;
            nic->loopback = a->ifa_flags & IFF_LOOPBACK;
        }
        // An entry may carry no address; its interface is already listed by now.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) nic->hasAddress = true;
        if (family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            if (link->sll_halen != 6) continue;
            QString text;
            for (int i = 0; i < 6; ++i) {
                if (i) text += u':';
                // Padding keeps two digits per byte: 10 gives "a", then "0A".
                text += QString::number(link->sll_addr[i], 16).rightJustified(2, u'0').toUpper();
            }
            nic->hardwareAddress = text;
        }
    }
    freeifaddrs(all);
    return out;
}

}  // namespace zelkit::platform
