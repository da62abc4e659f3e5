#pragma once

#include <zelkit/platform/yield.h>

namespace zelkit::platform {

// A yield for long loops: runs pending events at most about once every few
// milliseconds of work, so the window stays responsive without slowing the loop.
class ThrottledYield {
  public:
    void operator()();

  private:
    long long lastNs_ = 0;
};

}  // namespace zelkit::platform
