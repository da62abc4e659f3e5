#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QtGlobal>

namespace zelkit::platform {

/// How one HTTP or FTP transfer of the library ended.
///
/// Threads: a plain value, free to copy between threads.
struct TransferOutcome {
    /// The address finally asked for, without any user name or password in it.
    QString url;
    /// "host:port" of that address (the port only when the address names one).
    QString host;
    /// libcurl's error number (0: the exchange completed, whatever its status).
    int curlCode = 0;
    /// libcurl's message for curlCode.
    QString curlError;
    /// The HTTP status of the last answer (0 when none came, and for FTP).
    long status = 0;
};

/// Sees the HTTP and FTP transfers of the library while it is installed (TransferWatchScope):
/// how far each one got and how it ended. The controls report a failed fetch as an empty page
/// or a fixed text; a host that drives them watches to show progress and to name the cause.
///
/// Threads: its members are called on the thread that runs the transfer, which is the thread
/// that called the control; they must not block.
class ZELKIT_EXPORT TransferWatch {
  public:
    virtual ~TransferWatch() = default;
    /// Bytes moved so far and the bytes expected (0 when unknown). Called often.
    virtual void progress(qint64 done, qint64 total) {
        (void)done;
        (void)total;
    }
    /// How a transfer ended.
    virtual void finished(const TransferOutcome& outcome) { (void)outcome; }
};

/// Installs a watch for the life of the scope (scopes nest; the innermost one sees everything).
///
/// Threads: one setting of the process; make and end a scope on the thread the controls run on.
class ZELKIT_EXPORT TransferWatchScope {
  public:
    /// Installs `watch` until the scope ends.
    explicit TransferWatchScope(TransferWatch& watch);
    ~TransferWatchScope();
    TransferWatchScope(const TransferWatchScope&) = delete;
    TransferWatchScope& operator=(const TransferWatchScope&) = delete;

  private:
    TransferWatch* previous_;
};

}  // namespace zelkit::platform
