#pragma once

#include <zelkit/zelkit_export.h>

namespace zelkit::platform {

// Lets pending window events run (timers, clicks, browser completions).
// Does nothing when the process has no Qt application object.
ZELKIT_EXPORT void yieldEvents();

// A yield for long loops: runs pending events at most about once every few
// milliseconds of work, so the window stays responsive without slowing the loop.
class ThrottledYield {
  public:
    void operator()();

  private:
    long long lastNs_ = 0;
};

}  // namespace zelkit::platform
