#include <zelkit/platform/random_p.h>

#include <random>
#include <typeinfo>

#include <zelkit/platform/clock.h>

namespace zelkit::platform {

// xoshiro256** (Blackman and Vigna): a 256-bit state that is cheap to mix into,
// where mt19937_64 must be rebuilt from a seed_seq (about 13 us) on every reseed.
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
struct State {
    uint64_t s[4];
    uint64_t counter = 0;
    State() {
        std::random_device rd;
        uint64_t x = (uint64_t(rd()) << 32) ^ rd() ^ uint64_t(clock().wallNs());
        for (auto& w : s) w = splitmix(x);
    }
    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};
State& state() {
    static State s;
    return s;
}

// Mixes the clock (and a counter, so equal clock readings still differ) into
// the running state; the state is never replaced by the clock.
inline void mixClock(State& s, int64_t now) {
    uint64_t x = uint64_t(now) ^ (++s.counter << 40);
    s.s[0] ^= splitmix(x);
    s.s[1] ^= splitmix(x);
    s.next();
}

inline double toUnit(uint64_t r) {
    return double(r >> 11) * 0x1.0p-53;
}
}  // namespace

void Random::reseed() {
    mixClock(state(), clock().coarseWallNs());
}

double Random::draw() {
    return toUnit(state().next());
}

void Random::reseedAndDrawPairs(double* out, int pairs) {
    // On a copy of the state, which the clock's calls cannot reach, so that it
    // stays in registers.
    State& shared = state();
    State s = shared;
    const auto run = [&](auto now) {
        for (int k = 0; k < pairs; ++k) {
            mixClock(s, now());
            out[2 * k] = toUnit(s.next());
            out[2 * k + 1] = toUnit(s.next());
        }
    };
    const Clock& c = clock();
    if (typeid(c) == typeid(SystemClock)) {
        const auto& system = static_cast<const SystemClock&>(c);
        // Read once for the whole run: the coarse clock moves every few milliseconds and a run
        // lasts about a microsecond, so each reseed mixes in the reading it would have got.
        const int64_t now = system.SystemClock::coarseWallNs();
        run([now] { return now; });
    } else {
        run([&] { return c.coarseWallNs(); });
    }
    shared = s;
}

void Random::setSeed(uint64_t seed) {
    State& s = state();
    uint64_t x = seed;
    for (auto& w : s.s) w = splitmix(x);
    s.counter = 0;
}

}  // namespace zelkit::platform
