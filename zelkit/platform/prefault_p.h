#pragma once

#include <cstddef>
#include <thread>

namespace zelkit::platform {

// Takes the memory of a large buffer that is about to be filled on another thread, so the
// hundred thousand page faults of filling hundreds of megabytes overlap with the work that
// fills it (a download) instead of adding to it. Waits for that thread when destroyed.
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
