#include <zelkit/net/page_text_p.h>

#include <QList>

#include <zelkit/platform/codepage_p.h>

namespace zelkit {

namespace {

// The decoder of the first charset a Content-Type header names that is known.
std::optional<QStringDecoder> namedDecoder(const platform::HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0) continue;
        for (const QByteArray& param : value.split(';')) {
            const QByteArray p = param.trimmed();
            if (!p.toLower().startsWith("charset=")) continue;
            QByteArray charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid()) return decoder;
        }
    }
    return std::nullopt;
}

// Where the complete UTF-8 sequences of `bytes` end: before a last sequence the bytes cut short.
qsizetype completeUtf8(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back && b < 0xF8 ? n - back : n;
    }
    return n;
}

}  // namespace

void PageText::start(const platform::HttpHeaders& headers, qint64 announcedBytes) {
    named_ = namedDecoder(headers);
    mode_ = named_ ? Mode::Named : Mode::Utf8;
    utf8_ = QStringDecoder(QStringDecoder::Utf8);
    carry_.clear();
    head_.clear();
    decodedBytes_ = 0;
    text_ = QString();
    // Room for a text as long as the bytes; pages of memory not written are never taken.
    if (announcedBytes > 0 && announcedBytes < (qint64(1) << 31)) {
        text_.reserve(announcedBytes);
        prefault_.start(text_.data(), size_t(announcedBytes) * sizeof(QChar));
    }
}

void PageText::take(const char* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    if (head_.size() < 3) head_ += bytes.first(std::min<qsizetype>(3 - head_.size(), bytes.size()));
    switch (mode_) {
        case Mode::Named:
            decodeInto(*named_, bytes);
            break;
        case Mode::Windows1252:
            text_ += platform::fromWindows1252(bytes);
            break;
        case Mode::Utf8:
            takeUtf8(bytes);
            break;
    }
}

// Decodes straight onto the end of the text, which grows by doubling.
void PageText::decodeInto(QStringDecoder& decoder, QByteArrayView bytes) {
    const qsizetype at = text_.size();
    const qsizetype needed = at + decoder.requiredSpace(bytes.size());
    if (text_.capacity() < needed) text_.reserve(std::max(needed, 2 * text_.capacity()));
    text_.resize(needed);
    const QChar* end = decoder.appendToBuffer(text_.data() + at, bytes);
    text_.resize(end - text_.constData());
}

void PageText::takeUtf8(QByteArrayView bytes) {
    QByteArray joined;
    if (!carry_.isEmpty()) {
        joined = carry_;
        joined += bytes;
        bytes = joined;
    }
    const qsizetype complete = completeUtf8(bytes);
    if (complete > 0) {
        const qsizetype before = text_.size();
        decodeInto(utf8_, bytes.first(complete));
        if (utf8_.hasError()) {
            text_.truncate(before);
            becomeWindows1252(bytes);
            return;
        }
        decodedBytes_ += complete;
    }
    carry_ = bytes.sliced(complete).toByteArray();
}

// Not UTF-8 after all: the text so far was, so its bytes are those of the text (with the mark
// the decoder dropped), and the pending bytes follow them.
void PageText::becomeWindows1252(QByteArrayView pending) {
    const bool markDropped = decodedBytes_ >= 3 && head_.startsWith("\xEF\xBB\xBF");
    QByteArray before = markDropped ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    before += text_.toUtf8();
    before += pending;
    carry_.clear();
    text_ = platform::fromWindows1252(before);
    mode_ = Mode::Windows1252;
}

QString PageText::finish() {
    prefault_.wait();
    // A sequence the body's end cuts short is not UTF-8.
    if (mode_ == Mode::Utf8 && !carry_.isEmpty()) becomeWindows1252(QByteArray(carry_));
    carry_.clear();
    return std::move(text_);
}

}  // namespace zelkit
