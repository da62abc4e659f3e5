/*
 * Runs pyftpdlib in a Python child process and learns about it only from its output. The
 * constructor assembles a launcher script around the caller's setup code, starts it and waits for
 * the start line, which carries the port. From then on log() drains new output into log_, and
 * waitForLog() polls it for the constructor and for logged().
 */
#include "support/ftp_server.h"

#include <QRegularExpression>

#include "support/wait.h"

namespace zktest {

// The setup text lands after `h` and `root` are defined and before runpy starts the server in the
// same interpreter, so classes it patches are the ones the server uses.
FtpServer::FtpServer(const QString& setup) {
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
    // readAll() reads one channel, so both streams are merged to catch the start line and the log
    // wherever they are written.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, and "-u" keeps Python from holding log lines back
    // in a buffer.
    process_.start("/usr/bin/python3", {"-u", "-c", launcher, "-i", "127.0.0.1", "-p", "0", "-d",
                                        root_.path(), "-u", kUser, "-P", kPassword, "-w", "-D"});
    static const QRegularExpression started(
        "starting FTP(?:\\+SSL)? server on 127\\.0\\.0\\.1:(\\d+)");
    QRegularExpressionMatch m;
    // The predicate leaves its last match in `m`. If the server ends early or the wait times out
    // there is no match, and port_ stays 0.
    waitForLog([&] { return (m = started.match(log_)).hasMatch(); });
    if (m.hasMatch()) port_ = m.captured(1).toUShort();
}

// The process is gone before root_ is destroyed, since the wait comes first and members are
// destroyed afterwards.
FtpServer::~FtpServer() {
    process_.kill();
    process_.waitForFinished(5000);
}

// An Endless object stands in for the open file and ignores the size asked of read(). The trickle
// cap of 400 bytes at 2 per read makes 200 reads of 0.05 s, or 10 s. The exact name
// "endless-10g.bin" is tested before the prefix that would give it size 0. Sendfile is off because
// it needs a real file descriptor.
QString FtpServer::endlessFiles() {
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

// The key and certificate are written before the server starts, so both files exist once running()
// is true. The wrapped constructor drops the handler it is given and passes the TLS one instead.
QString FtpServer::tlsOnly(const QString& certPath) {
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

QString FtpServer::log() {
    log_ += QString::fromUtf8(process_.readAll());
    return log_;
}

// Searches the whole log, so text that arrived before the call counts too.
bool FtpServer::logged(const QString& text) {
    return waitForLog([&] { return log_.contains(text); });
}

bool FtpServer::waitForLog(const std::function<bool()>& done) {
    // The process's output arrives as events, which end each block of the wait.
    const bool ended = waitUntil(
        [&] {
            // Output is read before the state is checked, so the last lines of a server that has
            // ended are still judged.
            log();
            return done() || process_.state() == QProcess::NotRunning;
        },
        10'000);
    // The wait also ends when the process does, so the condition itself decides the result.
    return ended && done();
}

}  // namespace zktest
