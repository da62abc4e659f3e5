#include <zelkit/harvest/natural_sort_p.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
void appendUnit(std::vector<unsigned char>& key, unsigned char lead, char16_t unit) {
    key.push_back(lead);
    key.push_back(static_cast<unsigned char>(unit >> 8));
    key.push_back(static_cast<unsigned char>(unit & 0xFF));
}

void appendKey(const QString& s, std::vector<unsigned char>& key) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = p[i];
        if (u >= u'0' && u <= u'9') {
            while (i < n && p[i] == u'0') ++i;
            const qsizetype from = i;
            while (i < n && p[i] >= u'0' && p[i] <= u'9') ++i;
            const auto digits = uint64_t(i - from);
            key.push_back(0x81);
            if (digits < 255) {
                key.push_back(static_cast<unsigned char>(digits));
            } else {
                key.push_back(0xFF);
                for (int shift = 24; shift >= 0; shift -= 8)
                    key.push_back(static_cast<unsigned char>(digits >> shift));
            }
            for (qsizetype k = from; k < i; ++k) key.push_back(static_cast<unsigned char>(p[k]));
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
        if (!letter) {
            if (f < 0x7F) {
                key.push_back(static_cast<unsigned char>(0x01 + f));
            } else {
                appendUnit(key, 0x80, f);
            }
        } else if (f >= u'a' && f <= u'z') {
            key.push_back(static_cast<unsigned char>(0x83 + (f - u'a')));
        } else {
            appendUnit(key, f < u'a' ? 0x82 : 0x9D, f);
        }
    }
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
