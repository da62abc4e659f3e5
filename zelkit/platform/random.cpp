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

// The swaps of a shuffle in runs of kRun, in three steps: the words each
// reseed mixes in (they depend on the clock reading and the counter only),
// the state's walk (one after the other), then the draws scaled to the lists.
// The first and last step are independent across swaps, so they run eight
// at a time where the processor has AVX-512.
constexpr int kRun = 64;

struct Run {
    uint64_t mix0[kRun], mix1[kRun];  // what a reseed mixes into s[0] and s[1]
    uint64_t pre0[kRun], pre1[kRun];  // s[1] before each of the two draws
};

void mixWordsPlain(int64_t now, uint64_t counter, int n, Run& r) {
    for (int k = 0; k < n; ++k) {
        uint64_t x = uint64_t(now) ^ ((counter + 1 + uint64_t(k)) << 40);
        r.mix0[k] = splitmix(x);
        r.mix1[k] = splitmix(x);
    }
}

// draw() is toUnit(scramble(s[1])); a swap takes int(draw * size) and
// int(size * draw).
void scalePlain(const uint64_t* pre0, const uint64_t* pre1, const int32_t* sizes, int n,
                int32_t* out) {
    for (int k = 0; k < n; ++k) {
        const double size = sizes[k];
        out[2 * k] = int32_t(toUnit(scramble(pre0[k])) * size);
        out[2 * k + 1] = int32_t(size * toUnit(scramble(pre1[k])));
    }
}

#ifdef ZK_X86
// Eight lanes in GCC's and Clang's vector types: with AVX-512DQ each operator
// is one instruction (vpmullq for the multiplications).
typedef uint64_t U64x8 __attribute__((vector_size(64)));
typedef double F64x8 __attribute__((vector_size(64)));
typedef int32_t I32x8 __attribute__((vector_size(32)));
#define ZK_WIDE __attribute__((target("avx512f,avx512dq,avx512vl")))

ZK_WIDE inline U64x8 load8(const uint64_t* p) {
    U64x8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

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

ZK_WIDE inline F64x8 unit8(const uint64_t* pre) {
    U64x8 v = load8(pre) * 5;
    v = ((v << 7) | (v >> 57)) * 9;
    return __builtin_convertvector(v >> 11, F64x8) * 0x1.0p-53;
}

ZK_WIDE void scaleWide(const Run& r, const int32_t* sizes, int n, int32_t* out) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        I32x8 s;
        std::memcpy(&s, sizes + k, sizeof s);
        const F64x8 size = __builtin_convertvector(s, F64x8);
        const I32x8 i = __builtin_convertvector(unit8(r.pre0 + k) * size, I32x8);
        const I32x8 j = __builtin_convertvector(size * unit8(r.pre1 + k), I32x8);
        // out[2k] = i, out[2k + 1] = j.
        const auto ij =
            __builtin_shufflevector(i, j, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(out + 2 * k, &ij, sizeof ij);
    }
    scalePlain(r.pre0 + k, r.pre1 + k, sizes + k, n - k, out + 2 * k);
}

bool hasAvx512() {
    static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return yes;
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
        } else {
            mixWordsPlain(now, s.counter, n, r);
        }
#else
        (void)wide;
        mixWordsPlain(now, s.counter, n, r);
#endif
        s.counter += uint64_t(n);
        // The walk on a copy of the state, which the stores to `r` cannot reach, so that it
        // stays in registers; the draws' own words are kept for the scaling after it.
        State w = s;
        for (int k = 0; k < n; ++k) {
            w.s[0] ^= r.mix0[k];
            w.s[1] ^= r.mix1[k];
            w.next();  // the reseed's own step
            r.pre0[k] = w.s[1];
            w.next();
            r.pre1[k] = w.s[1];
            w.next();
        }
        s = w;
#ifdef ZK_X86
        if (wide) {
            scaleWide(r, sizes + done, n, out + 2 * done);
            continue;
        }
#endif
        scalePlain(r.pre0, r.pre1, sizes + done, n, out + 2 * done);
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
