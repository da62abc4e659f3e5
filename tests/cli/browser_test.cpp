// zelkit browse, in-process, on the browser tests' loopback site.
#include <gtest/gtest.h>

#include <zelkit/engines/browser.h>
#include <zelkit/platform/browser_host_state_p.h>
#include "cli_support.h"
#include "support/engines.h"
#include "support/page_load_clock.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/test_site.h"

namespace {

// Runs zelkit browse against pages of a loopback site and checks what each action prints and which
// code it exits with. The environment is registered while the program's globals are set up, before
// googletest runs its first test, and googletest owns and deletes it. Each test then goes through
// browse(), which puts the command's name in front of the arguments.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

class BrowseCommand : public zktest::WithSuiteSite<::testing::Test> {
  protected:
    // Takes the list by value, so the added word does not reach the caller's list.
    zktest::CliRun browse(QStringList args) {
        args.prepend("browse");
        return zktest::runCli(args);
    }
    // Time stands still while a page loads, so the command cannot use up its pauses before a slow
    // load is done.
    void SetUp() override { clock_.clock().holdWhile(&zelkit::platform::anyBrowserBusy); }
    // The command waits for its page through 25 pauses: they wait for the engine's load.
    zktest::PageLoadClockScope clock_;
};

TEST_F(BrowseCommand, PrintsTheSource) {
    const auto r = browse({site_->url("/target.html"), "source"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("<p id=\"t\">Target page reached</p>"), std::string::npos) << r.out;
}

TEST_F(BrowseCommand, TheWebEngineEngineGivesTheSameAnswers) {
    // Has to come before the first command, as the rest of the test asks for that engine.
    ZK_REQUIRE_WEBENGINE();
    auto r = browse({site_->url("/form.html"), "--engine", "webengine", "forms", "Yellow banana"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    // An exclusion matches any part of the address: "127.0" drops the links to the site itself.
    r = browse({site_->url("/links.html"), "--engine", "webengine", "links", "--exclude", "127.0"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "http://example.test/one\nhttp://example.test/two\nhttp://example.test/news/SPORT\n"
              "http://example.test/news/sport\n");
    // With scripts off the page stays as the server sent it, as lite reads it.
    for (const char* engine : {"lite", "webengine"}) {
        // "waiting" is the text the server sends, so finding it shows that no script has changed
        // the paragraph.
        r = browse(
            {site_->url("/confirm.html"), "--engine", engine, "--javascript", "off", "source"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("<p id=\"r\">waiting</p>"), std::string::npos) << engine << r.out;
    }
}

TEST_F(BrowseCommand, PrintsLinksWithoutExcludedOnes) {
    // Exclusions can be repeated and respect case: SPORT removes /news/SPORT but leaves
    // /news/sport.
    const auto r = browse(
        {site_->url("/links.html"), "links", "--exclude", "SPORT", "--exclude", "127.0.0.1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "http://example.test/one\nhttp://example.test/two\nhttp://example.test/news/sport\n");
}

TEST_F(BrowseCommand, PrintsTheFormNumberAndTheFields) {
    auto r = browse({site_->url("/form.html"), "forms", "Contact us here"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // A look-up that finds nothing prints nothing and exits 1.
    r = browse({site_->url("/form.html"), "forms", "No such text anywhere"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    r = browse({site_->url("/form.html"), "--engine", "lite", "fields"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(
        r.out.rfind("q,start\ngo,Search\ntoken,abc\nname,\nemail,\nmessage,Hello\\nthere\n", 0), 0u)
        << r.out;
}

TEST_F(BrowseCommand, JsonLinesCarryThePageAddressAndDashIsStandardOutput) {
    const std::string page = site_->url("/form.html").toStdString();
    auto r = browse({site_->url("/form.html"), "forms", "Contact us here", "--json"});
    EXPECT_EQ(r.out, "{\"address\":\"" + page + "\",\"form\":1,\"text\":\"Contact us here\"}\n");
    r = browse({site_->url("/form.html"), "fields", "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"address\":\"" + page + "\",\"name\":\"q\",\"value\":\"start\"}\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\"name\":\"message\",\"value\":\"Hello\\nthere\"}"), std::string::npos)
        << r.out;
    r = browse({site_->url("/links.html"), "links", "--exclude", "127.0.0.1", "--json"});
    EXPECT_EQ(r.out.rfind("{\"address\":\"" + site_->url("/links.html").toStdString() +
                              "\",\"link\":\"http://example.test/one\"}\n",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(browse({site_->url("/form.html"), "source", "--json"}).code, 2);
    // The address is where the page landed, after a redirect.
    r = browse({site_->url("/redirect-to-form"), "forms", "Contact us here", "--json"});
    EXPECT_EQ(r.out, "{\"address\":\"" + page + "\",\"form\":1,\"text\":\"Contact us here\"}\n")
        << r.err;
    // The form values file on standard output.
    r = browse({site_->url("/form.html"), "save-values", "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("token,abc\r\n"), std::string::npos) << r.out;
}

TEST_F(BrowseCommand, WrongCommandLinesAndFailedPages) {
    // Covers a missing address, action or search text, unknown words, and --exclude given to an
    // action that prints no links.
    const std::vector<QStringList> usage = {
        {},
        {site_->url("/form.html")},
        {site_->url("/form.html"), "pictures"},
        {site_->url("/form.html"), "forms"},
        {site_->url("/form.html"), "source", "--engine", "netscape"},
        {site_->url("/form.html"), "source", "--exclude", "x"},
        {site_->url("/form.html"), "source", "--javascript", "maybe"},
    };
    for (const QStringList& args : usage)
        EXPECT_EQ(browse(args).code, 2) << args.join(' ').toStdString();
    // The command line is right but nothing listens on the port, so the code is 1 and not 2.
    const auto r =
        browse({QStringLiteral("http://127.0.0.1:%1/").arg(zktest::closedPort()), "source"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("could not be loaded"), std::string::npos) << r.err;
}

}  // namespace
