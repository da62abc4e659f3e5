#pragma once

#include <QString>
#include <memory>

#include <zelkit/platform/transfer_limits.h>

namespace zelkit::platform {

// Where and as whom an FTP session logs in. Every value goes to libcurl as its own option:
// credentials never become part of an address.
struct FtpLogin {
    // The server name or address, as given.
    QString host;
    // The server port; 0 means the FTP default port (21).
    quint16 port = 0;
    QString user;
    QString password;
    // Time limit for reaching the server and logging in, in milliseconds.
    long connectTimeoutMs = 60'000;
    // A transfer that moves no byte for this long gives up, in whole seconds (0: never).
    long stallTimeoutSeconds = 60;
    // Most bytes a download takes in (0: no limit; -1: transferLimits().fileBytes). A larger
    // size announced by the server fails before anything is written.
    qint64 maxFileBytes = -1;
    // A download moving fewer bytes a second than this, averaged over rateWindowMs, gives up
    // (0: no minimum; -1: the library's setting, as for the window).
    qint64 minBytesPerSecond = -1;
    qint64 rateWindowMs = -1;
    // Explicit FTPS: the session must switch to TLS (AUTH TLS) before it logs in, and protects
    // the data connections too; a server that cannot is refused. The server's certificate and
    // name are verified against the system's certificate store, or against caFile when given.
    bool requireTls = false;
    QString caFile;
};

// One FTP session over libcurl: connect() logs in on one control connection that the
// following operations reuse; destroying the session says goodbye and closes it.
class FtpSession {
  public:
    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // False when the session could not be created at all.
    bool isOpen() const;
    // Connects and logs in; false when the server cannot be reached or refuses the login.
    // A CR, LF or NUL in the user or password fails without contacting the server.
    bool connect(const FtpLogin& login);
    // Fetches the remote file (a path on the server) into a temporary file beside
    // `localPath` that replaces it only when the whole file arrived.
    bool download(const QString& remotePath, const QString& localPath, bool ascii);
    // Stores the local file under the remote path. `staged`: the file is stored under a new
    // temporary name beside it ("NAME.XXXXXX.part") and renamed to the remote path once whole
    // (RNFR/RNTO on the same connection), so an upload cut short never leaves half a file under
    // the remote name; a server that refuses the rename fails the upload (the temporary is
    // deleted).
    bool upload(const QString& localPath, const QString& remotePath, bool ascii,
                bool staged = false);
    // Deletes the remote file.
    bool remove(const QString& remotePath);

    // libcurl's error number of the last failed step (0 when it succeeded) and its plain text
    // (kTooLargeCode and kTooSlowCode when a download passed a limit of FtpLogin).
    int lastCode() const;
    QString lastError() const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit::platform
