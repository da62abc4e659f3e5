#include <zelkit/tools/first_keys_p.h>

namespace zelkit {

namespace {

// A slot: bit 63 marks a copied item, bits 62-24 its offset, bits 23-0 its length; the
// length kLong marks an item kept in longItems_, the offset then being its index there.
constexpr int kLengthBits = 24;
constexpr uint64_t kLong = (uint64_t(1) << kLengthBits) - 1;
constexpr uint64_t kCopied = uint64_t(1) << 63;
constexpr uint64_t kMaxOffset = (uint64_t(1) << (63 - kLengthBits)) - 1;

QStringView trimmedBlanks(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

uint64_t keyHash(QStringView item) {
    const QStringView key = trimmedBlanks(item);
    uint64_t h = 0xCBF29CE484222325ull;
    for (const QChar c : key) h = (h ^ duplicateKeyUnit(c)) * 0x100000001B3ull;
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
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && duplicateKeyUnit(a[i]) != duplicateKeyUnit(b[i])) return false;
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
    const uint64_t offset = (slot & ~kCopied) >> kLengthBits;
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
        if (slot != 0 && (slot & kLong) != kLong) __builtin_prefetch(itemOf(slot).utf16());
    }
    for (int k = 0; k < n; ++k) fresh[k] = add(items[k], hashes[k]);
}

bool FirstKeys::add(QStringView item, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask)
        if (sameKey(itemOf(slots_[at]), item)) return false;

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
        slot = (inText ? 0 : kCopied) | offset << kLengthBits | uint64_t(item.size());
    } else {
        if (!inText) copies_.resize(offset);
        longItems_.push_back(item.toString());
        slot = uint64_t(longItems_.size() - 1) << kLengthBits | kLong;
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
