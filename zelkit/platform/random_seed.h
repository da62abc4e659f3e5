#pragma once

#include <zelkit/zelkit_export.h>

#include <cstdint>

namespace zelkit::platform {

/// Restarts the process-wide random source (the one Spin, shuffles and random picks draw from)
/// from a fixed seed. Draws also mix in the clock, so a run repeats its variants exactly when
/// the clock does too: install a ManualClock (clock.h) beside the seed.
ZELKIT_EXPORT void seedRandomSource(uint64_t seed);

}  // namespace zelkit::platform
