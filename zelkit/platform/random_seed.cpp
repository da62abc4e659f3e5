/*
 * Passes a fixed seed on to the process-wide random generator.
 */
#include <zelkit/platform/random_p.h>
#include <zelkit/platform/random_seed.h>

namespace zelkit::platform {

void seedRandomSource(uint64_t seed) {
    Random::setSeed(seed);
}

}  // namespace zelkit::platform
