#include "io.h"

#include <QFileInfo>
#include <iostream>
#include <iterator>

#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include "options.h"

namespace zelkit::cli {

void requireReadable(const QString& path) {
    const QFileInfo info(platform::normalizePath(path));
    if (!info.exists()) throw UsageError("cannot read " + path + ": no such file");
    if (info.isDir() || !info.isReadable()) throw UsageError("cannot read " + path);
}

QString readInput(const QString& path, Io& io) {
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
        return platform::decodeFile(QByteArray::fromStdString(bytes));
    }
    requireReadable(path);
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    return platform::decodeFile(bytes);
}

void printLine(Io& io, const QString& line) {
    io.out << line.toStdString() << '\n';
}
void printError(Io& io, const QString& line) {
    io.err << line.toStdString() << '\n';
}

}  // namespace zelkit::cli
