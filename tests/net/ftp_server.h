#pragma once

// A real FTP server (pyftpdlib) on 127.0.0.1 for the life of the object, serving a temporary
// folder to one user with write access. Header-only so the command-line tests can share it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace zktest {

class FtpServer {
  public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "s3cret pass";

    FtpServer() {
        // pyftpdlib's own command line, with its pause after a refused login turned off so a
        // wrong-password test does not wait three seconds.
        const QString launcher =
            "import runpy, sys\n"
            "import pyftpdlib.handlers as h\n"
            "h.FTPHandler.auth_failed_timeout = 0\n"
            "sys.argv = ['pyftpdlib'] + sys.argv[1:]\n"
            "runpy.run_module('pyftpdlib', run_name='__main__')\n";
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("/usr/bin/python3",
                       {"-u", "-c", launcher, "-i", "127.0.0.1", "-p", "0", "-d", root_.path(),
                        "-u", kUser, "-P", kPassword, "-w", "-D"});
        static const QRegularExpression started("starting FTP server on 127\\.0\\.0\\.1:(\\d+)");
        QRegularExpressionMatch m;
        waitForLog([&] { return (m = started.match(log_)).hasMatch(); });
        if (m.hasMatch()) port_ = m.captured(1).toUShort();
    }

    ~FtpServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // The folder the server shares ("/" on the server).
    const TempDir& root() const { return root_; }

    // Everything the server logged so far (each command it received, with "<-").
    QString log() {
        pull(0);
        return log_;
    }
    // Waits (at most a few seconds) until the server has logged `text`.
    bool logged(const QString& text) {
        return waitForLog([&] { return log_.contains(text); });
    }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 refusedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);  // bound but never listening, and closed: connections are refused
        return ntohs(a.sin_port);
    }

  private:
    void pull(int waitMs) {
        if (waitMs > 0) process_.waitForReadyRead(waitMs);
        log_ += QString::fromUtf8(process_.readAll());
    }

    template <class Done>
    bool waitForLog(Done done) {
        const QDeadlineTimer deadline(10'000);
        pull(0);
        while (!done()) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
            pull(50);
        }
        return true;
    }

    TempDir root_;
    QProcess process_;
    QString log_;
    quint16 port_ = 0;
};

}  // namespace zktest
