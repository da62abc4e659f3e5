#pragma once

#include <QString>
#include <QtGlobal>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

// How one transfer of the library ended.
struct TransferOutcome {
    // The address finally asked for, without any user name or password in it.
    QString url;
    // "host:port" of that address (the port only when the address names one).
    QString host;
    // libcurl's error number (0: the exchange completed, whatever its status) and its message.
    int curlCode = 0;
    QString curlError;
    // The HTTP status of the last answer (0 when none came, and for FTP).
    long status = 0;
};

// Sees the HTTP and FTP transfers of the library while it is installed: how far each one got
// and how it ended. The controls report a failed fetch as an empty page or a fixed text; a
// host that drives them (the command line) watches to show progress and to name the cause.
class TransferWatch {
  public:
    virtual ~TransferWatch() = default;
    // Bytes moved so far and the bytes expected (0 when unknown). Called often, from the
    // thread that runs the transfer.
    virtual void progress(qint64 done, qint64 total) {
        (void)done;
        (void)total;
    }
    virtual void finished(const TransferOutcome& outcome) { (void)outcome; }
};

// Installs a watch for the life of the scope (scopes nest; the innermost one sees everything).
class ZELKIT_PRIVATE_EXPORT TransferWatchScope {
  public:
    explicit TransferWatchScope(TransferWatch& watch);
    ~TransferWatchScope();
    TransferWatchScope(const TransferWatchScope&) = delete;
    TransferWatchScope& operator=(const TransferWatchScope&) = delete;

  private:
    TransferWatch* previous_;
};

// What the transfers call: the watch installed, or nullptr.
TransferWatch* transferWatch();
// Tells the watch, if any, how a transfer of `url` ended.
void reportTransferEnd(const QString& url, int curlCode, const QString& curlError, long status);

}  // namespace zelkit::platform
