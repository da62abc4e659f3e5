#pragma once

#include <zelkit/platform/clock.h>
#include "options.h"

namespace zelkit::cli {

// Multiplies the library's pauses by the command's --pause-scale, when given, for the life of
// the scope (a command's run), so in-process runs leave the setting as they found it.
class PauseScaleScope {
  public:
    explicit PauseScaleScope(const Args& args) : previous_(platform::pauseScale()) {
        platform::setPauseScale(args.pauseScale().value_or(previous_));
    }
    ~PauseScaleScope() { platform::setPauseScale(previous_); }
    PauseScaleScope(const PauseScaleScope&) = delete;
    PauseScaleScope& operator=(const PauseScaleScope&) = delete;

  private:
    double previous_;
};

}  // namespace zelkit::cli
