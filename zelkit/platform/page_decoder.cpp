/*
 * Turns the bytes of a page, arriving in pieces of any size, into text. The first three bytes are
 * held back until a byte-order mark can be ruled in or out; the mark, then the encoding named by
 * the caller, decides how the rest is read. With neither usable, the bytes are read as UTF-8 until
 * a malformed sequence shows up, and then the whole text is redone as windows-1252. Pieces go
 * through take in body order, and finish must follow the last one, since it settles what is still
 * held back.
 */
#include <zelkit/platform/page_decoder_p.h>

#include <QHash>

#include <zelkit/platform/codepage_p.h>

namespace zelkit::platform {

namespace {

// The labels of each encoding, as the encoding standard lists them.
const QHash<QByteArray, QByteArray>& labels() {
    // Built on the first call and shared from then on.
    static const QHash<QByteArray, QByteArray> table = [] {
        // An encoding's name, then its labels, separated by spaces.
        static const char* const encodings[] = {
            "utf-8 unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8",
            "ibm866 866 cp866 csibm866 ibm866",
            "iso-8859-2 csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 "
            "iso_8859-2:1987 l2 latin2",
            "iso-8859-3 csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 "
            "iso_8859-3:1988 l3 latin3",
            "iso-8859-4 csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 "
            "iso_8859-4:1988 l4 latin4",
            "iso-8859-5 csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 "
            "iso_8859-5 iso_8859-5:1988",
            "iso-8859-6 arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 "
            "iso-8859-6 iso-8859-6-e iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 "
            "iso_8859-6:1987",
            "iso-8859-7 csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 "
            "iso8859-7 iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek",
            "iso-8859-8 csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 "
            "iso8859-8 iso88598 iso_8859-8 iso_8859-8:1988 visual",
            "iso-8859-8-i csiso88598i iso-8859-8-i logical",
            "iso-8859-10 csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6",
            "iso-8859-13 iso-8859-13 iso8859-13 iso885913",
            "iso-8859-14 iso-8859-14 iso8859-14 iso885914",
            "iso-8859-15 csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9",
            "iso-8859-16 iso-8859-16",
            "koi8-r cskoi8r koi koi8 koi8-r koi8_r",
            "koi8-u koi8-ru koi8-u",
            "macintosh csmacintosh mac macintosh x-mac-roman",
            "windows-874 dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874",
            "windows-1250 cp1250 windows-1250 x-cp1250",
            "windows-1251 cp1251 windows-1251 x-cp1251",
            "windows-1252 ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 "
            "iso-ir-100 iso8859-1 iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii "
            "windows-1252 x-cp1252",
            "windows-1253 cp1253 windows-1253 x-cp1253",
            "windows-1254 cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 "
            "iso_8859-9:1989 l5 latin5 windows-1254 x-cp1254",
            "windows-1255 cp1255 windows-1255 x-cp1255",
            "windows-1256 cp1256 windows-1256 x-cp1256",
            "windows-1257 cp1257 windows-1257 x-cp1257",
            "windows-1258 cp1258 windows-1258 x-cp1258",
            "x-mac-cyrillic x-mac-cyrillic x-mac-ukrainian",
            "gbk chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk",
            "gb18030 gb18030",
            "big5 big5 big5-hkscs cn-big5 csbig5 x-x-big5",
            "euc-jp cseucpkdfmtjapanese euc-jp x-euc-jp",
            "iso-2022-jp csiso2022jp iso-2022-jp",
            "shift_jis csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis",
            "euc-kr cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 "
            "ksc5601 ksc_5601 windows-949",
            "utf-16be unicodefffe utf-16be",
            "utf-16le csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le",
        };
        QHash<QByteArray, QByteArray> t;
        for (const char* line : encodings) {
            const QList<QByteArray> words = QByteArray(line).split(' ');
            // The first word is the value and only the words after it are keys, so an encoding's
            // own name has to be repeated among its labels to be found. For example, "latin1" and
            // "ascii" both give "windows-1252".
            for (qsizetype i = 1; i < words.size(); ++i) t.insert(words[i], words[0]);
        }
        return t;
    }();
    return table;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

QByteArray trimmed(QByteArrayView s) {
    // A view of nothing but spaces ends with from equal to to, which gives an empty array.
    qsizetype from = 0, to = s.size();
    while (from < to && isSpace(s[from])) ++from;
    while (to > from && isSpace(s[to - 1])) --to;
    return s.sliced(from, to - from).toByteArray();
}

// The decoder of an encoding this machine's Qt reads (gbk as its superset gb18030, as the
// standard does; iso-8859-8-i has the characters of iso-8859-8).
std::optional<QStringDecoder> decoderFor(const QByteArray& encoding) {
    // A byte-order mark is read before the decoder starts: one after it is text.
    constexpr auto keepMark = QStringDecoder::Flag::ConvertInitialBom;
    if (encoding == "utf-8") return QStringDecoder(QStringDecoder::Utf8, keepMark);
    if (encoding == "utf-16le") return QStringDecoder(QStringDecoder::Utf16LE, keepMark);
    if (encoding == "utf-16be") return QStringDecoder(QStringDecoder::Utf16BE, keepMark);
    const QByteArray name = encoding == "gbk"            ? QByteArray("GB18030")
                            : encoding == "iso-8859-8-i" ? QByteArray("ISO-8859-8")
                                                         : encoding;
    QStringDecoder decoder(name.constData(), keepMark);
    // Qt may lack a converter for an encoding the table knows; the empty result lets
    // settleEncoding treat it as if none had been named.
    if (!decoder.isValid()) return std::nullopt;
    return decoder;
}

}  // namespace

// Tells how many leading bytes can be decoded now without splitting a character at the end. It
// looks back over at most three bytes for the lead byte of the last sequence: for 61 E2 82, E2
// announces three bytes but only two are there, so the answer is 1.
qsizetype completeUtf8(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // F8 and above start no UTF-8 sequence, so they are not held back to wait for more; the
        // decoder gets them and reports the error.
        return length > back && b < 0xF8 ? n - back : n;
    }
    return n;
}

// Case and surrounding spaces don't matter; an unknown label gives an empty name.
QByteArray encodingOfLabel(QByteArrayView label) {
    return labels().value(trimmed(label).toLower());
}

QByteArray encodingOfContentType(QByteArrayView contentType) {
    const QByteArray value = contentType.toByteArray();
    const QList<QByteArray> params = value.split(';');
    // Starts at 1 because the part before the first semicolon is the media type. The first charset
    // parameter decides, even when its label is unknown and the result is empty.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray p = trimmed(params[i]);
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || trimmed(p.left(eq)).toLower() != "charset") continue;
        QByteArray charset = trimmed(p.mid(eq + 1));
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (charset.size() >= 2 && (charset.startsWith('"') || charset.startsWith('\'')) &&
            charset.endsWith(charset[0]))
            charset = charset.mid(1, charset.size() - 2);
        return encodingOfLabel(charset);
    }
    return {};
}

PageDecoder::PageDecoder(QByteArray encoding) : encoding_(std::move(encoding)) {}

QChar* PageDecoder::reserve(qsizetype chars) {
    // Only the capacity grows, the text's length stays as it was; the pointer holds until the
    // buffer is next reallocated.
    text_.reserve(chars);
    return text_.data();
}

void PageDecoder::take(QByteArrayView bytes) {
    if (mode_ == Mode::Pending) {
        head_ += bytes;
        // Three bytes is the length of the longest mark looked for, the UTF-8 one.
        if (head_.size() < 3) return;
        // The bytes move to a local first because begin calls take again with a view of them. By
        // then the mode is no longer Pending, so that call goes on to the decoding below.
        const QByteArray head = std::move(head_);
        head_.clear();
        begin(head);
        return;
    }
    switch (mode_) {
        case Mode::Named:
            decodeInto(*named_, bytes);
            break;
        case Mode::Windows1252:
            text_ += fromWindows1252(bytes);
            break;
        case Mode::Utf8:
            takeUtf8(bytes);
            break;
        case Mode::Pending:
            break;
    }
}

// A mark outranks the encoding named by the caller, and its length is reported so that it can be
// skipped. An empty result means that neither a mark nor a usable name was found.
QByteArray settleEncoding(QByteArrayView head, const QByteArray& encoding, qsizetype* markBytes) {
    *markBytes = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        *markBytes = 3;
        return "utf-8";
    }
    if (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE")) {
        *markBytes = 2;
        return head.startsWith("\xFE") ? "utf-16be" : "utf-16le";
    }
    // windows-1252 is accepted without asking for a Qt decoder, as fromWindows1252 converts it.
    if (encoding == "windows-1252" || (!encoding.isEmpty() && decoderFor(encoding)))
        return encoding;
    return {};
}

// Settles the encoding on the body's first bytes (all of them when it is shorter than three).
void PageDecoder::begin(QByteArrayView head) {
    qsizetype mark = 0;
    encoding_ = settleEncoding(head, encoding_, &mark);
    if (encoding_ == "windows-1252") {
        mode_ = Mode::Windows1252;
    } else if (!encoding_.isEmpty()) {
        // settleEncoding returns such a name only if decoderFor can serve it, so named_ holds a
        // decoder whenever the mode is Named. UTF-8 that was named or marked comes here too, and
        // so never falls back to windows-1252.
        named_ = decoderFor(encoding_);
        mode_ = Mode::Named;
    } else {
        encoding_ = "utf-8";
        mode_ = Mode::Utf8;
    }
    take(head.sliced(mark));
}

// Decodes straight onto the end of the text, which grows by doubling.
void PageDecoder::decodeInto(QStringDecoder& decoder, QByteArrayView bytes) {
    const qsizetype at = text_.size();
    // requiredSpace is an upper bound: the text is stretched to it, written from the old end, then
    // cut back to where the decoder stopped.
    const qsizetype needed = at + decoder.requiredSpace(bytes.size());
    if (text_.capacity() < needed) text_.reserve(std::max(needed, 2 * text_.capacity()));
    text_.resize(needed);
    const QChar* end = decoder.appendToBuffer(text_.data() + at, bytes);
    text_.resize(end - text_.constData());
}

void PageDecoder::takeUtf8(QByteArrayView bytes) {
    // Declared outside the branch because bytes becomes a view of it and is used to the end of the
    // function.
    QByteArray joined;
    if (!carry_.isEmpty()) {
        joined = carry_;
        joined += bytes;
        bytes = joined;
    }
    // Only whole sequences reach the decoder, so an error from it means malformed input, not a
    // character split between pieces. With E2 82 in one piece and AC in the next, the first two
    // wait in carry_ and the three are decoded together.
    const qsizetype complete = completeUtf8(bytes);
    if (complete > 0) {
        const qsizetype before = text_.size();
        decodeInto(utf8_, bytes.first(complete));
        if (utf8_.hasError()) {
            // The failed piece has already added characters to the text; they go before its bytes,
            // carried ones included, are read again as windows-1252.
            text_.truncate(before);
            becomeWindows1252(bytes);
            return;
        }
    }
    carry_ = bytes.sliced(complete).toByteArray();
}

// Not UTF-8 after all: the text so far was, so its bytes are those of the text, and the
// pending bytes follow them.
void PageDecoder::becomeWindows1252(QByteArrayView pending) {
    // Valid UTF-8 survives the round trip byte for byte, so the body need not be kept for this. An
    // "é" read earlier from C3 A9 turns into "Ã©".
    QByteArray before = text_.toUtf8();
    before += pending;
    carry_.clear();
    text_ = fromWindows1252(before);
    mode_ = Mode::Windows1252;
    encoding_ = "windows-1252";
}

QString PageDecoder::finish() {
    if (mode_ == Mode::Pending) {
        // A body shorter than three bytes, even an empty one, is still waiting here for its
        // encoding to be settled.
        const QByteArray head = std::move(head_);
        head_.clear();
        begin(head);
    }
    // A sequence the body's end cuts short is not UTF-8.
    if (mode_ == Mode::Utf8 && !carry_.isEmpty()) becomeWindows1252(QByteArray(carry_));
    carry_.clear();
    // The text is moved out and the mode is not reset, so a decoder serves one body.
    return std::move(text_);
}

QString decodePage(QByteArrayView body, const QByteArray& encoding, QByteArray* used) {
    PageDecoder decoder(encoding);
    decoder.take(body);
    QString text = decoder.finish();
    // Read after finish, because a short body or a cut-off last sequence settles the encoding only
    // there; it can differ from the one passed in.
    if (used) *used = decoder.encoding();
    return text;
}

}  // namespace zelkit::platform
