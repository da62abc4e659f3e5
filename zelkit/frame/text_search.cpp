/*
 * Searches, cuts and changes the case of strings, with positions counted from 1 so that 0 can mean
 * "not found". The functions share no state, and a position returned by find can be passed
 * straight to mid.
 */
#include <zelkit/frame/text_search.h>

#include <zelkit/frame/error.h>

namespace zelkit {

qsizetype find(qsizetype start, const QString& text, const QString& needle, Compare mode) {
    if (start < 1) throw Error(ErrorCode::InvalidArgument, "search start below 1");
    // This test comes before the one for an empty needle, so an empty needle in an empty text
    // gives 0, not start.
    if (text.isEmpty() || start > text.size()) return 0;
    if (needle.isEmpty()) return start;
    const auto cs = mode == Compare::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype p = text.indexOf(needle, start - 1, cs);
    return p < 0 ? 0 : p + 1;
}

QString mid(const QString& text, qsizetype start, qsizetype n) {
    if (start < 1 || n < 0) throw Error(ErrorCode::InvalidArgument, "mid out of range");
    if (start > text.size()) return {};
    return text.mid(start - 1, n);
}

QString mid(const QString& text, qsizetype start) {
    if (start < 1) throw Error(ErrorCode::InvalidArgument, "mid out of range");
    if (start > text.size()) return {};
    return text.mid(start - 1);
}

QString lowerSameLength(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    const QChar* s = text.constData();
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            d[i] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
        } else {
            d[i] = s[i].toLower();
        }
    }
    return out;
}

// Each UTF-16 unit is mapped on its own, so a letter whose full upper case is longer, such as the
// German sharp s, cannot lengthen the text.
QString upperSameLength(const QString& text) {
    QString out = text;
    QChar* d = out.data();
    for (qsizetype i = 0; i < out.size(); ++i) d[i] = d[i].toUpper();
    return out;
}

}  // namespace zelkit
