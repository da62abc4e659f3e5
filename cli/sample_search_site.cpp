/*
 * Runs a small search site over HTTP on a free loopback port. The constructor opens the listening
 * socket and a pipe, then starts a thread in Private::serve(), which polls the listener, the pipe
 * and the open connections. A Connection gathers bytes until its request is whole, has route()
 * make an Answer and sends it, after which serve() closes the connection. The port is set before
 * the thread starts, and the request count is atomic because both sides use it. The destructor
 * writes to the pipe and joins the thread before it closes the descriptors.
 */
#include "sample_search_site.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"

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
    // Cut first, so that quotes after "site:" play no part: "Herb Garden" in quotes followed by
    // tips site:example.com gives the topic herb garden.
    if (const qsizetype site = q.indexOf("site:"); site >= 0) q.truncate(site);
    const qsizetype open = q.indexOf(u'"');
    const qsizetype close = open >= 0 ? q.indexOf(u'"', open + 1) : -1;
    // close is -1 when either quote is missing, so the whole query is kept. An empty pair of
    // quotes leaves no text and ends as "garden".
    if (close > open) q = q.mid(open + 1, close - open - 1);
    q = q.simplified().toLower();
    return q.isEmpty() ? QString("garden") : q;
}

// The site's answer to one request.
struct Answer {
    int status = 200;
    QByteArray body;
};

QString queryValue(const QByteArray& encoded, const char* key) {
    // Values arrive decoded, '+' as a space.
    const QUrlQuery query(QString::fromLatin1(encoded).replace('+', "%20"));
    // The plus signs had to be replaced before decoding: "a+b%2Bc" gives "a b+c", while replacing
    // them now would lose the real plus.
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

Answer route(const QByteArray& method, const QByteArray& target, const QByteArray& body) {
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    const QByteArray query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    // Only GET, and POST to /register, are answered.
    if (method != "GET" && !(method == "POST" && path == "/register")) return {405, {}};
    if (method == "GET" && path == "/search") {
        // Result offsets 1, 11, 21, ... begin the pages after the first.
        const int start = queryValue(query, "start").toInt();
        // A start of 1 gives page 0, 11 gives page 1 and 21 page 2. A missing start, or one that
        // is no number, reads as 0 and gives page 0.
        const int page = start > 0 ? start / kPerPage : 0;
        return {200, SampleSearchSite::resultPage(queryValue(query, "q"), page).toUtf8()};
    }
    if (method == "GET" && path == "/signup.html") return {200, exampleFile("batch/signup.html")};
    // The 405 test above let POST through for /register alone, so the path needs no second look.
    if (method == "POST") {
        // The sign-up answer: a welcome for a user who accepted the rules.
        const QString user = queryValue(body, "user").toHtmlEscaped();
        const bool accepted = queryValue(body, "terms") == "yes";
        return {200, ("<html><body><p>" +
                      (accepted ? "Welcome, <b>" + user + "</b>!" : QString("Sorry, <b>no</b>.")) +
                      "</p></body></html>")
                         .toUtf8()};
    }
    return {404, "<h1>404 Not Found</h1>"};
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        default:
            return "Error";
    }
}

void sendAll(int fd, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take a part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error; otherwise SIGPIPE could end the whole process.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away
        sent += n;
    }
}

void sendAnswer(int fd, const Answer& a) {
    sendAll(fd, QByteArray("HTTP/1.1 ") + QByteArray::number(a.status) + ' ' + reasonOf(a.status) +
                    "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
}

// A request as it arrives on one connection.
struct Connection {
    // Closed by serve(), not by this struct: the vector moves its elements about as it grows and
    // shrinks, and a destructor that closed fd would hit descriptors still in use.
    int fd = -1;
    QByteArray in;
    bool continued = false;  // "100 Continue" sent

    // Reads what arrived; true once the connection is done with (answered or gone).
    bool read(std::atomic<int>& requests) {
        const auto answer = [&](const Answer& a) {
            // The count goes up after the sending, error answers included, so a client can have
            // its answer a moment before requests() shows it.
            sendAnswer(fd, a);
            ++requests;
        };
        char buffer[16384];
        // One recv for each wake-up of poll: the socket blocks, and a second call with nothing to
        // read would hold up the other connections.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) return false;
        if (n <= 0) return true;
        in.append(buffer, n);
        constexpr qsizetype kMostBytes = 1 << 20;
        // Searched in everything received so far, as the blank line may arrive split between two
        // reads.
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (in.size() <= kMostBytes) return false;
            answer({413, {}});
            return true;
        }
        // Splitting at the line feed leaves a CR at the end of each line, which the trimmed()
        // calls take off.
        const QList<QByteArray> lines = in.left(headEnd).split('\n');
        const QList<QByteArray> request = lines.front().trimmed().split(' ');
        if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
            answer({400, {}});
            return true;
        }
        qsizetype length = 0;
        bool expectsContinue = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                // Checked before the length is used: a negative one would make the request look
                // whole too early, and a huge one could overflow bodyStart + length or keep the
                // connection waiting for more than the limit.
                if (!ok || length < 0 || length > kMostBytes) {
                    answer({ok ? 413 : 400, {}});
                    return true;
                }
            }
            if (name == "expect" && value.toLower() == "100-continue") expectsContinue = true;
        }
        const qsizetype bodyStart = headEnd + 4;
        // With headEnd at 100 and a length of 20 the body starts at 104, and 124 bytes make the
        // request whole. Without a Content-Length the length is 0 and the head is enough.
        if (in.size() < bodyStart + length) {
            // A client that asks for this may hold its body back until told to go on. continued
            // outlives the call, so a body that comes in pieces does not cause a second go-ahead.
            if (expectsContinue && !continued) {
                sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
                continued = true;
            }
            return false;
        }
        // Bytes after the body are ignored, since the connection ends with this answer.
        answer(route(request[0], request[1], in.mid(bodyStart, length)));
        return true;
    }
};

}  // namespace

// One thread answers every connection, one request each, as a small site that closes after
// each answer; a connection that sends nothing holds up no other.
struct SampleSearchSite::Private {
    int listener = -1;
    int wake[2] = {-1, -1};  // written to when the site is destroyed
    int port = 0;
    std::atomic<int> requests{0};
    std::thread thread;

    void serve() {
        std::vector<Connection> open;
        std::vector<pollfd> watched;
        for (;;) {
            // The places matter below: 0 is the listener, 1 the pipe, and i + 2 belongs to
            // open[i].
            watched.assign({{listener, POLLIN, 0}, {wake[0], POLLIN, 0}});
            for (const Connection& c : open) watched.push_back({c.fd, POLLIN, 0});
            if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (watched[1].revents != 0) break;
            // Goes backwards, so that an erase shifts just the connections already seen and
            // open[i] still matches watched[i + 2].
            for (size_t i = open.size(); i-- > 0;) {
                // Hang-ups and errors set revents too, so they reach read(), whose recv then
                // reports the connection as gone.
                if (watched[i + 2].revents == 0) continue;
                if (open[i].read(requests)) {
                    ::close(open[i].fd);
                    open.erase(open.begin() + qsizetype(i));
                }
            }
            // New connections are added after the loop above, as they have no entry in watched
            // until the next round.
            if (watched[0].revents & POLLIN) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) open.push_back({fd, {}, false});
            }
        }
        for (const Connection& c : open) ::close(c.fd);
    }
};

SampleSearchSite::SampleSearchSite() : d(std::make_unique<Private>()) {
    // The message is built before the close, which could change errno. Throwing from the
    // constructor means the destructor will not run, so the listener is closed here.
    const auto fail = [this](const char* what) {
        const std::string reason =
            std::string("sample site: cannot ") + what + " on 127.0.0.1: " + std::strerror(errno);
        if (d->listener >= 0) ::close(d->listener);
        throw std::runtime_error(reason);
    };
    d->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d->listener < 0) fail("open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // sin_port is still 0, which lets the system pick a free port; getsockname then tells which
    // one.
    if (::bind(d->listener, reinterpret_cast<sockaddr*>(&address), size) != 0) fail("bind");
    if (::listen(d->listener, 64) != 0) fail("listen");
    if (::getsockname(d->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        fail("read the port");
    d->port = ntohs(address.sin_port);
    // Must exist before the thread starts, as serve() polls its reading end from the first round.
    if (::pipe2(d->wake, O_CLOEXEC) != 0) fail("make a pipe");
    // Listening already, so nothing sent before the thread runs is lost.
    d->thread = std::thread([this] { d->serve(); });
}

SampleSearchSite::~SampleSearchSite() {
    const char stop = 1;
    // Tried again after a signal: poll waits without a time limit, so without this byte the join
    // below might not return.
    while (::write(d->wake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    // The thread uses the descriptors until it ends, so they are closed after the join.
    d->thread.join();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    ::close(d->listener);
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
        // page counts from 0. Page 3 has n from 30 to 39, which wraps round to the texts 0 to 9,
        // while the links run on from 31 to 40.
        const int n = page * kPerPage + i;
        QString text = QString::fromUtf8(kDescriptions[n % kDescriptionCount]);
        text.replace("{t}", t).replace("{T}", T);
        // The number fills both %1 places first. The title and the text then go in with one call,
        // so that a "%3" in the topic is not taken for a place to fill.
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

}  // namespace zelkit::cli
