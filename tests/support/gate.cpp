/*
 * Shares one flag between threads under a mutex; nothing closes the gate again, so waits after
 * open() return at once.
 */
#include "support/gate.h"

namespace zktest {

void Gate::open() {
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
    }
    cv_.notify_all();
}

bool Gate::wait(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [this] { return open_; });
}

bool Gate::isOpen() {
    std::lock_guard<std::mutex> lock(m_);
    return open_;
}

}  // namespace zktest
