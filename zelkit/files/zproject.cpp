#include <zelkit/files/zproject.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <zelkit/files/file_attributes_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>
#include <zelkit/platform/yield_p.h>

namespace zelkit {

namespace {

constexpr int kSlot = 128;
constexpr int kBlock = 1024;
constexpr int kFixedFields = 10;  // length, name length, start
constexpr int kMaxName = kSlot - kFixedFields;
constexpr qint64 kMaxField = std::numeric_limits<int32_t>::max();

void putLe(QByteArray& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

quint64 getLe(const QByteArray& in, int at, int bytes) {
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i) v |= quint64(quint8(in[at + i])) << (8 * i);
    return v;
}

// The error number for a file that could not be opened or created.
int openError(const QString& path, QFileDevice::FileError e) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) return int(ErrorCode::PathNotFound);
    if (e == QFileDevice::PermissionsError) return int(ErrorCode::PermissionDenied);
    return int(ErrorCode::PathFileAccess);
}

// Where a project file is or would be, with links and "." resolved, so it can
// be recognised in a listing of the folder it lies in.
QString realLocation(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? info.absoluteFilePath() : dir + '/' + info.fileName();
}

bool projectFileExists(const QString& path) {
    const int found = fileattr::ReadOnly | fileattr::Hidden | fileattr::System | fileattr::Archive;
    return !path.isEmpty() && !fileattr::listEntries(path, found).isEmpty();
}

// Copies `length` bytes from `in` to `out` in 1024-byte blocks and one final
// partial block, letting pending events run before each full block.
void copyBlocks(QIODevice& in, platform::StagedFile& out, qint64 length,
                platform::ThrottledYield& yield, const QString& what) {
    char block[kBlock];
    qint64 remaining = length;
    while (remaining > 0) {
        const qint64 n = remaining >= kBlock ? kBlock : remaining;
        if (n == kBlock) yield();
        if (in.read(block, n) != n) {
            throw Error(ErrorCode::PathFileAccess, what + ": fewer bytes than expected");
        }
        if (!out.write(block, size_t(n))) {
            throw Error(ErrorCode::PathFileAccess, what + ": could not be written");
        }
        remaining -= n;
    }
}

void openOrRaise(QFileDevice& f, QIODevice::OpenMode mode, const QString& path) {
    if (!f.open(mode)) throw Error(openError(path, f.error()), path);
}

// A file staged beside `path` (its temporary named after `tempTemplate`); a temporary that
// cannot be made is reported as a file that cannot be created there.
std::unique_ptr<platform::StagedFile> stage(const QString& path, const QString& tempTemplate,
                                            platform::StagedFile::Mode mode) {
    auto f = std::make_unique<platform::StagedFile>(path, tempTemplate, mode);
    if (!f->open()) throw Error(openError(path, QFileDevice::OpenError), path);
    return f;
}

void commitOrRaise(platform::StagedFile& f, const QString& path) {
    if (!f.commit()) throw Error(ErrorCode::PathFileAccess, path + ": could not be written");
}

void requireSecondExtension(const QString& ext) {
    if (ext.isEmpty()) {
        throw Error(ErrorCode::InvalidArgument,
                    "the index file needs a second extension, or it would be the data file");
    }
}

struct Record {
    qint64 length;
    QString name;
};

// Reads every record of the index in order; a truncated or malformed slot, or
// a name that could lead out of the destination folder, raises an error.
std::vector<Record> readIndex(const QString& path) {
    QFile f(path);
    openOrRaise(f, QIODevice::ReadOnly, path);
    const qint64 size = f.size();
    std::vector<Record> records;
    qint64 slotStart = 0;
    auto damaged = [&](const QString& why) {
        return Error(
            ErrorCode::BadFileName,
            QString("index file %1, record %2: %3").arg(path).arg(records.size() + 1).arg(why));
    };
    while (slotStart < size) {
        const QByteArray head = f.read(6);
        if (head.size() != 6) throw damaged("the record is cut short");
        const qint64 length = qint32(getLe(head, 0, 4));
        const int n = int(getLe(head, 4, 2));
        if (length < 0) throw damaged("negative length");
        if (n > kMaxName) throw damaged("the name does not fit its slot");
        const QByteArray nameBytes = f.read(n);
        const QByteArray startBytes = f.read(4);
        if (nameBytes.size() != n || startBytes.size() != 4)
            throw damaged("the record is cut short");
        const QString name = platform::decodeFile(nameBytes);
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
            name.contains('\\') || name.contains(QChar(0))) {
            throw damaged("the name \"" + name + "\" would not stay inside the destination folder");
        }
        records.push_back({length, name});
        const qint64 next = slotStart + kSlot;
        if (next >= size) break;  // the last record, padded or not
        if (f.read(kSlot - kFixedFields - n).size() != kSlot - kFixedFields - n) {
            throw damaged("the slot is cut short");
        }
        slotStart = next;
    }
    return records;
}

// The name a file being unpacked has until every file is complete: short, so
// that any name the folder can hold leaves room for it.
const char* const kUnpackTemp = ".unpack-XXXXXX";

// The longest name of one entry, and of a whole path, below `folder` (or, while
// it does not exist yet, below the folder it will be made in).
void nameLimits(const QString& folder, qint64& nameMax, qint64& pathMax) {
    const QFileInfo info(folder);
    const QByteArray at = QFile::encodeName(info.isDir() ? folder : info.absolutePath());
    const long name = ::pathconf(at.constData(), _PC_NAME_MAX);
    const long path = ::pathconf(at.constData(), _PC_PATH_MAX);
    nameMax = name > 0 ? name : NAME_MAX;
    pathMax = path > 0 ? path : PATH_MAX;
}

// Everything about the destination that can be known before a byte is
// written: each output path, its length once encoded for the file system, and
// what already holds its name. A regular file its owner may write is replaced,
// a link is replaced by the link-free rename (never followed); anything else
// (a folder, a pipe, a device, a read-only file) is refused. Returns the paths.
std::vector<QString> checkDestination(const QString& folder, const std::vector<Record>& records) {
    qint64 nameMax = 0, pathMax = 0;
    nameLimits(folder, nameMax, pathMax);
    const bool exists = QFileInfo(folder).isDir();
    if (exists && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        throw Error(ErrorCode::PermissionDenied, folder + ": the folder cannot be written");
    }
    std::vector<QString> paths;
    paths.reserve(records.size());
    for (const Record& r : records) {
        const QString path = platform::joinPath(folder, r.name);
        if (!platform::isInsideFolder(folder, path)) {
            throw Error(ErrorCode::BadFileName, r.name + " would not stay inside " + folder);
        }
        const QByteArray encodedName = QFile::encodeName(r.name);
        const QByteArray encodedPath = QFile::encodeName(path);
        if (encodedName.size() > nameMax || encodedPath.size() >= pathMax) {
            throw Error(ErrorCode::BadFileName,
                        QString("the name %1 is too long for the file system (%2 bytes, at most "
                                "%3 in one name and %4 in a path)")
                            .arg(r.name)
                            .arg(encodedName.size())
                            .arg(nameMax)
                            .arg(pathMax - 1));
        }
        struct stat st {};
        if (exists && ::lstat(encodedPath.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) {
                throw Error(ErrorCode::PathFileAccess,
                            path + " exists and is not a file; it is not replaced");
            }
            if (::access(encodedPath.constData(), W_OK) != 0) {
                throw Error(ErrorCode::PermissionDenied, path + " is read-only");
            }
        }
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

ZELKIT_REGISTER_COMPONENT(zProject)

// Empty today: it keeps room for state a later release adds.
struct zProject::Private {};

zProject::zProject() : Component("zProject"), d(std::make_unique<Private>()) {}
zProject::~zProject() = default;

void zProject::SaveProject(const QString& sSourceFolder, const QString& sDestinationFile,
                           const QString& sSecondExtension, bool blnDeleteFilesAftersaving) {
    requireSecondExtension(sSecondExtension);
    const QString dataPath = platform::normalizePath(sDestinationFile);
    const QString indexPath = platform::normalizePath(sDestinationFile + sSecondExtension);
    if (dataPath.isEmpty()) throw Error(ErrorCode::BadFileName, "no project file name");
    const QString folder = platform::normalizePath(sSourceFolder);
    if (!QFileInfo(folder).isDir()) throw Error(ErrorCode::PathNotFound, sSourceFolder);

    // The project's own files are never packed into it nor deleted with the sources.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    QStringList own;
    for (const QString& p : {realLocation(dataPath), realLocation(indexPath)}) {
        if (QFileInfo(p).path() == realFolder) own << QFileInfo(p).fileName();
    }
    QStringList names;
    for (const QString& name : fileattr::listPlainFiles(folder)) {
        if (!own.contains(name)) names << name;
    }

    // Written under temporary names; the old project is replaced only once the
    // new one is complete, so a failure on the way leaves it as it was.
    const auto data = stage(dataPath, dataPath + ".XXXXXX", platform::StagedFile::Mode::New);
    const auto index = stage(indexPath, indexPath + ".XXXXXX", platform::StagedFile::Mode::New);

    platform::ThrottledYield yield;
    qint64 start = 1;
    int previousRecord = 0;
    for (const QString& name : names) {
        platform::yieldEvents();
        const QString path = platform::joinPath(folder, name);
        QFile in(path);
        openOrRaise(in, QIODevice::ReadOnly, path);
        const qint64 length = in.size();
        const QByteArray nameBytes = platform::encodeForFile(name);
        if (platform::decodeFile(nameBytes) != name) {
            throw Error(ErrorCode::BadFileName,
                        "the name " + name + " cannot be written in the file code page");
        }
        if (nameBytes.size() > kMaxName) {
            throw Error(
                ErrorCode::BadFileName,
                QString("the name %1 is longer than %2 characters (bytes in the file code page), "
                        "the most a slot holds")
                    .arg(name)
                    .arg(kMaxName));
        }
        if (length > kMaxField) {
            throw Error(ErrorCode::Overflow,
                        "the file " + name + " is 2 GiB or more, too large for a project");
        }
        if (start > kMaxField) {
            throw Error(ErrorCode::Overflow, "the project would grow past 2 GiB before " + name);
        }

        copyBlocks(in, *data, length, yield, path);

        QByteArray record;
        record.fill('\0', previousRecord == 0 ? 0 : kSlot - previousRecord);  // the gap
        putLe(record, quint64(length), 4);
        putLe(record, quint64(nameBytes.size()), 2);
        record += nameBytes;
        putLe(record, quint64(start), 4);
        if (!index->write(record)) {
            throw Error(ErrorCode::PathFileAccess, indexPath + ": could not be written");
        }
        previousRecord = kFixedFields + int(nameBytes.size());
        start += length;
    }

    commitOrRaise(*data, dataPath);
    commitOrRaise(*index, indexPath);

    if (blnDeleteFilesAftersaving) deleteFiles(folder, names);
}

void zProject::OpenProject(const QString& sFilename, const QString& sSecondExtension,
                           const QString& sDestinationFolder) {
    requireSecondExtension(sSecondExtension);
    const QString dataPath = platform::normalizePath(sFilename);
    const QString indexPath = platform::normalizePath(sFilename + sSecondExtension);
    if (!projectFileExists(dataPath)) {
        ProjectFileNotFound(sFilename);
        return;
    }
    if (!projectFileExists(indexPath)) {
        ProjectFileNotFound(sFilename + sSecondExtension);
        return;
    }

    // The whole index is checked before anything is written, so a damaged or
    // hostile project leaves the destination as it was.
    const std::vector<Record> records = readIndex(indexPath);
    QFile data(dataPath);
    openOrRaise(data, QIODevice::ReadOnly, dataPath);
    qint64 total = 0;
    for (const Record& r : records) total += r.length;
    if (total > data.size()) {
        throw Error(ErrorCode::PathFileAccess,
                    QString("the index of %1 lists %2 bytes but the data file holds %3")
                        .arg(dataPath)
                        .arg(total)
                        .arg(data.size()));
    }

    const QString folder = platform::normalizePath(sDestinationFolder);
    const std::vector<QString> paths = checkDestination(folder, records);
    const bool created = !QFileInfo(folder).isDir();
    if (created && !QDir().mkdir(folder)) throw Error(ErrorCode::PathNotFound, sDestinationFolder);
    // A folder made for a project that then failed is taken away again (once
    // the temporaries below are gone: only an empty folder is removed).
    struct Unmake {
        QString folder;
        bool armed;
        ~Unmake() {
            if (armed) QDir().rmdir(folder);
        }
    } unmake{folder, created};

    // Every file is written to a temporary of its own first and put in place
    // only once all of them are complete, so a failure on the way leaves the
    // destination as it was.
    platform::ThrottledYield yield;
    std::vector<std::unique_ptr<platform::StagedFile>> staged;
    staged.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        platform::yieldEvents();
        auto out = stage(paths[i], platform::joinPath(folder, kUnpackTemp),
                         platform::StagedFile::Mode::KeepReplaced);
        copyBlocks(data, *out, records[i].length, yield, dataPath);
        if (!out->finish())
            throw Error(ErrorCode::PathFileAccess, paths[i] + ": could not be written");
        staged.push_back(std::move(out));
    }
    unmake.armed = false;
    for (size_t i = 0; i < staged.size(); ++i) commitOrRaise(*staged[i], paths[i]);
}

void zProject::DeleteFilesFromFolder(const QString& sFolder, bool blnDeleteFolder) {
    const QString folder = platform::normalizePath(sFolder);
    deleteFiles(folder, fileattr::listPlainFiles(folder));
    if (blnDeleteFolder) QDir().rmdir(folder);  // only when nothing is left in it
}

void zProject::deleteFiles(const QString& folder, const QStringList& names) {
    for (const QString& name : names) QFile::remove(platform::joinPath(folder, name));
}

}  // namespace zelkit
