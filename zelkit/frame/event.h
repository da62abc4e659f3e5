#pragma once

#include <zelkit/zelkit_export.h>

#include <functional>
#include <memory>
#include <vector>

namespace zelkit {

/// A synchronous event. Raising it runs every connected handler to completion,
/// in connection order, before the raiser goes on. Handlers may connect or
/// disconnect handlers (of this event too) and call back into the control while
/// it is raised; arguments declared as references may be changed by handlers.
///
/// Threads: not synchronized: connect, disconnect and raise an event from one thread at a time,
/// that of the object it belongs to. Handlers run in the raising thread before the raise returns;
/// nothing is queued.
template <class... Args>
class ZELKIT_EXPORT Event {
  public:
    /// What a handler is called with: the event's arguments.
    using Handler = std::function<void(Args...)>;
    /// Names a connection, for disconnect.
    using Id = unsigned long long;

    /// Adds a handler after those connected before; returns its connection.
    Id connect(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{++lastId_, std::move(handler), true});
        slots_.push_back(slot);
        return slot->id;
    }

    /// Removes one handler; a raise in progress no longer calls it.
    void disconnect(Id id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                slots_.erase(it);
                return;
            }
        }
    }

    /// Removes every handler.
    void disconnectAll() {
        for (auto& s : slots_) s->active = false;
        slots_.clear();
    }

    /// Whether any handler is connected.
    bool connected() const { return !slots_.empty(); }

    /// Raises the event.
    void operator()(Args... args) const {
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (s->active) s->handler(args...);
        }
    }

  private:
    struct Slot {
        Id id;
        Handler handler;
        bool active;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Id lastId_ = 0;
};

}  // namespace zelkit
