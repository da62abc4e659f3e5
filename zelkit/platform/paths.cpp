/*
 * Builds, compares and matches paths as text, finds the library's folder, and moves whole files in
 * and out of memory with int results, 0 for success. Each file function refuses an empty path with
 * 52 and turns backslashes into slashes before touching the disk. A failed open in the plain read
 * and write goes through errorFor, which looks at the disk to choose a number; later failures give
 * 75. Replacement goes through StagedFile, so the old file stays until the commit.
 */
#include <zelkit/platform/paths_p.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zelkit/platform/staged_file_p.h>

namespace zelkit::platform {

QString normalizePath(const QString& path) {
    QString p = path;
    p.replace(QChar('\\'), QChar('/'));
    return p;
}

QString joinPath(const QString& folder, const QString& name) {
    QString f = normalizePath(folder);
    QString n = normalizePath(name);
    // Without a folder the name keeps its leading slashes; otherwise "a/" and "//b" give "a/b".
    if (f.isEmpty()) return n;
    if (!f.endsWith('/')) f += '/';
    while (n.startsWith('/')) n.remove(0, 1);
    return f + n;
}

bool isInsideFolder(const QString& folder, const QString& path) {
    const QString base = QDir::cleanPath(QDir(normalizePath(folder)).absolutePath());
    // A relative path is resolved against the folder, not the current directory, and ".." is
    // folded as text: "../c" in "/a/b" becomes "/a/c" and fails.
    const QString full = QDir::cleanPath(QDir(base).absoluteFilePath(normalizePath(path)));
    // The added slash keeps "/a/bc" from counting as inside "/a/b".
    return full.startsWith(base + '/') && full.size() > base.size() + 1;
}

namespace {
// Wildcard match with backtracking over the last "*" seen.
bool globMatch(QStringView name, QStringView pattern) {
    // On a mismatch the last star takes one more character and matching resumes behind it. With
    // "abcbd" and "a*bd", "b" matches, "c" fails against "d", and the star grows to "bc" before
    // "bd" fits.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}
}  // namespace

bool matchesWildcard(const QString& name, const QString& pattern) {
    if (pattern.isEmpty() || pattern == "*" || pattern == "*.*") return true;
    if (globMatch(name, pattern)) return true;
    // "Makefile" has no dot to match "Makefile.*", so it is tried again against "Makefile".
    if (pattern.endsWith(".*")) return globMatch(name, QStringView(pattern).chopped(2));
    return false;
}

QString libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname &&
        info.dli_fname[0] == '/') {
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {
int errorFor(const QString& path, QFileDevice::FileError e, bool writing) {
    const QFileInfo info(normalizePath(path));
    if (e == QFileDevice::NoError) return 0;
    // The order decides the number: a missing folder gives 76 even when reading, where the missing
    // file would give 53.
    if (!info.absoluteDir().exists()) return 76;
    if (!writing && !info.exists()) return 53;
    if (info.exists() && info.isDir()) return 75;
    if (e == QFileDevice::PermissionsError) return 70;
    return 75;
}
}  // namespace

int readWholeFile(const QString& path, QByteArray& out) {
    if (path.isEmpty()) return 52;
    QFile f(normalizePath(path));
    if (QFileInfo(f.fileName()).isDir()) return 75;
    if (!f.open(QIODevice::ReadOnly)) return errorFor(path, f.error(), false);
    out = f.readAll();
    return f.error() == QFileDevice::NoError ? 0 : 75;
}

int writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return 52;
    QFile f(normalizePath(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return errorFor(path, f.error(), true);
    }
    if (f.write(bytes) != bytes.size()) return 75;
    return 0;
}

int replaceFileContents(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return 52;
    const QString p = normalizePath(path);
    const QFileInfo info(p);
    if (!info.absoluteDir().exists()) return 76;
    // A folder, or a file its owner may not write, is not replaced.
    if (info.exists() && (info.isDir() || !info.isWritable())) return 75;
    // The temporary name shares the target's folder because rename cannot cross file systems.
    StagedFile f(p, p + ".XXXXXX");
    return f.open() && f.write(bytes) && f.commit() ? 0 : 75;
}

}  // namespace zelkit::platform
