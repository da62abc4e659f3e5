#include <zelkit/net/page_text_p.h>

namespace zelkit {

void PageText::start(const platform::HttpHeaders& headers, qint64 announcedBytes) {
    prefault_.wait();
    QByteArray encoding;
    // The first Content-Type that names a known charset.
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0) continue;
        encoding = platform::encodingOfContentType(value);
        if (!encoding.isEmpty()) break;
    }
    decoder_.emplace(encoding);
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
