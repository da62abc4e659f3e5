#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/network_interfaces_p.h>

#include <QGuiApplication>

namespace zelkit::platform {

namespace {
std::optional<bool>& ctrlOverride() {
    static std::optional<bool> held;
    return held;
}
}  // namespace

bool ctrlKeyDown() {
    if (ctrlOverride()) return *ctrlOverride();
    // Without a QGuiApplication, as in a console program, the keyboard state is not queried.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void setCtrlKeyOverride(std::optional<bool> held) {
    ctrlOverride() = held;
}

bool internetConnected() {
    for (const NetworkInterface& i : networkInterfaces()) {
        if (i.up && i.running && !i.loopback && i.hasAddress) return true;
    }
    return false;
}

}  // namespace zelkit::platform
