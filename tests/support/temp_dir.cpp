#include "support/temp_dir.h"

#include <QFile>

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

QString fixture(const QString& name) {
    return QString(ZK_FIXTURES) + "/" + name;
}

}  // namespace zktest
