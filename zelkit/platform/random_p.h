#pragma once

#include <cstdint>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

// The process-wide random source (xoshiro256**).
// Reseeding mixes the clock into the generator's state; it never resets the
// generator to the clock alone, so reseeding in a tight loop still varies.
class Random {
  public:
    // Mixes the current clock value (its cheap coarse reading) into the state
    // ("reseed from the clock").
    static void reseed();
    // A uniform draw in [0, 1); n * draw() never reaches n.
    static double draw();
    // The swaps of shuffles: `swaps` times a reseed and two draws, each pair
    // scaled to the size of the list its swap shuffles: out[2k] =
    // int(draw() * sizes[k]) and out[2k + 1] = int(sizes[k] * draw()), the
    // numbers those calls give one by one.
    static void reseedAndDrawSwaps(const int32_t* sizes, int swaps, int32_t* out);
    // The same with every reseed reading `now`, the words the reseeds mix in
    // computed eight at a time when `wide` and the processor has AVX-512
    // (hasWideSwaps()), one by one otherwise: for tests of both ways.
    static void reseedAtAndDrawSwaps(int64_t now, const int32_t* sizes, int swaps, int32_t* out,
                                     bool wide);
    static bool hasWideSwaps();
    // Restarts the generator from a fixed seed, for repeatable tests.
    ZELKIT_PRIVATE_EXPORT static void setSeed(uint64_t seed);
};

}  // namespace zelkit::platform
