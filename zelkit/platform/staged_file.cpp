/*
 * Writes a file under a temporary name and renames it over the target, which stays untouched until
 * that rename. The order is open, write, commit; commit closes the file through finish, which may
 * also be called earlier. Until the rename, discard removes the temporary file, on a failed close
 * or rename and on destruction. livePaths holds the name over the same span for removeLiveFiles.
 */
#include <zelkit/platform/staged_file_p.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <zelkit/platform/live_paths_p.h>

namespace zelkit::platform {

namespace {

// The temporary files being written, for a signal handler to remove.
LivePaths<32> livePaths;

}  // namespace

void StagedFile::removeLiveFiles() noexcept {
    livePaths.forEach([](const char* path) { ::unlink(path); });
}

StagedFile::StagedFile(const QString& target, const QString& tempTemplate, Mode mode)
    : target_(QFile::encodeName(target)),
      template_(tempTemplate.isEmpty() ? target_ + ".XXXXXX.part"
                                       : QFile::encodeName(tempTemplate)),
      mode_(mode) {}

StagedFile::~StagedFile() {
    discard();
}

bool StagedFile::open() {
    const qsizetype unique = template_.lastIndexOf("XXXXXX");
    if (target_.isEmpty() || unique < 0 || fd_ >= 0 || finished_) {
        error_ = EINVAL;
        return false;
    }
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = template_;
        // The upper bound is exclusive and the -1 leaves out the terminating zero, so the index
        // runs from 0 to 61.
        for (qsizetype i = unique; i < unique + 6; ++i)
            temp_[i] = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        // Known before it exists, so a signal in between cannot miss it.
        slot_ = livePaths.add(temp_);
        // Never over an existing file: a name in use is simply tried again with another.
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        // Saved at once, since later calls may change errno.
        error_ = errno;
        livePaths.remove(slot_);
        slot_ = -1;
        if (error_ != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    // The entry itself, not what a link leads to: a link is replaced, never read through.
    struct stat existing {};
    // fchmod sets the old file's permission bits exactly, whereas the 0666 given to open is cut
    // down by the umask.
    if (mode_ == Mode::KeepReplaced && ::lstat(target_.constData(), &existing) == 0 &&
        S_ISREG(existing.st_mode))
        ::fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool StagedFile::write(const char* data, size_t size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, size);
        if (done < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as an I/O error, or the loop could spin forever.
        if (done <= 0) {
            error_ = done < 0 ? errno : EIO;
            return false;
        }
        data += done;
        size -= size_t(done);
    }
    return true;
}

bool StagedFile::finish() {
    // True again after an earlier finish, so commit can follow it; false when nothing was opened.
    if (fd_ < 0) return finished_;
    const bool closed = ::close(fd_) == 0;
    if (!closed) error_ = errno;
    // Cleared even when close failed, so discard does not close the descriptor twice.
    fd_ = -1;
    if (!closed) {
        discard();
        return false;
    }
    finished_ = true;
    return true;
}

bool StagedFile::commit() {
    if (!finish()) return false;
    if (::rename(temp_.constData(), target_.constData()) != 0) {
        error_ = errno;
        discard();
        return false;
    }
    livePaths.remove(slot_);
    slot_ = -1;
    // The name now belongs to no file of ours; an empty temp_ keeps the destructor's discard from
    // unlinking it.
    temp_.clear();
    finished_ = false;
    return true;
}

void StagedFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    finished_ = false;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    livePaths.remove(slot_);
    slot_ = -1;
    temp_.clear();
}

}  // namespace zelkit::platform
