/*
 * Performs one HTTP request per call on a fresh libcurl handle and gathers the outcome in an
 * HttpResponse. httpRequest() runs send() and reports the end of the transfer; send() sets the
 * options, and during easy_perform the callbacks work on one shared Transfer. Headers arrive
 * before the body, so onBody() can choose its target by them: the existing file of a resumed
 * download, the staged file, a sink or the response itself. Afterwards send() settles the errors
 * first and then the file. addressProblem() checks an address without any transfer, through the
 * same encodeUrl().
 */
#include <zelkit/platform/http_client_p.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QUrl>
#include <memory>

#include <zelkit/platform/curl_session_p.h>
#include <zelkit/platform/staged_file_p.h>
#include <zelkit/platform/transfer_watch_p.h>

namespace zelkit::platform {

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { libcurl::easy_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { libcurl::slist_free_all(l); }
};

// State shared with libcurl's callbacks during one transfer.
struct Transfer {
    CURL* easy = nullptr;
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    // Owned by send(); null when the body goes to a sink or to memory.
    StagedFile* file = nullptr;
    bool bodyStarted = false;  // the sink heard of the current response's body
    // Set when a file write or the sink failed, as opposed to a body the guard refused.
    bool writeFailed = false;
    std::optional<TransferGuard> guard;
    // A resumed download: whether the answer was looked at yet, and the file appended to.
    bool answerSeen = false;
    // Stays -1 until chooseBodyTarget() accepts a 206; from then on the body goes here instead of
    // to the staged file, and send() closes it.
    int appendFd = -1;
    // Set when a 206 cannot be joined to the existing file; send() reports it as
    // CURLE_RANGE_ERROR.
    bool wrongRange = false;
};

// The first byte of a "Content-Range: bytes FIRST-LAST/SIZE" header, -1 when there is none.
qint64 rangeStart(const HttpResponse& r) {
    for (const auto& [name, value] : r.headers) {
        if (name.compare("Content-Range", Qt::CaseInsensitive) != 0) continue;
        QByteArray v = value.trimmed();
        if (!v.toLower().startsWith("bytes ")) return -1;
        v = v.mid(6).trimmed();
        bool ok = false;
        const qint64 first = v.left(v.indexOf('-')).toLongLong(&ok);
        return ok ? first : -1;
    }
    return -1;
}

// On the first byte of a resumed download's body: appends when the server sent the rest of
// the file (206 from the offset asked for), else leaves the body to the staged file. The file
// is opened without following a link and must still have the size the request was made for.
bool chooseBodyTarget(Transfer& t) {
    // Set before any check, so the choice is made once per transfer.
    t.answerSeen = true;
    long status = 0;
    libcurl::easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // A 200, for one, carries the file from its first byte, and appending that would repeat the
    // start.
    if (status != 206) return true;
    // A part from another offset would leave a gap or an overlap in the file.
    if (rangeStart(*t.response) != t.request->resumeFrom) {
        t.wrongRange = true;
        return false;
    }
    const QByteArray path = QFile::encodeName(t.request->outputPath);
    // Without O_CREAT a file that has vanished fails here instead of starting anew with its
    // beginning missing.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // The checks look at the opened descriptor, not at the path again, so they hold for the very
    // file that will be written. A file asked for from byte 500 that has since grown to 600 is
    // refused.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != t.request->resumeFrom) {
        if (fd >= 0) ::close(fd);
        t.wrongRange = true;
        return false;
    }
    t.appendFd = fd;
    return true;
}

bool appendAll(int fd, const char* data, size_t n) {
    // One write may take less than asked: if 10000 of 16384 bytes go out, the next round sends the
    // other 6384.
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since retrying without progress could loop forever.
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// libcurl takes any return other than n as a write error and ends the transfer, so each refusal
// returns 0. The guard is asked first, before a byte reaches any target.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t->guard->take(n)) return 0;  // checked as the data arrives: nothing past it is kept
    if (t->request->resumeFrom > 0 && t->file && !t->answerSeen && !chooseBodyTarget(*t)) return 0;
    if (t->appendFd >= 0) {
        if (!appendAll(t->appendFd, data, n)) {
            t->writeFailed = true;
            return 0;
        }
    } else if (t->file) {
        if (!t->file->write(data, n)) {
            t->writeFailed = true;
            return 0;  // makes libcurl stop with a write error
        }
    } else if (HttpBodySink* sink = t->request->bodySink) {
        // The sink starts with the first body data, when the headers are complete; an answer
        // without a body never starts it.
        if (!t->bodyStarted) {
            t->bodyStarted = true;
            // Remains -1 when the server announced no length.
            curl_off_t announced = -1;
            libcurl::easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            long status = 0;
            libcurl::easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            sink->start(t->response->headers, qint64(announced), status);
        }
        sink->take(data, n);
        if (sink->failed()) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->response->body.append(data, qsizetype(n));
    }
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // libcurl hands over one header line per call, without a terminating NUL, so the length must
    // be given.
    QByteArray line(data, qsizetype(n));
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response begins (a redirect or a 100 Continue): keep only the last one's headers.
        t->response->headers.clear();
        // Lets the sink be started again, with the new response's headers.
        t->bodyStarted = false;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Splits at the first colon only: "X-Time: 10:20" keeps "10:20" as its value. The blank
        // line that ends the headers has no colon and is dropped.
        t->response->headers.emplace_back(line.left(colon).trimmed(),
                                          line.mid(colon + 1).trimmed());
    }
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // Any nonzero return aborts the transfer. The guard comes first, and the request's own
    // callback may be empty, because this function is also installed for the guard or a watch
    // alone.
    if (!t->guard->onProgress(qint64(dlNow))) return 1;
    if (TransferWatch* watch = transferWatch()) watch->progress(qint64(dlNow), qint64(dlTotal));
    if (!t->request->onProgress) return 0;
    return t->request->onProgress(qint64(dlNow), qint64(dlTotal)) ? 0 : 1;
}

// Touches only the error fields; status, headers and body received so far stay.
void fail(HttpResponse& r, CURLcode code) {
    r.curlCode = int(code);
    r.curlError = QString::fromUtf8(libcurl::easy_strerror(code));
}

// Releases the list for the call and takes it back whatever the result, so it keeps one owner and
// is freed even when the line is refused.
CURLcode append(std::unique_ptr<curl_slist, ListDeleter>& list, const QByteArray& line) {
    curl_slist* raw = list.release();
    const CURLcode c = appendHeaderLine(raw, line);
    list.reset(raw);
    return c;
}

}  // namespace

// Escapes only what cannot stand in a request line and leaves "%" alone, so an address already
// escaped is not escaped twice: "a b%20c" becomes "a%20b%20c".
QByteArray encodeUrl(const QString& url) {
    static const char hex[] = "0123456789ABCDEF";
    // A host name with non-ASCII letters goes out in its ASCII (punycode) form, as browsers
    // send it; percent signs there would make it unresolvable.
    QString text = url;
    if (const qsizetype scheme = text.indexOf(QLatin1String("://")); scheme > 0) {
        const qsizetype from = scheme + 3;
        qsizetype to = from;
        while (to < text.size() && text[to] != u'/' && text[to] != u'?' && text[to] != u'#') ++to;
        // The last "@" before the end of the host part closes the user name: in "me@host:80" the
        // host runs from after the "@" up to the colon.
        const qsizetype at = text.lastIndexOf(u'@', to - 1);
        const qsizetype hostFrom = at >= from ? at + 1 : from;
        qsizetype hostTo = text.indexOf(u':', hostFrom);
        // A colon further on belongs to the path or query, not to a port.
        if (hostTo < 0 || hostTo > to) hostTo = to;
        const QString host = text.mid(hostFrom, hostTo - hostFrom);
        bool ascii = true;
        for (const QChar c : host) ascii = ascii && c.unicode() < 0x80;
        if (!ascii) {
            const QByteArray ace = QUrl::toAce(host);
            // If the conversion fails, the name stays as it was and its bytes are percent-encoded
            // below.
            if (!ace.isEmpty()) text.replace(hostFrom, host.size(), QString::fromLatin1(ace));
        }
    }
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // Covers control characters, the space and each byte of a non-ASCII letter: "é" is C3 A9
        // in UTF-8 and goes out as "%C3%A9". A line break becomes "%0D%0A" and cannot end the
        // request line.
        const bool refused = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>';
        if (refused) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {

// Each early return comes before easy_perform, so those failures are reported without sending the
// request.
HttpResponse send(const HttpRequest& request) {
    initCurl();
    HttpResponse response;

    std::unique_ptr<CURL, EasyDeleter> easy(libcurl::easy_init());
    if (!easy) {
        fail(response, CURLE_FAILED_INIT);
        return response;
    }
    CURL* h = easy.get();

    const QByteArray url = encodeUrl(request.url.trimmed());
    const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    QByteArray acceptEncoding;
    bool haveAcceptEncoding = false;
    for (const auto& [name, value] : request.headers) {
        // A colon would move the border between name and value: name "A:b" with value "c" would go
        // out as header "A" with value "b: c".
        if (name.isEmpty() || name.contains(':')) {
            fail(response, CURLE_BAD_FUNCTION_ARGUMENT);
            return response;
        }
        if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0) {
            haveAcceptEncoding = true;
            acceptEncoding = value;
        }
        // "Name;" is libcurl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ";" : name + ": " + value;
        if (const CURLcode c = append(headerList, line); c != CURLE_OK) {
            fail(response, c);
            // Replaces the text fail() has just set from the code.
            if (c == kBadHeaderCode) response.curlError = badHeaderMessage();
            return response;
        }
    }

    // Only the caller's headers go out (besides Host, Content-Length and, for a body without
    // one, libcurl's form Content-Type): "Name:" with nothing after it removes a default.
    auto given = [&](const char* header) {
        for (const auto& entry : request.headers) {
            if (entry.first.compare(header, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    for (const char* fallback : {"Accept:", "Expect:"}) {
        // Looks up "Accept" for "Accept:"; a header the caller gave must not get a removal line as
        // well.
        if (given(QByteArray(fallback).chopped(1).constData())) continue;
        if (const CURLcode c = append(headerList, fallback); c != CURLE_OK) {
            fail(response, c);
            return response;
        }
    }

    // The proxy serves plain http:// only.
    const bool plainHttp = url.left(7).compare("http://", Qt::CaseInsensitive) == 0;
    CurlSetup setup;
    setup.followRedirects = request.followRedirects;
    setup.maxRedirects = request.maxRedirects;
    setup.proxy = plainHttp ? request.proxy.trimmed().toUtf8() : QByteArray();
    setup.connectTimeoutMs = request.connectTimeoutMs;
    setup.totalTimeoutMs = request.totalTimeoutMs;
    // Rounds up to whole seconds: 1500 ms becomes 2499 / 1000 = 2. Rounding down would turn 500 ms
    // into 0, the value used for no stall limit.
    setup.stallSeconds = request.stallTimeoutMs > 0 ? (request.stallTimeoutMs + 999) / 1000 : 0;
    applyCurlSetup(h, setup);
    libcurl::easy_setopt(h, CURLOPT_URL, url.constData());
    if (headerList) libcurl::easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    // With the caller's own Accept-Encoding the same value also tells libcurl to decode the body;
    // libcurl then sends the caller's header line, not one of its own.
    if (haveAcceptEncoding)
        libcurl::easy_setopt(h, CURLOPT_ACCEPT_ENCODING, acceptEncoding.constData());

    // HEAD needs NOBODY, because as a mere custom method name libcurl would still wait for a body.
    // The comparisons are case-sensitive, so "post" goes out as a custom method.
    if (method == "HEAD") {
        libcurl::easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        libcurl::easy_setopt(h, CURLOPT_POST, 1L);
    } else if (method != "GET") {
        libcurl::easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (request.hasBody) {
        // The explicit size lets the body contain NUL bytes. libcurl does not copy the data, so
        // the request must stay unchanged until easy_perform returns.
        libcurl::easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        libcurl::easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        // Setting POSTFIELDS turns the request into a POST, so the GET has to be named again.
        if (method == "GET") libcurl::easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    } else if (method == "POST") {
        // Without these two options libcurl would ask its read callback for the body, by default
        // standard input.
        libcurl::easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        libcurl::easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }

    std::unique_ptr<StagedFile> file;
    if (!request.outputPath.isEmpty()) {
        file = std::make_unique<StagedFile>(request.outputPath);
        // Opened before the transfer, so a path that cannot be written fails without contacting
        // the server.
        if (!file->open()) {
            fail(response, CURLE_WRITE_ERROR);
            return response;
        }
    }

    // An offset without an output path has no effect.
    const bool resuming = file && request.resumeFrom > 0;
    if (resuming) {
        // An offset of 500 gives "bytes=500-", everything from byte 500 to the end.
        const QByteArray range = "Range: bytes=" + QByteArray::number(request.resumeFrom) + "-";
        if (const CURLcode c = append(headerList, range); c != CURLE_OK) {
            fail(response, c);
            return response;
        }
        libcurl::easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    }

    // Holds plain pointers to locals of this function and to the request; they stay valid because
    // the callbacks run only inside easy_perform.
    Transfer transfer;
    transfer.easy = h;
    transfer.request = &request;
    transfer.response = &response;
    transfer.file = file.get();
    // Only an output path selects the File limits; a body bound for a sink counts as a Page.
    transfer.guard.emplace(file ? TransferGuard::Body::File : TransferGuard::Body::Page,
                           request.maxBodyBytes, request.minBytesPerSecond, request.rateWindowMs);
    // A HEAD answer announces a body it never sends.
    transfer.guard->apply(h, method != "HEAD");
    libcurl::easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    libcurl::easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    libcurl::easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    libcurl::easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    // libcurl calls no progress function unless NOPROGRESS is 0, so this is switched on only when
    // someone needs it.
    if (request.onProgress || transfer.guard->watchesRate() || transferWatch()) {
        libcurl::easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        libcurl::easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
        libcurl::easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = libcurl::easy_perform(h);
    long status = 0;
    libcurl::easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // The string belongs to the handle, so it is copied before the handle is freed.
    if (char* effective = nullptr;
        libcurl::easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        response.effectiveUrl = QString::fromUtf8(effective);
    }
    if (code != CURLE_OK) fail(response, code);
    // Must follow fail(): a limit stops the transfer through a callback, which libcurl reports in
    // general terms, and the guard's own reason replaces that.
    if (const auto limit = transfer.guard->failure(code)) {
        response.curlCode = limit->code;
        response.curlError = limit->message;
        if (limit->code == kTooLargeCode)
            response.body = QByteArray();  // part of a page is no page
    }

    if (transfer.appendFd >= 0) {
        ::close(transfer.appendFd);
        // The staged file got no data. Bytes appended before a break stay in the existing file, so
        // resumed can be true while fileWritten is false.
        file->discard();
        response.resumed = true;
        response.fileWritten = code == CURLE_OK;
        if (code == CURLE_OK && transfer.writeFailed) fail(response, CURLE_WRITE_ERROR);
    } else if (transfer.wrongRange) {
        file->discard();
        // Overrides the write error that onBody() caused by refusing the body.
        fail(response, CURLE_RANGE_ERROR);
    } else if (resuming && code == CURLE_OK && status == 206) {
        file->discard();  // nothing was left to send: the file is whole as it is
        // A 206 gets here only without a body, since its first data would have set appendFd or
        // wrongRange.
        response.resumed = true;
        response.fileWritten = true;
    } else if (file) {
        // The order matters: commit() runs only after a good transfer and status, so a 404 page
        // never replaces the target file.
        if (code == CURLE_OK && status < 400 && file->commit()) {
            response.fileWritten = true;
        } else {
            file->discard();
            // Tells a failed commit from a refused status. After a 404 the libcurl code stays
            // CURLE_OK, and the caller has to look at the status.
            if (code == CURLE_OK && status < 400) fail(response, CURLE_WRITE_ERROR);
        }
    }
    return response;
}

}  // namespace

// Returns code 0 and no text for an http or https address, else a libcurl code with its text.
std::pair<int, QString> addressProblem(const QString& url) {
    initCurl();
    auto problem = [](CURLcode c) {
        return std::pair<int, QString>(int(c), QString::fromUtf8(libcurl::easy_strerror(c)));
    };
    CURLU* u = libcurl::url();
    if (!u) return problem(CURLE_OUT_OF_MEMORY);
    const QByteArray encoded = encodeUrl(url.trimmed());
    char* scheme = nullptr;
    // An address without a scheme gets a guessed one. Unknown schemes are let through the parser
    // so that they are reported below as unsupported, not as malformed.
    const bool parsed =
        libcurl::url_set(u, CURLUPART_URL, encoded.constData(),
                         CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        libcurl::url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    // Copied before the free below; the pointer is still null when parsing failed.
    const QByteArray name = QByteArray(scheme ? scheme : "").toLower();
    libcurl::free(scheme);
    libcurl::url_cleanup(u);
    if (!parsed) return problem(CURLE_URL_MALFORMAT);
    if (name != "http" && name != "https") return problem(CURLE_UNSUPPORTED_PROTOCOL);
    return {0, QString()};
}

// Reporting here covers every return of send(). When that fails before the transfer there is no
// effective address yet, so the requested one is named.
HttpResponse httpRequest(const HttpRequest& request) {
    HttpResponse response = send(request);
    reportTransferEnd(response.effectiveUrl.isEmpty() ? request.url : response.effectiveUrl,
                      response.curlCode, response.curlError, response.status);
    return response;
}

}  // namespace zelkit::platform
