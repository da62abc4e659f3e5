#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <ostream>
#include <stdexcept>
#include <thread>

#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/paths_p.h>
#include "args.h"
#include "commands.h"
#include "harvest_demo.h"
#include "harvest_job.h"
#include "sample_search_site.h"

namespace zelkit::cli {

namespace {

// The descriptions of the sample site, ten a page; {t} is the topic, {T} the
// topic with a capital. Some carry the noise real result pages have (markup,
// hyphens, calls to action, by-lines, repeats) so the cleaning has work to do.
const char* const kDescriptions[] = {
    // page 1
    "<b>{T}</b> beds do best in full sun, in loose soil that drains well after rain.",
    "A small {t} by the kitchen door saves many trips to the shop for fresh leaves.",
    "Most {t} plants need little more than sun, water and a light trim now and then.",
    "Click here to download our free {t} planner!",
    "{T} ideas: pots, raised beds and window boxes for every kind of home.",
    "Basil, parsley and chives are the easiest herbs to start with in a new {t}.",
    "Posted by Ann - a well-known grower shares her tips on {t} soil.",
    "In this article we look at watering a {t} through a hot and dry summer.",
    "{T} mint grows fast, so keep it in its own pot or it takes over the bed.",
    "Thyme and sage like dry soil and will forgive you if you forget to water them.",
    // page 2
    "Water a {t} early in the morning so the leaves can dry before the evening.",
    "{T} plants on a sunny windowsill can last through the long winter months.",
    "A small {t} by the kitchen door saves many trips to the shop for fresh leaves.",
    "Cut herbs just above a pair of leaves and the plant grows back fuller.",
    "{T} soil should be light; add sand or grit if it stays wet for days.",
    "Chives come back every spring and their purple flowers are good to eat too.",
    "Dill and fennel should be kept apart, or the seeds will cross next season.",
    "{T} lavender draws bees all through the warm weather.",
    "Displaying results 11 to 20 for {t}.",
    "Parsley is slow to sprout, so soak the seeds in warm water overnight first.",
    // page 3
    "Pinch the flower buds off basil to keep the leaves sweet and coming.",
    "{T} oregano dries well; hang small bunches upside down in a warm, dark room.",
    "A {t} in pots can move with the sun and come indoors before the first frost.",
    "Bay trees grow slowly and live for decades in a large pot by the door.",
    "{T} coriander runs to seed in hot weather, so sow a few seeds every few weeks.",
    "Lemon balm is a cousin of mint and just as keen to take over the whole bed.",
    "Water a {t} early in the morning so the leaves can dry before the evening.",
    "Rosemary likes poor soil and hates wet feet through the long winter.",
    "Share your {t} photos with other growers on our friendly forum.",
    "{T} visits teach you which herbs you really use in the kitchen.",
};
constexpr int kPerPage = 10;
constexpr int kDescriptionCount = int(sizeof kDescriptions / sizeof kDescriptions[0]);

// The topic of a query: the words of the first quoted part, else the whole query,
// without a site restriction.
QString topicOf(const QString& query) {
    QString q = query;
    if (const qsizetype site = q.indexOf("site:"); site >= 0) q.truncate(site);
    const qsizetype open = q.indexOf(u'"');
    const qsizetype close = open >= 0 ? q.indexOf(u'"', open + 1) : -1;
    if (close > open) q = q.mid(open + 1, close - open - 1);
    q = q.simplified().toLower();
    return q.isEmpty() ? QString("garden") : q;
}

QByteArray httpResponse(int status, const char* reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The sign-up answer: a welcome for a user who accepted the rules.
QByteArray registerAnswer(const QByteArray& body) {
    const QUrlQuery form(QString::fromLatin1(body).replace('+', "%20"));
    const QString user = form.queryItemValue("user", QUrl::FullyDecoded).toHtmlEscaped();
    const bool accepted = form.queryItemValue("terms") == "yes";
    return httpResponse(
        200, "OK",
        ("<html><body><p>" +
         (accepted ? "Welcome, <b>" + user + "</b>!" : QString("Sorry, <b>no</b>.")) +
         "</p></body></html>")
            .toUtf8());
}

// The answer to one request: its line "GET /path?query HTTP/1.1" and its body.
QByteArray answer(const QByteArray& requestLine, const QByteArray& body) {
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() < 2) return httpResponse(400, "Bad Request", {});
    const QUrl url = QUrl::fromEncoded("http://site" + parts[1]);
    if (parts[0] == "POST" && url.path() == "/register") return registerAnswer(body);
    if (parts[0] != "GET") return httpResponse(405, "Method Not Allowed", {});
    if (url.path() == "/signup.html") {
        return httpResponse(200, "OK", exampleFile("batch/signup.html"));
    }
    if (url.path() != "/search") return httpResponse(404, "Not Found", "<h1>404 Not Found</h1>");
    const QUrlQuery query(url.query(QUrl::FullyEncoded).replace('+', "%20"));
    const QString q = query.queryItemValue("q", QUrl::FullyDecoded);
    // Result offsets 1, 11, 21, ... begin the pages after the first.
    const int start = query.queryItemValue("start").toInt();
    const int page = start > 0 ? start / kPerPage : 0;
    return httpResponse(200, "OK", SampleSearchSite::resultPage(q, page).toUtf8());
}

}  // namespace

struct SampleSearchSite::Private {
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    std::thread thread;

    void serveOne(int fd) {
        QByteArray request;
        char buffer[4096];
        // Reads the request head (at most 64 KiB, waiting at most a second for each part).
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        const QByteArray line = request.left(request.indexOf("\r\n"));
        QByteArray body = headEnd < 0 ? QByteArray() : request.mid(headEnd + 4);
        // A form's body: as long as its Content-Length says (at most 64 KiB).
        qsizetype length = 0;
        for (const QByteArray& h : request.left(headEnd).split('\n')) {
            if (h.toLower().startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
        }
        length = std::clamp<qsizetype>(length, 0, 65536);
        while (body.size() < length) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            body.append(buffer, n);
        }
        const QByteArray reply = answer(line, body.left(length));
        for (qsizetype sent = 0; sent < reply.size();) {
            const ssize_t n = send(fd, reply.constData() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        ++requests;
    }

    void loop() {
        while (!stop) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            serveOne(fd);
            close(fd);
        }
    }
};

SampleSearchSite::SampleSearchSite() : d(std::make_unique<Private>()) {
    d->listenFd = socket(AF_INET, SOCK_STREAM, 0);
    if (d->listenFd < 0) throw std::runtime_error("sample site: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(d->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(d->listenFd, 16) != 0 ||
        getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(d->listenFd);
        throw std::runtime_error("sample site: cannot listen on 127.0.0.1");
    }
    d->port = ntohs(addr.sin_port);
    d->thread = std::thread([this] { d->loop(); });
}

SampleSearchSite::~SampleSearchSite() {
    d->stop = true;
    d->thread.join();
    close(d->listenFd);
}

int SampleSearchSite::port() const {
    return d->port;
}

QString SampleSearchSite::address() const {
    return QString("127.0.0.1:%1").arg(d->port);
}

int SampleSearchSite::requests() const {
    return d->requests;
}

QString SampleSearchSite::resultPage(const QString& query, int page) {
    const QString t = topicOf(query);
    const QString T = t.left(1).toUpper() + t.mid(1);
    QString html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + query.toHtmlEscaped() +
        " - Sample Search</title></head>\n<body><div class=\"top\">Sample Search</div>\n"
        "<p class=\"summary\">Results for " +
        query.toHtmlEscaped() + QString(" (page %1)</p>\n<ol class=\"results\">\n").arg(page + 1);
    for (int i = 0; i < kPerPage; ++i) {
        const int n = page * kPerPage + i;
        QString text = QString::fromUtf8(kDescriptions[n % kDescriptionCount]);
        text.replace("{t}", t).replace("{T}", T);
        html += QString(
                    "<li class=\"result\"><h3><a href=\"http://www.example.com/%1\">%2 "
                    "guide, part %1</a></h3>\n<p class=\"snippet\">%3</p><cite>"
                    "www.example.com</cite></li>\n")
                    .arg(n + 1)
                    .arg(T.toHtmlEscaped(), text);
    }
    html += "</ol>\n<div class=\"bottom\">Sample Search is a demo site.</div></body></html>\n";
    return html;
}

namespace {

// The address the example engine is written for; the demo points it at its own site.
const char* kEngineAddress = "127.0.0.1:8631";

}  // namespace

int runHarvestDemo(Io& io) {
    const QString engine = "examples/engines/sample-search.engine";
    QByteArray bytes(exampleFile("engines/sample-search.engine"));
    SampleSearchSite site;
    QTemporaryDir work;
    const QString local = work.filePath("sample-search.engine");
    bytes.replace(kEngineAddress, site.address().toLatin1());
    if (!work.isValid() || platform::writeWholeFile(local, bytes) != 0) {
        printError(io, "zelkit demo: cannot write a working copy of the engine");
        return 1;
    }
    io.err << "zelkit demo: sample search site on http://" << site.address().toStdString()
           << "/, engine " << engine.toStdString() << "\n";

    zContentList list;
    list.LoadEngine(local);
    StderrLine line;
    reportParserErrors(list, io, line);
    const HarvestRequest rq{"herb garden", {}, {}, 3};
    io.err << "zelkit demo: "
           << list.ConstructUrlToDownload(rq.topic, {}, {}, 1).toString().toStdString()
           << " is page 2\n";
    const bool failed = harvestPages(list, rq, io, line);
    const QStringList snippets = list.results().lstResults().items();
    io.err << "zelkit demo: " << snippets.size() << " snippets from " << rq.pages << " pages\n";
    for (const QString& s : snippets) printLine(io, s);

    const QString text = list.PickRandomContent(rq.topic);
    printLine(io, "");
    printLine(io, "Composed: " + text);
    return failed || text.isEmpty() ? 1 : 0;
}

static int cmdHarvestDemo(const QStringList& args, Io& io) {
    const Args a(args, {}, {"--help"});
    if (a.has("--help")) {
        io.out << "usage: zelkit harvest-demo\nStarts a sample search site on 127.0.0.1, harvests "
                  "three of its result pages\nwith examples/engines/sample-search.engine and "
                  "composes a text from the snippets.\n";
        return 0;
    }
    a.expectPositional(0, 0);
    return runHarvestDemo(io);
}

// Registered by hand: the command's name has a hyphen.
static const bool zk_cli_registered_harvest_demo = addCommand(
    "harvest-demo", "harvest a bundled sample search site (loopback only)", cmdHarvestDemo);

}  // namespace zelkit::cli
