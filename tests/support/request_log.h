#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace zktest {

// The requests that reached a site, in order, as the site's record type R (with a `path`):
// written by the server's threads, read by the test.
template <class R>
class RequestLog {
  public:
    void add(const R& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        all_.push_back(r);
    }
    std::vector<R> all() {
        std::lock_guard<std::mutex> lock(mutex_);
        return all_;
    }
    // The requests for one path, in order.
    std::vector<R> of(const std::string& path) {
        std::vector<R> out;
        for (const R& r : all())
            if (r.path == path) out.push_back(r);
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        all_.clear();
    }

  private:
    std::mutex mutex_;
    std::vector<R> all_;
};

}  // namespace zktest
