#pragma once

// Shared pieces of the fuzz targets: a scratch folder per process, splitting an
// input into parts, and the rule that only the library's own error may escape
// a reader of bad input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <zelkit/frame/error.h>

namespace zkfuzz {

// The process's scratch folder, removed at exit. Every file a target writes lies in it.
inline QTemporaryDir& scratch() {
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelkit-fuzz-XXXXXX"));
        if (!d->isValid()) {
            std::fprintf(stderr, "fuzz: no scratch folder\n");
            std::abort();
        }
        std::atexit([] { scratch().remove(); });
        return d;
    }();
    return *dir;
}

inline QString scratchPath(const QString& name) {
    return scratch().filePath(name);
}

// Empties the scratch folder between inputs.
inline void clearScratch() {
    QDir dir(scratch().path());
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink())
            QDir(e.filePath()).removeRecursively();
        else
            QFile::remove(e.filePath());
    }
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits the input at NUL bytes into at most `parts` parts (the last takes the rest).
// Seeds are written as text with NUL between the parts.
inline QList<QByteArray> splitInput(const QByteArray& in, int parts) {
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() + 1 < parts) {
        const qsizetype nul = in.indexOf('\0', from);
        if (nul < 0) break;
        out << in.mid(from, nul - from);
        from = nul + 1;
    }
    out << in.mid(from);
    while (out.size() < parts) out << QByteArray();
    return out;
}

inline QString text(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// Runs a step on hostile input: the library's error is an expected answer to bad input;
// any other exception escapes and is a finding.
template <class F>
bool expectOnlyLibraryErrors(F&& step) {
    try {
        step();
        return true;
    } catch (const zelkit::Error&) {
        return false;
    }
}

// A broken property of the code under test: reported as a crash with a message.
#define ZKFUZZ_CHECK(cond, ...)                                     \
    do {                                                            \
        if (!(cond)) {                                              \
            std::fprintf(stderr, "fuzz check failed: %s\n", #cond); \
            std::fprintf(stderr, __VA_ARGS__);                      \
            std::fprintf(stderr, "\n");                             \
            std::abort();                                           \
        }                                                           \
    } while (0)

}  // namespace zkfuzz
