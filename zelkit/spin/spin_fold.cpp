#include <zelkit/spin/spin_fold_p.h>

namespace zelkit {

QString foldedForCompare(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            d[i] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
        } else if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last)) {
            d[i] = QChar(QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, u))));
        } else {
            d[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(u))));
        }
        last = u;
    }
    return out;
}

// Plain ASCII letters are folded here; the first pair with a character beyond
// ASCII hands the whole texts to Qt (a few such characters fold onto ASCII
// ones, such as the Kelvin sign onto "k").
bool sameIgnoringCase(QStringView a, QStringView b, qint64& examined) {
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) {
            examined += i + a.size();
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
        const char16_t lx = x >= 'A' && x <= 'Z' ? char16_t(x + 32) : x;
        const char16_t ly = y >= 'A' && y <= 'Z' ? char16_t(y + 32) : y;
        if (lx != ly) {
            examined += i + 1;
            return false;
        }
    }
    examined += a.size();
    return true;
}

}  // namespace zelkit
