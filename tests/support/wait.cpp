#include "support/wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QWindow>

namespace zktest {

namespace {
// How often a wait re-checks its condition when no event comes.
constexpr int kWakeMs = 10;
}  // namespace

void waitForNextEvent(int wakeMs) {
    auto* events = QAbstractEventDispatcher::instance();
    if (!events) return;  // no event loop on this thread: nothing to wait for
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(wakeMs);
    events->processEvents(QEventLoop::WaitForMoreEvents);
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired() || !QAbstractEventDispatcher::instance()) return false;
        waitForNextEvent(int(std::min<qint64>(kWakeMs, deadline.remainingTime())));
    }
    return true;
}

bool waitForChange(const QString& path, const std::function<bool()>& done, int ms) {
    // Watching before the first check: nothing is missed. Each report is an event, which ends
    // the wait's block at once.
    QFileSystemWatcher watcher({path});
    return waitUntil(done, ms);
}

bool waitUntilExposed(QWidget& widget, int ms) {
    return waitUntil(
        [&widget] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }, ms);
}

void runQueuedEvents(int rounds) {
    if (!QCoreApplication::instance()) return;
    for (int i = 0; i < rounds; ++i) {
        // A zero timer fires once the events queued before it have run: a turn of the loop.
        bool turned = false;
        QTimer::singleShot(0, QCoreApplication::instance(), [&turned] { turned = true; });
        waitUntil([&turned] { return turned; });
    }
}

}  // namespace zktest
