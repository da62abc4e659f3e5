#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace zktest {

TempDir::TempDir() {
    dir_.setAutoRemove(true);
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString p = file(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return p;
}

QByteArray TempDir::read(const QString& name) const {
    QFile f(name.startsWith('/') ? name : file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ManualClockScope::ManualClockScope()
    : clock_(std::make_shared<zelkit::platform::ManualClock>()),
      previous_(zelkit::platform::setClock(clock_)) {}

ManualClockScope::~ManualClockScope() {
    zelkit::platform::setClock(previous_);
}

bool waitForChange(const QString& path, const std::function<bool()>& done, int ms) {
    QFileSystemWatcher watcher({path});  // watching before the first check: nothing is missed
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop wait;
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &wait, &QEventLoop::quit);
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &wait, &QEventLoop::quit);
        QTimer::singleShot(int(deadline.remainingTime()), &wait, &QEventLoop::quit);
        wait.exec();
    }
    return done();
}

QString fixture(const QString& name) {
    return QString(ZK_FIXTURES) + "/" + name;
}

}  // namespace zktest
