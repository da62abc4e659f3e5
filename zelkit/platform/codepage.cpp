/*
 * Converts between text and file bytes in UTF-8 or Windows-1252. Writing follows one process-wide
 * setting; reading ignores it, tries UTF-8 first and falls back to Windows-1252, which has a
 * character for every byte. decodeFile falls back for the whole input, appendTextLines for single
 * lines.
 */
#include <zelkit/platform/codepage_p.h>

#include <QStringDecoder>
#include <algorithm>

namespace zelkit::platform {

namespace {
CodePage gPage = CodePage::Utf8;

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which map
// to the control characters of the same number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the Windows-1252 byte of a UTF-16 unit, or -1. U+20AC matches entry 0 and gives 0x80;
// U+0081 matches the unassigned entry 1 and gives 0x81; U+0080 gives -1, because the euro sign
// holds that place.
int toByte(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) return 0x80 + i;
    }
    return -1;
}
}  // namespace

CodePage fileCodePage() {
    return gPage;
}
void setFileCodePage(CodePage page) {
    gPage = page;
}

QString fromWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char16_t u = b;
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) u = kHigh[b - 0x80];
        d[i] = QChar(u);
    }
    return out;
}

QByteArray toWindows1252(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = toByte(text[i].unicode());
        out[i] = char(b < 0 ? '?' : b);
    }
    return out;
}

QChar throughWindows1252(QChar c) {
    return toByte(c.unicode()) < 0 ? QChar('?') : c;
}

QByteArray encodeForFile(QStringView text) {
    return gPage == CodePage::Utf8 ? text.toUtf8() : toWindows1252(text);
}

QString decodeFile(const QByteArray& bytes) {
    // The decoder drops one leading byte-order mark itself; a second one is text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return fromWindows1252(bytes);
    return text;
}

QString decodeTextLines(const QByteArray& bytes) {
    QString text;
    appendTextLines(text, bytes);
    return text;
}

void appendTextLines(QString& text, QByteArrayView all) {
    const qsizetype before = text.size();
    text.resize(before + all.size());  // a unit a byte at the most
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = whole.appendToBuffer(text.data() + before, all);
    if (!whole.hasError()) {
        // Multi-byte sequences leave the buffer partly unused, so the text is cut to what the
        // decoder wrote.
        text.resize(end - text.constData());
        return;
    }
    // Mixed: the mark, if any, belongs to the file; marks further on are text.
    text.resize(before);
    const QByteArrayView bom("\xEF\xBB\xBF");
    const qsizetype start = all.startsWith(bom) ? bom.size() : 0;
    for (qsizetype at = start; at < all.size();) {
        qsizetype end = at;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
        // In a CR LF pair the CR ends one piece and the LF forms the next, which leaves the text
        // unchanged. The minimum covers a last line without a line break.
        end = std::min(end + 1, all.size());  // the line keeps its CR or LF
        const QByteArrayView line = all.sliced(at, end - at);
        // Every line gets a fresh decoder, which would drop a mark at the line's start without
        // ConvertInitialBom.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? fromWindows1252(line) : decoded;
        at = end;
    }
}

}  // namespace zelkit::platform
