#include <zelkit/platform/ftp_client_p.h>

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

#include <zelkit/platform/curl_session_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>
#include <zelkit/platform/transfer_watch_p.h>

namespace zelkit::platform {

namespace {

// A CR or LF would end the FTP command early and start another one; a NUL cuts it short.
bool hasCommandBreak(const QString& s) {
    return s.contains(QChar('\r')) || s.contains(QChar('\n')) || s.contains(QChar('\0'));
}

// A remote path must name a file: an empty path or one ending in "/" would make libcurl
// fetch a directory listing instead.
bool isFilePath(const QString& remote) {
    return !remote.isEmpty() && !remote.endsWith('/') && !hasCommandBreak(remote);
}

// One download into a staged file, within its limits.
struct Download {
    StagedFile* file;
    TransferGuard guard;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    const size_t n = size * count;
    return d->guard.take(n) && d->file->write(data, n) ? n : 0;  // 0 stops libcurl
}

int onDownloadProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    if (TransferWatch* watch = transferWatch()) watch->progress(qint64(now), qint64(total));
    return static_cast<Download*>(user)->guard.onProgress(qint64(now)) ? 0 : 1;
}

// The bytes of an upload, for a watch; `user` points at the size to send (0: unknown).
int onUploadProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t now) {
    if (TransferWatch* watch = transferWatch())
        watch->progress(qint64(now), *static_cast<const qint64*>(user));
    return 0;
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* user) {
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { libcurl::slist_free_all(l); }
};

}  // namespace

struct FtpSession::Private {
    CURL* easy = nullptr;
    // "ftp://host:port" once connected; operations append the encoded path.
    QByteArray origin;
    bool connected = false;
    int code = 0;
    QString message;  // set when it differs from libcurl's text for the code
    // The login's download limits (-1: the library's).
    qint64 maxFileBytes = -1, minBytesPerSecond = -1, rateWindowMs = -1;

    // The server as a watch names it ("ftp://host:port").
    QString where;

    bool finish(CURLcode c) {
        code = int(c);
        message.clear();
        reportTransferEnd(where, code, c == CURLE_OK ? QString() : lastError(), 0);
        return c == CURLE_OK;
    }
    bool finish(int c, const QString& text) {
        code = c;
        message = text;
        reportTransferEnd(where, code, text, 0);
        return false;
    }
    QString lastError() const {
        if (code == 0) return QString();
        if (!message.isEmpty()) return message;
        return QString::fromUtf8(libcurl::easy_strerror(CURLcode(code)));
    }

    // Puts the handle back into its plain state before each operation.
    void resetTransfer() {
        libcurl::easy_setopt(easy, CURLOPT_NOBODY, 0L);
        libcurl::easy_setopt(easy, CURLOPT_UPLOAD, 0L);
        libcurl::easy_setopt(easy, CURLOPT_QUOTE, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
        libcurl::easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        libcurl::easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_READFUNCTION, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_READDATA, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));
        libcurl::easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
        libcurl::easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, nullptr);
        libcurl::easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);
    }

    // The address of a remote path. A leading "/" is sent as "%2F" so that the server gets
    // the full path as it is written (no directory changes are made: see connect()).
    QByteArray urlFor(const QString& remote) const {
        QString rest = remote;
        QByteArray path = "/";
        if (rest.startsWith('/')) {
            path += "%2F";
            rest.remove(0, 1);
        }
        return origin + path + QUrl::toPercentEncoding(rest, "/");
    }
};

FtpSession::FtpSession() : d(std::make_unique<Private>()) {
    initCurl();
    d->easy = libcurl::easy_init();
}

FtpSession::~FtpSession() {
    if (d->easy) libcurl::easy_cleanup(d->easy);  // sends QUIT on a live connection
}

bool FtpSession::isOpen() const {
    return d->easy != nullptr;
}

bool FtpSession::connect(const FtpLogin& login) {
    d->where = "ftp://" + login.host + u':' + QString::number(login.port == 0 ? 21 : login.port);
    if (!d->easy) return d->finish(CURLE_FAILED_INIT);
    if (hasCommandBreak(login.user) || hasCommandBreak(login.password) ||
        hasCommandBreak(login.host))
        return d->finish(CURLE_BAD_FUNCTION_ARGUMENT);

    // The host and port are checked and assembled by libcurl's own URL parser.
    CURLU* u = libcurl::url();
    if (!u) return d->finish(CURLE_OUT_OF_MEMORY);
    const QByteArray host = login.host.toUtf8();
    const QByteArray port = QByteArray::number(login.port == 0 ? 21 : login.port);
    char* assembled = nullptr;
    const bool built = libcurl::url_set(u, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
                       !host.isEmpty() &&
                       libcurl::url_set(u, CURLUPART_HOST, host.constData(), 0) == CURLUE_OK &&
                       libcurl::url_set(u, CURLUPART_PORT, port.constData(), 0) == CURLUE_OK &&
                       libcurl::url_get(u, CURLUPART_URL, &assembled, 0) == CURLUE_OK;
    QByteArray url = built ? QByteArray(assembled) : QByteArray();
    libcurl::free(assembled);
    libcurl::url_cleanup(u);
    if (!built) return d->finish(CURLE_URL_MALFORMAT);
    if (url.endsWith('/')) url.chop(1);
    d->origin = url;

    CURL* h = d->easy;
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    CurlSetup setup;
    setup.protocols = "ftp";
    setup.connectTimeoutMs = login.connectTimeoutMs;
    setup.stallSeconds = login.stallTimeoutSeconds;
    applyCurlSetup(h, setup);
    libcurl::easy_setopt(h, CURLOPT_USERNAME, user.constData());
    libcurl::easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // Without TLS the password crosses the network in the clear; with it libcurl gives up
    // unless the server takes AUTH TLS, and checks its certificate and name.
    libcurl::easy_setopt(h, CURLOPT_USE_SSL,
                         long(login.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    const QByteArray caFile = QFile::encodeName(normalizePath(login.caFile));
    if (!login.caFile.isEmpty()) libcurl::easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    // The file goes out 256 KB at a time, as downloads are read: every block costs a read, a
    // send and two polls. Over loopback 16 KB blocks cost a 200 MB upload about 50 ms more
    // processor time than 256 KB ones (64 KB, curl's size, a few ms more) in the same time.
    libcurl::easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    // Every command names the full path; the server's current folder is never changed.
    libcurl::easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    d->maxFileBytes = login.maxFileBytes;
    d->minBytesPerSecond = login.minBytesPerSecond;
    d->rateWindowMs = login.rateWindowMs;
    d->resetTransfer();
    // Logging in on the bare server address transfers nothing; the connection stays open
    // in the handle for the operation that follows.
    libcurl::easy_setopt(h, CURLOPT_NOBODY, 1L);
    const QByteArray root = d->origin + "/";
    libcurl::easy_setopt(h, CURLOPT_URL, root.constData());
    d->connected = d->finish(libcurl::easy_perform(h));
    return d->connected;
}

bool FtpSession::download(const QString& remotePath, const QString& localPath, bool ascii) {
    if (!d->connected) return d->finish(CURLE_COULDNT_CONNECT);
    if (!isFilePath(remotePath)) return d->finish(CURLE_URL_MALFORMAT);
    if (localPath.isEmpty()) return d->finish(CURLE_WRITE_ERROR);

    StagedFile file(normalizePath(localPath));
    if (!file.open()) return d->finish(CURLE_WRITE_ERROR);

    CURL* h = d->easy;
    d->resetTransfer();
    const QByteArray url = d->urlFor(remotePath);
    libcurl::easy_setopt(h, CURLOPT_URL, url.constData());
    libcurl::easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    Download dl{&file, TransferGuard(TransferGuard::Body::File, d->maxFileBytes,
                                     d->minBytesPerSecond, d->rateWindowMs)};
    // libcurl compares the size the server announces (SIZE, or the RETR reply) with the limit.
    dl.guard.apply(h);
    libcurl::easy_setopt(h, CURLOPT_WRITEFUNCTION, writeToFile);
    libcurl::easy_setopt(h, CURLOPT_WRITEDATA, &dl);
    if (dl.guard.watchesRate() || transferWatch()) {
        libcurl::easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onDownloadProgress);
        libcurl::easy_setopt(h, CURLOPT_XFERINFODATA, &dl);
        libcurl::easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode c = libcurl::easy_perform(h);
    d->resetTransfer();
    if (c != CURLE_OK) {
        file.discard();
        if (const auto limit = dl.guard.failure(c)) return d->finish(limit->code, limit->message);
        return d->finish(c);
    }
    return d->finish(file.commit() ? CURLE_OK : CURLE_WRITE_ERROR);
}

bool FtpSession::upload(const QString& localPath, const QString& remotePath, bool ascii,
                        bool staged) {
    if (!d->connected) return d->finish(CURLE_COULDNT_CONNECT);
    if (!isFilePath(remotePath)) return d->finish(CURLE_URL_MALFORMAT);

    QFile file(normalizePath(localPath));
    if (localPath.isEmpty() || !file.open(QIODevice::ReadOnly)) return d->finish(CURLE_READ_ERROR);

    // The rename names both paths as the transfer does (as DELE does too).
    QString stagedPath;
    std::unique_ptr<curl_slist, SlistDeleter> rename;
    if (staged) {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString unique;
        for (int i = 0; i < 6; ++i)
            unique += QChar(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
        stagedPath = remotePath + u'.' + unique + QStringLiteral(".part");
        rename.reset(libcurl::slist_append(nullptr, ("RNFR " + stagedPath.toUtf8()).constData()));
        if (rename)
            libcurl::slist_append(rename.get(), ("RNTO " + remotePath.toUtf8()).constData());
        if (!rename) return d->finish(CURLE_OUT_OF_MEMORY);
    }

    CURL* h = d->easy;
    d->resetTransfer();
    const QByteArray url = d->urlFor(staged ? stagedPath : remotePath);
    libcurl::easy_setopt(h, CURLOPT_URL, url.constData());
    libcurl::easy_setopt(h, CURLOPT_UPLOAD, 1L);
    libcurl::easy_setopt(h, CURLOPT_POSTQUOTE, rename.get());
    libcurl::easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    libcurl::easy_setopt(h, CURLOPT_READFUNCTION, readFromFile);
    libcurl::easy_setopt(h, CURLOPT_READDATA, &file);
    // No size is announced: in ASCII mode the bytes sent differ from the file's size.
    libcurl::easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    const qint64 total = ascii ? 0 : file.size();
    if (transferWatch()) {
        libcurl::easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onUploadProgress);
        libcurl::easy_setopt(h, CURLOPT_XFERINFODATA, &total);
        libcurl::easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode c = libcurl::easy_perform(h);
    d->resetTransfer();
    if (c == CURLE_QUOTE_ERROR && staged) {
        // Stored whole, but the server kept the rename from happening: nothing is left behind.
        remove(stagedPath);
        return d->finish(int(c), QString::fromUtf8(libcurl::easy_strerror(c)) +
                                     QStringLiteral(" (the server refused to rename the "
                                                    "upload from its temporary name)"));
    }
    return d->finish(c);
}

bool FtpSession::remove(const QString& remotePath) {
    if (!d->connected) return d->finish(CURLE_COULDNT_CONNECT);
    if (!isFilePath(remotePath)) return d->finish(CURLE_URL_MALFORMAT);

    const QByteArray command = "DELE " + remotePath.toUtf8();
    std::unique_ptr<curl_slist, SlistDeleter> quote(
        libcurl::slist_append(nullptr, command.constData()));
    if (!quote) return d->finish(CURLE_OUT_OF_MEMORY);

    CURL* h = d->easy;
    d->resetTransfer();
    const QByteArray root = d->origin + "/";
    libcurl::easy_setopt(h, CURLOPT_URL, root.constData());
    libcurl::easy_setopt(h, CURLOPT_NOBODY, 1L);
    libcurl::easy_setopt(h, CURLOPT_QUOTE, quote.get());
    const CURLcode c = libcurl::easy_perform(h);
    d->resetTransfer();
    return d->finish(c);
}

int FtpSession::lastCode() const {
    return d->code;
}

QString FtpSession::lastError() const {
    return d->lastError();
}

}  // namespace zelkit::platform
