/*
 * Replaces a file's contents in place while keeping it private to its owner: the path is
 * normalized and checked, the file opened, narrowed, emptied and written, and failures come back
 * as small error numbers.
 */
#include <zelkit/platform/owner_only_file_p.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include <zelkit/platform/paths_p.h>

namespace zelkit::platform {

namespace {
// An errno without a case of its own, such as ENOSPC on a full disk, becomes 75.
int errorNumber(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return 76;
        case EACCES:
        case EPERM:
        case EROFS:
            return 70;
        case ENAMETOOLONG:
            return 52;
        default:
            return 75;
    }
}
}  // namespace

int writeOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    const QString p = normalizePath(path);
    if (p.isEmpty()) return 52;
    if (QFileInfo(p).isDir()) return 75;
    const QByteArray name = QFile::encodeName(p);
    // The mode applies when the file is made; an existing file is narrowed before any byte of
    // the new contents reaches it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return errorNumber(errno);
    int result = 0;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, 0) != 0)
        result = errorNumber(errno);
    qsizetype done = 0;
    while (result == 0 && done < bytes.size()) {
        // write may take fewer bytes than asked: when 4 of 10 go out, done is 4 and the next round
        // sends the other 6.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            result = errorNumber(errno);
        } else {
            done += n;
        }
    }
    // An earlier error is kept over one from close.
    if (::close(fd) != 0 && result == 0) result = 75;
    return result;
}

}  // namespace zelkit::platform
