#include <zelkit/spin/spin_first_p.h>

#include <algorithm>

#include <zelkit/spin/spin_plan_p.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZK_X86 1
#endif

namespace zelkit {

namespace {
constexpr int kLanes = 16;  // a window's groups and swaps at most
}  // namespace

// Group by group: what it costs is the chain of comparisons through the place
// followed, so the two halves of the groups are followed side by side, in two
// chains. first[g] is written at every swap of group g; the last write, at its
// first swap, holds its choice.
void followGroups(const SpinPlan& plan, int begin, int end, const int32_t* swaps, int32_t* first) {
    const int from = plan.groups[size_t(begin)].firstOption;
    const uint8_t* starts = plan.swapStartsGroup.data() + from;
    const auto step = [&](int k, int& at, int& g) {
        const int i = swaps[2 * k], j = swaps[2 * k + 1];
        const int was = at;
        at = was == i ? j : was;
        at = was == j ? i : at;
        first[g] = at;
        const int start = starts[k];
        at = start ? 0 : at;
        g -= start;
    };
    const int count =
        plan.groups[size_t(end - 1)].firstOption + plan.groups[size_t(end - 1)].optionCount - from;
    int middle = begin;  // the first group of the back half
    while (middle < end && 2 * (plan.groups[size_t(middle)].firstOption - from) < count) ++middle;
    const int split = middle < end ? plan.groups[size_t(middle)].firstOption - from : count;
    int front = split, back = count, atFront = 0, atBack = 0;
    int groupFront = middle - 1, groupBack = end - 1;
    for (int common = std::min(split, count - split); common > 0; --common) {
        step(--front, atFront, groupFront);
        step(--back, atBack, groupBack);
    }
    while (front > 0) step(--front, atFront, groupFront);
    while (back > split) step(--back, atBack, groupBack);
}

void addFirstOptionWindows(SpinPlan& plan) {
    for (int g = 0; const int end : plan.leadRunEnds) {
        while (g < end) {
            SpinPlan::Window w;
            w.firstGroup = g;
            w.firstSwap = plan.groups[size_t(g)].firstOption;
            int swaps = 0;
            while (g < end && w.groups < kLanes &&
                   swaps + plan.groups[size_t(g)].optionCount <= kLanes) {
                swaps += plan.groups[size_t(g)].optionCount;
                w.steps = std::max(w.steps, plan.groups[size_t(g)].optionCount);
                ++w.groups;
                ++g;
            }
            if (w.groups == 0) {  // a group of more options than a window holds
                w.groups = 1;
                w.steps = plan.groups[size_t(g++)].optionCount;
                plan.windows.push_back(w);
                continue;
            }
            // Step t of lane l takes the swap of its group's last option but t: the places
            // of its two numbers in the window's 32. A lane with no swap left (or no group)
            // takes the first number twice, a swap of a place with itself, which moves nothing.
            w.indexes = int(plan.windowPlaces.size());
            for (int t = 0; t < w.steps; ++t) {
                uint8_t i[kLanes] = {}, j[kLanes] = {};
                for (int l = 0; l < w.groups; ++l) {
                    const SpinPlan::Group& group = plan.groups[size_t(w.firstGroup + l)];
                    const int k = group.optionCount - 1 - t;
                    if (k < 0) continue;
                    const int place = group.firstOption - w.firstSwap + k;
                    i[l] = uint8_t(2 * place);
                    j[l] = uint8_t(2 * place + 1);
                }
                plan.windowPlaces.insert(plan.windowPlaces.end(), i, i + kLanes);
                plan.windowPlaces.insert(plan.windowPlaces.end(), j, j + kLanes);
            }
            plan.windows.push_back(w);
        }
        plan.leadRunWindowEnds.push_back(int(plan.windows.size()));
    }
}

#ifdef ZK_X86
namespace {

#define ZK_WIDE __attribute__((target("avx512f")))

// 16 places of a step, one a lane. (The zero-masking form: GCC warns of the plain one's
// undefined start.)
ZK_WIDE inline __m512i widen(const uint8_t* places) {
    return _mm512_maskz_cvtepu8_epi32(0xFFFF,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(places)));
}

ZK_WIDE void follow(const SpinPlan& plan, int begin, int end, int from, const int32_t* swaps,
                    int32_t* first) {
    for (int v = begin; v < end; ++v) {
        const SpinPlan::Window& w = plan.windows[size_t(v)];
        const int32_t* at0 = swaps + 2 * (w.firstSwap - from);
        if (w.indexes < 0) {
            followGroups(plan, w.firstGroup, w.firstGroup + 1, at0, first);
            continue;
        }
        const __m512i lo = _mm512_loadu_si512(at0), hi = _mm512_loadu_si512(at0 + kLanes);
        const uint8_t* places = plan.windowPlaces.data() + w.indexes;
        __m512i at = _mm512_setzero_si512();
        for (int t = 0; t < w.steps; ++t, places += 2 * kLanes) {
            const __m512i pi = widen(places), pj = widen(places + kLanes);
            const __m512i i = _mm512_permutex2var_epi32(lo, pi, hi);
            const __m512i j = _mm512_permutex2var_epi32(lo, pj, hi);
            const __mmask16 isI = _mm512_cmpeq_epi32_mask(at, i);
            const __mmask16 isJ = _mm512_cmpeq_epi32_mask(at, j);
            at = _mm512_mask_blend_epi32(isJ, _mm512_mask_blend_epi32(isI, at, j), i);
        }
        _mm512_mask_storeu_epi32(first + w.firstGroup, __mmask16((1u << w.groups) - 1), at);
    }
}

bool wideAllowed = true;

bool hasAvx512() {
    static const bool yes = __builtin_cpu_supports("avx512f");
    return yes && wideAllowed;
}

}  // namespace
#endif

void allowWideFollowing(bool allowed) {
#ifdef ZK_X86
    wideAllowed = allowed;
#else
    (void)allowed;
#endif
}

bool followWindows(const SpinPlan& plan, int run, int from, const int32_t* swaps, int32_t* first) {
#ifdef ZK_X86
    if (!hasAvx512()) return false;
    follow(plan, run > 0 ? plan.leadRunWindowEnds[size_t(run - 1)] : 0,
           plan.leadRunWindowEnds[size_t(run)], from, swaps, first);
    return true;
#else
    (void)plan, (void)run, (void)from, (void)swaps, (void)first;
    return false;
#endif
}

}  // namespace zelkit
