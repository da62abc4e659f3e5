#include <zelkit/platform/random_p.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <typeinfo>

#include <zelkit/platform/clock.h>

#if defined(__x86_64__) || defined(__i386__)
#define ZK_X86 1
#endif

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
// The "**" of xoshiro256**: a draw made from the state word s[1].
uint64_t scramble(uint64_t s1) {
    return rotl(s1 * 5, 7) * 9;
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
        const uint64_t result = scramble(s[1]);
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

namespace {

// The swaps of a shuffle in runs of kRun, in two steps: the words each reseed
// mixes in (they depend on the clock reading and the counter only), eight at a
// time where the processor has AVX-512, then the state's walk, one swap after
// the other, with each swap's two draws scaled to its list on the way.
constexpr int kRun = 64;

struct Run {
    // What a reseed mixes into s[0] and s[1], and zeros after the last swap.
    uint64_t mix0[kRun + 1], mix1[kRun + 1];
};

void mixWordsPlain(int64_t now, uint64_t counter, int n, Run& r) {
    for (int k = 0; k < n; ++k) {
        uint64_t x = uint64_t(now) ^ ((counter + 1 + uint64_t(k)) << 40);
        r.mix0[k] = splitmix(x);
        r.mix1[k] = splitmix(x);
    }
}

#ifdef ZK_X86
// Eight lanes in GCC's and Clang's vector types: with AVX-512DQ each operator
// is one instruction (vpmullq for the multiplications).
typedef uint64_t U64x8 __attribute__((vector_size(64)));
#define ZK_WIDE __attribute__((target("avx512f,avx512dq,avx512vl")))

ZK_WIDE inline U64x8 splitmix8(U64x8 z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

ZK_WIDE void mixWordsWide(int64_t now, uint64_t counter, int n, Run& r) {
    const U64x8 lane = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < n; k += 8) {
        const U64x8 c = (counter + uint64_t(k)) + lane;
        const U64x8 x1 = (uint64_t(now) ^ (c << 40)) + 0x9E3779B97F4A7C15ull;
        const U64x8 a = splitmix8(x1), b = splitmix8(x1 + 0x9E3779B97F4A7C15ull);
        std::memcpy(r.mix0 + k, &a, sizeof a);
        std::memcpy(r.mix1 + k, &b, sizeof b);
    }
}

bool hasAvx512() {
    static const bool yes = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx512vl");
    return yes;
}
#endif

// The walk runs on a copy of the state, which the stores to `out` cannot reach, so that it
// stays in registers. Each swap mixes in its words, then makes the reseed's own step and the two
// draws' steps. The last of those steps mixes in the next swap's words beside its own xors
// rather than after them, which takes one operation off the chain the walk waits on; the
// scaling (`scale(k, s1 of the first draw, s1 of the second)`) is off that chain and runs
// beside it.
template <class Scale>
inline void walk(State& s, const Run& r, int n, Scale scale) {
    State w = s;
    w.s[0] ^= r.mix0[0];
    w.s[1] ^= r.mix1[0];
    for (int k = 0; k < n; ++k) {
        w.next();  // the reseed's own step
        const uint64_t first = w.s[1];
        w.next();
        scale(k, first, w.s[1]);
        // next(), then the xors of swap k + 1 (none after the last)
        const uint64_t t = w.s[1] << 17, x = w.s[3] ^ w.s[1], y = w.s[2] ^ w.s[0];
        w.s[0] = (w.s[0] ^ r.mix0[k + 1]) ^ x;
        w.s[1] = (w.s[1] ^ r.mix1[k + 1]) ^ y;
        w.s[2] = y ^ t;
        w.s[3] = rotl(x, 45);
    }
    w.counter = s.counter;
    s = w;
}

// draw() is toUnit(scramble(s[1])); a swap takes int(draw * size) and int(size * draw).
void walkPlain(State& s, const Run& r, int n, const int32_t* sizes, int32_t* out) {
    walk(s, r, n, [&](int k, uint64_t first, uint64_t second) {
        const double size = sizes[k];
        out[2 * k] = int32_t(toUnit(scramble(first)) * size);
        out[2 * k + 1] = int32_t(size * toUnit(scramble(second)));
    });
}

#ifdef ZK_X86
// The same with both draws of a swap scaled side by side on the vector units, which leaves the
// integer units to the walk.
ZK_WIDE void walkWide(State& s, const Run& r, int n, const int32_t* sizes, int32_t* out) {
    typedef uint64_t U64x2 __attribute__((vector_size(16)));
    typedef double F64x2 __attribute__((vector_size(16)));
    typedef int32_t I32x2 __attribute__((vector_size(8)));
    walk(s, r, n, [&](int k, uint64_t first, uint64_t second) {
        U64x2 v = U64x2{first, second} * 5;
        v = ((v << 7) | (v >> 57)) * 9;
        const double size = sizes[k];
        const F64x2 unit = __builtin_convertvector(v >> 11, F64x2) * 0x1.0p-53;
        const I32x2 ij = __builtin_convertvector(unit * F64x2{size, size}, I32x2);
        std::memcpy(out + 2 * k, &ij, sizeof ij);
    });
}
#endif

// Every reseed of the swaps reads `now`.
void drawSwapsAt(State& s, int64_t now, const int32_t* sizes, int swaps, int32_t* out, bool wide) {
    Run r;
    for (int done = 0; done < swaps; done += kRun) {
        const int n = std::min(kRun, swaps - done);
#ifdef ZK_X86
        if (wide) {
            mixWordsWide(now, s.counter, n, r);
            r.mix0[n] = r.mix1[n] = 0;
            walkWide(s, r, n, sizes + done, out + 2 * done);
            s.counter += uint64_t(n);
            continue;
        }
#else
        (void)wide;
#endif
        mixWordsPlain(now, s.counter, n, r);
        r.mix0[n] = r.mix1[n] = 0;
        walkPlain(s, r, n, sizes + done, out + 2 * done);
        s.counter += uint64_t(n);
    }
}

bool wideByDefault() {
#ifdef ZK_X86
    return hasAvx512();
#else
    return false;
#endif
}

}  // namespace

void Random::reseedAndDrawSwaps(const int32_t* sizes, int swaps, int32_t* out) {
    State& s = state();
    const Clock& c = clock();
    if (typeid(c) == typeid(SystemClock)) {
        // Read once for the whole run: the coarse clock moves every few milliseconds and a run
        // lasts about a microsecond, so each reseed mixes in the reading it would have got.
        const auto& system = static_cast<const SystemClock&>(c);
        drawSwapsAt(s, system.SystemClock::coarseWallNs(), sizes, swaps, out, wideByDefault());
        return;
    }
    // Another clock may move on every reading: one reading per reseed.
    for (int k = 0; k < swaps; ++k) {
        mixClock(s, c.coarseWallNs());
        const double size = sizes[k];
        out[2 * k] = int32_t(toUnit(s.next()) * size);
        out[2 * k + 1] = int32_t(size * toUnit(s.next()));
    }
}

void Random::reseedAtAndDrawSwaps(int64_t now, const int32_t* sizes, int swaps, int32_t* out,
                                  bool wide) {
#ifdef ZK_X86
    wide = wide && hasAvx512();
#else
    wide = false;
#endif
    drawSwapsAt(state(), now, sizes, swaps, out, wide);
}

bool Random::hasWideSwaps() {
    return wideByDefault();
}

void Random::setSeed(uint64_t seed) {
    State& s = state();
    uint64_t x = seed;
    for (auto& w : s.s) w = splitmix(x);
    s.counter = 0;
}

}  // namespace zelkit::platform
