#include <zelkit/platform/prefault_p.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zelkit::platform {

void BackgroundPrefault::start(void* buffer, size_t bytes) {
    wait();
#ifdef MADV_POPULATE_WRITE
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(page - 1);
    if (to <= from) return;
    // The pages are only taken, never written: the filling thread's data stays its own. A
    // system without this advice leaves the faults to the filling.
    thread_ = std::thread(
        [from, to] { madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); });
#else
    (void)buffer;
    (void)bytes;
#endif
}

void BackgroundPrefault::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zelkit::platform
