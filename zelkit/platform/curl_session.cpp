#include <zelkit/platform/curl_session_p.h>

#include <mutex>

namespace zelkit::platform {

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { libcurl::global_init(CURL_GLOBAL_DEFAULT); });
}

void applyCurlSetup(CURL* h, const CurlSetup& s) {
    libcurl::easy_setopt(h, CURLOPT_PROTOCOLS_STR, s.protocols);
    libcurl::easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // never to a file
    libcurl::easy_setopt(h, CURLOPT_FOLLOWLOCATION, s.followRedirects ? 1L : 0L);
    libcurl::easy_setopt(h, CURLOPT_MAXREDIRS, s.maxRedirects);
    libcurl::easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    libcurl::easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl::easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty string also stops libcurl from reading proxy settings out of the environment.
    libcurl::easy_setopt(h, CURLOPT_PROXY, s.proxy.constData());
    libcurl::easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    libcurl::easy_setopt(h, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
    if (s.stallSeconds > 0) {
        // A server that stops sending (or reading) in the middle would otherwise hold the
        // caller for ever.
        libcurl::easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        libcurl::easy_setopt(h, CURLOPT_LOW_SPEED_TIME, s.stallSeconds);
    }
    if (!s.userAgent.isEmpty()) libcurl::easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.constData());
    // Large reads keep a big transfer from costing one system call per 16 KB.
    libcurl::easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024);
}

bool holdsLineBreak(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

CURLcode appendHeaderLine(curl_slist*& list, const QByteArray& line) {
    if (holdsLineBreak(line)) return kBadHeaderCode;
    curl_slist* grown = libcurl::slist_append(list, line.constData());
    if (!grown) return CURLE_OUT_OF_MEMORY;
    list = grown;
    return CURLE_OK;
}

QString badHeaderMessage() {
    return QStringLiteral("A header may not hold a line break (CR or LF) or a NUL character");
}

TransferGuard::TransferGuard(Body body, qint64 maxBytes, qint64 minBytesPerSecond,
                             qint64 rateWindowMs) {
    const TransferLimits limits = transferLimits();
    const bool file = body == Body::File;
    limit_ = maxBytes >= 0 ? maxBytes : (file ? limits.fileBytes : limits.pageBytes);
    minRate_ = minBytesPerSecond >= 0 ? minBytesPerSecond : (file ? limits.minBytesPerSecond : 0);
    window_ = rateWindowMs >= 0 ? rateWindowMs : limits.rateWindowMs;
    if (minRate_ > 0 && window_ > 0) rate_.emplace(minRate_, window_);
}

void TransferGuard::apply(CURL* h, bool announced) const {
    if (limit_ > 0 && announced)
        libcurl::easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit_));
}

bool TransferGuard::take(size_t bytes) {
    received_ += qint64(bytes);
    // Also for a server that announced no size, or a smaller one than it sends.
    if (limit_ > 0 && received_ > limit_) tooLarge_ = true;
    return !tooLarge_;
}

bool TransferGuard::onProgress(qint64 bytes) {
    if (rate_ && !rate_->update(bytes)) tooSlow_ = true;
    return !tooSlow_;
}

std::optional<TransferGuard::Failure> TransferGuard::failure(CURLcode code) const {
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED)
        return Failure{kTooLargeCode, tooLargeMessage(limit_)};
    if (tooSlow_) return Failure{kTooSlowCode, tooSlowMessage(minRate_, window_)};
    return std::nullopt;
}

}  // namespace zelkit::platform
