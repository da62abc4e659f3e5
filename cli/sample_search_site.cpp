/*
 * Generates the pages of a small search site and has them served by an HTTP server that is loaded
 * at run time. The SampleSearchSite constructor fills a set of callbacks and passes them to the
 * start function that startFunction() finds in a shared library. The server calls them for each
 * matching request, and resultPage() builds the result pages from kDescriptions. The callbacks
 * capture nothing, so they share no state with the object although they run outside its thread.
 * Port and request count are read from the server object, which lives as long as the site.
 */
#include "sample_search_site.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>
#include <string>
#include <utility>

#include "cli.h"
#include "sample_site_server.h"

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
// Counted from the array, so that resultPage() wraps correctly when descriptions are added or
// removed.
constexpr int kDescriptionCount = int(sizeof kDescriptions / sizeof kDescriptions[0]);

// The topic of a query: the words of the first quoted part, else the whole query,
// without a site restriction.
QString topicOf(const QString& query) {
    QString q = query;
    // Cut before the quotes are looked for, so that a quoted part after "site:" is not taken as
    // the topic.
    if (const qsizetype site = q.indexOf("site:"); site >= 0) q.truncate(site);
    const qsizetype open = q.indexOf(u'"');
    const qsizetype close = open >= 0 ? q.indexOf(u'"', open + 1) : -1;
    // For "herb garden" in quotes followed by tips, the topic is herb garden. Without a closing
    // quote close is -1 and the whole query stays.
    if (close > open) q = q.mid(open + 1, close - open - 1);
    q = q.simplified().toLower();
    // Reached empty by a blank query, by one that begins with "site:" and by a pair of quotes with
    // nothing between them.
    return q.isEmpty() ? QString("garden") : q;
}

// The form of a POST as it was sent, '+' a space.
QUrlQuery formOf(const std::string& body) {
    // QUrlQuery does not read '+' as a space. The replacement has to come before decoding: a plus
    // the user typed is sent as %2B and must remain a plus.
    return QUrlQuery(QString::fromLatin1(body.data(), qsizetype(body.size())).replace('+', "%20"));
}

// The server's library, opened once: the folder it is installed in, from the program's.
StartSampleSite startFunction() {
    // The initialiser runs once, even with several threads calling. Its outcome is kept, failure
    // included, so later calls report the same error without another attempt.
    static const auto start = []() -> std::pair<StartSampleSite, QString> {
        char self[PATH_MAX];
        // readlink() writes no terminating zero; one byte is held back for the one set below.
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return {nullptr, QStringLiteral("the program's own path is not known")};
        self[n] = 0;
        const QString file = QFileInfo(QFile::decodeName(self)).absolutePath() +
                             QStringLiteral("/" ZK_SAMPLE_SITE_FOLDER "/libzelkit_sample_site.so");
        // RTLD_NOW resolves the library's functions here, so one that cannot be found shows up as
        // an error now and not in the middle of a request. The handle is never closed, because the
        // returned function and the running server are code inside the library.
        void* lib = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        // Fetched straight after the failed call, since dlerror() tells only of the latest error
        // and a further dl call could replace it.
        const char* error = lib ? nullptr : ::dlerror();
        if (!lib) return {nullptr, file + QStringLiteral(": ") + QString::fromLocal8Bit(error)};
        const auto found = reinterpret_cast<StartSampleSite>(::dlsym(lib, kStartSampleSite));
        if (!found) return {nullptr, file + QStringLiteral(" has no ") + kStartSampleSite};
        return {found, {}};
    }();
    // Thrown outside the initialiser on purpose: an exception from within would leave the static
    // unset, and the next call would run it again.
    if (!start.first)
        throw std::runtime_error(("sample site: " + start.second).toLocal8Bit().toStdString());
    return start.first;
}

}  // namespace

struct SampleSearchSite::Private {
    // Owns the server; deleting it stops the listening and joins its thread.
    std::unique_ptr<SampleSiteServer> server;
};

SampleSearchSite::SampleSearchSite() : d(std::make_unique<Private>()) {
    SampleSiteRoutes routes;
    routes.search = [](const QString& q, const QString& start) {
        // Result offsets 1, 11, 21, ... begin the pages after the first.
        const int offset = start.toInt();
        // An offset of 11 gives 11 / 10 = 1, the second page, and 1 gives page 0. A missing start,
        // or one that is no number, becomes 0 in toInt() and shows the first page, as a negative
        // one does.
        return resultPage(q, offset > 0 ? offset / kPerPage : 0).toUtf8();
    };
    routes.signup = [] { return QByteArray(exampleFile("batch/signup.html")); };
    // The sign-up answer: a welcome for a user who accepted the rules.
    routes.welcome = [](const std::string& body) {
        const QUrlQuery form = formOf(body);
        // Decoded first and escaped second: a name sent with %3C holds a "<" only after decoding,
        // and it goes into markup.
        const QString user = form.queryItemValue("user", QUrl::FullyDecoded).toHtmlEscaped();
        // A form without the field gives an empty string, which counts as not accepted.
        const bool accepted = form.queryItemValue("terms") == "yes";
        return ("<html><body><p>" +
                (accepted ? "Welcome, <b>" + user + "</b>!" : QString("Sorry, <b>no</b>.")) +
                "</p></body></html>")
            .toUtf8();
    };
    QString error;
    // The start function hands over ownership of the server, or returns null and sets error.
    // Throwing then means that a constructed site has a server, which port() and requests() rely
    // on without a test.
    d->server.reset(startFunction()(routes, &error));
    if (!d->server) throw std::runtime_error(("sample site: " + error).toLocal8Bit().toStdString());
}

// Defined here, where Private is complete; the unique_ptr in the header could not delete it
// otherwise.
SampleSearchSite::~SampleSearchSite() = default;

int SampleSearchSite::port() const {
    return d->server->port();
}

QString SampleSearchSite::address() const {
    return QString("127.0.0.1:%1").arg(port());
}

int SampleSearchSite::requests() const {
    // The server counts in an atomic, so a caller may read this while requests are being answered.
    return d->server->requests();
}

QString SampleSearchSite::resultPage(const QString& query, int page) {
    const QString t = topicOf(query);
    // Only the first letter changes: "herb garden" becomes "Herb garden".
    const QString T = t.left(1).toUpper() + t.mid(1);
    // The arg() call applies only to the last piece, not to the joined string, so a query
    // containing "%1" is left as it is.
    QString html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + query.toHtmlEscaped() +
        " - Sample Search</title></head>\n<body><div class=\"top\">Sample Search</div>\n"
        "<p class=\"summary\">Results for " +
        query.toHtmlEscaped() + QString(" (page %1)</p>\n<ol class=\"results\">\n").arg(page + 1);
    for (int i = 0; i < kPerPage; ++i) {
        // Numbers the results across pages, from 0. page must not be negative, or the index below
        // would be too.
        const int n = page * kPerPage + i;
        // The descriptions start again after the last one: with 30 of them, the fourth page (page
        // 3) begins at n = 30 and shows the texts of the first, while its links go on with part
        // 31.
        QString text = QString::fromUtf8(kDescriptions[n % kDescriptionCount]);
        text.replace("{t}", t).replace("{T}", T);
        // The number fills both %1 places first. The arg() with two strings then replaces %2 and
        // %3 in a single pass, so a topic that itself contains "%3" is not filled in again.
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
