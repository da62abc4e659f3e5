#pragma once

#include <cstddef>
#include <thread>

namespace zelkit::platform {

// Takes the memory of a large buffer that is about to be filled on another thread, so the
// hundred thousand page faults of filling hundreds of megabytes overlap with the work that
// fills it (a download) instead of adding to it. Waits for that thread when destroyed.
// Asks the system to back the whole 2 MB pages of a large buffer not yet written with huge
// pages, where it does so on request: a table read at random places all over hundreds of
// megabytes then misses the processor's page cache (TLB) far less, and filling it takes a
// five-hundredth of the page faults. Does nothing elsewhere.
void adviseHugePages(void* buffer, size_t bytes);

class BackgroundPrefault {
  public:
    BackgroundPrefault() = default;
    BackgroundPrefault(const BackgroundPrefault&) = delete;
    BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;
    ~BackgroundPrefault() { wait(); }

    // Starts on the buffer's whole pages (after waiting for an earlier start).
    void start(void* buffer, size_t bytes);
    void wait();

  private:
    std::thread thread_;
};

}  // namespace zelkit::platform
