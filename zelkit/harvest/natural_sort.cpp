#include <zelkit/harvest/natural_sort_p.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace zelkit {

namespace {

// naturalCompare reads a text as a sequence of tokens, each a single character or a run of
// ASCII digits, and compares the sequences token by token (a sequence that ends first is the
// smaller): by kind first (symbols, then digit runs, then letters), then a character by its
// case-folded unit and a digit run by its value. A key writes each token so that comparing
// keys as bytes gives that order; every token's bytes say where it ends, and the common
// characters take one byte:
//   symbol below 0x7F      0x01 + unit
//   other symbol           0x80, unit (big-endian)
//   digit run              0x81, its digit count after the leading zeros (one byte below 255,
//                          else 0xFF and four bytes), those digits
//   letter a to z          0x83 + (unit - 'a')
//   other letter           0x82 (below 'a') or 0x9D (above 'z'), unit (big-endian)
// Gives the key's bytes of `s` to put(byte) in order; stops when put returns false.
template <class Put>
void encodeKey(QStringView s, Put put) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    auto unit = [&](unsigned char lead, char16_t u) {
        return put(lead) && put(static_cast<unsigned char>(u >> 8)) &&
               put(static_cast<unsigned char>(u & 0xFF));
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t u = p[i];
        if (u >= u'0' && u <= u'9') {
            while (i < n && p[i] == u'0') ++i;
            const qsizetype from = i;
            while (i < n && p[i] >= u'0' && p[i] <= u'9') ++i;
            const auto digits = uint64_t(i - from);
            if (!put(0x81)) return;
            if (digits < 255) {
                if (!put(static_cast<unsigned char>(digits))) return;
            } else {
                if (!put(0xFF)) return;
                for (int shift = 24; shift >= 0; shift -= 8)
                    if (!put(static_cast<unsigned char>(digits >> shift))) return;
            }
            for (qsizetype k = from; k < i; ++k)
                if (!put(static_cast<unsigned char>(p[k]))) return;
            continue;
        }
        ++i;
        bool letter;
        char16_t f;
        if (u < 128) {
            const bool upper = u >= u'A' && u <= u'Z';
            letter = upper || (u >= u'a' && u <= u'z');
            f = upper ? char16_t(u + 32) : u;
        } else {
            const QChar c(u);
            letter = c.isLetter();
            f = c.toCaseFolded().unicode();
        }
        bool more;
        if (!letter) {
            more = f < 0x7F ? put(static_cast<unsigned char>(0x01 + f)) : unit(0x80, f);
        } else if (f >= u'a' && f <= u'z') {
            more = put(static_cast<unsigned char>(0x83 + (f - u'a')));
        } else {
            more = unit(f < u'a' ? 0x82 : 0x9D, f);
        }
        if (!more) return;
    }
}

void appendKey(const QString& s, std::vector<unsigned char>& key) {
    encodeKey(s, [&](unsigned char b) {
        key.push_back(b);
        return true;
    });
}

// The key's bytes 8 * depth to 8 * depth + 7, big-endian and zero-padded, and how the key ends
// there: `tag` is the number of those bytes it has when it ends within them, 15 when it goes on.
uint64_t keyChunk(QStringView s, size_t depth, unsigned& tag) {
    const size_t from = depth * 8;
    size_t at = 0;
    uint64_t w = 0;
    unsigned got = 0;
    bool more = false;
    encodeKey(s, [&](unsigned char b) {
        if (at++ < from) return true;
        if (got == 8) {
            more = true;
            return false;
        }
        w = w << 8 | b;
        ++got;
        return true;
    });
    for (unsigned k = got; k < 8; ++k) w <<= 8;
    tag = more ? 15 : got;
    return w;
}

struct Entry {
    uint64_t head, next;  // the key's first sixteen bytes, big-endian, zero-padded
    size_t offset, length;
    qsizetype index;
};

}  // namespace

void naturalSort(QStringList& items) {
    const qsizetype n = items.size();
    if (n < 2) return;
    std::vector<unsigned char> keys;
    std::vector<Entry> entries(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const size_t at = keys.size();
        appendKey(items[i], keys);
        entries[size_t(i)] = {0, 0, at, keys.size() - at, i};
    }
    auto word = [&](const Entry& e, size_t from) {
        uint64_t w = 0;
        for (size_t k = from; k < from + 8; ++k)
            w = w << 8 | (k < e.length ? keys[e.offset + k] : 0);
        return w;
    };
    for (Entry& e : entries) {
        e.head = word(e, 0);
        e.next = word(e, 8);
    }
    const unsigned char* base = keys.data();
    // Equal keys keep their order by index: the result of a stable sort.
    std::sort(entries.begin(), entries.end(), [base](const Entry& a, const Entry& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
        if (a.length > 16 && b.length > 16) {
            const size_t common = std::min(a.length, b.length) - 16;
            if (const int c = std::memcmp(base + a.offset + 16, base + b.offset + 16, common))
                return c < 0;
        }
        if (a.length != b.length) return a.length < b.length;
        return a.index < b.index;
    });
    QStringList sorted;
    sorted.reserve(n);
    for (const Entry& e : entries) sorted.push_back(std::move(items[e.index]));
    items = std::move(sorted);
}

}  // namespace zelkit

namespace zelkit {

namespace {
// An entry's place: its tag (keyChunk) in the top 4 bits, then its offset in the text and its
// length, so that comparing (chunk, place) as numbers orders by the chunk, then by where the key
// ends, then by the item's place in the list.
constexpr int kLengthBits = 24, kOffsetBits = 36;
constexpr uint64_t kMaxLength = (uint64_t(1) << kLengthBits) - 1;
constexpr uint64_t kMaxOffset = (uint64_t(1) << kOffsetBits) - 1;
// A group of items whose keys start alike is sorted by its whole keys, written out once, when it
// is this small (the keys then take little room), or past this depth (in 8-byte chunks).
constexpr size_t kWholeKeyItems = 1 << 16;
constexpr size_t kMaxDepth = 16;
}  // namespace

NaturalTextOrder::NaturalTextOrder(QStringView text, qsizetype expectedItems) : text_(text) {
    entries_.reserve(size_t(std::max<qsizetype>(expectedItems, 0)));
}

bool NaturalTextOrder::add(QStringView item) {
    const char16_t* p = item.utf16();
    if (item.isEmpty() || p < text_.utf16() || p + item.size() > text_.utf16() + text_.size())
        return false;
    const auto offset = uint64_t(p - text_.utf16());
    if (offset > kMaxOffset || uint64_t(item.size()) > kMaxLength) return false;
    if (!entries_.empty() && offset <= ((entries_.back().place >> kLengthBits) & kMaxOffset))
        return false;
    unsigned tag;
    const uint64_t chunk = keyChunk(item, 0, tag);
    entries_.push_back({chunk, placeOf(tag, offset, uint64_t(item.size()))});
    return true;
}

uint64_t NaturalTextOrder::placeOf(unsigned tag, uint64_t offset, uint64_t length) {
    return uint64_t(tag) << 60 | offset << kLengthBits | length;
}

QStringView NaturalTextOrder::at(qsizetype i) const {
    const uint64_t place = entries_[size_t(i)].place;
    return text_.mid(qsizetype((place >> kLengthBits) & kMaxOffset), qsizetype(place & kMaxLength));
}

namespace {

bool entryLess(const NaturalTextOrder::Entry& a, const NaturalTextOrder::Entry& b) {
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.place < b.place;
}

// The processors this thread may run on, at most 4: a large sort shares its work among them.
unsigned sortThreads() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return unsigned(std::clamp(CPU_COUNT(&set), 1, 4));
}

// Runs work(k) for k in [0, count) on up to `threads` threads, each taking the next k.
template <class Work>
void shareOut(size_t count, unsigned threads, Work work) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k; (k = next.fetch_add(1)) < count;) work(k);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < std::min<size_t>(threads, count); ++t) helpers.emplace_back(worker);
    worker();
    for (std::thread& h : helpers) h.join();
}

}  // namespace

void NaturalTextOrder::sort() {
    Entry* const all = entries_.data();
    const size_t n = entries_.size();
    // Only large lists are worth the threads.
    const unsigned threads = n >= (size_t(1) << 18) ? sortThreads() : 1;
    // By the first 8 key bytes: in parts that follow each other in the order, one a thread.
    std::vector<size_t> bounds{0};
    for (unsigned t = 1; t < threads; ++t) bounds.push_back(n * t / threads);
    bounds.push_back(n);
    for (unsigned t = 1; t < threads; ++t)
        std::nth_element(all + bounds[t - 1], all + bounds[t], all + n, entryLess);
    shareOut(threads, threads,
             [&](size_t t) { std::sort(all + bounds[t], all + bounds[t + 1], entryLess); });
    // Then each group of items whose keys agree so far and go on, by what follows.
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < n;) {
        size_t end = i + 1;
        while (end < n && all[end].chunk == all[i].chunk &&
               all[end].place >> 60 == all[i].place >> 60)
            ++end;
        if (end - i > 1 && all[i].place >> 60 == 15) groups.emplace_back(i, end);
        i = end;
    }
    shareOut(groups.size(), threads,
             [&](size_t g) { sortGroup(all + groups[g].first, all + groups[g].second); });
}

void NaturalTextOrder::sortGroup(Entry* groupFirst, Entry* groupLast) const {
    struct Range {
        Entry *first, *last;
        size_t depth;
    };
    std::vector<Range> pending{{groupFirst, groupLast, 1}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        if (size_t(r.last - r.first) <= kWholeKeyItems || r.depth >= kMaxDepth) {
            sortByWholeKeys(r.first, r.last, r.depth * 8);
            continue;
        }
        for (Entry* e = r.first; e != r.last; ++e) {
            prefetch(e, r.last);
            unsigned tag;
            e->chunk = keyChunk(viewOf(*e), r.depth, tag);
            e->place = (e->place << 4 >> 4) | uint64_t(tag) << 60;
        }
        std::sort(r.first, r.last, entryLess);
        for (Entry* e = r.first; e != r.last;) {
            Entry* end = e + 1;
            while (end != r.last && end->chunk == e->chunk && end->place >> 60 == e->place >> 60)
                ++end;
            if (end - e > 1 && e->place >> 60 == 15) pending.push_back({e, end, r.depth + 1});
            e = end;
        }
    }
}

void NaturalTextOrder::sortByWholeKeys(Entry* first, Entry* last, size_t skip) const {
    // The keys' bytes after the `skip` they share, each written once; equal keys keep the
    // list's order (the offsets).
    struct Key {
        uint64_t head, next;  // the first sixteen bytes, big-endian, zero-padded
        size_t at, length;
        Entry entry;
    };
    std::vector<unsigned char> bytes;
    std::vector<Key> keys(size_t(last - first));
    for (size_t i = 0; i < keys.size(); ++i) {
        prefetch(first + i, last);
        const size_t at = bytes.size();
        size_t seen = 0;
        encodeKey(viewOf(first[i]), [&](unsigned char b) {
            if (seen++ >= skip) bytes.push_back(b);
            return true;
        });
        keys[i] = {0, 0, at, bytes.size() - at, first[i]};
    }
    for (Key& k : keys) {
        for (size_t b = 0; b < 16; ++b) {
            const uint64_t byte = b < k.length ? bytes[k.at + b] : 0;
            (b < 8 ? k.head : k.next) = (b < 8 ? k.head : k.next) << 8 | byte;
        }
    }
    const unsigned char* base = bytes.data();
    std::sort(keys.begin(), keys.end(), [base](const Key& a, const Key& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
        if (a.length > 16 && b.length > 16) {
            const size_t common = std::min(a.length, b.length) - 16;
            if (const int c = std::memcmp(base + a.at + 16, base + b.at + 16, common)) return c < 0;
        }
        if (a.length != b.length) return a.length < b.length;
        return (a.entry.place << 4) < (b.entry.place << 4);
    });
    for (size_t i = 0; i < keys.size(); ++i) first[i] = keys[i].entry;
}

void NaturalTextOrder::prefetch(const Entry* e, const Entry* last) const {
    // The items of a sorted range lie all over the text: asking for the one some places ahead
    // overlaps the waits for memory.
    constexpr ptrdiff_t kAhead = 64;
    if (last - e > kAhead) __builtin_prefetch(viewOf(e[kAhead]).utf16());
}

void NaturalTextOrder::prefetch(qsizetype i) const {
    if (i < size()) __builtin_prefetch(at(i).utf16());
}

QStringView NaturalTextOrder::viewOf(const Entry& e) const {
    return text_.mid(qsizetype((e.place >> kLengthBits) & kMaxOffset),
                     qsizetype(e.place & kMaxLength));
}

}  // namespace zelkit
