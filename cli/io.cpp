#include "io.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include "options.h"

namespace zelkit::cli {

void requireReadable(const QString& path) {
    const QFileInfo info(platform::normalizePath(path));
    if (!info.exists()) throw UsageError("cannot read " + path + ": no such file");
    if (info.isDir() || !info.isReadable()) throw UsageError("cannot read " + path);
}

QByteArray readInputBytes(const QString& path, Io& io) {
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
        return QByteArray::fromStdString(bytes);
    }
    requireReadable(path);
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    return bytes;
}

QString readInput(const QString& path, Io& io) {
    return platform::decodeTextLines(readInputBytes(path, io));
}

QStringList readPlainLines(const QString& path, Io& io) {
    QStringList items;
    for (QString line : readInput(path, io).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) items << line;
    }
    return items;
}

bool writePlainLines(const QString& path, const QStringList& items) {
    QString text;
    for (const QString& item : items) text += item + QStringLiteral("\r\n");
    return platform::writeWholeFile(platform::normalizePath(path), platform::encodeForFile(text)) ==
           0;
}

InputFile::InputFile(const QString& argument, Io& io) : path_(argument) {
    if (argument != QLatin1String("-")) {
        requireReadable(argument);
        return;
    }
    folder_ = std::make_unique<QTemporaryDir>();
    path_ = folder_->filePath(QStringLiteral("stdin"));
    QFile file(path_);
    if (!folder_->isValid() || !file.open(QIODevice::WriteOnly))
        throw UsageError("cannot keep standard input in a temporary file");
    char buffer[65536];
    while (io.in.read(buffer, sizeof buffer) || io.in.gcount() > 0) {
        if (file.write(buffer, io.in.gcount()) != io.in.gcount())
            throw UsageError("cannot keep standard input in a temporary file");
    }
}

InputFile::~InputFile() = default;

ScratchFolder::ScratchFolder() = default;
ScratchFolder::~ScratchFolder() = default;

QString ScratchFolder::filePath(const QString& name) {
    if (!folder_) folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) throw std::runtime_error("cannot make a temporary folder");
    return folder_->filePath(name);
}

bool copyFileToOutput(const QString& path, Io& io) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    char buffer[65536];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;) io.out.write(buffer, n);
    io.out.flush();
    return true;
}

void printLine(Io& io, const QString& line) {
    io.out << line.toStdString() << '\n';
}
void printError(Io& io, const QString& line) {
    io.err << line.toStdString() << '\n';
}

}  // namespace zelkit::cli
