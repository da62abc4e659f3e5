#pragma once

#include <zelkit/zelkit_export.h>

namespace zelkit::platform {

/// Lets pending events run (timers, clicks, browser completions), as a control does inside a
/// long call; a host that drives a browser from its own loop calls it while it waits. Does
/// nothing when the process has no Qt application object. Call it on the application's thread.
ZELKIT_EXPORT void yieldEvents();

}  // namespace zelkit::platform
