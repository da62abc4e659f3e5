// The browser interface, run against every engine on pages of a loopback site.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <zelkit/engines/browser.h>
#include <zelkit/engines/lite_dom_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/browser_error_page_p.h>
#include "support/engines.h"
#include "support/limit_site.h"
#include "support/loopback_server.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/test_site.h"
#include "support/wait.h"

using zelkit::platform::Browser;
using zelkit::platform::BrowserDocument;
using zelkit::platform::BrowserObject;
using zktest::Fields;

namespace {

// Drives the browser interface end to end: each EngineTest case runs once per engine name, with a
// new browser against a loopback site, and checks both the page the browser shows and the requests
// the site recorded. Navigation only starts a load, so the cases wait on recorded completions
// before they read the document. Further down, plain tests cover the error page and the lite
// engine's parser, and the parity tests turn a page into a text table on two engines and compare
// the tables. The environment is registered during static initialisation, before any test starts,
// and GoogleTest owns and deletes it.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

// The parameter is the engine's name as createBrowser takes it. The browser and the list of
// completions belong to one test, while site_ comes from the base, so what the site has recorded
// must be cleared between tests.
class EngineTest : public zktest::WithSuiteSite<::testing::TestWithParam<std::string>> {
  protected:
    // The engine check stands first because createBrowser throws for a name it does not know.
    // Submissions are cleared here so that a test reading back() or empty() sees only its own
    // requests.
    void SetUp() override {
        ZK_REQUIRE_ENGINE(GetParam());
        browser_ = zelkit::platform::createBrowser(QString::fromStdString(GetParam()));
        // Completions of frames are recorded too, in order of arrival, each with the object that
        // fired it. Waiting for the page therefore means looking for the browser's own object, not
        // for a non-empty list.
        browser_->DocumentComplete.connect(
            [this](BrowserObject o, const QString& url) { completions_.emplace_back(o, url); });
        site_->clearSubmissions();
    }

    // Navigates and waits for the top-level completion.
    void load(const QString& path, const QByteArray& post = {}, const QString& headers = {}) {
        // Without this, the completion of an earlier page would satisfy waitTop at once and the
        // test would read the old document.
        completions_.clear();
        // A path starting with "/" belongs to the site; anything else, such as a file URL or the
        // address of a closed port, is used as it stands.
        browser_->Navigate2(path.startsWith("/") ? site_->url(path) : path, 0, {}, post, headers);
        // A fatal assertion leaves only the function it stands in, so after a missing completion
        // the calling test still runs on with its next line.
        ASSERT_TRUE(waitTop()) << "no completion for " << path.toStdString();
    }
    // Searches the whole list, so a completion that arrived before the call also counts. Callers
    // clear completions_ before they start the navigation they want to wait for.
    bool waitTop() {
        return zktest::waitUntil([this] {
            for (const auto& c : completions_)
                if (c.first == browser_->Object()) return true;
            return false;
        });
    }
    std::shared_ptr<BrowserDocument> doc() { return browser_->Document(); }
    // The All index of the element of form `f` named `name`.
    int field(int f, const QString& name) {
        // Form positions and All indexes are different numberings: formElement turns the first
        // into the second, which the other document calls take. Of several elements with one name
        // the first is returned, so the second "size" radio button has to be reached by its
        // position.
        auto d = doc();
        for (int i = 0; i < d->formLength(f); ++i)
            if (d->name(d->formElement(f, i)) == name) return d->formElement(f, i);
        ADD_FAILURE() << "no field " << name.toStdString();
        return -1;
    }
    // Clicks and waits for the submission to reach the site.
    zktest::Submission clickAndReceive(int element) {
        // Clears first, then clicks, then waits for the answer page to complete; by then the site
        // has the request. This suits only clicks that navigate the top document. If nothing was
        // submitted, an empty Submission comes back and the caller's comparisons fail.
        completions_.clear();
        doc()->click(element);
        EXPECT_TRUE(waitTop());
        const auto s = site_->submissions();
        if (s.empty()) return {};
        return s.back();
    }

    std::unique_ptr<Browser> browser_;
    std::vector<std::pair<BrowserObject, QString>> completions_;
};

TEST_P(EngineTest, NavigationIsAsynchronousAndCompletesTheTopDocument) {
    browser_->Navigate2(site_->url("/target.html"));
    // No event loop has run yet, so a completion here would mean that Navigate2 fires the event
    // before it returns.
    EXPECT_TRUE(completions_.empty());
    ASSERT_TRUE(waitTop());
    EXPECT_FALSE(browser_->Busy());
    EXPECT_EQ(completions_.back().second, site_->url("/target.html"));
    EXPECT_EQ(browser_->LocationURL(), site_->url("/target.html"));
    const QString html = doc()->innerHTML();
    // The markup begins at the head because innerHTML is the content of the html element, without
    // that element's own tag.
    EXPECT_TRUE(html.startsWith("<head>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<p id=\"t\">Target page reached</p>")) << html.toStdString();
}

// One literal string is expected from every engine, so any change in how one of them writes markup
// shows here. The unclosed paragraph, for instance, must end just before the list, since a "ul"
// start tag closes an open "p".
TEST_P(EngineTest, SerialisationIsTheSameOnEveryEngine) {
    load("/serial.html");
    // Attributes always quoted, entities kept, raw text left alone, implied tags written out.
    const char* expected =
        R"(<head><title>A &amp; B</title><style>p > b { color: red }</style></head>
<body class="main" data-x="say &quot;hi&quot;">
<p>Fish &amp; chips&nbsp;now <b>bold<br>line</b> 3 &lt; 4</p>
<!-- a note -->
<input type="checkbox" checked="" name="c"><img src="x.png" alt="">
<table><tbody><tr><td>cell</td></tr></tbody></table>
<script>if (1 < 2) { var s = "</p>"; }</script>
<textarea name="t">first line</textarea>
<p>unclosed
</p><ul><li>one</li><li>two</li></ul>
<svg viewBox="0 0 10 10"><circle r="1"></circle></svg>

</body>)";
    EXPECT_EQ(doc()->innerHTML().toStdString(), expected);
}

TEST_P(EngineTest, FormsElementsAndTheirMembers) {
    load("/form.html");
    auto d = doc();
    ASSERT_EQ(d->formsLength(), 4);
    QStringList names, types;
    // Form 1 has 13 elements, and the names and types below are listed in the same order. Position
    // 7 is the second "size" radio button, which the submission test clicks by that number.
    for (int i = 0; i < d->formLength(1); ++i) {
        names << d->name(d->formElement(1, i));
        types << d->type(d->formElement(1, i));
    }
    EXPECT_EQ(names.join(","),
              "token,name,email,message,news,terms,size,size,country,off,send,"
              "other,plain");
    EXPECT_EQ(types.join(","),
              "hidden,text,email,textarea,checkbox,checkbox,radio,radio,"
              "select-one,text,submit,submit,button");
    EXPECT_EQ(d->value(field(1, "message")), "Hello\nthere");
    EXPECT_EQ(d->value(field(1, "news")), "yes");
    EXPECT_EQ(d->value(field(1, "other")), "\"Other\"");
    EXPECT_EQ(d->tagName(field(1, "country")), "SELECT");
    const int country = field(1, "country");
    ASSERT_EQ(d->optionsLength(country), 3);
    EXPECT_EQ(d->optionText(country, 1), "United Kingdom");
    EXPECT_TRUE(d->optionSelected(country, 0));
    // In a single-choice select, choosing option 2 must clear option 0, and the value of the
    // select then follows the chosen option.
    d->setOptionSelected(country, 2, true);
    EXPECT_FALSE(d->optionSelected(country, 0));
    EXPECT_EQ(d->value(country), "fr");
    EXPECT_EQ(d->tagName(0), "HTML");
    // The lookup by name gives the same index as the walk through the form, since both use the All
    // numbering; there, index 0 is the html element. A name that is not found gives -1, not an
    // exception.
    EXPECT_EQ(d->allByName("country"), country);
    EXPECT_EQ(d->allByName("nothing"), -1);
    // A form index past the last of the 4 forms throws, and so does asking a text field for its
    // options.
    EXPECT_THROW(d->formLength(9), zelkit::Error);
    EXPECT_THROW(d->optionsLength(field(1, "name")), zelkit::Error);
}

TEST_P(EngineTest, SubmittingSendsTheSuccessfulControlsInTreeOrder) {
    load("/form.html");
    auto d = doc();
    d->setValue(field(1, "name"), "Ann Lee");
    d->setValue(field(1, "email"), "ann@example.test");
    d->click(field(1, "news"));      // toggles on
    d->click(field(1, "terms"));     // toggles off
    // Reached by position because field() would return the first "size" button. Choosing it must
    // unset the other, so a single "size" field is expected below.
    d->click(d->formElement(1, 7));  // the second radio button
    EXPECT_TRUE(d->checked(field(1, "news")));
    d->setOptionSelected(field(1, "country"), 1, true);
    const auto s = clickAndReceive(field(1, "send"));
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
    // Unticked "terms", the field "off" and the buttons that were not clicked are absent; of the
    // submit buttons only the clicked "send" adds its name. The message, read from the document as
    // "Hello\nthere", goes out with its line break as CR LF.
    const Fields expected = {{"token", "abc"},
                             {"name", "Ann Lee"},
                             {"email", "ann@example.test"},
                             {"message", "Hello\r\nthere"},
                             {"news", "yes"},
                             {"size", "l"},
                             {"country", "uk"},
                             {"send", "Send"}};
    EXPECT_EQ(s.fields, expected);
    EXPECT_EQ(browser_->LocationURL(), site_->url("/submit"));
    EXPECT_TRUE(doc()->innerHTML().contains("<li>name=Ann Lee</li>"));
}

TEST_P(EngineTest, GetAndMultipartSubmissions) {
    load("/form.html");
    // A GET form puts its fields in the query, so the address shown afterwards holds them in the
    // same order, with the clicked button last.
    auto s = clickAndReceive(field(0, "go"));
    EXPECT_EQ(s.method, "GET");
    EXPECT_EQ(s.fields, (Fields{{"q", "start"}, {"go", "Search"}}));
    EXPECT_EQ(browser_->LocationURL(), site_->url("/submit?q=start&go=Search"));

    load("/form.html");
    // The clicked control is taken by position and adds no field of its own: only "a" arrives.
    s = clickAndReceive(doc()->formElement(2, 1));
    EXPECT_EQ(s.method, "POST");
    // The boundary is not fixed, so only the start of the content type is compared; rfind with
    // position 0 matches at the beginning or not at all.
    EXPECT_EQ(s.contentType.rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(s.fields, (Fields{{"a", "1 2"}}));
}

TEST_P(EngineTest, AFormIsSentInItsPageEncoding) {
    load("/latin1-form");
    auto d = doc();
    // The first letter to watch, "ï", exists in Latin-1 and must travel as the single byte EF. The
    // snowman, U+2603, does not, so it is sent as the decimal character reference 9731, which is
    // 2603 in hexadecimal.
    d->setValue(d->formElement(0, 1), QString::fromUtf8("naïve ☃"));
    const auto s = clickAndReceive(d->formElement(0, 2));
    EXPECT_EQ(s.fields, (Fields{{"w", "caf\xe9"}, {"t", "na\xefve &#9731;"}, {"s", "Go"}}));
}

TEST_P(EngineTest, PostDataAndHeaderBlockOfNavigate2) {
    // Passing a body makes the navigation a POST. The plus sign in it stands for a space, so the
    // site reads "two words".
    load("/submit", "x=1&y=two+words");
    ASSERT_FALSE(site_->submissions().empty());
    EXPECT_EQ(site_->submissions().back().method, "POST");
    EXPECT_EQ(site_->submissions().back().fields, (Fields{{"x", "1"}, {"y", "two words"}}));

    // Here the lines have no space after the colon and end with CR LF; the frames test passes one
    // line with a space and no line end. Both forms must work.
    load("/echo-headers", {}, "User-Agent:ZkAgent/2.0\r\nX-Test:yes\r\n");
    const QString html = doc()->innerHTML();
    EXPECT_TRUE(html.contains("<p id=\"ua\">ZkAgent/2.0</p>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<p id=\"x\">yes</p>")) << html.toStdString();
}

TEST_P(EngineTest, RedirectsAndCookiesStayWithTheBrowser) {
    load("/set-cookie");
    // The cookie is set on the answer that redirects, so the page reached must already show it.
    // The load after that shows that the cookie outlives a single navigation.
    EXPECT_EQ(browser_->LocationURL(), site_->url("/echo-headers"));
    EXPECT_TRUE(doc()->innerHTML().contains("<p id=\"c\">session=s123</p>"))
        << doc()->innerHTML().toStdString();
    load("/echo-headers");
    EXPECT_TRUE(doc()->innerHTML().contains("session=s123"));

    // A second browser of the same engine, open at the same time as the first, must have its own
    // cookies.
    auto other = zelkit::platform::createBrowser(QString::fromStdString(GetParam()));
    bool done = false;
    other->DocumentComplete.connect([&](BrowserObject o, const QString&) {
        if (o == other->Object()) done = true;
    });
    other->Navigate2(site_->url("/echo-headers"));
    ASSERT_TRUE(zktest::waitUntil([&] { return done; }));
    EXPECT_FALSE(other->Document()->innerHTML().contains("session=s123"));
}

// A browser made after another is gone (the lite engine reuses what it left, connections
// included) starts without its cookies.
TEST_P(EngineTest, ABrowserMadeAfterAnotherIsGoneHasNoneOfItsCookies) {
    auto open = [&](Browser& b, const char* path) {
        bool done = false;
        auto c = b.DocumentComplete.connect([&](BrowserObject o, const QString&) {
            if (o == b.Object()) done = true;
        });
        b.Navigate2(site_->url(path));
        const bool ok = zktest::waitUntil([&] { return done; });
        // The handler refers to the local variable done, so it must be disconnected before this
        // function returns and the variable is gone.
        b.DocumentComplete.disconnect(c);
        return ok;
    };
    auto first = zelkit::platform::createBrowser(QString::fromStdString(GetParam()));
    ASSERT_TRUE(open(*first, "/set-cookie"));
    ASSERT_TRUE(first->Document()->innerHTML().contains("session=s123"));
    // The first browser must be destroyed before the next one is created; otherwise this would
    // repeat the case of two browsers open side by side and miss what is left behind for reuse.
    first.reset();
    auto next = zelkit::platform::createBrowser(QString::fromStdString(GetParam()));
    ASSERT_TRUE(open(*next, "/echo-headers"));
    EXPECT_FALSE(next->Document()->innerHTML().contains("session=s123"));
}

TEST_P(EngineTest, CharsetFromHeaderMetaOrBytes) {
    // The row for the header shows the charset by its effect: the two UTF-8 bytes of "é", C3 A9,
    // read as Latin-1 give the two characters "Ã©".
    std::vector<std::pair<QString, QString>> rows = {
        {"/latin1", QString::fromUtf8("café crème")}, {"/meta-charset", QString::fromUtf8("naïve")},
        {"/header-charset", QString::fromUtf8("Ã©")}, {"/bom", QString::fromUtf8("à la carte")},
        {"/utf8", QString::fromUtf8("été")},
    };
    for (const auto& [path, text] : rows) {
        load(path);
        EXPECT_TRUE(doc()->innerHTML().contains(text))
            << path.toStdString() << ": " << doc()->innerHTML().toStdString();
    }
}

TEST_P(EngineTest, TheHeaderBlockUserAgentReachesTheFramesToo) {
    load("/frames.html", {}, "User-Agent: ZkFrames/1.0");
    const auto agents = site_->agents();
    // One request for the page and one for each of its two frames. The exact count also means that
    // no earlier request may still be listed when the load starts.
    ASSERT_EQ(agents.size(), 3u);
    for (const std::string& a : agents) EXPECT_NE(a.find("ZkFrames/1.0"), std::string::npos) << a;
    // The header block belongs to one navigation: a later load without it must go out with the
    // engine's usual user agent.
    load("/target.html");
    EXPECT_EQ(site_->agents().back().find("ZkFrames"), std::string::npos);
}

TEST_P(EngineTest, SilentModeAnswersDialogsItself) {
    browser_->setSilent(true);
    load("/confirm.html");
    const QString html = doc()->innerHTML();
    // Without scripts the lite engine leaves the text as the server sent it.
    EXPECT_TRUE(
        html.contains(GetParam() == "lite" ? "<p id=\"r\">waiting</p>" : "<p id=\"r\">refused</p>"))
        << html.toStdString();
}

TEST_P(EngineTest, TheHostMayOpenALocalFile) {
    zktest::TempDir dir;
    const QString path = dir.write("page.html", "<html><body><p>From a file</p></body></html>");
    // The path has to become a file URL, because load() would take a bare path starting with "/"
    // as one on the site.
    const QString url = QUrl::fromLocalFile(path).toString();
    load(url);
    EXPECT_EQ(browser_->LocationURL(), url);
    EXPECT_TRUE(doc()->innerHTML().contains("<p>From a file</p>"))
        << doc()->innerHTML().toStdString();
}

TEST_P(EngineTest, LinksAreAbsoluteAndClickingOneNavigates) {
    load("/links.html");
    auto d = doc();
    QStringList hrefs;
    for (int i = 0; i < d->linksLength(); ++i) hrefs << d->href(d->link(i));
    ASSERT_EQ(hrefs.size(), 10);
    EXPECT_EQ(hrefs[0], "http://example.test/one");
    EXPECT_EQ(hrefs[1], "http://example.test/two");
    EXPECT_EQ(hrefs[2], site_->url("/local.html"));
    EXPECT_EQ(hrefs[3], "ftp://files.example.test/x");
    completions_.clear();
    // The click only starts the navigation, so the list was cleared just before and the completion
    // is waited for as with load().
    d->click(d->link(8));
    ASSERT_TRUE(waitTop());
    EXPECT_EQ(browser_->LocationURL(), site_->url("/target.html"));
}

TEST_P(EngineTest, NewWindowsAskFirstAndCanBeRefused) {
    QStringList asked;
    bool refuse = true;
    // The handler answers through the reference argument, and refuse is captured by reference, so
    // the test can change the answer later without connecting again.
    browser_->NewWindow2.connect([&](const QString& url, bool& cancel) {
        asked << url;
        cancel = refuse;
    });
    load("/popup.html");
    auto d = doc();
    d->click(d->link(0));
    d->click(d->formElement(0, 1));
    // The result is ignored because the next line checks the count, and checks it exactly: each of
    // the two clicks must ask once.
    zktest::waitUntil([&] { return asked.size() >= 2; });
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], site_->url("/target.html"));
    EXPECT_TRUE(asked[1].startsWith(site_->url("/submit"))) << asked[1].toStdString();
    // Gives a navigation that was wrongly started time to show itself before the address and the
    // submissions are checked.
    zktest::runQueuedEvents(20);
    EXPECT_EQ(browser_->LocationURL(), site_->url("/popup.html"));
    EXPECT_TRUE(site_->submissions().empty());

    refuse = false;
    completions_.clear();
    d->click(d->link(0));
    // An allowed window opens in this same browser. The address and the text are polled together,
    // since the address alone does not show that the new document is in place.
    ASSERT_TRUE(zktest::waitUntil([&] {
        return browser_->LocationURL() == site_->url("/target.html") &&
               doc()->innerHTML().contains("Target page reached");
    }));
}

TEST_P(EngineTest, FramesCompleteWithTheirOwnObjectBeforeTheTop) {
    load("/frames.html");
    // The exact size matters as much as the order: each frame completes once with its own object,
    // and the top document completes once, last. A host that waits for the browser's own object
    // can therefore rely on the frames being done.
    ASSERT_EQ(completions_.size(), 3u);
    EXPECT_NE(completions_[0].first, browser_->Object());
    EXPECT_NE(completions_[1].first, browser_->Object());
    EXPECT_NE(completions_[0].first, completions_[1].first);
    EXPECT_TRUE(completions_[0].second.startsWith(site_->url("/frame-inner.html")));
    EXPECT_EQ(completions_[2].first, browser_->Object());
    EXPECT_EQ(completions_[2].second, site_->url("/frames.html"));
}

TEST_P(EngineTest, AFailedNavigationShowsTheEngineErrorPage) {
    const int port = zktest::closedPort();
    load(QStringLiteral("http://127.0.0.1:%1/nothing").arg(port));
    const QString html = doc()->innerHTML();
    EXPECT_TRUE(html.contains(zelkit::platform::kBrowserErrorHost)) << html.toStdString();
    EXPECT_GE(html.size(), 100);
    EXPECT_LT(html.size(), 500);
    // The browser keeps the address that was asked for, although the document shown is the
    // engine's error page.
    EXPECT_EQ(browser_->LocationURL(), QStringLiteral("http://127.0.0.1:%1/nothing").arg(port));
}

TEST_P(EngineTest, TheErrorPageStaysShortForAnyAddress) {
    // Every "&" of the address takes five characters of markup.
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/?").arg(zktest::closedPort()) + QString(300, '&');
    load(url);
    const QString html = doc()->innerHTML();
    EXPECT_TRUE(html.contains(zelkit::platform::kBrowserErrorHost)) << html.toStdString();
    EXPECT_LT(html.size(), 500) << html.toStdString();
}

TEST(BrowserErrorPage, EscapedTextIsCutWithinItsLimit) {
    using zelkit::platform::browserErrorPage;
    const QString host = QString::fromLatin1(zelkit::platform::kBrowserErrorHost);
    // The rows press the limit from different sides: characters that grow when escaped, a no-break
    // space that must become an entity, a long plain address, and 60 emoji that take two UTF-16
    // units each. The last row is short and tests the lower bound.
    const std::vector<std::pair<QString, QString>> rows = {
        {QString(300, '&'), QString(300, '<')},
        {QString(300, QChar(0xA0)), QString(300, '"')},
        {"http://a.test/" + QString(120, 'x'), QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60)},
        {"http://a.test/", "refused"},
    };
    for (const auto& [url, reason] : rows) {
        const QString page = browserErrorPage(url, reason);
        EXPECT_LT(page.size(), 500) << url.left(20).toStdString();
        EXPECT_GE(page.size(), 100);
        EXPECT_TRUE(page.contains(host));
        // A cut never splits an entity or a character.
        EXPECT_FALSE(page.contains(QRegularExpression("&[a-z]*\\.\\.\\.")));
        EXPECT_FALSE(page.contains(QChar(0xA0)));
        // Every high surrogate must be followed by its low half; a cut by plain UTF-16 count could
        // leave one alone before the dots.
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (page[i].isHighSurrogate()) {
                ASSERT_LT(i + 1, page.size());
                EXPECT_TRUE(page[i + 1].isLowSurrogate());
            }
        }
    }
    // The closing tag directly after the address shows that an address that fits is neither cut
    // nor given dots.
    EXPECT_TRUE(browserErrorPage("http://a.test/x&y", "").contains("http://a.test/x&amp;y</p>"));
}

TEST(BrowserErrorPage, TheReasonReadsBackFromThePage) {
    using zelkit::platform::browserErrorPage;
    using zelkit::platform::browserErrorReason;
    // These hold the characters that escaping changes, so the reader must undo exactly what the
    // writer did. The empty reason must come back as a reason that was found and is empty, which
    // differs from the false result for other pages.
    const std::vector<QString> reasons = {"curl error 7: Couldn't connect to server",
                                          "a <b> & \"c\"\u00A0d", ""};
    for (const QString& reason : reasons)
        EXPECT_EQ(browserErrorReason(browserErrorPage("http://a.test/x&y", reason)), reason);
    EXPECT_FALSE(browserErrorReason("<p>a</p><p>b</p>"));  // no link to the error host
    const QString host = QString::fromLatin1(zelkit::platform::kBrowserErrorHost);
    EXPECT_FALSE(browserErrorReason("<p>" + host + "</p>" + QString(600, 'x')));  // too long
}

TEST_P(EngineTest, ALoadThatNeverEndsIsCutByTheTimeLimit) {
    // Chromium's page process starts with the first page: the stalled page's own document then
    // arrives well within the limit, and only its image is cut.
    if (GetParam() != "lite") load("/target.html");
    // Set after the warm-up page so that the short limit does not apply to the start of the page
    // process.
    browser_->setTimeLimitMs(GetParam() == "lite" ? 400 : 1000);
    // The lite engine loads no images, so its stalled load is the page itself.
    load(GetParam() == "lite" ? "/slow" : "/stalled-image.html");
    // Unlike Stop, the time limit still brings a completion, which load() has waited for. What is
    // shown depends on what had arrived: the lite engine has no page and shows its error, the
    // other keeps the text already loaded.
    EXPECT_FALSE(browser_->Busy());
    if (GetParam() == "lite")
        EXPECT_TRUE(doc()->innerHTML().contains(zelkit::platform::kBrowserErrorHost));
    else
        EXPECT_TRUE(doc()->innerHTML().contains("Text is here"));
}

TEST_P(EngineTest, AnEndlessPageStopsAtThePageLimitWithLitesError) {
    // The scope must exist before the load starts and lasts until the test ends, so the small
    // limits cover the whole transfer.
    const zktest::LimitsScope limits(zktest::smallLimits());  // pages of 1 MiB at most
    zktest::LoopbackServer endless;
    zktest::serveEndlessPage(endless, "/endless");
    const QString url = endless.url("/endless");
    load(url);
    EXPECT_FALSE(browser_->Busy());
    EXPECT_EQ(browser_->LocationURL(), url);
    // Every engine must give the same reason, word for word, including the limit in bytes: 1 MiB
    // is 1024 times 1024, or 1048576.
    EXPECT_EQ(zelkit::platform::browserErrorReason(doc()->innerHTML()),
              "curl error 63: Maximum file size exceeded: the body is larger than the limit of "
              "1048576 bytes")
        << doc()->innerHTML().left(300).toStdString();
}

TEST_P(EngineTest, ANewNavigationReplacesOneStillLoading) {
    browser_->Navigate2(site_->url("/slow"));
    browser_->Navigate2(site_->url("/target.html"));
    ASSERT_TRUE(waitTop());
    // Lets a late completion of the replaced page arrive if there is one; exactly one completion,
    // for the second address, may be recorded.
    zktest::runQueuedEvents(100);
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].second, site_->url("/target.html"));
    EXPECT_TRUE(doc()->innerHTML().contains("Target page reached"))
        << doc()->innerHTML().toStdString();
}

TEST_P(EngineTest, AnHttpErrorShowsTheServersOwnPage) {
    // An HTTP error is still a completed load: the body the server sent is shown, not the engine's
    // error page.
    load("/missing.html");
    EXPECT_EQ(browser_->LocationURL(), site_->url("/missing.html"));
    EXPECT_TRUE(doc()->innerHTML().contains("No such page here"))
        << doc()->innerHTML().toStdString();
}

TEST_P(EngineTest, StopEndsTheLoadWithoutACompletion) {
    browser_->Navigate2(site_->url("/slow"));
    // Busy must change within the calls themselves, true as soon as Navigate2 returns and false as
    // soon as Stop does, with no events run between them.
    EXPECT_TRUE(browser_->Busy());
    browser_->Stop();
    EXPECT_FALSE(browser_->Busy());
    zktest::runQueuedEvents(50);
    EXPECT_TRUE(completions_.empty());
}

// The second argument makes the engine's name the suffix of each test's name. GoogleTest accepts
// only letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

TEST(BrowserFactory, UnknownEngineIsRefused) {
    EXPECT_THROW(zelkit::platform::createBrowser("netscape"), zelkit::Error);
    EXPECT_TRUE(zelkit::platform::browserEngines().contains("lite"));
}

}  // namespace

namespace {

// Every element's members as one engine reports them.
QStringList elementTable(const QString& engine, const QString& url) {
    // Loads the page in a browser of its own and writes one row for each index of All, so two
    // engines agree only if they number the elements alike as well as reading them alike.
    auto b = zelkit::platform::createBrowser(engine);
    bool done = false;
    b->DocumentComplete.connect([&](BrowserObject o, const QString&) {
        if (o == b->Object()) done = true;
    });
    b->Navigate2(url);
    if (!zktest::waitUntil([&] { return done; })) return {"no completion"};
    auto d = b->Document();
    QStringList rows;
    for (int e = 0; e < d->allLength(); ++e) {
        QString row = d->tagName(e) + '|' + d->name(e) + '|' + d->type(e) + '|' + d->value(e) +
                      '|' + (d->checked(e) ? "on" : "off");
        // Options are asked for on selects only, since optionsLength throws for an element without
        // them. A selected option gets a star after its text.
        if (d->tagName(e) == "SELECT") {
            for (int i = 0; i < d->optionsLength(e); ++i)
                row += '|' + d->optionText(e, i) + (d->optionSelected(e, i) ? "*" : "");
        }
        if (d->tagName(e) == "A") row += '|' + d->href(e);
        rows << row;
    }
    rows << QStringLiteral("forms %1, links %2").arg(d->formsLength()).arg(d->linksLength());
    // The whole markup goes in as the last row, which also catches differences in text, comments
    // and attributes that the element rows do not hold.
    rows << d->innerHTML();
    return rows;
}

TEST(EngineParity, EveryElementReadsTheSameOnBothEngines) {
    ZK_REQUIRE_WEBENGINE();
    zktest::TestSite site;
    for (const char* page : {"/form.html", "/links.html", "/serial.html", "/popup.html"}) {
        const QStringList lite = elementTable("lite", site.url(page));
        const QStringList web = elementTable("webengine", site.url(page));
        // Joined into one string, so a failure prints the two tables as lines that can be
        // compared.
        EXPECT_EQ(lite.join('\n').toStdString(), web.join('\n').toStdString()) << page;
    }
}

}  // namespace

namespace {

// Hostile markup, written after "<body>", and the body a browser makes of it.
struct HostileCase {
    QByteArray markup;
    QByteArray body;
};

// The expected bodies are UTF-8, where EF BF BD is U+FFFD, the character that replaces a NUL. A
// literal is split after such an escape when the next letter is a hexadecimal digit, as "b" is,
// because it would otherwise be read as part of the escape.
std::vector<HostileCase> hostileCases() {
    using namespace std::string_literals;
    // Markup holding a NUL needs its length kept: a QByteArray made from a plain character pointer
    // would end at the first NUL, while the "s" literal carries its size.
    const auto bytes = [](const std::string& s) {
        return QByteArray(s.data(), qsizetype(s.size()));
    };
    // Some results are less obvious. In the nested form case the inner start tag is ignored and
    // the first end tag closes the outer form, so "c" falls outside. In "c/=", the second "c" is
    // dropped as a repeat, and after the slash the equals sign begins a new name, giving an
    // attribute called ="d" with an empty value. The template row must stay last, because a test
    // picks it with back().
    return {
        // Text just before </form> stays in the form, also after a start tag the form ignores.
        {"<form><input name=a> Terms apply</form>", "<form><input name=\"a\"> Terms apply</form>"},
        {"<form>a<form>b</form>c</form>d", "<form>ab</form>cd"},
        {"<form>a&amp;b&lt;</FORM\t>c", "<form>a&amp;b&lt;</form>c"},
        {"<form>a<b title=\"</form>\">b</b>c</form>d",
         "<form>a<b title=\"</form>\">b</b>c</form>d"},
        // Escaped text in noscript stays text: it is no form in the source.
        {"<noscript>&lt;form&gt;good.test&lt;/form&gt;</noscript><form><input name=q "
         "value=good.test></form>",
         "<noscript>&lt;form&gt;good.test&lt;/form&gt;</noscript><form><input name=\"q\" "
         "value=\"good.test\"></form>"},
        // A tag name ends at tab, line feed, form feed, space, "/" or ">" only.
        {"<a\vx href=\"/l\">v</a><input\vq name=z>",
         "<a\vx href=\"/l\">v<input\vq name=\"z\"></input\vq></a\vx>"},
        {"<div></><y>z</y></div>", "<div><y>z</y></div>"},
        {bytes("<div\0x>n</div><p \0=\"1\" a\0b=\"x\0y\">t</p>"s),
         "<div\xEF\xBF\xBDx>n<p \xEF\xBF\xBD=\"1\" a\xEF\xBF\xBD"
         "b=\"x\xEF\xBF\xBDy\">t</p></div\xEF\xBF\xBDx>"},
        {bytes("<x/\0>a</x>"s), "<x \xEF\xBF\xBD=\"\">a</x>"},
        {"<svg><a xlink:href=\"u\" xml:lang=\"en\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "</a><lineargradient/></svg>",
         "<svg><a xlink:href=\"u\" xml:lang=\"en\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "</a><linearGradient></linearGradient></svg>"},
        // A leading U+FEFF is text, not a byte-order mark, in a text, a value and a name.
        {"<p title=\"\xEF\xBB\xBFv\">\xEF\xBB\xBFz<b \xEF\xBB\xBF=1>x</b></p>",
         "<p title=\"\xEF\xBB\xBFv\">\xEF\xBB\xBFz<b \xEF\xBB\xBF=\"1\">x</b></p>"},
        // Of two attributes that read with the same name, the first is kept.
        {bytes("<p \xEF\xBF\xBD=1 \0=2>t</p>"s), "<p \xEF\xBF\xBD=\"1\">t</p>"},
        // A repeated attribute is dropped whole: the next name stands alone.
        {"<p a=1 A b>t</p><p c=1 c/=\"d\" e>u</p>",
         "<p a=\"1\" b=\"\">t</p><p c=\"1\" =\"d\"=\"\" e=\"\">u</p>"},
        // A template's content is no part of the document's forms or All.
        {"<template><form><input name=t></form></template><form><input name=f></form>",
         "<template><form><input name=\"t\"></form></template><form><input name=\"f\"></form>"},
    };
}

TEST(LiteDocument, HostileMarkupMakesTheDocumentABrowserMakes) {
    for (const HostileCase& c : hostileCases()) {
        // The markup has only a body tag before it, so the html and head elements in the expected
        // text are the ones the parser adds.
        const QByteArray once = zelkit::lite::serializeHtml("<body>" + c.markup);
        EXPECT_EQ(once.toStdString(),
                  ("<html><head></head><body>" + c.body + "</body></html>").toStdString())
            << c.markup.toStdString();
        // Its markup read again gives the same document.
        EXPECT_EQ(zelkit::lite::serializeHtml(once).toStdString(), once.toStdString())
            << c.markup.toStdString();
    }
    // Takes the last row, the template one; the counts below fit only that markup.
    const zelkit::lite::Dom dom("<body>" + QString::fromUtf8(hostileCases().back().markup),
                                "http://a.test/", "utf-8");
    EXPECT_EQ(dom.forms().size(), 1u);
    EXPECT_EQ(dom.all().size(), 6u);  // html head body template form input, not the content's
}

TEST(LiteDocument, ElementsDeeperThanTheTreeMayGoStandSideBySide) {
    // As Chromium's parser does past 512 levels; the page is read in linear memory and every
    // walk over the document stays within the stack.
    const int depth = 20000;
    QString html = "<body>";
    for (int i = 0; i < depth; ++i) html += "<div>";
    html += "end";
    const zelkit::lite::Dom dom(html, "http://a.test/", "utf-8");
    // No element may be lost to the depth limit: all 20000 divs are there, only placed
    // differently.
    ASSERT_EQ(dom.all().size(), size_t(depth) + 3);  // html, head, body and every div
    int levels = 0;
    // Climbs from the last element in document order, which is the last div. With plain nesting
    // that would be 20002 levels, counting html and body.
    for (const zelkit::lite::Node* n = dom.all().back(); n; n = n->parent) ++levels;
    EXPECT_LE(levels, 513);
    const QByteArray markup = zelkit::lite::serializeHtml(html.toUtf8());
    EXPECT_EQ(markup.count("<div>"), depth);
    EXPECT_TRUE(markup.contains("end"));
}

// A noscript whose markup leaves a formatting element open keeps the parser's tree (the parser
// opens that element again after it), so its markup reads back to the same document.
TEST(LiteDocument, ANoscriptThatLeavesBoldOpenReadsBackAlike) {
    // The "x/b" tag looks like an end tag but opens an element x with an attribute b, so the bold
    // element is still open where the noscript ends. The newline after "pre" is one that an HTML
    // parser drops, another place where a second reading could differ.
    const QString html = "<body><noscript><b>n<x/b></noscript><pre>\nfirst</pre><p>after</p>";
    const zelkit::lite::Dom first(html, "http://a.test/", "utf-8");
    const QString once = zelkit::lite::serializeChildren(first.root());
    const zelkit::lite::Dom second(once, "http://a.test/", "utf-8");
    EXPECT_EQ(zelkit::lite::serializeChildren(second.root()).toStdString(), once.toStdString());
    // A noscript that closes what it opens is read as text, as a browser that runs scripts does.
    const zelkit::lite::Dom closed("<body><noscript><b>n</b></noscript><p>after</p>",
                                   "http://a.test/", "utf-8");
    EXPECT_EQ(zelkit::lite::serializeChildren(closed.root()).toStdString(),
              "<head></head><body><noscript><b>n</b></noscript><p>after</p></body>");
}

TEST(EngineParity, HostileMarkupReadsTheSameOnBothEngines) {
    ZK_REQUIRE_WEBENGINE();
    zktest::TestSite site;
    // The earlier test holds the lite engine to the written bodies; this one holds it to the web
    // engine on the same markup, served by the site so that both load it as an ordinary page.
    for (const HostileCase& c : hostileCases()) {
        const QString url = site.markupUrl("<body>" + c.markup);
        EXPECT_EQ(elementTable("lite", url).join('\n').toStdString(),
                  elementTable("webengine", url).join('\n').toStdString())
            << c.markup.toStdString();
    }
}

}  // namespace
