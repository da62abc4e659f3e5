#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zktest {

// A gate that server handlers wait at (to answer late) until the test opens it.
// Waiting wakes the moment the gate opens, so no thread sleeps in steps.
class Gate {
  public:
    void open();
    // Waits until the gate opens or `limit` passes; true when it opened.
    bool wait(std::chrono::milliseconds limit);
    bool isOpen();

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace zktest
