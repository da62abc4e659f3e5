#include <zelkit/engines/lite_transfer_p.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <optional>
#include <vector>

#include <zelkit/engines/lite_url_p.h>
#include <zelkit/platform/curl_session_p.h>
#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/transfer_watch_p.h>

namespace zelkit::lite {

namespace libcurl = platform::libcurl;

namespace {

struct Running {
    int id = 0;
    TransferRequest request;  // of the hop under way: a redirect changes it
    QByteArray location;      // the Location header of the last response
    QDeadlineTimer deadline;  // the time limit holds for all the hops together
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    TransferResult result;
    TransferSet::Done done;
    std::optional<platform::TransferGuard> guard;
    QString url;  // as first asked for

    // Tells a watch how it ended, then the owner.
    void complete() {
        platform::reportTransferEnd(result.effectiveUrl.isEmpty() ? url : result.effectiveUrl,
                                    result.curlCode, result.error, result.status);
        done(result);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Running*>(user);
    // Decoded bytes: a small compressed answer that inflates without end stops here too.
    if (!r->guard->take(size * count)) return 0;
    r->result.body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Running*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        r->result.contentType.clear();  // a redirect or 100 Continue: the last response counts
        r->location.clear();
        r->result.refresh.clear();
    } else if (line.toLower().startsWith("refresh:")) {
        r->result.refresh = line.mid(8).trimmed();
    } else if (line.toLower().startsWith("location:")) {
        r->location = line.mid(9).trimmed();
    } else if (line.toLower().startsWith("content-type:")) {
        r->result.contentType = line.mid(13).trimmed();
    }
    return size * count;
}

// The Qt watchers of one libcurl socket.
struct SocketWatch {
    QPointer<QSocketNotifier> read, write;
};

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isBodyHeader(const QByteArray& line) {
    const QByteArray l = line.toLower();
    for (const char* name :
         {"content-type:", "content-length:", "content-encoding:", "content-language:",
          "content-location:", "content-type;", "content-length;"})
        if (l.startsWith(name)) return true;
    return false;
}

// Turns the request of a hop into the request of the next one, as browsers do: 301 and 302
// turn a POST into a GET, 303 anything but HEAD; a request that becomes a GET loses its body
// and the headers that described it. Returns the curl code that ends the transfer instead, or
// CURLE_OK.
CURLcode followRedirect(Running& r) {
    if (r.result.redirects >= r.request.maxRedirects) return CURLE_TOO_MANY_REDIRECTS;
    const QString next =
        resolveUrl(QString::fromUtf8(r.location),
                   r.result.effectiveUrl.isEmpty() ? r.request.url : r.result.effectiveUrl);
    if (!next.startsWith("http://") && !next.startsWith("https://"))
        return CURLE_UNSUPPORTED_PROTOCOL;
    const long status = r.result.status;
    TransferRequest& q = r.request;
    if (((status == 301 || status == 302) && q.method == "POST") ||
        (status == 303 && q.method != "GET" && q.method != "HEAD")) {
        q.method = "GET";
        q.body.clear();
        std::erase_if(q.headerLines, isBodyHeader);
    }
    q.url = next;
    q.allowFiles = false;
    const int redirects = r.result.redirects + 1;
    r.result = TransferResult();
    r.result.redirects = redirects;
    r.location.clear();
    return CURLE_OK;
}

}  // namespace

struct TransferSet::Private {
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    std::map<int, std::unique_ptr<Running>> running;
    std::map<curl_socket_t, SocketWatch> sockets;
    QTimer timer;
    int lastId = 0;

    void release(Running* r) {
        libcurl::multi_remove_handle(multi, r->easy);
        libcurl::easy_cleanup(r->easy);
        libcurl::slist_free_all(r->headers);
    }

    static void drop(QPointer<QSocketNotifier>& n) {
        if (!n) return;
        n->setEnabled(false);
        n->deleteLater();  // may be inside its own activation
        n = nullptr;
    }

    void watch(curl_socket_t s, int what) {
        SocketWatch& w = sockets[s];
        if (what == CURL_POLL_REMOVE) {
            drop(w.read);
            drop(w.write);
            sockets.erase(s);
            return;
        }
        notify(w.read, s, what == CURL_POLL_IN || what == CURL_POLL_INOUT, QSocketNotifier::Read);
        notify(w.write, s, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
               QSocketNotifier::Write);
    }

    // Makes or drops the watcher of one direction of a socket.
    void notify(QPointer<QSocketNotifier>& n, curl_socket_t s, bool wanted,
                QSocketNotifier::Type type) {
        if (!wanted) {
            drop(n);
        } else if (!n) {
            n = new QSocketNotifier(qintptr(s), type);
            const int mask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            QObject::connect(n, &QSocketNotifier::activated, [this, s, mask] { act(s, mask); });
        }
    }

    void act(curl_socket_t s, int mask) {
        int stillRunning = 0;
        libcurl::multi_socket_action(multi, s, mask, &stillRunning);
        finish();
    }

    // Hands every finished transfer to its completion, after the bookkeeping, so completions
    // may start or cancel transfers.
    void finish() {
        std::vector<std::unique_ptr<Running>> finished;
        std::vector<Running*> redirected;
        int queued = 0;
        while (CURLMsg* msg = libcurl::multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Running* r = nullptr;
            libcurl::easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            if (!r) continue;
            r->result.curlCode = int(msg->data.result);
            if (msg->data.result != CURLE_OK)
                r->result.error = QString::fromUtf8(libcurl::easy_strerror(msg->data.result));
            if (const auto limit = r->guard->failure(msg->data.result)) {
                r->result.curlCode = limit->code;
                r->result.error = limit->message;
                r->result.body = QByteArray();
            }
            libcurl::easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &r->result.status);
            char* effective = nullptr;
            libcurl::easy_getinfo(r->easy, CURLINFO_EFFECTIVE_URL, &effective);
            if (effective) r->result.effectiveUrl = QString::fromUtf8(effective);
            auto it = running.find(r->id);
            if (it == running.end()) continue;
            release(r);
            if (r->result.curlCode == 0 && isRedirect(r->result.status) && !r->location.isEmpty() &&
                r->request.maxRedirects > 0) {
                const CURLcode refused = followRedirect(*r);
                if (refused == CURLE_OK) {
                    redirected.push_back(r);
                    continue;
                }
                r->result.curlCode = int(refused);
                r->result.error = QString::fromUtf8(libcurl::easy_strerror(refused));
                r->result.body = QByteArray();
            }
            finished.push_back(std::move(it->second));
            running.erase(it);
        }
        // Handles are added after libcurl's messages are read.
        for (Running* r : redirected) launch(r);
        redirected.clear();
        for (auto& r : finished) r->complete();
    }

    // Starts the hop that `r->request` describes on a new easy handle.
    void launch(Running* r) {
        const TransferRequest& request = r->request;
        CURL* h = libcurl::easy_init();
        r->easy = h;
        r->headers = nullptr;
        if (!h || !multi) {
            // libcurl cannot make a transfer (it could not be loaded, or no memory): the
            // navigation fails at once with the cause rather than waiting out its time.
            refuse(r, CURLE_FAILED_INIT);
            return;
        }
        const QByteArray url = platform::encodeUrl(request.url);
        platform::CurlSetup setup;
        setup.protocols = request.allowFiles ? "http,https,file" : "http,https";
        // Redirects are followed here, not by libcurl, to change the request as browsers do.
        setup.followRedirects = false;
        const long leftMs = r->deadline.isForever()
                                ? request.timeLimitMs
                                : std::max(1L, long(r->deadline.remainingTime()));
        setup.connectTimeoutMs = std::min(leftMs, 15'000L);
        setup.totalTimeoutMs = leftMs;
        setup.userAgent =
            "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Zelkit/1.0";
        platform::applyCurlSetup(h, setup);
        libcurl::easy_setopt(h, CURLOPT_URL, url.constData());
        libcurl::easy_setopt(h, CURLOPT_SHARE, share);
        libcurl::easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookies on, kept in memory only
        libcurl::easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        r->guard.emplace(platform::TransferGuard::Body::Page, request.maxBodyBytes);
        // An announced Content-Length beyond the limit fails before the body comes.
        r->guard->apply(h, request.method != "HEAD");
        libcurl::easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
        libcurl::easy_setopt(h, CURLOPT_WRITEDATA, r);
        libcurl::easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
        libcurl::easy_setopt(h, CURLOPT_HEADERDATA, r);
        CURLcode refused = CURLE_OK;
        for (const QByteArray& line : request.headerLines) {
            if (refused == CURLE_OK) refused = platform::appendHeaderLine(r->headers, line);
        }
        if (r->headers) libcurl::easy_setopt(h, CURLOPT_HTTPHEADER, r->headers);
        if (request.method == "POST") {
            libcurl::easy_setopt(h, CURLOPT_POST, 1L);
            libcurl::easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            libcurl::easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        } else if (request.method != "GET") {
            libcurl::easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
        }
        libcurl::easy_setopt(h, CURLOPT_PRIVATE, r);
        if (refused != CURLE_OK) {
            refuse(r, refused);
            return;
        }
        if (libcurl::multi_add_handle(multi, h) != CURLM_OK) refuse(r, CURLE_FAILED_INIT);
    }

    // A transfer that never started fails from the event loop, as a transfer that ran would.
    void refuse(Running* r, CURLcode code) {
        r->result.curlCode = int(code);
        r->result.error = code == platform::kBadHeaderCode
                              ? platform::badHeaderMessage()
                              : QString::fromUtf8(libcurl::easy_strerror(code));
        QTimer::singleShot(0, &timer, [this, id = r->id] { fail(id); });
    }

    // Completes a transfer refused before it started (unless it was cancelled meanwhile).
    void fail(int id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        std::unique_ptr<Running> r = std::move(it->second);
        running.erase(it);
        release(r.get());
        r->complete();
    }

    static int onSocket(CURL*, curl_socket_t s, int what, void* user, void*) {
        static_cast<Private*>(user)->watch(s, what);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* p = static_cast<Private*>(user);
        if (timeoutMs < 0)
            p->timer.stop();
        else
            p->timer.start(int(timeoutMs));
        return 0;
    }
};

namespace {
// The transfer machinery of browsers that are gone, with the connections they left open, for
// the next browsers: a host that makes a new browser per site then reuses its connections
// instead of opening new ones. Each browser still gets cookies of its own (the share). Kept
// to the end of the process, whose exit closes them.
constexpr size_t kKeptIdle = 2;
std::vector<std::unique_ptr<TransferSet::Private>>& idleMachinery() {
    static auto* idle = new std::vector<std::unique_ptr<TransferSet::Private>>;
    return *idle;
}
}  // namespace

TransferSet::TransferSet() {
    auto& idle = idleMachinery();
    if (!idle.empty()) {
        d = std::move(idle.back());
        idle.pop_back();
    } else {
        d = std::make_unique<Private>();
        platform::initCurl();
        d->multi = libcurl::multi_init();
        libcurl::multi_setopt(d->multi, CURLMOPT_SOCKETFUNCTION, &Private::onSocket);
        libcurl::multi_setopt(d->multi, CURLMOPT_SOCKETDATA, d.get());
        libcurl::multi_setopt(d->multi, CURLMOPT_TIMERFUNCTION, &Private::onTimer);
        libcurl::multi_setopt(d->multi, CURLMOPT_TIMERDATA, d.get());
        d->timer.setSingleShot(true);
        QObject::connect(&d->timer, &QTimer::timeout,
                         [p = d.get()] { p->act(CURL_SOCKET_TIMEOUT, 0); });
    }
    d->share = libcurl::share_init();
    libcurl::share_setopt(d->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

TransferSet::~TransferSet() {
    cancelAll();
    libcurl::share_cleanup(d->share);
    d->share = nullptr;
    auto& idle = idleMachinery();
    if (idle.size() < kKeptIdle) {
        idle.push_back(std::move(d));
        return;
    }
    libcurl::multi_cleanup(d->multi);
    for (auto& [s, w] : d->sockets) {
        delete w.read.data();
        delete w.write.data();
    }
}

int TransferSet::start(const TransferRequest& request, Done done) {
    auto r = std::make_unique<Running>();
    r->id = ++d->lastId;
    r->done = std::move(done);
    r->url = request.url;
    r->request = request;
    if (request.timeLimitMs > 0) r->deadline.setRemainingTime(request.timeLimitMs);
    Running* raw = r.get();
    d->running.emplace(r->id, std::move(r));
    d->launch(raw);
    return raw->id;
}

void TransferSet::cancel(int id) {
    auto it = d->running.find(id);
    if (it == d->running.end()) return;
    d->release(it->second.get());
    d->running.erase(it);
}

void TransferSet::cancelAll() {
    for (auto& [id, r] : d->running) d->release(r.get());
    d->running.clear();
}

bool TransferSet::active() const {
    return !d->running.empty();
}

}  // namespace zelkit::lite
