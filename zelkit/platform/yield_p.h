#pragma once

#include <zelkit/platform/yield.h>

#include <cstdint>

namespace zelkit::platform {

// Waits until the next event arrives (and runs the events pending) or `leftNs` nanoseconds pass,
// whichever comes first, without spinning a core: blocked on the event dispatcher when the
// calling thread runs the application's events, else asleep. The one wait of every pause and
// page wait, at any pause scale. With a test clock installed the clock decides what a wait
// takes: pending events run and the clock sleeps 1 ms when at least that much is left.
ZELKIT_EXPORT void waitForEvents(int64_t leftNs);

// A yield for long loops: runs pending events at most about once every few
// milliseconds of work, so the window stays responsive without slowing the loop.
class ThrottledYield {
  public:
    void operator()();

  private:
    long long lastNs_ = 0;
};

}  // namespace zelkit::platform
