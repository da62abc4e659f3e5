#pragma once

#include <cstdint>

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
    // `pairs` times a reseed and two draws, into out[2k] and out[2k + 1]: the
    // numbers those calls give one by one, for the swaps of a shuffle.
    static void reseedAndDrawPairs(double* out, int pairs);
    // Restarts the generator from a fixed seed, for repeatable tests.
    static void setSeed(uint64_t seed);
};

}  // namespace zelkit::platform
