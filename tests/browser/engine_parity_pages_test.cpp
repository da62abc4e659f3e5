// Pages on which the two engines must give the same answers: what each one requests from the
// site, where it ends up, and the document it builds there. One table, run on every engine,
// with one expected result per row.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>

#include <zelkit/engines/browser.h>
#include "batch_env.h"
#include "support/clock_scope.h"
#include "support/engines.h"
#include "support/gate.h"
#include "support/loopback_server.h"
#include "support/request_log.h"
#include "support/wait.h"

using zelkit::platform::Browser;
using zelkit::platform::BrowserObject;

namespace {

// Set up during static initialisation, because the call has to happen before main starts running
// tests. Googletest owns the environment and deletes it; the pointer only gives the call something
// to initialise.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

struct Request {
    // The path is the decoded one, while line holds the target as it was sent, so encoding
    // differences between engines show up only in line.
    std::string path, line;
};

// The id and the title let a row tell by innerHTML that the browser really built this document and
// not the page that led to it.
const char* const kTarget =
    "<html><head><title>T</title></head><body><p id=\"t\">Target reached</p></body></html>";

// With scripting the content of noscript is plain text, so only form b exists; without it form a
// is parsed as well. The "&amp;" checks that the raw text is not escaped a second time when it is
// written back.
const char* const kNoscript =
    "<html><head></head><body><noscript><form action=\"/submit\"><input name=\"a\">"
    "</form><p>Turn on &amp; scripts</p></noscript><form action=\"/submit\"><input name=\"b\">"
    "</form></body></html>";

// The pages of the table, each at its own address, and a record of every request.
class ParitySite {
  public:
    // All routes are set here, before a test can navigate. The pre-routing hook sees each request
    // first and hands it on, so the log does not depend on which route answers, or whether one
    // does.
    ParitySite() {
        auto& s = loopback_.server;
        // Recorded as they arrive, also a request that is never answered.
        s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            // A browser may ask for the icon on its own account, which would upset the exact
            // request lists of the rows.
            if (req.path == "/favicon.ico") return httplib::Server::HandlerResponse::Unhandled;
            // The target keeps the query and the percent-encoding as the engine sent them, which
            // is what the rows on odd addresses compare.
            std::string line = req.method + " " + req.target;
            // The body headers are noted only when present, so a GET that wrongly kept them after
            // a redirected POST gets a longer line and fails its row.
            if (req.has_header("Content-Type"))
                line += " type=" + req.get_header_value("Content-Type");
            if (req.has_header("Content-Length"))
                line += " length=" + req.get_header_value("Content-Length");
            if (req.has_header("Referer")) {
                std::string referer = req.get_header_value("Referer");
                const std::string origin = loopback_.url().toStdString();
                // The prefix test leaves a foreign referer as it is. For the site's own, the
                // address is swapped for a fixed word, so "GET /target referer=ORIGIN/refresh-now"
                // holds whatever address the server has.
                if (referer.rfind(origin, 0) == 0) referer.replace(0, origin.size(), "ORIGIN");
                line += " referer=" + referer;
            }
            // Added before the response is made, so by the time a page has completed its own
            // request is in the log.
            log_.add({req.path, line});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        page("/target", kTarget);
        page("/refresh-now",
             "<html><head><meta http-equiv=\"refresh\" content=\"0; url=/target\"></head>"
             "<body>moving</body></html>");
        page("/refresh-later",
             "<html><head><meta http-equiv=Refresh content=\"2, URL='/target'\"></head>"
             "<body>moving soon</body></html>");
        page("/noscript", kNoscript);
        // The same refresh as /refresh-now, but given by the HTTP header, with no meta element in
        // the page.
        s.Get("/refresh-header", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Refresh", "0; url=/target");
            res.set_content("<html><body>moving</body></html>", "text/html");
        });
        // A refresh without an address reloads the page itself, so this one never comes to rest by
        // its own doing.
        page("/refresh-self",
             "<html><head><meta http-equiv=\"refresh\" content=\"0\"></head><body></body></html>");
        // Both forms send eight bytes, "a=1&s=Go" and "b=2&s=Go", hence length=8 in the rows. They
        // differ in the status they ask for: after 303 the browser goes on with GET, after 307 it
        // repeats the POST with its body.
        page("/post-form",
             "<html><body><form method=\"post\" action=\"/moved?code=303\"><input name=\"a\" "
             "value=\"1\"><input type=\"submit\" name=\"s\" value=\"Go\"></form>"
             "<form method=\"post\" action=\"/moved?code=307\"><input name=\"b\" value=\"2\">"
             "<input type=\"submit\" name=\"s\" value=\"Go\"></form></body></html>");
        // The link text counts from 1, but the expected lists are indexed from 0: the link shown
        // as 6 is index 5 in chromiumLinks. Append new links at the end, or those indices shift.
        page("/links",
             "<html><head><meta charset=\"utf-8\"></head><body>"
             "<a href=\"https://crates.io\">1</a>"
             "<a href=\"/q?name='o brien'&amp;x=\\&quot;y\\&quot;\">2</a>"
             "<a href=\"HTTP://Example.COM:80/a/./b/../c\">3</a>"
             "<a href=\"https://B&#xFC;cher.example/&#xE4; &#xF6;?&#xE4;#&#xE4;\">4</a>"
             "<a href=\"//other.test:8080\">5</a>"
             "<a href=\"../up/{x}|`y`?a=<b>\">6</a>"
             "<a href=\"?only=query\">7</a>"
             "<a href=\"#frag ment\">8</a>"
             "<a href=\"mailto:Someone@Example.com?subject=hi there\">9</a>"
             "<a href=\"http://0x7f.1/\">10</a>"
             "<a href=\"https://example.com:443/x\\y\">11</a>"
             "<a href=\" \t/trim\n/me \">12</a>"
             "<a href=\"/p/^[]{|}%41%zz?{|}^`[]%zz\">13</a>"
             "<a href=\"foo://h/p q?x y'#z w\">14</a>"
             "<a href=\"javascript:void(0)\">15</a>"
             "<a href=\"http://[::FFFF:1.2.3.4]:80/\">16</a>"
             "<a href=\"http://h.test:99999/\">17</a>"
             "</body></html>");
        // The query is encoded in the page's code page, not UTF-8: byte E9 stays %E9 and U+20AC
        // becomes %80. U+2603 has no place in windows-1252, so it turns into the reference
        // "&#9731;", written %26%239731%3B. The links resolve against the base, so ".." gives
        // /base/ and the empty one /base/sub/.
        page("/dir/based",
             "<html><head><meta charset=\"windows-1252\"><base href=\"/base/sub/\"></head><body>"
             "<a href=\"x\">1</a><a href=\"../y?q=\xE9&#x20AC;&#x2603;\">2</a>"
             "<a href=\"//h.test/z\">3</a><a href=\"\">4</a><a href=\"..\">5</a></body></html>");
        // Controls in UTF-8 (C0, DEL, C1) stay in attribute values and text.
        page("/controls",
             "<html><head><meta charset=\"utf-8\"></head><body><p title=\"a\x01\xC2\x91"
             "b\">"
             "x\xC2\x85y\x02z\x7F</p><a href=\"/a\x7F\x01"
             "b\xC2\x91\">l</a></body></html>");
        // Submitting with GET replaces the action's own query, so old=1 disappears. The fragment
        // stays in the browser's address but is not sent to the site.
        page("/form-get",
             "<html><body><form action=\"/search path/?old=1#frag\"><input name=\"q\" "
             "value=\"it's\"><input type=\"submit\" name=\"s\" value=\"Go\"></form></body></html>");
        // The Location value goes out with its raw space and quotes, so the encoding in the next
        // request is the engine's own work.
        page("/odd-redirect", "", "/to here/?q='a'");
        // Written with a plain space because routes are matched against the decoded path; the log
        // still shows %20.
        page("/to here/", kTarget);
        s.Post("/moved", [](const httplib::Request& req, httplib::Response& res) {
            // The status comes from the query of the form's action, so one route serves both kinds
            // of redirect.
            res.status = std::stoi(req.get_param_value("code"));
            res.set_header("Location", "/landing");
        });
        // Shared by GET and POST, since the method that arrives here is what the two redirect rows
        // tell apart.
        auto landing = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kTarget, "text/html");
        };
        s.Get("/landing", landing);
        s.Post("/landing", landing);
        // The markup characters must come back escaped in the viewer's document, which shows that
        // the text was not parsed as HTML.
        s.Get("/plain.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a < b & \"c\"\nline two\n", "text/plain");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer until the gate opens. The 60 seconds are only an upper bound,
            // should nobody open it.
            stall_.wait(std::chrono::seconds(60));
            res.set_content(kTarget, "text/html");
        });
    }
    // Runs before the members are destroyed, so a handler still waiting in /stall ends at once and
    // does not hold on for the rest of its 60 seconds.
    ~ParitySite() { stall_.open(); }

    QString url(const QString& path) const { return loopback_.url(path); }
    QString origin() const { return loopback_.url(); }
    // Returns the requests recorded up to now, in a vector of the caller's own; a waiting test has
    // to ask again to see later ones.
    std::vector<Request> requests() { return log_.all(); }
    void clear() { log_.clear(); }
    void release() { stall_.open(); }

  private:
    void page(const std::string& path, std::string html, std::string location = {}) {
        // The handler captures both strings by value, as it runs long after the arguments of this
        // call are gone.
        loopback_.server.Get(path,
                             [html, location](const httplib::Request&, httplib::Response& res) {
                                 // With a location the route is a bare 302 and html is ignored.
                                 if (!location.empty()) {
                                     res.status = 302;
                                     res.set_header("Location", location);
                                     return;
                                 }
                                 res.set_content(html, "text/html");
                             });
    }

    // The order of these three matters: members are destroyed in reverse, so the server goes
    // first, while the gate and the log that its handlers use still exist.
    zktest::Gate stall_;
    zktest::RequestLog<Request> log_;
    zktest::LoopbackServer loopback_;
};

// What a row does after the page completed.
enum class Then {
    // The row still waits until the browser stands at its location, which lets it cover pages that
    // move on by themselves.
    Nothing,
    ClickFirstSubmit,   // of the first form
    ClickSecondSubmit,  // of the second form
    WaitTwoSeconds,     // on the library's clock
    ReadWhileLoading,   // the page never comes: the document as it stands meanwhile
};

// Rows name their fields, and designated initialisers must follow the order of declaration. A new
// field with a default leaves the existing rows as they are.
struct PageCase {
    const char* name;
    const char* path;
    Then then = Then::Nothing;
    // Applied before the first navigation, so the page is already parsed under this setting.
    bool javaScript = true;
    // Where the browser stands at the end ("" for nowhere yet).
    const char* location;
    // The top-level completions raised on the way there.
    int completions = 1;
    // Every request that reached the site ("METHOD target [type=] [length=] [referer=]").
    QStringList requests;
    // The form fields of the document, a form per entry ("a,b").
    QStringList forms = {};
    // The links' addresses, ORIGIN standing for the site's.
    QStringList links = {};
    // Where Chromium departs from the URL standard on a link: its address instead, by index.
    std::map<int, QString> chromiumLinks = {};
    // The document's innerHTML, when the row checks it.
    const char* html = nullptr;
};

// A row states the whole outcome: a field left out is compared as its default, so no forms or
// links means the final document must have none, and only a missing html skips its check. An
// immediate refresh counts one completion, the target's; a delayed one counts two. The
// control-character strings are split before "b", since "\x91b" would be read as one longer hex
// escape.
std::vector<PageCase> pageCases() {
    return {
        {.name = "MetaRefreshAtOnce",
         .path = "/refresh-now",
         .location = "/target",
         .requests = {"GET /refresh-now", "GET /target referer=ORIGIN/refresh-now"},
         .html = "<head><title>T</title></head><body><p id=\"t\">Target reached</p></body>"},
        {.name = "RefreshHeaderAtOnce",
         .path = "/refresh-header",
         .location = "/target",
         .requests = {"GET /refresh-header", "GET /target referer=ORIGIN/refresh-header"}},
        {.name = "MetaRefreshAfterItsDelay",
         .path = "/refresh-later",
         .then = Then::WaitTwoSeconds,
         .location = "/target",
         .completions = 2,
         .requests = {"GET /refresh-later", "GET /target referer=ORIGIN/refresh-later"}},
        {.name = "NoscriptFormIsTextWithScripting",
         .path = "/noscript",
         .location = "/noscript",
         .requests = {"GET /noscript"},
         .forms = {"b"},
         .html = "<head></head><body><noscript><form action=\"/submit\"><input name=\"a\">"
                 "</form><p>Turn on &amp; scripts</p></noscript><form action=\"/submit\">"
                 "<input name=\"b\"></form></body>"},
        {.name = "NoscriptFormIsAFormWithoutScripting",
         .path = "/noscript",
         .javaScript = false,
         .location = "/noscript",
         .requests = {"GET /noscript"},
         .forms = {"a", "b"},
         .html = "<head></head><body><noscript><form action=\"/submit\"><input name=\"a\">"
                 "</form><p>Turn on &amp; scripts</p></noscript><form action=\"/submit\">"
                 "<input name=\"b\"></form></body>"},
        {.name = "PostTurnedIntoGetLosesItsBodyHeaders",
         .path = "/post-form",
         .then = Then::ClickFirstSubmit,
         .location = "/landing",
         .completions = 2,
         .requests = {"GET /post-form",
                      "POST /moved?code=303 type=application/x-www-form-urlencoded length=8 "
                      "referer=ORIGIN/post-form",
                      "GET /landing referer=ORIGIN/post-form"}},
        {.name = "PostRedirectedAsPostKeepsThem",
         .path = "/post-form",
         .then = Then::ClickSecondSubmit,
         .location = "/landing",
         .completions = 2,
         .requests = {"GET /post-form",
                      "POST /moved?code=307 type=application/x-www-form-urlencoded length=8 "
                      "referer=ORIGIN/post-form",
                      "POST /landing type=application/x-www-form-urlencoded length=8 "
                      "referer=ORIGIN/post-form"}},
        {.name = "PlainTextInTheTextViewer",
         .path = "/plain.txt",
         .location = "/plain.txt",
         .requests = {"GET /plain.txt"},
         .html = "<head><meta name=\"color-scheme\" content=\"light dark\"></head><body><pre "
                 "style=\"word-wrap: break-word; white-space: pre-wrap;\">a &lt; b &amp; "
                 "\"c\"\nline two\n</pre></body>"},
        {.name = "EmptyDocumentWhileTheFirstPageLoads",
         .path = "/stall",
         .then = Then::ReadWhileLoading,
         .location = "",
         .completions = 0,
         .requests = {"GET /stall"},
         .html = "<head></head><body></body>"},
        {.name = "LinkAddressesAsBrowsersWriteThem",
         .path = "/links",
         .location = "/links",
         .requests = {"GET /links"},
         .links = {"https://crates.io/", "ORIGIN/q?name=%27o%20brien%27&x=\\%22y\\%22",
                   "http://example.com/a/c",
                   "https://xn--bcher-kva.example/%C3%A4%20%C3%B6?%C3%A4#%C3%A4",
                   "http://other.test:8080/", "ORIGIN/up/%7Bx%7D|%60y%60?a=%3Cb%3E",
                   "ORIGIN/links?only=query", "ORIGIN/links#frag%20ment",
                   "mailto:Someone@Example.com?subject=hi%20there", "http://127.0.0.1/",
                   "https://example.com/x/y", "ORIGIN/trim/me",
                   "ORIGIN/p/%5E[]%7B|%7D%41%zz?{|}^`[]%zz", "foo://h/p%20q?x%20y'#z%20w",
                   "javascript:void(0)", "http://[::ffff:102:304]/", "http://h.test:99999/"},
         // Chromium encodes "|" in a path and decodes an encoded letter there, keeps the rest
         // of a non-special address as written and encodes "'" in its query.
         .chromiumLinks = {{5, "ORIGIN/up/%7Bx%7D%7C%60y%60?a=%3Cb%3E"},
                           {12, "ORIGIN/p/%5E[]%7B%7C%7DA%zz?{|}^`[]%zz"},
                           {13, "foo://h/p q?x%20y%27#z%20w"}}},
        {.name = "LinksUnderABaseInTheirPageCodePage",
         .path = "/dir/based",
         .location = "/dir/based",
         .requests = {"GET /dir/based"},
         .links = {"ORIGIN/base/sub/x", "ORIGIN/base/y?q=%E9%80%26%239731%3B", "http://h.test/z",
                   "ORIGIN/base/sub/", "ORIGIN/base/"}},
        {.name = "ControlCharactersAsBrowsersKeepThem",
         .path = "/controls",
         .location = "/controls",
         .requests = {"GET /controls"},
         .links = {"ORIGIN/a%7F%01b%C2%91"},
         .html = "<head><meta charset=\"utf-8\"></head><body><p title=\"a\x01\xC2\x91"
                 "b\">"
                 "x\xC2\x85y\x02z\x7F</p><a href=\"/a\x7F\x01"
                 "b\xC2\x91\">l</a></body>"},
        {.name = "FormActionAsBrowsersWriteIt",
         .path = "/form-get",
         .then = Then::ClickFirstSubmit,
         // Where the browser stands is written as QUrl writes it (webengine reports it so).
         .location = "/search path/?q=it%27s&s=Go#frag",
         .completions = 2,
         .requests = {"GET /form-get",
                      "GET /search%20path/?q=it%27s&s=Go referer=ORIGIN/form-get"}},
        {.name = "RedirectTargetAsBrowsersWriteIt",
         .path = "/odd-redirect",
         .location = "/to here/?q=%27a%27",
         .requests = {"GET /odd-redirect", "GET /to%20here/?q=%27a%27"}},
    };
}

// Googletest finds this by argument-dependent lookup and prints the row's name in failures, in
// place of a dump of its bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineParityPages : public ::testing::TestWithParam<std::tuple<std::string, PageCase>> {};

// Loads the row's page, does its action, waits for the final address, then reads everything from
// the document and compares it. Most comparisons are EXPECTs, so one run shows all the ways in
// which an engine differs.
TEST_P(EngineParityPages, GiveTheSameAnswers) {
    const auto& [engine, c] = GetParam();
    ZK_REQUIRE_ENGINE(engine);
    // Stands before the site and the browser, so that it is in force when the browser is created
    // and is removed only after the browser is gone.
    zktest::ManualClockScope clock;
    ParitySite site;
    auto browser = zelkit::platform::createBrowser(QString::fromStdString(engine));
    browser->setJavaScriptEnabled(c.javaScript);
    int completions = 0;
    // Frames raise this event too; only the browser's own object counts as the top level.
    browser->DocumentComplete.connect([&](BrowserObject o, const QString&) {
        if (o == browser->Object()) ++completions;
    });
    // Takes its string by value because replace changes it in place.
    auto origin = [&](QString s) { return s.replace(site.origin(), "ORIGIN"); };
    // Tests for at least n, as further completions may come in between two looks at the counter.
    auto completed = [&](int n) { return zktest::waitUntil([&] { return completions >= n; }); };
    browser->Navigate2(site.url(c.path));
    if (c.then == Then::ReadWhileLoading) {
        // This page raises no completion to wait for, so the request reaching the site is the sign
        // that loading has begun.
        ASSERT_TRUE(zktest::waitUntil([&] { return !site.requests().empty(); }));
    } else {
        ASSERT_TRUE(completed(1));
    }
    const QString target = site.url(c.location);
    // Both halves are needed: the address alone may already be the new one while its document is
    // still loading.
    auto arrived = [&] { return browser->LocationURL() == target && !browser->Busy(); };
    switch (c.then) {
        case Then::Nothing:
            break;
        case Then::ClickFirstSubmit:
        case Then::ClickSecondSubmit: {
            auto d = browser->Document();
            const int form = c.then == Then::ClickFirstSubmit ? 0 : 1;
            // The submit button is the last field of each form clicked here. In /post-form a form
            // has two fields, so the click goes to index 1.
            d->click(d->formElement(form, d->formLength(form) - 1));
            break;
        }
        case Then::WaitTwoSeconds:
            // The page has completed but the clock has not moved, so a refresh that ignored its
            // delay is caught here.
            EXPECT_EQ(browser->LocationURL(), site.url(c.path)) << "moved before its time";
            // Exactly the delay the page asks for, content="2, ...", without the test having to
            // sit it out.
            clock.clock().advanceMs(2000);
            break;
        case Then::ReadWhileLoading:
            break;
    }
    if (c.then != Then::ReadWhileLoading) {
        EXPECT_TRUE(zktest::waitUntil(arrived)) << browser->LocationURL().toStdString();
    }
    // The empty location is compared as it is, without ORIGIN, because the browser has not arrived
    // anywhere yet.
    EXPECT_EQ(origin(browser->LocationURL()), *c.location ? "ORIGIN" + QString(c.location) : "");
    // Asked for anew, since a click or a refresh may have replaced the document used above.
    auto d = browser->Document();
    ASSERT_NE(d, nullptr);
    QStringList forms, links;
    for (int f = 0; f < d->formsLength(); ++f) {
        QStringList names;
        // The names are joined per form, so a field that lands in the wrong form shows up as well
        // as a missing one.
        for (int i = 0; i < d->formLength(f); ++i) names << d->name(d->formElement(f, i));
        forms << names.join(',');
    }
    for (int i = 0; i < d->linksLength(); ++i) links << origin(d->href(d->link(i)));
    QStringList pass;  // the same links, read in one pass
    for (const QString& link : d->linkAddresses()) pass << origin(link);
    // Reading link by link and reading all at once must give the same addresses in the same order.
    EXPECT_EQ(pass, links);
    QStringList requests;
    for (const auto& r : site.requests()) requests << QString::fromStdString(r.line);
    // Compares the full list in order, so a surplus or repeated request fails the row just as a
    // missing one does.
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(forms, c.forms);
    // A copy, because the row is const and the Chromium exceptions overwrite single entries: index
    // 12, for one, has "%41" in the standard's answer and "A" in Chromium's.
    QStringList expectedLinks = c.links;
    if (engine == "webengine")
        for (const auto& [i, link] : c.chromiumLinks) expectedLinks[i] = link;
    EXPECT_EQ(links, expectedLinks);
    if (c.html) {
        EXPECT_EQ(d->innerHTML().toStdString(), c.html);
    }
    // Stops first and releases afterwards, so that the late answer finds no navigation waiting for
    // it.
    if (c.then == Then::ReadWhileLoading) {
        browser->Stop();
        site.release();
    }
}

// Gives names such as lite_MetaRefreshAtOnce. Googletest wants them unique and made of letters,
// digits and underscores, so row names must keep to that.
std::string caseName(const ::testing::TestParamInfo<EngineParityPages::ParamType>& info) {
    return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

// Combine pairs each engine with each row, so a new row runs on all of them without further work.
INSTANTIATE_TEST_SUITE_P(Pages, EngineParityPages,
                         ::testing::Combine(::testing::ValuesIn(zktest::browserEngineNames()),
                                            ::testing::ValuesIn(pageCases())),
                         caseName);

// A batch line that lands on a refreshing page goes on with the page it refreshes to, on every
// engine: its text, its address, and so the "@" branches.
class RefreshBatch : public zktest::BatchEnv {};

// Both pages hold a <b> element, so the extracted text and the logged address show which of the
// two the batch line worked on.
TEST_P(RefreshBatch, BranchesOnThePageTheRefreshLeadsTo) {
    zktest::LoopbackServer server;
    server.server.Get("/moving", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><meta http-equiv=\"refresh\" content=\"0; url=/arrived\">"
            "</head><body><b>Moving</b></body></html>",
            "text/html");
    });
    server.server.Get("/arrived", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><b>Arrived</b></body></html>", "text/html");
    });
    writeList("arrived.txt", {"<b>", "</b>", "Arrived"});
    // The two last lines are opposite branches: the log must contain the message of "@" and
    // nothing from "@@".
    const QStringList log = run(
        {server.url("/moving"), "extract;arrived.txt;False;False", "@msg;arrived", "@@msg;stayed"});
    // The whole log is compared, so a second navigation event or a result from /moving would fail
    // too.
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                                "TextExtractedComplete\t" + server.url("/arrived") +
                                    "\tArrived\tTrue\tTrue\tFalse",
                                "Msg\tarrived", "BatchComplete"}));
}

// The parameter is the engine's name and serves as the test's suffix unchanged.
INSTANTIATE_TEST_SUITE_P(Engines, RefreshBatch, ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

// Redirects are followed one request at a time; the browser's time limit holds for all of
// them together, not for each.
TEST(LiteEngine, TheTimeLimitCoversEveryRedirect) {
    // Declared before the server, so it outlives the handlers that wait on it.
    zktest::Gate never;
    zktest::LoopbackServer server;
    // The pattern takes one digit, so the chain cannot run on for ever: /hop/9 leads to /hop/10,
    // which no route answers.
    server.server.Get(R"(/hop/(\d))", [&](const httplib::Request& req, httplib::Response& res) {
        never.wait(std::chrono::milliseconds(250));  // each hop answers late
        res.status = 302;
        // The captured digit plus one names the next hop, so each request has an address of its
        // own and the chain is not a loop.
        res.set_header("Location", "/hop/" + std::to_string(std::stoi(req.matches[1]) + 1));
    });
    auto browser = zelkit::platform::createBrowser("lite");
    // Each hop takes about 250 ms, well under the limit, so a limit per request would never
    // strike. Together two hops take 500 ms and a third would take 750, so a shared limit ends the
    // load during the third.
    browser->setTimeLimitMs(600);
    bool done = false;
    browser->DocumentComplete.connect([&](BrowserObject, const QString&) { done = true; });
    browser->Navigate2(server.url("/hop/1"));
    ASSERT_TRUE(zktest::waitUntil([&] { return done; }));
    // A load that runs out of time still completes, with an error document that names the timeout.
    EXPECT_TRUE(browser->Document()->innerHTML().contains("Timeout"))
        << browser->Document()->innerHTML().toStdString();
    // Frees a handler that is still waiting, so the server need not sit out the rest of its delay.
    never.open();
}

// Browsers follow a page that refreshes itself for ever; this engine stops where it stops
// following redirects, as a batch must not hang on such a page.
TEST(LiteEngine, ARefreshLoopEndsAtTheRedirectLimit) {
    ParitySite site;
    auto browser = zelkit::platform::createBrowser("lite");
    browser->Navigate2(site.url("/refresh-self"));
    // The browser may be idle for a moment between two loads, so being idle counts only once 20
    // requests have come in.
    ASSERT_TRUE(
        zktest::waitUntil([&] { return site.requests().size() >= 20 && !browser->Busy(); }));
    // Gives a refresh that is still queued the chance to run; without this a 21st request could
    // come after the check and go unseen.
    zktest::runQueuedEvents(20);
    // The first load counts, so this is one navigation and 19 refreshes.
    EXPECT_EQ(site.requests().size(), 20u);
    // The loop ends on the page itself, with its address still in place.
    EXPECT_EQ(browser->LocationURL(), site.url("/refresh-self"));
}

}  // namespace
