#include <zelkit/tools/first_keys_p.h>

#include <bit>
#include <cstring>

namespace zelkit {

namespace {

// A slot: bit 63 marks a copied item, bits 62-55 are the top byte of its key's hash (a probe
// reads the item only where they match), bits 54-20 its offset, bits 19-0 its length; the length
// kLong marks an item kept in longItems_, the offset then being its index there.
constexpr int kLengthBits = 20;
constexpr int kOffsetBits = 35;
constexpr int kTagShift = kLengthBits + kOffsetBits;
constexpr uint64_t kLong = (uint64_t(1) << kLengthBits) - 1;
constexpr uint64_t kCopied = uint64_t(1) << 63;
constexpr uint64_t kMaxOffset = (uint64_t(1) << kOffsetBits) - 1;
constexpr uint64_t kTagMask = uint64_t(0xFF) << kTagShift;

uint64_t tagOf(uint64_t hash) {
    return (hash >> 56) << kTagShift;
}

QStringView trimmedBlanks(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

constexpr uint64_t kLanes = 0x0001000100010001ull;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Up to four units of a key as one word, each lowered as duplicateKeyUnit lowers it, unit i in
// bits 16i to 16i + 15.
uint64_t loweredUnits(const char16_t* p, qsizetype n) {
    uint64_t w = 0;
    for (qsizetype i = 0; i < n; ++i) w |= uint64_t(duplicateKeyUnit(QChar(p[i]))) << (16 * i);
    return w;
}

// Four units at once: ASCII ones lowered in their lanes, 'A' to 'Z' gaining the 0x20 bit (no
// lane carries into the next, as each holds less than 0x80).
uint64_t loweredWord(const char16_t* p) {
    if constexpr (kLittleEndian) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if ((w & (0xFF80 * kLanes)) == 0) {
            const uint64_t fromA = (w + (0x80 - 'A') * kLanes) & (0x80 * kLanes);
            const uint64_t pastZ = (w + (0x80 - 'Z' - 1) * kLanes) & (0x80 * kLanes);
            return w | ((fromA & ~pastZ) >> 2);
        }
    }
    return loweredUnits(p, 4);
}

uint64_t keyHash(QStringView item) {
    const QStringView key = trimmedBlanks(item);
    const char16_t* p = key.utf16();
    const qsizetype n = key.size();
    uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(n);
    const auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) mix(loweredWord(p + i));
    if (i < n) mix(loweredUnits(p + i, n - i));
    // Every bit into the low ones the table uses.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

bool sameKey(QStringView a, QStringView b) {
    a = trimmedBlanks(a);
    b = trimmedBlanks(b);
    if (a.size() != b.size()) return false;
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    qsizetype i = 0;
    for (; i + 4 <= a.size(); i += 4)
        if (std::memcmp(p + i, q + i, 8) != 0 && loweredWord(p + i) != loweredWord(q + i))
            return false;
    for (; i < a.size(); ++i)
        if (p[i] != q[i] && duplicateKeyUnit(a[i]) != duplicateKeyUnit(b[i])) return false;
    return true;
}

}  // namespace

FirstKeys::FirstKeys(QStringView text, size_t expectedItems) : text_(text) {
    // A table that holds every key of the expected items at most half full never grows while
    // they are added: growing reads every key's item again, from all over the text.
    size_t size = 1024;
    while (size < expectedItems && size < (size_t(1) << 40)) size *= 2;
    slots_.assign(size, 0);
}

QStringView FirstKeys::itemOf(uint64_t slot) const {
    const uint64_t length = slot & kLong;
    const uint64_t offset = (slot >> kLengthBits) & kMaxOffset;
    if (length == kLong) return longItems_[offset];
    const char16_t* base = slot & kCopied ? copies_.data() : text_.utf16();
    return QStringView(base + offset, qsizetype(length));
}

bool FirstKeys::add(QStringView item) {
    return add(item, keyHash(item));
}

void FirstKeys::add(const QStringView* items, int n, bool* fresh) {
    uint64_t hashes[kBatch];
    for (int k = 0; k < n; ++k) {
        hashes[k] = keyHash(items[k]);
        __builtin_prefetch(&slots_[hashes[k] & (slots_.size() - 1)]);
    }
    for (int k = 0; k < n; ++k) {
        const uint64_t slot = slots_[hashes[k] & (slots_.size() - 1)];
        if (slot != 0 && (slot & kLong) != kLong && (slot & kTagMask) == tagOf(hashes[k]))
            __builtin_prefetch(itemOf(slot).utf16());
    }
    for (int k = 0; k < n; ++k) fresh[k] = add(items[k], hashes[k]);
}

bool FirstKeys::add(QStringView item, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    const uint64_t tag = tagOf(hash);
    for (; slots_[at] != 0; at = (at + 1) & mask)
        if ((slots_[at] & kTagMask) == tag && sameKey(itemOf(slots_[at]), item)) return false;

    const char16_t* p = item.utf16();
    const bool inText = p >= text_.utf16() && p + item.size() <= text_.utf16() + text_.size();
    uint64_t offset;
    if (inText) {
        offset = uint64_t(p - text_.utf16());
    } else {
        offset = copies_.size();
        copies_.insert(copies_.end(), p, p + item.size());
    }
    uint64_t slot;
    if (!item.isEmpty() && uint64_t(item.size()) < kLong && offset <= kMaxOffset) {
        slot = (inText ? 0 : kCopied) | tag | offset << kLengthBits | uint64_t(item.size());
    } else {
        if (!inText) copies_.resize(offset);
        longItems_.push_back(item.toString());
        slot = tag | uint64_t(longItems_.size() - 1) << kLengthBits | kLong;
    }
    slots_[at] = slot;
    if (++used_ * 2 > slots_.size()) grow();
    return true;
}

void FirstKeys::grow() {
    std::vector<uint64_t> bigger(slots_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    constexpr size_t kAhead = 16;  // the items lie all over the text: ask for them ahead
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (i + kAhead < slots_.size() && slots_[i + kAhead] != 0 &&
            (slots_[i + kAhead] & kLong) != kLong)
            __builtin_prefetch(itemOf(slots_[i + kAhead]).utf16());
        const uint64_t slot = slots_[i];
        if (slot == 0) continue;
        size_t at = keyHash(itemOf(slot)) & mask;
        while (bigger[at] != 0) at = (at + 1) & mask;
        bigger[at] = slot;
    }
    slots_.swap(bigger);
}

}  // namespace zelkit
