#pragma once

// A real FTP server (pyftpdlib) on 127.0.0.1 for the life of the object, serving a temporary
// folder to one user with write access.

#include <QProcess>
#include <QString>
#include <functional>

#include "support/temp_dir.h"

namespace zktest {

class FtpServer {
  public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "s3cret pass";

    // `setup` is Python run before the server starts, with the handlers module as `h` and the
    // shared folder as `root`: a test changes the server's behaviour there (h.FTPHandler is the
    // handler class the server uses).
    explicit FtpServer(const QString& setup = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Setup for files that never end: a file named "endless..." streams without end (its
    // announced size is 0, which libcurl takes as unknown, except "endless-10g.bin", announced
    // as 10 GiB); "trickle..." sends 2 bytes every 50 ms. Each stops by itself (after 256 MiB,
    // or 10 s of trickle), so a client that ignores its limits ends. The names must exist in
    // the shared folder.
    static QString endlessFiles();

    // Setup for explicit FTPS only (TLS required on the control and data connections: the
    // server's handler becomes pyftpdlib's TLS handler, which inherits the settings the command
    // line gives the plain one) with a new self-signed certificate for 127.0.0.1, written to
    // `certPath` (its key beside it, in certPath + ".key").
    static QString tlsOnly(const QString& certPath);

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // The folder the server shares ("/" on the server).
    const TempDir& root() const { return root_; }

    // Everything the server logged so far (each command it received, with "<-").
    QString log();
    // Waits (at most ten seconds) until the server has logged `text`.
    bool logged(const QString& text);

  private:
    // Waits until `done` holds on the log read so far, or the server ended.
    bool waitForLog(const std::function<bool()>& done);

    TempDir root_;
    QProcess process_;
    QString log_;
    quint16 port_ = 0;
};

}  // namespace zktest
