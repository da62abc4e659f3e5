// zelkit batch and zelkit browse URL save-values, in-process, on the loopback sign-up site.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <optional>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/engines/browser.h>
#include <zelkit/platform/clock.h>
#include "cli_support.h"
#include "support/gate.h"
#include "support/page_load_clock.h"
#include "support/ports.h"
#include "support/signup_site.h"
#include "support/temp_dir.h"

namespace {

// Runs zelkit commands inside the test process and compares exit code, standard output and
// standard error with fixed texts. A test writes its script and form files to a temporary folder,
// points the script at a loopback site and hands the arguments to runCli, then cuts the output
// into event lines. The exit codes keep three cases apart: 0 for a batch that ran to its end, 1
// for a script or site that failed, 2 for a wrong command line. The fixture's clock has to be set
// up before a command starts, because the runner's pauses are measured on it.
class BatchCommand : public ::testing::Test {
  protected:
    // Ends each line with CR LF, the last one too, and returns the path of the written file, which
    // batch() passes on as the script argument.
    QString writeList(const QString& name, const QStringList& lines) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
        return forms_.write(name, bytes);
    }
    // Writes the script under one fixed name, so a second call in the same test replaces the first
    // script. The extra options go after --forms. With the default empty input a command that asks
    // for Enter meets the end of its input at once, which the captcha test uses.
    zktest::CliRun batch(const QStringList& script, QStringList options = {},
                         const std::string& input = {}) {
        const QString path = writeList("script.batch", script);
        return zktest::runCli(QStringList{"batch", path, "--forms", forms_.path()} + options,
                              input);
    }
    // Cuts at each LF. A final LF adds no empty entry, but an empty line in the middle is kept:
    // "a\n\nb\n" gives "a", "", "b". A last piece without LF is kept as well, since substr cuts
    // the oversized count at the end of the text.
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

    // Holds the clock while a browser is busy, so a pause or page timeout cannot run out merely
    // because the machine loads a page slowly.
    void SetUp() override { clock_.clock().holdWhile(&zelkit::platform::anyBrowserBusy); }
    // The runner's pauses wait for each page the engine loads.
    zktest::PageLoadClockScope clock_;
    zktest::TempDir forms_;
    zktest::SignupSite site_;
};

TEST_F(BatchCommand, PrintsEveryEventOfASignUp) {
    // The #COMBO# value for country is what the ReadingCombo event in the expected output reports.
    writeList("signup.txt", {"user,alice", "country,#COMBO#", "terms,#CHECK#"});
    // The first two lines are the texts around the wanted piece, and the third is a word to look
    // for. With the third line present the first flag after the extracted text is True, and the
    // second is True when the word turns up, hence "alice", True, True below.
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
    // The command ran in this process with --pause-scale 2. The scale must be back at 1
    // afterwards, or the pauses of later tests in the same process would be doubled.
    EXPECT_EQ(zelkit::platform::pauseScale(), 1.0);
    const auto gets = site_.requests("/signup.html");
    // An ASSERT, because the next check reads gets[0] and must not run on an empty list. The count
    // of one also shows that the sign-up page was fetched a single time.
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].userAgent,
              "User-Agent:Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; en-US)");
}

TEST_F(BatchCommand, EnterAnswersTheCaptchaAndNoAnswerSkipsTheSite) {
    writeList("none.txt", {});
    const QStringList script = {site_.url("/captcha.html") + ";none.txt;0;captcha",
                                "auto;none.txt;0;autodetect", "msg;answered",
                                site_.url("/signup.html"), "msg;done"};
    const std::string page = url("/captcha.html"), next = url("/signup.html");
    struct Row {
        const char* name;
        std::string input;  // what the terminal answers
        QStringList options;
        int code;
        std::vector<std::string> out, err;
        size_t answers;
    };
    const Row rows[] = {
        {"Enter answers the captcha",
         "\n",
         {},
         0,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "Msg\t3\t" + page + "\tanswered", "Msg\t5\t" + next + "\tdone",
          "BatchComplete\t5\t" + next},
         {"zelkit batch: Solve it now"},
         1},
        // No terminal: the site is skipped, said in an event and the exit code, and the batch
        // goes on at the next site line, with or without --keep-going.
        {"no answer skips the site",
         "",
         {},
         1,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "SiteSkipped\t1\t" + page + "\tcaptcha: no terminal to wait on",
          "Msg\t5\t" + next + "\tdone", "BatchComplete\t5\t" + next},
         {"zelkit batch: Solve it now",
          "zelkit batch: line 1: " + page +
              ": captcha: no terminal to wait on; the site is skipped and the batch goes on at "
              "the next site line"},
         0},
        {"no answer with --keep-going",
         "",
         {"--keep-going"},
         1,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "SiteSkipped\t1\t" + page + "\tcaptcha: no terminal to wait on",
          "Msg\t5\t" + next + "\tdone", "BatchComplete\t5\t" + next},
         {"zelkit batch: Solve it now",
          "zelkit batch: line 1: " + page +
              ": captcha: no terminal to wait on; the site is skipped and the batch goes on at "
              "the next site line"},
         0},
    };
    size_t answers = 0;
    for (const Row& row : rows) {
        const auto r = batch(script, QStringList{"--captcha-message", "Solve it now"} + row.options,
                             row.input);
        EXPECT_EQ(r.code, row.code) << row.name << "\n" << r.err;
        EXPECT_EQ(lines(r.out), row.out) << row.name;
        EXPECT_EQ(lines(r.err), row.err) << row.name;
        answers += row.answers;
        EXPECT_EQ(site_.requests("/answer").size(), answers) << row.name;
    }
    const auto json = batch(script, {"--json"});
    EXPECT_NE(json.out.find("{\"address\":\"" + page +
                            "\",\"event\":\"SiteSkipped\",\"line\":1,\"reason\":\"captcha: no "
                            "terminal to wait on\"}\n"),
              std::string::npos)
        << json.out;
}

TEST_F(BatchCommand, MissingValuesFilesAndSectionsAreSaid) {
    writeList("user.txt", {"user,ann"});
    const QString signup = site_.url("/signup.html");
    const std::string page = signup.toStdString();
    const std::string missing = QDir(forms_.path()).filePath("usr.txt").toStdString();
    struct Row {
        const char* name;
        QStringList script;
        QStringList options;
        int code;
        std::vector<std::string> out, err;
    };
    const Row rows[] = {
        {"a missing values file is said and the line goes on",
         {signup + ";usr.txt;/regform/", "msg;after"},
         {},
         0,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "Msg\t2\t" + page + "\tafter", "BatchComplete\t2\t" + page},
         {"zelkit batch: line 1: " + page + ": no form values file " + missing +
          " (the form is used as it is; --strict makes this a failed site)"}},
        {"--strict makes it a failed site",
         {signup + ";usr.txt;/regform/", "msg;after"},
         {"--strict"},
         1,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "SiteFailed\t1\t" + page + "\tno form values file " + missing,
          "BatchComplete\t1\t" + page},
         {"zelkit batch: line 1: " + page + ": no form values file " + missing}},
        {"--strict with --keep-going goes on at the next site line",
         {signup + ";usr.txt;/regform/", "msg;skipped", signup + ";user.txt;/regform/",
          "msg;after"},
         {"--strict", "--keep-going"},
         1,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "SiteFailed\t1\t" + page + "\tno form values file " + missing,
          "Msg\t4\t" + page + "\tafter", "BatchComplete\t4\t" + page},
         {"zelkit batch: line 1: " + page + ": no form values file " + missing}},
        {"a values file that is there says nothing",
         {signup + ";user.txt;/regform/", "msg;after"},
         {"--strict"},
         0,
         {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + page,
          "Msg\t2\t" + page + "\tafter", "BatchComplete\t2\t" + page},
         {}},
    };
    for (const Row& row : rows) {
        const auto r = batch(row.script, row.options);
        EXPECT_EQ(r.code, row.code) << row.name << "\n" << r.err;
        EXPECT_EQ(lines(r.out), row.out) << row.name;
        EXPECT_EQ(lines(r.err), row.err) << row.name;
    }

    // A section the script does not hold is a wrong command line; one it holds (in any
    // capitals) runs.
    const QString script = writeList("sections.batch", {"[one]", "msg;in one", "[two]", "msg;2"});
    for (const auto& [section, code] :
         std::vector<std::pair<QString, int>>{{"nosuch", 2}, {"ONE", 0}, {"", 0}}) {
        const auto r = zktest::runCli({"batch", script + "?" + section, "--forms", forms_.path()});
        EXPECT_EQ(r.code, code) << section.toStdString() << "\n" << r.err;
        if (code == 2) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "zelkit batch: " + script.toStdString() + " holds no section [" +
                                 section.toStdString() + "]\n");
        } else {
            EXPECT_EQ(lines(r.out)[1], "Msg\t2\t\tin one");
        }
    }
}

TEST_F(BatchCommand, ARunnerErrorIsOneLineAndExitsOne) {
    auto r = batch({"msg;first", "msg"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t", "Msg\t1\t\tfirst"}));
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    // rfind with position 0 matches only at the start of the text, so this is a "starts with"
    // check. "(no site)" stands where the address would be, as the script has opened no page.
    EXPECT_EQ(r.err.rfind("zelkit batch: line 2: (no site): ", 0), 0u) << r.err;

    // A script without lines fails before the batch starts: not even BatchStarted is printed. It
    // exits with 1 and not with 2, although a script file that does not exist counts as a wrong
    // command line.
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
    // Index 2 is the third event line. m.txt has two lines and no word to look for, so the flags
    // after "World" are all False, unlike the sign-up test with its third line.
    EXPECT_EQ(lines(r.out)[2], "TextExtractedComplete\t2\t" + local.toStdString() + "\t" +
                                   local.toStdString() + "\tWorld\tFalse\tFalse\tFalse");
    EXPECT_FALSE(zelkit::BatchRunner::LocalFilesAllowed());  // only for that command
}

TEST_F(BatchCommand, OpensWebAddressesOnly) {
    // Written with a scheme other than http and https: refused before anything loads (a comma
    // would end the address, so the data addresses here are only their start).
    for (const char* address : {"data:text/html", "DATA:text/plain", "javascript:alert(1)",
                                "mailto:someone@example.com", "about:blank", "ftp://127.0.0.1/x",
                                "file:///etc/hosts", "view-source:http://127.0.0.1/"}) {
        const auto r = batch({address, "msg;after"});
        EXPECT_EQ(r.code, 1) << address;
        EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t"})) << address;
        EXPECT_NE(r.err.find("web addresses only: " + std::string(address)), std::string::npos)
            << address << ": " << r.err;
    }
    // A host and port without a scheme is a web address.
    const QString hostAndPort = site_.url("/signup").mid(QStringLiteral("http://").size());
    const auto r = batch({hostAndPort, "msg;after"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out).back(), "BatchComplete\t2\t" + hostAndPort.toStdString()) << r.out;
}

TEST_F(BatchCommand, SectionsAndWrongCommandLines) {
    const QString script = writeList("sections.batch", {"[a]", "msg;in a", "[b]", "msg;in b"});
    auto r = zktest::runCli({"batch", script + "?B", "--forms", forms_.path()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"BatchStarted\t0\t", "Msg\t4\t\tin b",
                                                      "BatchComplete\t4\t"}));

    // Each entry is one wrong command line: a missing argument or file, an unknown engine, a
    // number that is zero or no number, a second script, or options refused in that combination.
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
        {"batch", script, "--forms", forms_.path(), "--page-timeout", "0"},
        {"batch", script, "--forms", forms_.path(), "--page-timeout", "soon"},
        {"batch", script, "--forms", forms_.path(), "--sample-site", "--param1", "x"},
    };
    for (const QStringList& args : usage) {
        r = zktest::runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        // Empty output shows that the command line was refused before the batch started, since a
        // started batch prints BatchStarted first.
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
    // One "name,value" line for each control, in CR LF lines. A control without a name or a value
    // keeps its comma, so the last line is a lone comma.
    EXPECT_EQ(forms_.read("saved.txt"),
              "q,\r\n,Search\r\ntoken,t-42\r\nuser,\r\nemail,\r\npass,\r\ncountry,\r\n"
              "terms,yes\r\nbio,\r\nsend,Sign up\r\n,\r\n");
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everyone else, so the saved
    // values must be open to the owner alone. A mode of 0600 passes, 0640 does not.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);

    // When nothing can be saved from the page the command exits with 1 and must leave no file
    // behind. Leaving out the file name is a usage error instead and gives 2.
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
    // Reads the example page once and sets up the two addresses that the example script needs.
    ExampleSite() {
        QFile page(examples("signup.html"));
        page.open(QIODevice::ReadOnly);
        const std::string body = page.readAll().toStdString();
        // The body is captured by value because the handler runs after the constructor's local
        // text is gone.
        server_.Get("/signup.html", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "text/html");
        });
        // Answers like a real sign-up page: only terms=yes gives the welcome with the user's name
        // in bold, anything else gives "Sorry". If a field comes twice, the last value counts.
        server_.Post("/register", [this](const httplib::Request& req, httplib::Response& res) {
            const auto fields = zktest::parseUrlEncoded(req.body);
            std::string user, terms, country;
            for (const auto& [n, v] : fields) {
                if (n == "user") user = v;
                if (n == "terms") terms = v;
                if (n == "country") country = v;
            }
            // Recorded for refused sign-ups too, so the size of the list is the number of posts to
            // /register.
            countries_.push_back(country);
            res.set_content("<html><body><p>" +
                                (terms == "yes" ? "Welcome, <b>" + user + "</b>!"
                                                : std::string("Sorry, <b>no</b>.")) +
                                "</p></body></html>",
                            "text/html");
        });
    }
    // Static, so that a path can be built without a site. An empty name gives the folder itself,
    // which the test passes to --forms.
    static QString examples(const QString& name) {
        return QString(ZK_FIXTURES) + "/../../examples/batch/" + name;
    }
    QString base() const { return loopback_.url(); }
    // Declared before the server, so it is destroyed after it and outlives the handlers that add
    // to it.
    std::vector<std::string> countries_;

  private:
    zktest::LoopbackServer loopback_;
    // Refers into loopback_, so it must stay declared after it.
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
    EXPECT_EQ(r.err, "zelkit batch: Type the letters\n");
    EXPECT_NE(r.out.find("\tsigned up as demo after the captcha\n"), std::string::npos) << r.out;
    EXPECT_EQ(site.countries_.size(), 2u);
}

// A site that is slow, stalls, redirects, has no form or dies in the middle of a page:
// /form.html (form 0 posts "user" to /answer), /answer (held until answer(), then welcomes the
// user), /redirect (to /form.html), /plain.html (no form), /stalled (held until the site ends),
// /cut (promises 5000 bytes, sends 100 and closes).
class TroubleSite {
  public:
    TroubleSite() {
        server_.Get("/form.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><body><form id=\"regform\" action=\"/answer\" method=\"post\">"
                "<input name=\"user\"><input type=\"submit\" name=\"send\" "
                "value=\"Go\"></form></body></html>",
                "text/html");
        });
        server_.Post("/answer", [this](const httplib::Request& req, httplib::Response& res) {
            hold(answer_);
            std::string user;
            for (const auto& [n, v] : zktest::parseUrlEncoded(req.body))
                if (n == "user") user = v;
            res.set_content("<html><body><p>Welcome <b>" + user + "</b>!</p></body></html>",
                            "text/html");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/form.html");
        });
        server_.Get("/plain.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><p>No form here</p></body></html>", "text/html");
        });
        server_.Get("/broken.html", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html><body><p>Internal Server Error</p></body></html>", "text/html");
        });
        server_.Get("/stalled", [this](const httplib::Request&, httplib::Response& res) {
            hold(end_);
            res.set_content("<html><body>late</body></html>", "text/html");
        });
        server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(5000, "text/html",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(std::string(100, 'x').data(), 100);
                                         return false;  // the connection closes here
                                     });
        });
    }
    ~TroubleSite() {
        answer_.open();
        end_.open();
    }
    QString url(const QString& path = {}) const { return loopback_.url(path); }
    // How many requests the site is holding back now.
    int holding() const { return holding_; }
    void answer() { answer_.open(); }

  private:
    // Counts the request before it waits, so holding() is above zero for as long as the handler is
    // blocked. The limit of 20 seconds is real time, not the runner's clock, and ends the wait
    // even if the gate stays closed.
    void hold(zktest::Gate& gate) {
        ++holding_;
        gate.wait(std::chrono::seconds(20));
        --holding_;
    }
    // Atomic, because the server's threads change it while the test's thread reads it.
    std::atomic<int> holding_ = 0;
    // The gates come before loopback_ so that they outlive the server whose handlers wait on them.
    zktest::Gate answer_, end_;
    zktest::LoopbackServer loopback_;
    httplib::Server& server_ = loopback_.server;
};

TEST_F(BatchCommand, SlowDeadCutAndFormlessSitesAreReportedWithTheirLineAndAddress) {
    writeList("user.txt", {"user,ann"});
    writeList("welcome.txt", {"<b>", "</b>", "ann"});
    const std::string dead =
        QStringLiteral("http://127.0.0.1:%1/form.html").arg(zktest::closedPort()).toStdString();
    struct Row {
        const char* name;
        QStringList script;  // "#PARAM1#" is the site
        QStringList options;
        double answerAfter;  // seconds of the runner's clock before /answer answers
        int code;
        std::vector<std::string> out;  // "@" stands for the site
        std::vector<std::string> err;
    };
    const std::vector<Row> rows = {
        {.name = "a slow answer is read at a small pause scale",
         .script = {"#PARAM1#/form.html;user.txt;0;autodetect", "extract;welcome.txt;False;False"},
         .options = {"--pause-scale", "0.01"},
         .answerAfter = 0.8,
         .code = 0,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/form.html",
                 "TextExtractedComplete\t2\t@/form.html\t@/answer\tann\tTrue\tTrue\tFalse",
                 "BatchComplete\t2\t@/form.html"},
         .err = {}},
        {.name = "a page slower than the page timeout is reported and the batch goes on",
         .script = {"#PARAM1#/form.html;user.txt;0;autodetect", "extract;welcome.txt;False;False"},
         .options = {"--pause-scale", "0.01", "--page-timeout", "0.5"},
         .answerAfter = 0.8,
         .code = 0,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/form.html",
                 "PageTimeout\t1\t@/form.html\t0.5",
                 "TextExtractedComplete\t2\t@/form.html\t@/form.html\t\tTrue\tFalse\tFalse",
                 "BatchComplete\t2\t@/form.html"},
         .err = {"zelkit batch: line 1: @/form.html: the page did not complete within 0.5 "
                 "seconds; the batch goes on"}},
        {.name = "a page that never comes",
         .script = {"msg;start", "#PARAM1#/stalled", "msg;after"},
         .options = {"--page-timeout", "3"},
         .answerAfter = 0,
         .code = 0,
         .out = {"BatchStarted\t0\t", "Msg\t1\t\tstart", "NavigatingFirstUrlOfBatch\t2\t@/stalled",
                 "PageTimeout\t2\t@/stalled\t3", "Msg\t3\t@/stalled\tafter",
                 "BatchComplete\t3\t@/stalled"},
         .err = {"zelkit batch: line 2: @/stalled: the page did not complete within 3 seconds; "
                 "the batch goes on"}},
        {.name = "a redirect is followed; events keep the script's address",
         .script = {"#PARAM1#/redirect;user.txt;/regform/;autodetect",
                    "extract;welcome.txt;False;False"},
         .options = {},
         .answerAfter = 0,
         .code = 0,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/redirect",
                 "TextExtractedComplete\t2\t@/redirect\t@/answer\tann\tTrue\tTrue\tFalse",
                 "BatchComplete\t2\t@/redirect"},
         .err = {}},
        {.name = "a dead host is a network failure and ends the batch",
         .script = {QString::fromStdString(dead) + ";user.txt;/regform/;autodetect", "msg;after"},
         .options = {},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + dead,
                 "Msg\t1\t" + dead + "\t" + dead + " form not found",
                 "SiteFailed\t1\t" + dead +
                     "\tnetwork failure at 127.0.0.1: curl error 7: Couldn't connect to server",
                 "BatchComplete\t1\t" + dead},
         .err = {"zelkit batch: line 1: " + dead +
                 ": network failure at 127.0.0.1: curl error 7: Couldn't connect to server"}},
        {.name = "an address without a scheme that fails says the line may be a misspelt command",
         .script = {QString::fromStdString(dead).mid(7) + ";user.txt;0;autodetect"},
         .options = {},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + dead.substr(7),
                 "SiteFailed\t1\t" + dead.substr(7) +
                     "\tnetwork failure at 127.0.0.1: curl error 7: Couldn't connect to server "
                     "(the line is neither a command nor an address with a scheme)",
                 "BatchComplete\t1\t" + dead.substr(7)},
         .err = {"zelkit batch: line 1: " + dead.substr(7) +
                 ": network failure at 127.0.0.1: curl error 7: Couldn't connect to server (the "
                 "line is neither a command nor an address with a scheme)"}},
        {.name = "a page cut off in the middle is a network failure",
         .script = {"#PARAM1#/cut;user.txt;0;autodetect"},
         .options = {},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/cut",
                 "SiteFailed\t1\t@/cut\tnetwork failure at 127.0.0.1: curl error 18: Transferred "
                 "a partial file",
                 "BatchComplete\t1\t@/cut"},
         .err = {"zelkit batch: line 1: @/cut: network failure at 127.0.0.1: curl error 18: "
                 "Transferred a partial file"}},
        {.name = "a site without the form ends the batch",
         .script = {"#PARAM1#/plain.html;user.txt;/regform/;autodetect", "msg;after"},
         .options = {},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/plain.html",
                 "Msg\t1\t@/plain.html\t@/plain.html form not found",
                 "SiteFailed\t1\t@/plain.html\tform not found: no form holds \"regform\"",
                 "BatchComplete\t1\t@/plain.html"},
         .err = {"zelkit batch: line 1: @/plain.html: form not found: no form holds \"regform\""}},
        {.name = "a site that answers with an error status names the status",
         .script = {"#PARAM1#/broken.html;user.txt;/regform/;autodetect"},
         .options = {},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t@/broken.html",
                 "Msg\t1\t@/broken.html\t@/broken.html form not found",
                 "SiteFailed\t1\t@/broken.html\tform not found: no form holds \"regform\" (the "
                 "page came with HTTP status 500)",
                 "BatchComplete\t1\t@/broken.html"},
         .err = {"zelkit batch: line 1: @/broken.html: form not found: no form holds \"regform\" "
                 "(the page came with HTTP status 500)"}},
        {.name = "--keep-going reports each failed site and goes on with the next site line",
         .script = {QString::fromStdString(dead) + ";user.txt;/regform/;autodetect",
                    "msg;the dead site's own line",
                    "#PARAM1#/plain.html;user.txt;/regform/;autodetect",
                    "#PARAM1#/form.html;user.txt;0;autodetect", "extract;welcome.txt;False;False"},
         .options = {"--keep-going"},
         .answerAfter = 0,
         .code = 1,
         .out = {"BatchStarted\t0\t", "NavigatingFirstUrlOfBatch\t1\t" + dead,
                 "Msg\t1\t" + dead + "\t" + dead + " form not found",
                 "SiteFailed\t1\t" + dead +
                     "\tnetwork failure at 127.0.0.1: curl error 7: Couldn't connect to server",
                 "Msg\t3\t@/plain.html\t@/plain.html form not found",
                 "SiteFailed\t3\t@/plain.html\tform not found: no form holds \"regform\"",
                 "TextExtractedComplete\t5\t@/form.html\t@/answer\tann\tTrue\tTrue\tFalse",
                 "BatchComplete\t5\t@/form.html"},
         .err = {"zelkit batch: line 1: " + dead +
                     ": network failure at 127.0.0.1: curl error 7: Couldn't connect to server",
                 "zelkit batch: line 3: @/plain.html: form not found: no form holds \"regform\""}},
    };
    zktest::PageLoadClock& clock = clock_.clock();
    for (const Row& row : rows) {
        TroubleSite site;
        // Time runs while the site holds an answer back and stands still while a page loads.
        clock.holdWhile(
            [&site] { return site.holding() == 0 && zelkit::platform::anyBrowserBusy(); });
        // The held answer comes once it has been held that long on the runner's clock.
        std::optional<int64_t> heldSince;
        QTimer late;
        late.setInterval(0);
        QObject::connect(&late, &QTimer::timeout, [&] {
            if (site.holding() == 0 || row.answerAfter == 0) return;
            const int64_t now = clock.monotonicNs();
            if (!heldSince) heldSince = now;
            if (now - *heldSince >= int64_t(row.answerAfter * 1e9)) site.answer();
        });
        late.start();
        if (row.answerAfter == 0) site.answer();
        const auto r = batch(row.script, QStringList{"--param1", site.url()} + row.options);
        const std::string base = site.url().toStdString();
        auto withSite = [&](std::vector<std::string> text) {
            for (std::string& l : text)
                for (size_t at = l.find('@'); at != std::string::npos; at = l.find('@', at))
                    l.replace(at, 1, base);
            return text;
        };
        EXPECT_EQ(r.code, row.code) << row.name << "\n" << r.err;
        EXPECT_EQ(lines(r.out), withSite(row.out)) << row.name;
        EXPECT_EQ(lines(r.err), withSite(row.err)) << row.name;
    }
    clock.holdWhile(&zelkit::platform::anyBrowserBusy);
}

// The words of a command as a POSIX shell reads them: blanks split, single quotes keep, a
// backslash before a line end joins the lines.
QStringList shellWords(QString text) {
    // The joined lines are parted by a blank, and the indent of the next line only adds more
    // blanks, which the loop drops.
    text.replace("\\\n", " ");
    QStringList words;
    QString word;
    // inWord is kept apart from the text of the word so that '' still gives an empty argument.
    // Quotes can open inside a word: a'b c'd becomes the one word "ab cd".
    bool quoted = false, inWord = false;
    for (const QChar c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank behind it, so it is added here.
    if (inWord) words << word;
    return words;
}

TEST(BatchExample, TheReadmeCommandRunsAsPrinted) {
    zktest::PageLoadClockScope clock;
    clock.clock().holdWhile(&zelkit::platform::anyBrowserBusy);
    const QString root = QString(ZK_FIXTURES) + "/../..";
    QFile readme(root + "/examples/batch/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The indented command block that starts with "zelkit batch".
    const qsizetype start = text.indexOf("    zelkit batch ");
    ASSERT_GE(start, 0);
    // The command block ends at the first blank line after it.
    const qsizetype end = text.indexOf("\n\n", start);
    QStringList words = shellWords(text.mid(start, end - start));
    // Takes the program's name off the list, since runCli expects the arguments alone.
    ASSERT_EQ(words.takeFirst(), "zelkit");
    const QString previous = QDir::currentPath();
    // The printed command uses paths relative to the project's root. The current folder belongs to
    // the whole process, so it is set back before the checks.
    QDir::setCurrent(root);
    const auto r = zktest::runCli(words);
    QDir::setCurrent(previous);
    EXPECT_EQ(r.code, 0) << r.err;
    // The expected text stops after the colon because the port that follows is not known here.
    EXPECT_NE(r.out.find("\tdemo\tTrue\tTrue\tFalse\nMsg\t9\thttp://127.0.0.1:"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\tsigned up as demo\nBatchComplete\t10\thttp://127.0.0.1:"),
              std::string::npos)
        << r.out;
}

}  // namespace
