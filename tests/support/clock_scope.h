#pragma once

#include <memory>

#include <zelkit/platform/clock.h>

namespace zktest {

// Installs a clock of type C as the library's clock for the life of the object, then puts the
// previous one back.
template <class C>
class ClockScope {
  public:
    ClockScope() : clock_(std::make_shared<C>()), previous_(zelkit::platform::setClock(clock_)) {}
    ~ClockScope() { zelkit::platform::setClock(previous_); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;
    C& clock() { return *clock_; }

  private:
    std::shared_ptr<C> clock_;
    std::shared_ptr<zelkit::platform::Clock> previous_;
};

// A clock that never waits.
using ManualClockScope = ClockScope<zelkit::platform::ManualClock>;

}  // namespace zktest
