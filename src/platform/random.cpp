#include "platform/random.h"

#include <random>

#include "platform/clock.h"

namespace zelkit::platform {

namespace {
struct State {
    std::mt19937_64 engine;
    uint64_t counter = 0;
    State() {
        std::random_device rd;
        const uint64_t now = uint64_t(clock().wallNs());
        std::seed_seq seq{rd(), rd(), unsigned(now), unsigned(now >> 32)};
        engine.seed(seq);
    }
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Random::reseed() {
    State& s = state();
    const uint64_t now = uint64_t(clock().wallNs());
    const uint64_t a = s.engine(), b = s.engine();
    std::seed_seq seq{unsigned(a),   unsigned(a >> 32),   unsigned(b),          unsigned(b >> 32),
                      unsigned(now), unsigned(now >> 32), unsigned(++s.counter)};
    s.engine.seed(seq);
}

double Random::draw() {
    return double(state().engine() >> 11) * 0x1.0p-53;
}

void Random::setSeed(uint64_t seed) {
    State& s = state();
    s.engine.seed(seed);
    s.counter = 0;
}

}  // namespace zelkit::platform
