#include <zelkit/net/page_text_p.h>

namespace zelkit {

QByteArray encodingOfHeaders(const platform::HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0) continue;
        QByteArray encoding = platform::encodingOfContentType(value);
        if (!encoding.isEmpty()) return encoding;
    }
    return {};
}

void PageText::start(const platform::HttpHeaders& headers, qint64 announcedBytes, long) {
    prefault_.wait();
    decoder_.emplace(encodingOfHeaders(headers));
    // Room for a text as long as the bytes; pages of memory not written are never taken.
    if (announcedBytes > 0 && announcedBytes < (qint64(1) << 31))
        prefault_.start(decoder_->reserve(announcedBytes), size_t(announcedBytes) * sizeof(QChar));
}

void PageText::take(const char* data, size_t size) {
    if (!decoder_) decoder_.emplace();
    decoder_->take(QByteArrayView(data, qsizetype(size)));
}

QString PageText::finish() {
    prefault_.wait();
    if (!decoder_) return {};
    QString text = decoder_->finish();
    decoder_.reset();
    return text;
}

}  // namespace zelkit
