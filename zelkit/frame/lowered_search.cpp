#include <zelkit/frame/lowered_search_p.h>

#include <string.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/text_search.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZK_X86 1
#endif

namespace zelkit {

namespace {

// Every UTF-16 unit as lowerSameLength lowers it, and the units that lower to
// something else grouped by what they lower to: built once.
struct Lowering {
    std::vector<char16_t> lower = std::vector<char16_t>(0x10000);
    std::vector<std::pair<char16_t, char16_t>> changed;  // (lowered, unit), sorted

    Lowering() {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const char16_t l = u < 0x80 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : char16_t(u))
                                        : QChar(char16_t(u)).toLower().unicode();
            lower[u] = l;
            if (l != u) changed.emplace_back(l, char16_t(u));
        }
        std::sort(changed.begin(), changed.end());
    }

    // The units that lower to `c` (three places, repeated to fill), or false
    // when none or more than three do.
    bool unitsLoweringTo(char16_t c, std::array<char16_t, 3>& out) const {
        int count = 0;
        if (lower[c] == c) out[size_t(count++)] = c;
        auto it = std::lower_bound(changed.begin(), changed.end(), std::make_pair(c, char16_t(0)));
        for (; it != changed.end() && it->first == c; ++it) {
            if (count == 3) return false;
            out[size_t(count++)] = it->second;
        }
        if (count == 0) return false;
        for (int k = count; k < 3; ++k) out[size_t(k)] = out[0];
        return true;
    }
};

const Lowering& lowering() {
    static const Lowering l;
    return l;
}

inline bool matchesAt(const char16_t* p, const char16_t* needle, qsizetype m,
                      const char16_t* lower) {
    for (qsizetype k = 0; k < m; ++k) {
        if (lower[p[k]] != needle[k]) return false;
    }
    return true;
}

// The units that can start and end a match, three of each.
struct Ends {
    std::array<char16_t, 3> first, last;
};

#ifdef ZK_X86
// 16 places at a time: those whose first and last units can match.
__attribute__((target("avx2"))) qsizetype scanAvx2(const char16_t* t, qsizetype i, qsizetype end,
                                                   const char16_t* w, qsizetype m, const Ends& e,
                                                   const char16_t* lower, qsizetype& next) {
    const __m256i f0 = _mm256_set1_epi16(short(e.first[0])),
                  f1 = _mm256_set1_epi16(short(e.first[1])),
                  f2 = _mm256_set1_epi16(short(e.first[2]));
    const __m256i l0 = _mm256_set1_epi16(short(e.last[0])),
                  l1 = _mm256_set1_epi16(short(e.last[1])),
                  l2 = _mm256_set1_epi16(short(e.last[2]));
    for (; i + 16 <= end; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + m - 1));
        const __m256i fa =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(a, f0), _mm256_cmpeq_epi16(a, f1)),
                            _mm256_cmpeq_epi16(a, f2));
        const __m256i lb =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(b, l0), _mm256_cmpeq_epi16(b, l1)),
                            _mm256_cmpeq_epi16(b, l2));
        unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(fa, lb)));
        while (mask != 0) {
            const int k = __builtin_ctz(mask) / 2;
            if (matchesAt(t + i + k, w, m, lower)) return i + k + 1;
            mask &= ~(3u << (2 * k));
        }
    }
    next = i;
    return 0;
}

// The same, 8 places at a time, for processors without AVX2.
qsizetype scanSse2(const char16_t* t, qsizetype i, qsizetype end, const char16_t* w, qsizetype m,
                   const Ends& e, const char16_t* lower, qsizetype& next) {
    const __m128i f0 = _mm_set1_epi16(short(e.first[0])), f1 = _mm_set1_epi16(short(e.first[1])),
                  f2 = _mm_set1_epi16(short(e.first[2]));
    const __m128i l0 = _mm_set1_epi16(short(e.last[0])), l1 = _mm_set1_epi16(short(e.last[1])),
                  l2 = _mm_set1_epi16(short(e.last[2]));
    for (; i + 8 <= end; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
        const __m128i fa = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(a, f0), _mm_cmpeq_epi16(a, f1)), _mm_cmpeq_epi16(a, f2));
        const __m128i lb = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(b, l0), _mm_cmpeq_epi16(b, l1)), _mm_cmpeq_epi16(b, l2));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(fa, lb)));
        while (mask != 0) {
            const int k = __builtin_ctz(mask) / 2;
            if (matchesAt(t + i + k, w, m, lower)) return i + k + 1;
            mask &= ~(3u << (2 * k));
        }
    }
    next = i;
    return 0;
}

bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// A needle lowered, with the units that can start and end a match: a walk searches for the same
// few markers again and again, so the last few are kept (per thread).
struct Prepared {
    QString needle, low;
    Ends ends;
    bool scannable = false;  // false: no unit lowers to an end, or too many do
};

const Prepared& prepare(const QString& needle) {
    constexpr int kKept = 4;
    thread_local Prepared kept[kKept];
    thread_local int next = 0;
    for (const Prepared& p : kept) {
        if (!p.low.isEmpty() && p.needle == needle) return p;
    }
    Prepared& p = kept[next];
    next = (next + 1) % kKept;
    p.needle = needle;
    p.low = lowerSameLength(needle);
    const Lowering& l = lowering();
    const char16_t* w = reinterpret_cast<const char16_t*>(p.low.constData());
    p.scannable = l.unitsLoweringTo(w[0], p.ends.first) &&
                  l.unitsLoweringTo(w[p.low.size() - 1], p.ends.last);
    return p;
}

}  // namespace

qsizetype findLowered(qsizetype start, const QString& text, const QString& needle) {
    if (start < 1) throw Error(ErrorCode::InvalidArgument, "search start below 1");
    if (text.isEmpty() || start > text.size()) return 0;
    if (needle.isEmpty()) return start;
    const Prepared& prepared = prepare(needle);
    const QString& low = prepared.low;
    const auto* t = reinterpret_cast<const char16_t*>(text.constData());
    const auto* w = reinterpret_cast<const char16_t*>(low.constData());
    const qsizetype n = text.size(), m = low.size();
    if (m > n - (start - 1)) return 0;
    const Lowering& l = lowering();
    const char16_t* lower = l.lower.data();
    const qsizetype end = n - m + 1;  // one past the last place a match can start
    qsizetype i = start - 1;
    const Ends& ends = prepared.ends;
    if (!prepared.scannable) {
        // No unit lowers to what the needle starts or ends with (or too many do).
        for (; i < end; ++i) {
            if (matchesAt(t + i, w, m, lower)) return i + 1;
        }
        return 0;
    }
#ifdef ZK_X86
    // Only places whose first and last units can match are compared whole.
    const qsizetype found = hasAvx2() ? scanAvx2(t, i, end, w, m, ends, lower, i)
                                      : scanSse2(t, i, end, w, m, ends, lower, i);
    if (found > 0) return found;
#endif
    for (; i < end; ++i) {
        if (lower[t[i]] == w[0] && lower[t[i + m - 1]] == w[m - 1] &&
            matchesAt(t + i, w, m, lower)) {
            return i + 1;
        }
    }
    return 0;
}

namespace {

inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

inline bool bytesMatchAt(const char* p, const char* needle, qsizetype m) {
    for (qsizetype k = 0; k < m; ++k) {
        if (asciiLower(p[k]) != needle[k]) return false;
    }
    return true;
}

#ifdef ZK_X86
// 32 places at a time: those whose first and last bytes match in either case.
__attribute__((target("avx2"))) qsizetype scanBytesAvx2(const char* t, qsizetype i, qsizetype end,
                                                        const char* w, qsizetype m,
                                                        qsizetype& next) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    const __m256i f0 = _mm256_set1_epi8(w[0]), f1 = _mm256_set1_epi8(upper(w[0]));
    const __m256i l0 = _mm256_set1_epi8(w[m - 1]), l1 = _mm256_set1_epi8(upper(w[m - 1]));
    for (; i + 32 <= end; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + m - 1));
        const __m256i fa = _mm256_or_si256(_mm256_cmpeq_epi8(a, f0), _mm256_cmpeq_epi8(a, f1));
        const __m256i lb = _mm256_or_si256(_mm256_cmpeq_epi8(b, l0), _mm256_cmpeq_epi8(b, l1));
        unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(fa, lb)));
        while (mask != 0) {
            const int k = __builtin_ctz(mask);
            if (bytesMatchAt(t + i + k, w, m)) return i + k + 1;
            mask &= mask - 1;
        }
    }
    next = i;
    return 0;
}
#endif

}  // namespace

qsizetype findLoweredAscii(qsizetype start, QByteArrayView text, QByteArrayView needle) {
    if (start < 1) throw Error(ErrorCode::InvalidArgument, "search start below 1");
    if (text.isEmpty() || start > text.size()) return 0;
    if (needle.isEmpty()) return start;
    const QByteArray low = needle.toByteArray().toLower();
    const char* t = text.data();
    const char* w = low.constData();
    const qsizetype n = text.size(), m = low.size();
    if (m > n - (start - 1)) return 0;
    const qsizetype end = n - m + 1;  // one past the last place a match can start
    qsizetype i = start - 1;
#ifdef ZK_X86
    if (hasAvx2()) {
        const qsizetype found = scanBytesAvx2(t, i, end, w, m, i);
        if (found > 0) return found;
    }
#endif
    for (; i < end; ++i) {
        if (asciiLower(t[i]) == w[0] && bytesMatchAt(t + i, w, m)) return i + 1;
    }
    return 0;
}

bool unitsLoweringToAscii(QByteArrayView utf8) {
    // Found by going through every unit: the Kelvin sign (U+212A) lowers to "k", and no other
    // unit past ASCII lowers into it.
    return memmem(utf8.data(), size_t(utf8.size()), "\xE2\x84\xAA", 3) != nullptr;
}

}  // namespace zelkit
