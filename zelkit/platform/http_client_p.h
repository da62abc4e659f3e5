#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include <zelkit/platform/transfer_limits.h>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// Takes a body piece by piece as it arrives, for a caller that converts it on the way.
class HttpBodySink {
  public:
    virtual ~HttpBodySink() = default;
    // A response's body begins (again, after a redirect or an interim answer): its headers,
    // the length it announced (-1 when none) and its HTTP status.
    virtual void start(const HttpHeaders& headers, qint64 announcedBytes, long status) = 0;
    virtual void take(const char* data, size_t size) = 0;
    // True once the sink cannot take more (its output failed): the transfer stops with
    // libcurl's write error (23).
    virtual bool failed() const { return false; }
};

// One HTTP(S) request, sent synchronously by httpRequest().
struct HttpRequest {
    // The address; characters libcurl refuses are percent-encoded on the way (encodeUrl).
    QString url;
    // "GET", "POST", "HEAD" or any other verb.
    QByteArray method = "GET";
    // Request headers in the order they are sent (name, value). Nothing else is sent but Host,
    // Content-Length and, for a body without a Content-Type, libcurl's form type.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The request body; sent only when hasBody is true (an empty body is still a body).
    QByteArray body;
    bool hasBody = false;
    // "host:port" of an HTTP proxy, used for http:// addresses only; empty means no proxy
    // (environment proxy variables are never consulted).
    QString proxy;
    // Time limit for establishing the connection, in milliseconds (0: libcurl's default).
    long connectTimeoutMs = 30'000;
    // Time limit for the whole transfer, in milliseconds (0: none).
    long totalTimeoutMs = 0;
    // Gives up when no byte arrives for this long, in milliseconds, rounded up to whole
    // seconds (0: never); a limit for long downloads that would otherwise wait forever.
    long stallTimeoutMs = 0;
    // Follows redirects (at most maxRedirects) when true.
    bool followRedirects = true;
    long maxRedirects = 10;
    // When set, the body is written to this file instead of HttpResponse::body: through a
    // temporary file in the same folder that replaces it only when the whole transfer succeeded
    // with a status below 400.
    QString outputPath;
    // When set (and no outputPath), the body goes to this sink as it arrives instead of into
    // HttpResponse::body; what it took from a failed transfer is no page.
    HttpBodySink* bodySink = nullptr;
    // Most bytes of the body taken in, counted after decoding (0: no limit); -1 takes the
    // library's limit (transferLimits(): fileBytes when outputPath is set, else pageBytes). A
    // larger Content-Length fails before the body is read. Over the limit the transfer stops
    // with kTooLargeCode.
    qint64 maxBodyBytes = -1;
    // A transfer moving fewer bytes a second than this, averaged over rateWindowMs, stops with
    // kTooSlowCode (0: no minimum); -1 takes the library's setting for a body written to a file
    // and no minimum for a body kept in memory, which has totalTimeoutMs instead.
    qint64 minBytesPerSecond = -1;
    qint64 rateWindowMs = -1;
    // Called during the transfer with the bytes received so far and the expected total (0 when
    // unknown); returning false aborts it (curl error 42).
    std::function<bool(qint64 received, qint64 total)> onProgress;
    // With outputPath naming a file of this many bytes (0: none): asks for the rest of it only
    // (a Range request). A 206 answer that starts there is appended to the file as it comes
    // (a failure keeps the bytes appended, so the file can be resumed again); any other answer
    // replaces the file as a plain download does.
    qint64 resumeFrom = 0;
};

// What came back. curlCode 0 means the exchange completed (whatever the status).
struct HttpResponse {
    // libcurl's error number (0 on success) and its plain message ("" on success).
    int curlCode = 0;
    QString curlError;
    // The HTTP status of the last response (0 when none arrived).
    long status = 0;
    // The body, unless it went to a file.
    QByteArray body;
    // Headers of the last response, in arrival order (name, value).
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The address finally fetched, after redirects.
    QString effectiveUrl;
    // True when outputPath was set and the file now holds the complete body.
    bool fileWritten = false;
    // True when the body was appended to the file named by outputPath (resumeFrom).
    bool resumed = false;

    bool ok() const { return curlCode == 0; }
};

// Why httpRequest() would refuse the address before sending anything, as libcurl's error number
// and message: 3 for an address that does not parse, 1 for a scheme other than http and https
// (an address without one is read as http). {0, ""} when it is taken.
ZELKIT_PRIVATE_EXPORT std::pair<int, QString> addressProblem(const QString& url);

// Sends the request and waits for the answer. Only http:// and https:// are accepted; TLS
// certificates and host names are verified.
ZELKIT_PRIVATE_EXPORT HttpResponse httpRequest(const HttpRequest& request);

// The address as UTF-8 with spaces, quotes, angle brackets, control and non-ASCII bytes
// percent-encoded ("%" and reserved characters are left as they are) and a non-ASCII host name
// in its ASCII form.
QByteArray encodeUrl(const QString& url);

}  // namespace zelkit::platform
