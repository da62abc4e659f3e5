#include "io.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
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

QString readInput(const QString& path, Io& io) {
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
        return platform::decodeTextLines(QByteArray::fromStdString(bytes));
    }
    requireReadable(path);
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    return platform::decodeTextLines(bytes);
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

void refuseStreamName(const QString& argument, const QString& what) {
    if (argument == QLatin1String("-"))
        throw UsageError("- cannot be " + what + ": give the name of a file");
}

namespace {
// Whether the file is a stream (a pipe, a FIFO, a terminal) rather than a file on disk: it can
// be read once only, from its start to its end.
bool isStreamFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(platform::normalizePath(path)).constData(), &st) == 0 &&
           !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
}  // namespace

InputFile::InputFile(const QString& argument, Io& io) : path_(argument) {
    const bool standardInput = argument == QLatin1String("-");
    if (!standardInput) {
        requireReadable(argument);
        if (!isStreamFile(argument)) return;
    }
    folder_ = std::make_unique<TemporaryFolder>();
    const QString what = standardInput ? QStringLiteral("standard input") : argument;
    if (!folder_->isValid()) throw UsageError("cannot keep " + what + " in a temporary file");
    path_ = folder_->filePath(QStringLiteral("stdin"));
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw UsageError("cannot keep " + what + " in a temporary file");
    if (!standardInput) {
        QFile stream(platform::normalizePath(argument));
        if (!stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw UsageError("cannot read " + argument);
        char buffer[65536];
        qint64 n;
        while ((n = stream.read(buffer, sizeof buffer)) > 0) {
            if (file.write(buffer, n) != n)
                throw UsageError("cannot keep " + what + " in a temporary file");
        }
        if (n < 0) throw UsageError("cannot read " + argument);
        return;
    }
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
    if (!folder_) folder_ = std::make_unique<TemporaryFolder>();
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
