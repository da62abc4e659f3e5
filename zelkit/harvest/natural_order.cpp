#include <zelkit/harvest/natural_order_p.h>

namespace zelkit {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Order of the kinds of characters: punctuation and other symbols, then digit
// runs, then letters.
enum Rank { Symbol = 0, Number = 1, Letter = 2 };

Rank rankOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) {
        if (u >= u'0' && u <= u'9') return Number;
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ? Letter : Symbol;
    }
    return c.isLetter() ? Letter : Symbol;
}

// The case-folded unit; ASCII without the Unicode tables.
char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

int sign(qsizetype v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares the digit runs a[ia, ea) and b[ib, eb) by value, whatever their
// length: leading zeros are skipped, then the longer run is the larger number,
// then the first differing digit decides.
int compareRuns(const QString& a, qsizetype ia, qsizetype ea, const QString& b, qsizetype ib,
                qsizetype eb) {
    while (ia < ea && a[ia] == u'0') ++ia;
    while (ib < eb && b[ib] == u'0') ++ib;
    if (ea - ia != eb - ib) return sign((ea - ia) - (eb - ib));
    for (; ia < ea; ++ia, ++ib) {
        if (a[ia] != b[ib]) return a[ia] < b[ib] ? -1 : 1;
    }
    return 0;
}

}  // namespace

int naturalCompare(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    const qsizetype na = a.size(), nb = b.size();
    while (i < na && j < nb) {
        const QChar ca = a[i], cb = b[j];
        if (ca == cb && !isAsciiDigit(ca)) {
            ++i;
            ++j;
            continue;
        }
        const Rank ra = rankOf(ca), rb = rankOf(cb);
        if (ra != rb) return ra < rb ? -1 : 1;
        if (ra == Number) {
            qsizetype ea = i, eb = j;
            while (ea < na && isAsciiDigit(a[ea])) ++ea;
            while (eb < nb && isAsciiDigit(b[eb])) ++eb;
            if (const int c = compareRuns(a, i, ea, b, j, eb)) return c;
            i = ea;
            j = eb;
            continue;
        }
        const char16_t fa = folded(ca), fb = folded(cb);
        if (fa != fb) return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    // The shorter text, when it is a prefix of the other, comes first.
    return sign((na - i) - (nb - j));
}

}  // namespace zelkit
