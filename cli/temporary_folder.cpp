#include "temporary_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zelkit::cli {

namespace {

// The live folders, where a signal handler reads them without a lock or an allocation: a slot
// is claimed, filled, then marked live (and only then read).
struct LiveSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 live
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kLiveSlots = 16;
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
    return -1;  // more folders at once than slots: that one is left on a signal
}

// What getdents64 fills in (the kernel's struct linux_dirent64).
struct Dirent64 {
    ino64_t ino;
    off64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

// Empties and removes the folder open as `dir` (its name `name` in `parent`), with system calls
// only. The tool's folders hold a few files and at most shallow folders: the depth is bounded.
void removeTree(int parent, const char* name, int depth) {
    const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* e = reinterpret_cast<const Dirent64*>(buffer + at);
                at += e->reclen;
                if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
                if (e->type == DT_DIR && depth < 8)
                    removeTree(dir, e->name, depth + 1);
                else
                    ::unlinkat(dir, e->name, 0);
            }
        }
        ::close(dir);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
    QByteArray name = QFile::encodeName(QDir::tempPath()) + "/zelkit-XXXXXX";
    if (!::mkdtemp(name.data())) return;
    path_ = QFile::decodeName(name);
    slot_ = registerLive(name);
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.isEmpty()) return;
    QDir(path_).removeRecursively();
    if (slot_ >= 0) liveSlots[slot_].state.store(0);
}

void TemporaryFolder::removeLiveFolders() noexcept {
    for (LiveSlot& s : liveSlots) {
        if (s.state.load() == 2) removeTree(AT_FDCWD, s.path, 0);
    }
}

}  // namespace zelkit::cli
