/*
 * Answers two questions about the machine, afresh at each call: whether Ctrl is held and whether
 * an interface beyond loopback has an address. The Ctrl answer comes from a process-wide override
 * while one is set, otherwise from the keyboard.
 */
#include <zelkit/platform/browser_host_state_p.h>

#include <QGuiApplication>
#include <QNetworkInterface>

namespace zelkit::platform {

namespace {
std::optional<bool>& ctrlOverride() {
    static std::optional<bool> held;
    return held;
}
}  // namespace

bool ctrlKeyDown() {
    if (ctrlOverride()) return *ctrlOverride();
    // Without a GUI application there is no keyboard to query, so the key counts as up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void setCtrlKeyOverride(std::optional<bool> held) {
    ctrlOverride() = held;
}

bool internetConnected() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto f = i.flags();
        if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning) ||
            f.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty()) return true;
    }
    return false;
}

}  // namespace zelkit::platform
