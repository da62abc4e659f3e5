#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::lite {

// One request of the lite engine.
struct TransferRequest {
    QString url;
    QByteArray method = "GET";
    QByteArray body;
    // Lines sent as they stand ("Name: value").
    std::vector<QByteArray> headerLines;
    long timeLimitMs = 30'000;
    // Lets a file:// address be read (only ever for addresses the host gave; redirects never
    // lead to files).
    bool allowFiles = false;
    // Most bytes of the body taken in, counted after decoding (0: no limit; -1: the library's
    // page limit, platform::transferLimits().pageBytes). Past it the transfer fails with
    // platform::kTooLargeCode.
    qint64 maxBodyBytes = -1;
    // Redirects followed, as a browser follows them, before the transfer fails with libcurl's
    // too-many-redirects error; 0 returns the redirect itself.
    int maxRedirects = 20;
};

// What came back; curlCode 0 when the exchange completed (whatever the status).
struct TransferResult {
    int curlCode = 0;
    QString error;
    long status = 0;
    QByteArray body;
    QByteArray contentType;
    QString effectiveUrl;
    QByteArray refresh;  // the Refresh header, as a <meta http-equiv="refresh"> content
    int redirects = 0;   // redirects followed to get here
};

// Transfers that run side by side on one libcurl multi handle, with one cookie jar for all of
// them. Nothing blocks: the transfers move on while the thread lets pending events run (libcurl's
// sockets and timer are watched by the Qt event dispatcher), so a process needs a Qt application
// object for them to progress.
class ZELKIT_PRIVATE_EXPORT TransferSet {
  public:
    using Done = std::function<void(const TransferResult&)>;

    TransferSet();
    ~TransferSet();
    TransferSet(const TransferSet&) = delete;
    TransferSet& operator=(const TransferSet&) = delete;

    // Starts a transfer; returns its id (never 0).
    int start(const TransferRequest& request, Done done);
    // Abandons a transfer; its completion is never called.
    void cancel(int id);
    void cancelAll();
    bool active() const;

    struct Private;

  private:
    std::unique_ptr<Private> d;
};

}  // namespace zelkit::lite
