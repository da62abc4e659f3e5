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

namespace zelkit::platform {

namespace {

// The temporary files being written, where a signal handler can read them without taking a
// lock or allocating: each slot is claimed, filled, then marked live (and only then read).
struct LiveSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 live
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kLiveSlots = 32;
LiveSlot liveSlots[kLiveSlots];

int registerLive(const QByteArray& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kLiveSlots; ++i) {
        int expected = 0;
        if (!liveSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(liveSlots[i].path, path.constData(), size_t(path.size()) + 1);
        liveSlots[i].state.store(2);
        return i;
    }
    return -1;  // more files at once than slots: that one is not removed on a signal
}

void unregisterLive(int slot) {
    if (slot >= 0) liveSlots[slot].state.store(0);
}

}  // namespace

void StagedFile::removeLiveFiles() noexcept {
    for (LiveSlot& s : liveSlots) {
        if (s.state.load() == 2) ::unlink(s.path);
    }
}

StagedFile::StagedFile(const QString& target) : target_(QFile::encodeName(target)) {}

StagedFile::~StagedFile() {
    discard();
}

bool StagedFile::open() {
    if (target_.isEmpty()) return false;
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = target_ + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                ".part";
        // Known before it exists, so a signal in between cannot miss it.
        slot_ = registerLive(temp_);
        // Never over an existing file: a name in use is simply tried again with another.
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int err = errno;
        unregisterLive(slot_);
        slot_ = -1;
        if (err != EEXIST) break;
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
        unregisterLive(slot_);
        slot_ = -1;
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
    unregisterLive(slot_);
    slot_ = -1;
    temp_.clear();
}

}  // namespace zelkit::platform
