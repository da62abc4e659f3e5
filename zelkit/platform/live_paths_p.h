#pragma once

#include <QByteArray>
#include <atomic>
#include <climits>
#include <cstring>

namespace zelkit::platform {

// Paths a signal handler must clean up (temporary files and folders being written), kept where
// the handler reads them without a lock or an allocation: a slot is claimed, filled, then marked
// live, and only then read. Slots is how many can be live at once; one more is not kept (it is
// left behind on a signal).
template <int Slots>
class LivePaths {
  public:
    // The slot that now holds `path`, or -1 when none is free (or the path is too long).
    int add(const QByteArray& path) {
        if (path.size() >= PATH_MAX) return -1;
        for (int i = 0; i < Slots; ++i) {
            int expected = kFree;
            if (!slots_[i].state.compare_exchange_strong(expected, kFilling)) continue;
            std::memcpy(slots_[i].path, path.constData(), size_t(path.size()) + 1);
            slots_[i].state.store(kLive);
            return i;
        }
        return -1;
    }
    // Frees the slot `add` gave (-1 does nothing).
    void remove(int slot) {
        if (slot >= 0) slots_[slot].state.store(kFree);
    }
    // Calls `f(path)` for each live path; safe in a signal handler when `f` is.
    template <class F>
    void forEach(F&& f) noexcept {
        for (Slot& s : slots_)
            if (s.state.load() == kLive) f(static_cast<const char*>(s.path));
    }

  private:
    static constexpr int kFree = 0, kFilling = 1, kLive = 2;
    struct Slot {
        std::atomic<int> state{kFree};
        char path[PATH_MAX];
    };
    static_assert(std::atomic<int>::is_always_lock_free);
    Slot slots_[Slots];
};

}  // namespace zelkit::platform
