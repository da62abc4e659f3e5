#pragma once

#include <zelkit/platform/libcurl_p.h>

#include <QByteArray>
#include <QString>
#include <optional>

#include <zelkit/platform/transfer_limits.h>

namespace zelkit::platform {

// How every libcurl transfer of the library is set up (the HTTP and FTP clients and the lite
// engine's transfers), so they agree on what they allow and how long they wait.

// Initialises libcurl for the process, once.
void initCurl();

// The settings of one easy handle.
struct CurlSetup {
    // The protocols the address may use ("http,https", "ftp", ...).
    const char* protocols = "http,https";
    // Follows redirects (at most maxRedirects), to http:// and https:// only.
    bool followRedirects = false;
    long maxRedirects = 0;
    // "host:port" of the proxy; empty means no proxy, and none read from the environment.
    QByteArray proxy;
    // Time limit for connecting, in milliseconds (0: libcurl's default).
    long connectTimeoutMs = 0;
    // Time limit for the whole transfer, in milliseconds (0: none).
    long totalTimeoutMs = 0;
    // Gives up when no byte moves for this many seconds (0: never).
    long stallSeconds = 0;
    // The User-Agent libcurl sends unless a header gives one (empty: none).
    QByteArray userAgent;
};

// Applies the setup, with TLS certificates and host names always verified and no signals.
void applyCurlSetup(CURL* handle, const CurlSetup& setup);

// The header rule: a header holding CR, LF or NUL is refused (neither sent nor dropped), since a
// line break would let a value smuggle in headers of its own or a second request. Appends the
// line ("Name: value") to `list`; for a refused line (kBadHeaderCode, with badHeaderMessage())
// or no memory, `list` stays as it was.
CURLcode appendHeaderLine(curl_slist*& list, const QByteArray& line);
bool holdsLineBreak(const QByteArray& text);
// libcurl's number for a bad argument, and the message that tells which.
constexpr CURLcode kBadHeaderCode = CURLE_BAD_FUNCTION_ARGUMENT;
QString badHeaderMessage();

// The limits of one transfer (transfer_limits.h) as it moves: the most body bytes it takes in
// and the least rate it may move at.
class TransferGuard {
  public:
    // What the body becomes: a page kept in memory or a file. -1 takes the library's setting
    // for it (transferLimits(): pageBytes or fileBytes; a minimum rate for a file only).
    enum class Body { Page, File };
    explicit TransferGuard(Body body, qint64 maxBytes = -1, qint64 minBytesPerSecond = -1,
                           qint64 rateWindowMs = -1);

    // Lets libcurl refuse an announced size (Content-Length, FTP SIZE) beyond the limit before
    // the body comes, and watch the rate through onProgress(); `announced` false for an
    // answer that announces a body it never sends (HEAD).
    void apply(CURL* handle, bool announced = true) const;
    // True when the rate is watched: the transfer's progress callback calls onProgress().
    bool watchesRate() const { return rate_.has_value(); }
    // Counts body bytes as they arrive (after decoding); false once past the limit, when the
    // write callback stops the transfer.
    bool take(size_t bytes);
    // Called with the bytes moved so far; false once too slow, when the progress callback
    // stops the transfer.
    bool onProgress(qint64 bytes);

    // For a transfer that ended with `code`: the library's code and message when it passed a
    // limit (kTooLargeCode, kTooSlowCode), otherwise nothing.
    struct Failure {
        int code;
        QString message;
    };
    std::optional<Failure> failure(CURLcode code) const;

  private:
    qint64 limit_ = 0, received_ = 0, minRate_ = 0, window_ = 0;
    std::optional<RateGuard> rate_;
    bool tooLarge_ = false, tooSlow_ = false;
};

}  // namespace zelkit::platform
