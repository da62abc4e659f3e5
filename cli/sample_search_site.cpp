#include "sample_search_site.h"

#include <httplib.h>

#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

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
constexpr size_t kMostBytes = size_t(1) << 20;  // the longest request body the site reads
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

void answer(httplib::Response& response, int status, const QByteArray& body) {
    response.status = status;
    response.set_content(body.toStdString(), "text/html; charset=utf-8");
}

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The form of a POST as it was sent, '+' a space.
QUrlQuery formOf(const std::string& body) {
    return QUrlQuery(QString::fromLatin1(body.data(), qsizetype(body.size())).replace('+', "%20"));
}

}  // namespace

struct SampleSearchSite::Private {
    httplib::Server server;
    int port = 0;
    std::atomic<int> requests{0};
    std::thread thread;
};

SampleSearchSite::SampleSearchSite() : d(std::make_unique<Private>()) {
    httplib::Server& s = d->server;
    // One request a connection, as a small site that closes after each answer; no request of
    // the demo comes near a megabyte.
    s.set_keep_alive_max_count(1);
    s.set_payload_max_length(kMostBytes);
    // A body announced too large is refused before the client sends it, where it asks first.
    s.set_expect_100_continue_handler([](const httplib::Request& rq, httplib::Response& response) {
        const std::string length = rq.get_header_value("Content-Length");
        if (isNumber(length) && (length.size() > 7 || std::stoul(length) > kMostBytes)) {
            response.status = 413;
            return 413;
        }
        return 100;
    });
    // Only GET, and POST to /register, are answered; a length that is no number is refused
    // (cpp-httplib would read it as 0).
    s.set_pre_routing_handler([](const httplib::Request& rq, httplib::Response& response) {
        if (rq.has_header("Content-Length")) {
            if (!isNumber(rq.get_header_value("Content-Length"))) {
                answer(response, 400, {});
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (rq.method == "GET" || (rq.method == "POST" && rq.path == "/register"))
            return httplib::Server::HandlerResponse::Unhandled;
        answer(response, 405, {});
        return httplib::Server::HandlerResponse::Handled;
    });
    s.Get("/search", [](const httplib::Request& rq, httplib::Response& response) {
        // The query's values arrive decoded, '+' as a space.
        const QString q = QString::fromStdString(rq.get_param_value("q"));
        // Result offsets 1, 11, 21, ... begin the pages after the first.
        const int start = QString::fromStdString(rq.get_param_value("start")).toInt();
        const int page = start > 0 ? start / kPerPage : 0;
        answer(response, 200, resultPage(q, page).toUtf8());
    });
    s.Get("/signup.html", [](const httplib::Request&, httplib::Response& response) {
        answer(response, 200, exampleFile("batch/signup.html"));
    });
    // The sign-up answer: a welcome for a user who accepted the rules.
    s.Post("/register", [](const httplib::Request& rq, httplib::Response& response) {
        const QUrlQuery form = formOf(rq.body);
        const QString user = form.queryItemValue("user", QUrl::FullyDecoded).toHtmlEscaped();
        const bool accepted = form.queryItemValue("terms") == "yes";
        answer(response, 200,
               ("<html><body><p>" +
                (accepted ? "Welcome, <b>" + user + "</b>!" : QString("Sorry, <b>no</b>.")) +
                "</p></body></html>")
                   .toUtf8());
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 404) answer(response, 404, "<h1>404 Not Found</h1>");
    });
    s.set_logger([this](const httplib::Request&, const httplib::Response&) { ++d->requests; });

    d->port = s.bind_to_any_port("127.0.0.1");
    if (d->port <= 0) throw std::runtime_error("sample site: cannot listen on 127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Binding already listens, so nothing sent meanwhile is lost; stop() reaches the loop only
    // once it runs.
    while (!s.is_running()) std::this_thread::yield();
}

SampleSearchSite::~SampleSearchSite() {
    d->server.stop();
    d->thread.join();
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

}  // namespace zelkit::cli
