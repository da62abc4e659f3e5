/*
 * Derives attribute bits from the file system and lists a folder's names by them. Both listings
 * read the folder through one helper, drop entries by attribute bits, then by name pattern, and
 * sort the rest. They differ in the bit test: one takes the caller's mask, the other a fixed rule.
 */
#include <zelkit/files/file_attributes_p.h>

#include <QDir>
#include <algorithm>

#include <zelkit/platform/paths_p.h>

namespace zelkit::fileattr {

int attributesOf(const QFileInfo& info) {
    int a = Normal;
    if (info.isSymLink()) a |= Link;
    if (info.isDir()) {
        a |= Directory;
    } else if (info.isFile()) {
        a |= Archive;
    }
    if (info.fileName().startsWith('.')) a |= Hidden;
    // exists() follows links, so a broken link is not marked read-only for want of permissions.
    if (info.exists() && !info.permission(QFileDevice::WriteOwner)) a |= ReadOnly;
    return a;
}

namespace {
bool nameLess(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}
}  // namespace

void splitSearchPath(const QString& searchPath, QString& folder, QString& pattern) {
    const QString s = platform::normalizePath(searchPath);
    const qsizetype cut = s.lastIndexOf('/');
    if (cut < 0) {
        folder.clear();
        pattern = s;
    } else {
        // left(0) would be empty, which means the current folder, so "/a.txt" keeps "/".
        folder = cut == 0 ? QString("/") : s.left(cut);
        pattern = s.mid(cut + 1);
    }
}

namespace {
QFileInfoList entriesOf(const QString& folder) {
    QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!dir.exists()) return {};
    // Dot names must be requested here, or the callers' Hidden tests would never see them.
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::NoSort);
}
}  // namespace

QStringList listEntries(const QString& searchPath, int attributes) {
    QString folder, pattern;
    splitSearchPath(searchPath, folder, pattern);
    const int filtered = Hidden | System | Directory;
    QStringList out;
    for (const QFileInfo& info : entriesOf(folder)) {
        const int a = attributesOf(info);
        // A filtered bit the caller did not ask for drops the entry: a hidden folder (2 + 16)
        // against a mask of 16 leaves 2.
        if ((a & filtered & ~attributes) != 0) continue;
        if (!platform::matchesWildcard(info.fileName(), pattern)) continue;
        out << info.fileName();
    }
    std::sort(out.begin(), out.end(), nameLess);
    return out;
}

QStringList listPlainFiles(const QString& folder, const QString& pattern) {
    QStringList out;
    for (const QFileInfo& info : entriesOf(platform::normalizePath(folder))) {
        const int a = attributesOf(info);
        if (!(a & Archive) || (a & (Hidden | System | Directory))) continue;
        if (!platform::matchesWildcard(info.fileName(), pattern)) continue;
        out << info.fileName();
    }
    std::sort(out.begin(), out.end(), nameLess);
    return out;
}

}  // namespace zelkit::fileattr
