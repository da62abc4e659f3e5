#include <zelkit/net/zhttp.h>

#include <zelkit/frame/error.h>
#include <zelkit/net/page_output_p.h>
#include <zelkit/net/page_text_p.h>
#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/libcurl_p.h>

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

// "ERROR <number> - <libcurl's message>"; libcurl's plain message only, never the address or
// proxy credentials.
QString curlFailure(int code, const QString& message) {
    return "ERROR " + QString::number(code) + " - " + message;
}

QString curlFailure(CURLcode code) {
    return curlFailure(int(code), QString::fromUtf8(platform::libcurl::easy_strerror(code)));
}

// The GET of a page; each empty header value is replaced by its default.
platform::HttpRequest pageRequest(bool useProxy, int waitLimitMs, const QString& sUrl,
                                  const QString& sOptProxy, const QString& sOptHeader_UserAgent,
                                  const QString& sOptHeader_Accept,
                                  const QString& sOptHeader_Language,
                                  const QString& sOptHeader_Charset,
                                  const QString& sOptHeader_ContentOpt) {
    platform::HttpRequest request;
    request.url = sUrl;
    // The proxy serves http:// addresses only (the client leaves https:// ones direct).
    if (!sOptProxy.isEmpty() && useProxy) request.proxy = sOptProxy;
    request.headers = {
        {"User-Agent", orDefault(sOptHeader_UserAgent, kUserAgent)},
        {"Accept", orDefault(sOptHeader_Accept, kAccept)},
        {"Language", orDefault(sOptHeader_Language, kLanguage)},
        {"Charset", orDefault(sOptHeader_Charset, kCharset)},
    };
    if (!sOptHeader_ContentOpt.isEmpty())
        request.headers.emplace_back("Content-Opt", sOptHeader_ContentOpt.toUtf8());
    // One limit for the whole exchange, connecting included.
    request.connectTimeoutMs = waitLimitMs;
    request.totalTimeoutMs = waitLimitMs;
    return request;
}

// What RetrievedHTML gives for a transfer that brought no page; "" when it did.
QString failureOf(const platform::HttpResponse& response) {
    if (response.curlCode == kCurlTimedOut) return QStringLiteral("TIMEOUT");
    if (!response.ok()) return curlFailure(response.curlCode, response.curlError);
    return {};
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
    platform::HttpRequest request = pageRequest(
        d->useProxy, d->waitLimitMs, sUrl, sOptProxy, sOptHeader_UserAgent, sOptHeader_Accept,
        sOptHeader_Language, sOptHeader_Charset, sOptHeader_ContentOpt);
    // The text is made as the body arrives, so the page's bytes are never held whole.
    PageText text;
    request.bodySink = &text;
    const platform::HttpResponse response = platform::httpRequest(request);
    d->retrieved = failureOf(response);
    if (d->retrieved.isEmpty()) d->retrieved = text.finish();
}

bool zHTTP::WriteHTML(QIODevice& device, const QString& sUrl, const QString& sOptProxy,
                      const QString& sOptHeader_UserAgent, const QString& sOptHeader_Accept,
                      const QString& sOptHeader_Language, const QString& sOptHeader_Charset,
                      const QString& sOptHeader_ContentOpt, bool refuseErrorStatus) {
    d->retrieved.clear();
    platform::HttpRequest request = pageRequest(
        d->useProxy, d->waitLimitMs, sUrl, sOptProxy, sOptHeader_UserAgent, sOptHeader_Accept,
        sOptHeader_Language, sOptHeader_Charset, sOptHeader_ContentOpt);
    PageOutput output(device, refuseErrorStatus);
    request.bodySink = &output;
    const platform::HttpResponse response = platform::httpRequest(request);
    QString outcome = failureOf(response);
    if (outcome.isEmpty() && refuseErrorStatus && response.status >= 400)
        outcome = curlFailure(CURLE_HTTP_RETURNED_ERROR);
    if (outcome.isEmpty() && !output.finish()) outcome = curlFailure(CURLE_WRITE_ERROR);
    if (outcome.isEmpty()) return true;
    output.undo();
    d->retrieved = outcome;
    return false;
}

}  // namespace zelkit
