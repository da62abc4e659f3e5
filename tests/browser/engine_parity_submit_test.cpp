// Submissions, clicks, navigations and page reading that must give the same requests on the
// wire and the same answers on every engine: one table of cases, each run on both engines with
// one expected result.
#include <QRegularExpression>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <zelkit/engines/browser.h>
#include "batch_env.h"
#include "support/loopback_server.h"
#include "support/request_log.h"
#include "support/wait.h"

namespace {

// The path is kept apart from the line so that requests can be counted per page whatever their
// query, body or agent.
struct Seen {
    std::string path, line;  // line: "METHOD /path[?query] [body] ua=default|msie8"
};

// The pages of the cases, and every request that reaches them (the icon a browser asks for
// on its own aside).
class ParitySite {
  public:
    ParitySite() {
        page("/two-submits.html",
             "<form method=\"post\" action=\"/post\"><input name=\"a\">"
             "<input type=\"submit\" name=\"s1\" value=\"One\">"
             "<input type=\"submit\" name=\"s2\" value=\"Two\"></form>");
        page("/one-submit.html",
             "<form method=\"post\" action=\"/post\"><input name=\"a\">"
             "<input type=\"submit\" name=\"s\" value=\"Go\"></form>");
        // Both links have the same address, so a click by address matches two elements.
        page("/twice.html", "<a href=\"/held\">first</a> <a href=\"/held\">again</a>");
        page("/dest", "<p>dest</p>");
        // Answers its first request only once a second one came (within a limit), so that
        // page cannot replace the one clicked on before its next link is clicked.
        page("/held", "<p>held</p>", true);
        page("/post", "<p>posted</p>");
        page("/script.html",
             "<script>document.write('<a href=\"/made\">made</a>')</script>"
             "<noscript><form action=\"/post\"><input name=\"n\"></form></noscript>"
             "<a href=\"/plain\">plain</a>");
        // Unlabelled bytes: UTF-8, and Windows-1252 that is not UTF-8.
        raw("/utf8", "<html><body><p>\xc3\xa9t\xc3\xa9</p></body></html>");
        // The byte E9 would open a three-byte sequence in UTF-8, but a < follows, so the page
        // cannot be read as UTF-8 and the fallback applies. Neither page names a charset in its
        // markup or content type.
        raw("/cp1252", "<html><body><p>caf\xe9</p></body></html>");
    }

    QString url(const QString& path) const { return server_.url(path); }
    QStringList lines() {
        QStringList out;
        for (const Seen& s : log_.all())
            if (s.path != "/favicon.ico") out << QString::fromStdString(s.line);
        return out;
    }
    int count(const std::string& path) { return int(log_.of(path).size()); }
    // The hold count has to go back to zero with the log; otherwise a later case would find /held
    // already released and its first request would not wait. Server threads change the count too,
    // hence the lock.
    void clear() {
        log_.clear();
        std::lock_guard<std::mutex> lock(heldMutex_);
        held_ = 0;
    }

  private:
    void page(const std::string& path, const std::string& body, bool holdFirst = false) {
        raw(path, "<html><head><title>t</title></head><body>" + body + "</body></html>", holdFirst);
    }
    void raw(const std::string& path, const std::string& html, bool holdFirst = false) {
        const auto handler = [this, html, holdFirst](const httplib::Request& req,
                                                     httplib::Response& res) {
            std::string line = req.method + " " + req.path;
            // The query is added for GET only, because httplib also puts the fields of a posted
            // form into params, and they would then appear both here and in the body.
            if (!req.params.empty() && req.method == "GET") {
                line += "?";
                for (const auto& [k, v] : req.params) line += k + "=" + v + "&";
                // Drops the & left after the last pair.
                line.pop_back();
            }
            if (!req.body.empty()) line += " " + req.body;
            const bool msie =
                req.get_header_value("User-Agent").find("MSIE 8.0") != std::string::npos;
            line += msie ? " ua=msie8" : " ua=default";
            // Logged before any waiting, so a request that is being held already counts.
            log_.add({req.path, line});
            if (holdFirst) {
                // The first request raises the count to 1 and waits, which frees the mutex for the
                // second; that one raises it to 2 and wakes the first. If no second request comes,
                // the wait ends after 10 seconds and the page is sent anyway, so a failing case
                // does not hang.
                std::unique_lock<std::mutex> lock(heldMutex_);
                ++held_;
                heldChanged_.notify_all();
                heldChanged_.wait_for(lock, std::chrono::seconds(10),
                                      [this] { return held_ >= 2; });
            }
            res.set_content(html, "text/html");
        };
        // Registered for both methods, because /post is a page that forms submit to.
        server_.server.Get(path, handler);
        server_.server.Post(path, handler);
    }

    zktest::RequestLog<Seen> log_;
    std::mutex heldMutex_;
    std::condition_variable heldChanged_;
    int held_ = 0;
    zktest::LoopbackServer server_;  // last: stops before the log goes
};

// One batch control and one site serve all cases of an engine. The cases are lambdas outside the
// class, so they reach the control through the public part.
class SubmitParity : public zktest::BatchEnv {
  protected:
    void SetUp() override {
        zktest::BatchEnv::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        // Gives the field a the value xx, which is why the expected submissions begin with a=xx.
        writeList("values.txt", {"a,xx"});
    }

  public:  // for the cases
    using zktest::BatchEnv::run;
    using zktest::BatchEnv::zb_;
    QString at(const QString& path) { return pages_.url(path); }
    zelkit::platform::Browser& browser() { return zb_->WebBrowser1(); }
    // Navigates the control and waits for its page.
    bool open(const QString& path) {
        zb_->Navigate2(at(path));
        return zktest::waitUntil([this] { return zb_->Ready(); });
    }
    QString paragraph() {
        const QString html = browser().Document()->innerHTML();
        const auto m = QRegularExpression("<p>(.*?)</p>").match(html);
        // Without a paragraph the whole HTML is returned, so the failed comparison shows what page
        // was there instead.
        return m.hasMatch() ? m.captured(1) : "no paragraph in " + html;
    }
    QStringList linksAndForms() {
        auto doc = browser().Document();
        QStringList out;
        // Cuts the site's address off each link, which leaves paths such as /plain that are the
        // same in every run.
        for (int i = 0; i < doc->linksLength(); ++i) out << doc->href(doc->link(i)).remove(at(""));
        out << QStringLiteral("forms %1").arg(doc->formsLength());
        return out;
    }

    ParitySite pages_;
};

// A case returns its observations as text instead of asserting, so they can be compared in one
// list with the requests. A step that fails returns words such as "no page", which then show up in
// the difference.
struct ParityCase {
    const char* name;
    // Drives the browser; returns what it observed beside the requests.
    std::function<QStringList(SubmitParity&)> run;
    QStringList expected;  // the observations, then every request the site saw
};

// The cases run in this order on the same browser, so one that changes a setting must put it back
// before it returns.
const std::vector<ParityCase> kCases = {
    {.name = "autodetect submits once, with the first submit control",
     .run =
         [](SubmitParity& f) {
             // The expected body holds s1=One but not s2, as a form sends just the button that
             // submitted it. A second submission would add another POST line.
             f.run({f.at("/two-submits.html") + ";values.txt;0;autodetect"});
             return QStringList{};
         },
     .expected = {"GET /two-submits.html ua=default", "POST /post a=xx&s1=One ua=default"}},
    {.name = "the header block's agent is for its navigation only, not the submission",
     .run =
         [](SubmitParity& f) {
             // The agent line changes the GET to msie8, while the POST that the batch then submits
             // must be back at the default.
             f.run({"useragent8", f.at("/one-submit.html") + ";values.txt;0;autodetect"});
             return QStringList{};
         },
     .expected = {"GET /one-submit.html ua=msie8", "POST /post a=xx&s=Go ua=default"}},
    {.name = "clicking a link address found twice sends both requests",
     .run =
         [](SubmitParity& f) {
             if (!f.open("/twice.html")) return QStringList{"no page"};
             // The flag is still true from opening the page, so without this the wait below could
             // take the old page for the new one.
             f.zb_->setReady(false);
             f.zb_->ClickLink(f.at("/held"));
             // Needs both requests at the site and a finished page; either alone could hold before
             // the second click has taken effect.
             const bool done =
                 zktest::waitUntil([&] { return f.zb_->Ready() && f.pages_.count("/held") == 2; });
             return QStringList{done ? f.browser().LocationURL().remove(f.at(""))
                                     : "no second request"};
         },
     .expected = {"/held", "GET /twice.html ua=default", "GET /held ua=default",
                  "GET /held ua=default"}},
    {.name = "unlabelled pages: UTF-8 when the bytes are UTF-8, else Windows-1252",
     .run =
         [](SubmitParity& f) {
             QStringList seen;
             for (const char* path : {"/utf8", "/cp1252"})
                 seen << (f.open(path) ? f.paragraph() : "no page");
             return seen;
         },
     .expected = {QString::fromUtf8("été"), QString::fromUtf8("café"), "GET /utf8 ua=default",
                  "GET /cp1252 ua=default"}},
    {.name = "a navigation issued while the last one completes completes too",
     .run =
         [](SubmitParity& f) {
             QStringList seen;
             // The host clears the page and goes on at once, at every point of the blank
             // page's own completion.
             for (int turns : {0, 1, 2, 4, 8}) {
                 // The blank page does not come from the site, so it leaves no request line. The
                 // expected list therefore has five GET /dest lines, one for each number of event
                 // turns.
                 f.browser().Navigate2("about:blank");
                 zktest::runQueuedEvents(turns);
                 // A navigation swallowed by the blank page's completion would not become ready,
                 // and is noted as "lost".
                 seen << (f.open("/dest") ? f.paragraph() : "lost");
             }
             return seen;
         },
     .expected = {"dest", "dest", "dest", "dest", "dest", "GET /dest ua=default",
                  "GET /dest ua=default", "GET /dest ua=default", "GET /dest ua=default",
                  "GET /dest ua=default"}},
    {.name = "with JavaScript off, no script builds the page and <noscript> is markup",
     .run =
         [](SubmitParity& f) {
             f.browser().setJavaScriptEnabled(false);
             const bool opened = f.open("/script.html");
             // Turned on again even when the page did not open, because later cases and engines'
             // settings would otherwise depend on this one.
             f.browser().setJavaScriptEnabled(true);
             return opened ? f.linksAndForms() : QStringList{"no page"};
         },
     .expected = {"/plain", "forms 1", "GET /script.html ua=default"}},
};

TEST_P(SubmitParity, EveryCaseGivesTheSameRequestsAndAnswers) {
    // Clearing the site first limits the request lines to the current case. A mismatch does not
    // end the loop, so the remaining cases still run, and the trace names the one that failed.
    for (const ParityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        pages_.clear();
        QStringList seen = c.run(*this);
        seen += pages_.lines();
        EXPECT_EQ(seen, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SubmitParity, ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
