// zelkit batch and zelkit browse URL save-values, in-process, on the loopback sign-up site.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/engines/browser.h>
#include <zelkit/platform/clock.h>
#include "cli_support.h"
#include "support/page_load_clock.h"
#include "support/signup_site.h"
#include "support/temp_dir.h"

namespace {

class BatchCommand : public ::testing::Test {
  protected:
    QString writeList(const QString& name, const QStringList& lines) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
        return forms_.write(name, bytes);
    }
    zktest::CliRun batch(const QStringList& script, QStringList options = {},
                         const std::string& input = {}) {
        const QString path = writeList("script.batch", script);
        return zktest::runCli(QStringList{"batch", path, "--forms", forms_.path()} + options,
                              input);
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            const size_t nl = text.find('\n', start);
            out.push_back(text.substr(start, nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        return out;
    }
    std::string url(const QString& path) const { return site_.url(path).toStdString(); }

    void SetUp() override { clock_.clock().holdWhile(&zelkit::platform::anyBrowserBusy); }
    // The runner's pauses wait for each page the engine loads.
    zktest::PageLoadClockScope clock_;
    zktest::TempDir forms_;
    zktest::SignupSite site_;
};

TEST_F(BatchCommand, PrintsEveryEventOfASignUp) {
    writeList("signup.txt", {"user,alice", "country,#COMBO#", "terms,#CHECK#"});
    writeList("welcome.txt", {"Welcome## <b>", "</b>!", "alice"});
    const auto r = batch(
        {
            "useragent9",
            site_.url("/signup.html") + ";signup.txt;/regform/;autodetect",
            "extract;welcome.txt;False;False",
            "@@msg;failed",
            "@msg;welcome #PARAM1# and #PARAM2#",
        },
        {"--param1", "alice", "--param2", "bob", "--pause-scale", "2", "--silent"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Each event with the script's line and the site's address.
    const std::string signup = url("/signup.html");
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                "BatchStarted\t0\t",
                                "NavigatingFirstUrlOfBatch\t2\t" + signup,
                                "ReadingCombo\t2\t" + signup + "\t1\tcountry",
                                "TextExtractedComplete\t3\t" + signup + "\t" + url("/register") +
                                    "\talice\tTrue\tTrue\tFalse",
                                "Msg\t5\t" + signup + "\twelcome alice and bob",
                                "BatchComplete\t5\t" + signup,
                            }));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zelkit::platform::pauseScale(), 1.0);
    const auto gets = site_.requests("/signup.html");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].userAgent,
              "User-Agent:Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; en-US)");
}

TEST_F(BatchCommand, EnterAnswersTheCaptchaAndNoAnswerSkipsTheSite) {
    const QStringList script = {site_.url("/captcha.html") + ";none.txt;0;captcha",
                                "auto;none.txt;0;autodetect", "msg;done"};
    auto r = batch(script, {"--captcha-message", "Solve it now"}, "\n");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string page = url("/captcha.html");
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
                                        "Msg\t3\t" + page + "\tdone", "BatchComplete\t3\t" + page}));
    EXPECT_EQ(r.err, "Solve it now\n");
    EXPECT_EQ(site_.requests("/answer").size(), 1u);

    r = batch(script, {"--captcha-message", "Solve it now"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                "BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
                                "SkipButtonClicked\t1\t" + page, "BatchComplete\t1\t" + page}));
    EXPECT_EQ(site_.requests("/answer").size(), 1u);
}

TEST_F(BatchCommand, ARunnerErrorIsOneLineAndExitsOne) {
    auto r = batch({"msg;first", "msg"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t", "Msg\t1\t\tfirst"}));
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("zelkit batch: "), std::string::npos) << r.err;

    forms_.write("empty.batch", "");
    r = zktest::runCli({"batch", forms_.file("empty.batch"), "--forms", forms_.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no lines"), std::string::npos) << r.err;
}

TEST_F(BatchCommand, LocalFilesOpenOnlyWithAllowFiles) {
    const QString page =
        forms_.write("local.html", "<html><body><p>Hello <b>World</b></p></body></html>");
    writeList("m.txt", {"<b>", "</b>"});
    const QString local = QUrl::fromLocalFile(page).toString();
    auto r = batch({local, "extract;m.txt;False;False"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t"}));
    EXPECT_NE(r.err.find("web addresses only"), std::string::npos) << r.err;
    r = batch({local, "extract;m.txt;False;False"}, {"--allow-files"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out)[2],
              "TextExtractedComplete\t2\t" + local.toStdString() + "\t" + local.toStdString() +
                  "\tWorld\tFalse\tFalse\tFalse");
    EXPECT_FALSE(zelkit::BatchRunner::LocalFilesAllowed());  // only for that command
}

TEST_F(BatchCommand, SectionsAndWrongCommandLines) {
    const QString script = writeList("sections.batch", {"[a]", "msg;in a", "[b]", "msg;in b"});
    auto r = zktest::runCli({"batch", script + "?B", "--forms", forms_.path()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t", "Msg\t4\t\tin b",
                                                      "BatchComplete\t4\t"}));

    const std::vector<QStringList> usage = {
        {"batch"},
        {"batch", script},
        {"batch", forms_.file("missing.batch"), "--forms", forms_.path()},
        {"batch", script, "--forms", forms_.file("missing")},
        {"batch", script, "--forms", forms_.path(), "--engine", "mosaic"},
        {"batch", script, "--forms", forms_.path(), "--pause-scale", "0"},
        {"batch", script, "--forms", forms_.path(), "--pause-scale", "fast"},
        {"batch", script, "--forms", forms_.path(), "--wait"},
        {"batch", script, script, "--forms", forms_.path()},
    };
    for (const QStringList& args : usage) {
        r = zktest::runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
    }
    // The browser window (the tests run a widget application offscreen).
    r = zktest::runCli({"batch", script + "?a", "--forms", forms_.path(), "--show"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t", "Msg\t2\t\tin a",
                                                      "BatchComplete\t3\t"}));

    r = zktest::runCli({"batch", "--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("TextExtractedComplete"), std::string::npos);
}

TEST_F(BatchCommand, BrowseSavesAFormValuesFile) {
    const QString file = forms_.file("saved.txt");
    auto r = zktest::runCli({"browse", site_.url("/signup.html"), "save-values", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(forms_.read("saved.txt"),
              "q,\r\n,Search\r\ntoken,t-42\r\nuser,\r\nemail,\r\npass,\r\ncountry,\r\n"
              "terms,yes\r\nbio,\r\nsend,Sign up\r\n,\r\n");
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);

    r = zktest::runCli({"browse", site_.url("/page"), "save-values", forms_.file("none.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("could not save"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(forms_.file("none.txt")));
    r = zktest::runCli({"browse", site_.url("/page"), "save-values"});
    EXPECT_EQ(r.code, 2);
}

// The example site: examples/batch/signup.html and its sign-up answer.
class ExampleSite {
  public:
    ExampleSite() {
        QFile page(examples("signup.html"));
        page.open(QIODevice::ReadOnly);
        const std::string body = page.readAll().toStdString();
        server_.Get("/signup.html", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "text/html");
        });
        server_.Post("/register", [this](const httplib::Request& req, httplib::Response& res) {
            const auto fields = zktest::parseUrlEncoded(req.body);
            std::string user, terms, country;
            for (const auto& [n, v] : fields) {
                if (n == "user") user = v;
                if (n == "terms") terms = v;
                if (n == "country") country = v;
            }
            countries_.push_back(country);
            res.set_content("<html><body><p>" +
                                (terms == "yes" ? "Welcome, <b>" + user + "</b>!"
                                                : std::string("Sorry, <b>no</b>.")) +
                                "</p></body></html>",
                            "text/html");
        });
    }
    static QString examples(const QString& name) {
        return QString(ZK_FIXTURES) + "/../../examples/batch/" + name;
    }
    QString base() const { return loopback_.url(); }
    std::vector<std::string> countries_;

  private:
    zktest::LoopbackServer loopback_;
    httplib::Server& server_ = loopback_.server;
};

TEST(BatchExample, TheExampleScriptSignsUpOnTheExampleSite) {
    zktest::PageLoadClockScope clock;
    clock.clock().holdWhile(&zelkit::platform::anyBrowserBusy);
    ExampleSite site;
    const QString dir = ExampleSite::examples("");
    auto r = zktest::runCli({"batch", ExampleSite::examples("signup.batch") + "?signup", "--forms",
                             dir, "--param1", site.base(), "--param2", "demo"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string reg = site.base().toStdString() + "/register";
    const std::string page = site.base().toStdString() + "/signup.html?ref=batch";
    EXPECT_EQ(r.out, "BatchStarted\t0\t\nNavigatingFirstUrlOfBatch\t5\t" + page +
                         "\nReadingCombo\t5\t" + page + "\t1\tcountry\nTextExtractedComplete\t6\t" +
                         page + "\t" + reg + "\tdemo\tTrue\tTrue\tFalse\nMsg\t9\t" + page +
                         "\tsigned up as demo\nBatchComplete\t10\t" + page + "\n");

    // The captcha section holds until Enter, then submits.
    r = zktest::runCli(
        {"batch", ExampleSite::examples("signup.batch") + "?Captcha", "--forms", dir, "--param1",
         site.base(), "--param2", "demo", "--captcha-message", "Type the letters"},
        "\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "Type the letters\n");
    EXPECT_NE(r.out.find("\tsigned up as demo after the captcha\n"), std::string::npos) << r.out;
    EXPECT_EQ(site.countries_.size(), 2u);
}

}  // namespace
