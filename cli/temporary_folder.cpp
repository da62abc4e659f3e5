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

#include <zelkit/platform/live_paths_p.h>

namespace zelkit::cli {

namespace {

// The live folders, for the signal handler to remove.
platform::LivePaths<16> livePaths;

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
    slot_ = livePaths.add(name);
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.isEmpty()) return;
    QDir(path_).removeRecursively();
    livePaths.remove(slot_);
}

void TemporaryFolder::removeLiveFolders() noexcept {
    livePaths.forEach([](const char* path) { removeTree(AT_FDCWD, path, 0); });
}

}  // namespace zelkit::cli
