#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>

namespace zelkit::platform {

StagedFile::StagedFile(const QString& target) : target_(QFile::encodeName(target)) {}

StagedFile::~StagedFile() {
    discard();
}

bool StagedFile::open() {
    if (target_.isEmpty()) return false;
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = target_ + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                ".part";
        // Never over an existing file: a name in use is simply tried again with another.
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    struct stat existing {};
    if (::stat(target_.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool StagedFile::write(const char* data, size_t size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= size_t(done);
    }
    return true;
}

bool StagedFile::commit() {
    if (fd_ < 0) return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (closed && ::rename(temp_.constData(), target_.constData()) == 0) {
        temp_.clear();
        return true;
    }
    discard();
    return false;
}

void StagedFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
}

}  // namespace zelkit::platform
