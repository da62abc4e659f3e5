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

    // `setup` is Python run before the server starts, with the handlers module as `h` and the
    // shared folder as `root`: a test changes the server's behaviour there (h.FTPHandler is the
    // handler class the server uses).
    explicit FtpServer(const QString& setup = {}) {
        // pyftpdlib's own command line, with its pause after a refused login turned off so a
        // wrong-password test does not wait three seconds.
        const QString launcher =
            "import runpy, sys\n"
            "import pyftpdlib.handlers as h\n"
            "h.FTPHandler.auth_failed_timeout = 0\n"
            "root = sys.argv[sys.argv.index('-d') + 1]\n" +
            setup +
            "\n"
            "sys.argv = ['pyftpdlib'] + sys.argv[1:]\n"
            "runpy.run_module('pyftpdlib', run_name='__main__')\n";
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("/usr/bin/python3",
                       {"-u", "-c", launcher, "-i", "127.0.0.1", "-p", "0", "-d", root_.path(),
                        "-u", kUser, "-P", kPassword, "-w", "-D"});
        static const QRegularExpression started(
            "starting FTP(?:\\+SSL)? server on 127\\.0\\.0\\.1:(\\d+)");
        QRegularExpressionMatch m;
        waitForLog([&] { return (m = started.match(log_)).hasMatch(); });
        if (m.hasMatch()) port_ = m.captured(1).toUShort();
    }

    // Setup for files that never end: a file named "endless..." streams without end (its
    // announced size is 0, which libcurl takes as unknown, except "endless-10g.bin", announced
    // as 10 GiB); "trickle..." sends 2 bytes every 50 ms. Each stops by itself (after 256 MiB,
    // or 10 s of trickle), so a client that ignores its limits ends. The names must exist in
    // the shared folder.
    static QString endlessFiles() {
        return "import os, time\n"
               "import pyftpdlib.filesystems as fs\n"
               "class Endless:\n"
               "    def __init__(self, name, chunk, pause, cap):\n"
               "        self.name, self.chunk, self.pause, self.cap = name, chunk, pause, cap\n"
               "        self.sent, self.closed = 0, False\n"
               "    def read(self, n):\n"
               "        if self.sent >= self.cap: return b''\n"
               "        if self.pause: time.sleep(self.pause)\n"
               "        self.sent += self.chunk\n"
               "        return b'z' * self.chunk\n"
               "    def close(self): self.closed = True\n"
               "plain_open, plain_size = fs.AbstractedFS.open, fs.AbstractedFS.getsize\n"
               "def special_open(self, name, mode):\n"
               "    base = os.path.basename(name)\n"
               "    if base.startswith('endless'): return Endless(name, 65536, 0, 256 << 20)\n"
               "    if base.startswith('trickle'): return Endless(name, 2, 0.05, 400)\n"
               "    return plain_open(self, name, mode)\n"
               "def special_size(self, path):\n"
               "    base = os.path.basename(path)\n"
               "    if base == 'endless-10g.bin': return 10 << 30\n"
               "    if base.startswith('endless') or base.startswith('trickle'):\n"
               "        return 0\n"
               "    return plain_size(self, path)\n"
               "fs.AbstractedFS.open, fs.AbstractedFS.getsize = special_open, special_size\n"
               "h.FTPHandler.use_sendfile = False\n";
    }

    // Setup for explicit FTPS only (TLS required on the control and data connections: the
    // server's handler becomes pyftpdlib's TLS handler, which inherits the settings the command
    // line gives the plain one) with a
    // new self-signed certificate for 127.0.0.1, written to `certPath` (its key beside it, in
    // certPath + ".key").
    static QString tlsOnly(const QString& certPath) {
        return "from OpenSSL import crypto\n"
               "cert_path = '" +
               certPath +
               "'\n"
               "key = crypto.PKey()\n"
               "key.generate_key(crypto.TYPE_RSA, 2048)\n"
               "cert = crypto.X509()\n"
               "cert.get_subject().CN = '127.0.0.1'\n"
               "cert.set_serial_number(1)\n"
               "cert.gmtime_adj_notBefore(-3600)\n"
               "cert.gmtime_adj_notAfter(86400)\n"
               "cert.set_issuer(cert.get_subject())\n"
               "cert.set_pubkey(key)\n"
               "cert.add_extensions([\n"
               "    crypto.X509Extension(b'subjectAltName', False, b'IP:127.0.0.1'),\n"
               "    crypto.X509Extension(b'basicConstraints', True, b'CA:TRUE')])\n"
               "cert.sign(key, 'sha256')\n"
               "open(cert_path, 'wb').write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))\n"
               "open(cert_path + '.key', 'wb').write(crypto.dump_privatekey(crypto.FILETYPE_PEM, "
               "key))\n"
               "h.TLS_FTPHandler.certfile = cert_path\n"
               "h.TLS_FTPHandler.keyfile = cert_path + '.key'\n"
               "h.TLS_FTPHandler.tls_control_required = True\n"
               "h.TLS_FTPHandler.tls_data_required = True\n"
               "import pyftpdlib.servers as servers\n"
               "plain_init = servers.FTPServer.__init__\n"
               "def tls_init(self, address, handler, *rest, **named):\n"
               "    plain_init(self, address, h.TLS_FTPHandler, *rest, **named)\n"
               "servers.FTPServer.__init__ = tls_init\n";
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
