#include <zelkit/net/zhttp.h>

#include <zelkit/frame/error.h>
#include <zelkit/net/page_text_p.h>
#include <zelkit/platform/http_client_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zHTTP)

namespace {

constexpr int kDefaultWaitMs = 20'000;
constexpr long kCurlTimedOut = 28;

const char* const kUserAgent = "Opera/9.80 (Windows NT 5.1) Presto/2.12.388 Version/12.10";
const char* const kAccept =
    "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, image/webp, "
    "image/jpeg, image/gif, image/x-xbitmap, */*;q=0.1";
const char* const kLanguage = "s-En, en;q=0.9, en;q=0.8";
const char* const kCharset = "ISO-8859-1,utf-8;q=0.7,*;q=0.7";

QByteArray orDefault(const QString& value, const char* fallback) {
    return value.isEmpty() ? QByteArray(fallback) : value.toUtf8();
}

}  // namespace

struct zHTTP::Private {
    bool useProxy = false;
    QString retrieved;
    int waitLimitMs = kDefaultWaitMs;
};

zHTTP::zHTTP() : Component("zHTTP"), d(std::make_unique<Private>()) {}

zHTTP::~zHTTP() = default;

bool zHTTP::UseProxy() const {
    return d->useProxy;
}

void zHTTP::setUseProxy(bool useProxy) {
    storeAndAnnounce(d->useProxy, useProxy, "UseProxy");
}

void zHTTP::InitProperties() {
    d->useProxy = false;
}

int zHTTP::WaitLimitMs() const {
    return d->waitLimitMs;
}

void zHTTP::setWaitLimitMs(int ms) {
    if (ms <= 0) throw Error(ErrorCode::InvalidPropertyValue, "WaitLimitMs");
    d->waitLimitMs = ms;
}

QVariant zHTTP::RetrievedHTML() const {
    return QVariant(d->retrieved);
}

void zHTTP::GetHTMLBasic(const QString& sUrl, const QString& sOptProxy,
                         const QString& sOptHeaders) {
    if (sUrl.isEmpty()) return;
    GetHTML(sUrl, sOptProxy, sOptHeaders, {}, {}, {}, {});
}

void zHTTP::GetHTML(const QString& sUrl, const QString& sOptProxy,
                    const QString& sOptHeader_UserAgent, const QString& sOptHeader_Accept,
                    const QString& sOptHeader_Language, const QString& sOptHeader_Charset,
                    const QString& sOptHeader_ContentOpt) {
    d->retrieved.clear();

    platform::HttpRequest request;
    request.url = sUrl;
    // The proxy serves http:// addresses only (the client leaves https:// ones direct).
    if (!sOptProxy.isEmpty() && d->useProxy) request.proxy = sOptProxy;
    request.headers = {
        {"User-Agent", orDefault(sOptHeader_UserAgent, kUserAgent)},
        {"Accept", orDefault(sOptHeader_Accept, kAccept)},
        {"Language", orDefault(sOptHeader_Language, kLanguage)},
        {"Charset", orDefault(sOptHeader_Charset, kCharset)},
    };
    if (!sOptHeader_ContentOpt.isEmpty())
        request.headers.emplace_back("Content-Opt", sOptHeader_ContentOpt.toUtf8());
    // One limit for the whole exchange, connecting included.
    request.connectTimeoutMs = d->waitLimitMs;
    request.totalTimeoutMs = d->waitLimitMs;

    // The text is made as the body arrives, so the page's bytes are never held whole.
    PageText text;
    request.bodySink = &text;
    const platform::HttpResponse response = platform::httpRequest(request);
    if (response.curlCode == kCurlTimedOut) {
        d->retrieved = "TIMEOUT";
    } else if (!response.ok()) {
        // libcurl's plain message only: never the address or proxy credentials.
        d->retrieved = "ERROR " + QString::number(response.curlCode) + " - " + response.curlError;
    } else {
        d->retrieved = text.finish();
    }
}

}  // namespace zelkit
