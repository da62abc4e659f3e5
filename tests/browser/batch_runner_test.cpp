// The batch runner: script lines, sections, conditions, commands, navigation with its error
// page checks, form filling and submission, and the errors that leave a batch, on every engine.
#include <QDir>
#include <QFile>
#include <QUrl>

#include <zelkit/frame/error.h>
#include <zelkit/platform/clock.h>
#include <zelkit/widgets/zxpbutton.h>
#include "batch_env.h"
#include "support/limit_site.h"
#include "support/loopback_server.h"
#include "support/ports.h"

using zelkit::Error;

namespace {

class BatchRunnerTest : public zktest::BatchEnv {};

// The prefix "User-Agent:" is part of the value the site receives after a useragent command, not a
// slip in the constant.
const QString kMsie8 = "User-Agent:Mozilla/5.0 (compatible; MSIE 8.0; Windows NT 6.0; en-US)";
const QString kMsie7 = "User-Agent:Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 6.0; en-US)";

// Follows one script from parameters to branches. The address line has four parts: the address,
// the values file, the form (by a text it holds, between slashes) and how to find the submit
// control. After the submission the extraction works on the answer page, and its result decides
// whether the "@" or the "@@" lines run.
TEST_P(BatchRunnerTest, ASignUpScriptFillsSubmitsChecksAndBranches) {
    // Each line is a field and its value, split at the comma; "#CHECK#" ticks a check box instead
    // of entering text.
    writeList("signup.txt",
              {"user,alice", "email,alice@example.test", "country,fr", "terms,#CHECK#"});
    writeList("signup-no-terms.txt", {"user,bob"});
    // The page reads "Welcome, <b>alice</b>!", so "##" stands in the marker where the page has a
    // comma.
    writeList("welcome.txt", {"Welcome## <b>", "</b>!", "alice"});
    const QStringList script = {
        "useragent8",
        url("/signup.html") + "?ref=#PARAM1#;signup.txt;/regform/;autodetect",
        "extract;welcome.txt;False;False",
        "@@msg;sign-up failed for #PARAM1#",
        "@@exit",
        "@msg;signed up as #param1# from #PARAM2#",
    };
    const QString signup = url("/signup.html") + "?ref=alice";
    // The event names /register, the page the submission led to, not the address written in the
    // script. "#param1#" in small letters is replaced just like "#PARAM1#".
    EXPECT_EQ(
        run(script, {}, "alice", "home"),
        (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                     "TextExtractedComplete\t" + url("/register") + "\talice\tTrue\tTrue\tFalse",
                     "Msg\tsigned up as alice from home", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "1");
    const auto gets = site_->requests("/signup.html");
    ASSERT_EQ(gets.size(), 1u);
    // The parameter was put into the address before the navigation, so the site sees "alice" and
    // not the placeholder.
    EXPECT_EQ(gets[0].query, "ref=alice");
    EXPECT_EQ(QString::fromStdString(gets[0].userAgent), kMsie8);
    const auto posts = site_->requests("/register");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(zktest::fieldOf(posts[0], "user"), "alice");
    EXPECT_EQ(zktest::fieldOf(posts[0], "country"), "fr");
    EXPECT_EQ(zktest::fieldOf(posts[0], "token"), "t-42");  // hidden fields travel untouched
    // The session cookie has to go along with the submission, or the site could not tie the post
    // to the form it served.
    EXPECT_NE(posts[0].cookie.find("sid=s-77"), std::string::npos);
    // The msg command raises an event and opens no message box.
    EXPECT_TRUE(dialogs_->messages.empty());
    EXPECT_FALSE(zb_->Batch().Running());

    // Without the check box the site refuses: the text differs and the "@@" lines run.
    QStringList failing = script;
    // The values file has no "terms" line, so the box stays clear. The extraction then finds no
    // text, the state becomes "2", the "@@msg" line reports, and "@@exit" stops the script before
    // the last line. BatchComplete is still raised.
    failing[1] = url("/signup.html") + ";signup-no-terms.txt;/regform/;autodetect";
    EXPECT_EQ(run(failing, {}, "bob"),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "TextExtractedComplete\t" + url("/register") + "\t\tTrue\tFalse\tFalse",
                           "Msg\tsign-up failed for bob", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "2");
}

// A section runs from its heading to the next heading, and its name is matched whatever the case:
// "second" picks "[SECOND]" and yields two and three. Without a section every line runs and the
// headings are passed over. An unknown name runs no line but still raises the start and the end.
TEST_P(BatchRunnerTest, SectionsSelectTheLinesThatRun) {
    const QStringList script = {"msg;before any section",
                                "[First]",
                                "msg;one",
                                "[SECOND]",
                                "msg;two",
                                "msg;three",
                                "[Third]",
                                "msg;four"};
    EXPECT_EQ(run(script, "second"),
              (QStringList{"BatchStarted", "Msg\ttwo", "Msg\tthree", "BatchComplete"}));
    EXPECT_EQ(run(script), (QStringList{"BatchStarted", "Msg\tbefore any section", "Msg\tone",
                                        "Msg\ttwo", "Msg\tthree", "Msg\tfour", "BatchComplete"}));
    EXPECT_EQ(run(script, "Nowhere"), (QStringList{"BatchStarted", "BatchComplete"}));
}

// No extraction has run, so the state is "0" and both conditional lines are skipped. Empty pieces
// between semicolons are dropped, as is a piece that starts with "//", which leaves "msg" with its
// text. "exit" needs no condition and ends the script before "never".
TEST_P(BatchRunnerTest, FieldsCommentsAndConditionsAtTheStart) {
    EXPECT_EQ(run({
                  "@msg;only after a match",
                  "@@msg;only after a mismatch",
                  "//msg;a comment",
                  "msg;;;kept despite empty pieces;//comment",
                  "msg;shown",
                  "   msg;leading blanks are dropped",
                  "exit",
                  "msg;never",
              }),
              (QStringList{"BatchStarted", "Msg\tkept despite empty pieces", "Msg\tshown",
                           "Msg\tleading blanks are dropped", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "0");
}

TEST_P(BatchRunnerTest, ErrorPagesReportAndEndTheBatch) {
    struct Row {
        const char* path;
        QStringList events;  // between NavigatingFirstUrlOfBatch and BatchComplete
    };
    // The site fails (reported with its line and address) where the batch ends.
    const auto failed = [this](const char* path, const char* reason) {
        return "SiteFailed\t1\t" + url(path) + "\t" + reason;
    };
    // "/unavailable" is reported but lets the script go on, while "/maintenance" and "/missing"
    // also end it. "/unavailable-maintenance" sets off both checks, hence two messages and then
    // one failure. "/suspended" ends the batch without a message.
    const std::vector<Row> rows = {
        {"/unavailable", {"Msg\tPage Error", "Msg\tafter"}},
        {"/maintenance", {"Msg\tPage Error", failed("/maintenance", "page error")}},
        {"/unavailable-maintenance",
         {"Msg\tPage Error", "Msg\tPage Error", failed("/unavailable-maintenance", "page error")}},
        {"/missing", {"Msg\tPage Error", failed("/missing", "page error")}},
        {"/suspended", {failed("/suspended", "suspended page")}},
        {"/page", {"Msg\tafter"}},
    };
    for (const Row& row : rows) {
        QStringList expected = QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch"} +
                               row.events + QStringList{"BatchComplete"};
        EXPECT_EQ(run({url(row.path), "msg;after"}), expected) << row.path;
    }
}

TEST_P(BatchRunnerTest, AnEndlessPageFailsItsSiteAtThePageLimit) {
    const zktest::LimitsScope limits(zktest::smallLimits());  // pages of 1 MiB at most
    zktest::LoopbackServer endless;
    zktest::serveEndlessPage(endless, "/endless");
    const QString address = endless.url("/endless");
    EXPECT_EQ(run({address, "msg;after"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "SiteFailed\t1\t" + address +
                               "\tnetwork failure at 127.0.0.1: curl error 63: Maximum file size "
                               "exceeded: the body is larger than the limit of 1048576 bytes",
                           "BatchComplete"}));
}

// The header stays in force until another useragent command changes it: requests 1 and 2 both
// carry the MSIE 7 text, and "useragent0" takes it away for request 3.
TEST_P(BatchRunnerTest, UserAgentsAndTheFirstNavigationEvent) {
    const QStringList log = run({
        "useragent7",
        url("/page") + "?n=1",
        "useragent3",  // an unknown version keeps the header
        url("/page") + "?n=2",
        "useragent0",
        url("/page") + "?n=3",
    });
    // Three navigations raise the first-address event only once.
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "BatchComplete"}));
    const auto pages = site_->requests("/page");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(QString::fromStdString(pages[0].userAgent), kMsie7);
    EXPECT_EQ(QString::fromStdString(pages[1].userAgent), kMsie7);
    EXPECT_NE(QString::fromStdString(pages[2].userAgent), kMsie7);
    EXPECT_FALSE(QString::fromStdString(pages[2].userAgent).startsWith("User-Agent:"));
    EXPECT_TRUE(zb_->WebBrowser1().Silent());
}

// "auto" has no address part: it fills and submits the form of the page the earlier line loaded.
// The single request for /signup.html shows that the page is not fetched again. The form is picked
// by number here instead of by a text between slashes.
TEST_P(BatchRunnerTest, AutoWorksOnThePageAlreadyLoaded) {
    writeList("signup.txt", {"user,carol", "terms,#CHECK#"});
    const QStringList log = run({
        url("/signup.html"), "pause",
        "auto;signup.txt;1;Sign up",  // the submit control by its value
    });
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "BatchComplete"}));
    EXPECT_EQ(site_->requests("/signup.html").size(), 1u);
    const auto posts = site_->requests("/register");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(zktest::fieldOf(posts[0], "user"), "carol");
    // The control holds the page that answered the submission, so the batch waited for it after
    // the click.
    EXPECT_TRUE(zb_->GetSourceCode().contains("Welcome, <b>carol</b>!"));
}

// The missing form first gives a message and then fails the site, which skips "msg;after" since
// the runner stops at a failure unless told to keep going.
TEST_P(BatchRunnerTest, AFormThatCannotBeFoundEndsTheBatch) {
    const QString address = url("/signup.html");
    // none.txt is never written, yet the form is what gets reported.
    EXPECT_EQ(
        run({address + ";none.txt;/nosuchform/;autodetect", "msg;after"}),
        (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                     "Msg\t" + address + " form not found",
                     "SiteFailed\t1\t" + address + "\tform not found: no form holds \"nosuchform\"",
                     "BatchComplete"}));
    EXPECT_TRUE(site_->requests("/register").empty());
}

TEST_P(BatchRunnerTest, APageThatNeverCompletesIsGivenUpAfterTwentyFivePauses) {
    // Takes away the hold made in SetUp. With it the clock would stand still until the page
    // completes, which /slow does not do, and the limit would never be reached.
    clock_.clock().holdWhile({});  // the pauses run out while the page loads
    const qint64 start = clock_.clock().monotonicNs();
    // A timeout is not a failed site: the script goes on with its next line.
    EXPECT_EQ(run({url("/slow"), "msg;after"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "PageTimeout\t1\t" + url("/slow"), "Msg\tafter", "BatchComplete"}));
    const double seconds = double(clock_.clock().monotonicNs() - start) / 1e9;
    // The 25 pauses last one second each at the normal scale; the bounds leave room around that
    // sum.
    EXPECT_GT(seconds, 24.0);
    EXPECT_LT(seconds, 40.0);
    // Lets the held request for /slow go before TearDown destroys the site.
    site_->release();
}

// The limit has to be measured on the clock and not by counting pauses, since the scale changes
// how long a pause lasts.
TEST_P(BatchRunnerTest, ThePageWaitLimitIsInSecondsWhateverThePauseScale) {
    clock_.clock().holdWhile({});  // the limit runs out while the page loads
    struct Row {
        double scale, limit;
    };
    // 25 seconds is the default; at a pause scale of 0.01 the 25 pauses alone took 0.25 s.
    const std::vector<Row> rows = {{1, 25}, {0.01, 25}, {0.001, 2}, {2, 3}};
    // The scale is set outside the control and outlives it, so it must return to 1.0 however this
    // test ends, or the timing of later tests would change.
    struct Restore {
        ~Restore() { zelkit::platform::setPauseScale(1.0); }
    } restore;
    zelkit::platform::Clock& clock = clock_.clock();
    int64_t navigated = 0, gaveUp = 0;
    // These handlers join the logging ones from SetUp. Both times come from the manual clock, so
    // the difference is the time the runner itself waited.
    zb_->NavigatingFirstUrlOfBatch.connect([&] { navigated = clock.monotonicNs(); });
    zb_->PageTimeout.connect([&](int, QString) { gaveUp = clock.monotonicNs(); });
    EXPECT_EQ(zb_->Batch().PageTimeoutSeconds(), 25.0);
    for (const Row& row : rows) {
        zelkit::platform::setPauseScale(row.scale);
        zb_->Batch().setPageTimeoutSeconds(row.limit);
        EXPECT_EQ(run({"msg;first", url("/slow") + "?n=1", "msg;after"}),
                  (QStringList{"BatchStarted", "Msg\tfirst", "NavigatingFirstUrlOfBatch",
                               "PageTimeout\t2\t" + url("/slow") + "?n=1", "Msg\tafter",
                               "BatchComplete"}))
            << row.scale;
        const double waited = double(gaveUp - navigated) / 1e9;
        // At scale 2 a pause lasts 2 seconds. With a limit of 3, two full pauses would take 4 and
        // break the upper bound, so the second is cut to 1. At scale 0.001 the runner needs about
        // 2000 pauses to reach its 2 seconds.
        EXPECT_GE(waited, row.limit) << row.scale;
        EXPECT_LT(waited, row.limit + 0.25) << row.scale;  // the last pause is cut to the limit
    }
    site_->release();
}

TEST_P(BatchRunnerTest, AFailedSiteEndsTheBatchOrTheBatchGoesOnWithTheNextSite) {
    const QString dead =
        QStringLiteral("http://127.0.0.1:%1/signup.html").arg(zktest::closedPort());
    const QString signup = url("/signup.html");
    writeList("m.txt", {"<b>", "</b>"});
    const QStringList script = {
        "useragent8",
        dead + ";none.txt;/regform/;autodetect",
        "extract;m.txt;False;False",
        "@@msg;after the dead site",
        "",
        signup + ";none.txt;/nosuchform/;autodetect",
        "msg;after the formless site",
        "// the next site",
        url("/page") + "?n=2",
        "msg;done",
    };
    // The engine's own words for the refused connection: curl's on the lite engine.
    const QString refused = GetParam() == "lite"
                                ? QStringLiteral("curl error 7: Couldn't connect to server")
                                : QStringLiteral("*");
    // A site that cannot be reached has no form either: the message of a form not found comes
    // first, then the cause.
    const QString deadMsg = "Msg\t" + dead + " form not found";
    const auto deadFailed = "SiteFailed\t2\t" + dead + "\tnetwork failure at 127.0.0.1: " + refused;
    const QString formFailed =
        "SiteFailed\t6\t" + signup + "\tform not found: no form holds \"nosuchform\"";
    struct Row {
        bool keepGoing;
        QStringList events;  // after NavigatingFirstUrlOfBatch
    };
    const std::vector<Row> rows = {
        {false, {deadMsg, deadFailed, "BatchComplete"}},
        {true,
         {deadMsg, deadFailed, "Msg\t" + signup + " form not found", formFailed, "Msg\tdone",
          "BatchComplete"}},
    };
    for (const Row& row : rows) {
        zb_->Batch().setKeepGoing(row.keepGoing);
        QStringList log = run(script);
        // Other engines word the failure their own way.
        for (QString& entry : log)
            if (refused == "*" && entry.startsWith("SiteFailed\t2\t"))
                entry = entry.left(entry.indexOf("127.0.0.1: ") + 11) + "*";
        const QStringList expected =
            QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch"} + row.events;
        EXPECT_EQ(log, expected) << row.keepGoing;
        EXPECT_EQ(zb_->Batch().CurrentLine(), row.keepGoing ? 10 : 2);
    }
    EXPECT_EQ(site_->requests("/page").size(), 1u);
    EXPECT_TRUE(site_->requests("/register").empty());
}

TEST_P(BatchRunnerTest, EventsKnowTheLineOfTheFileAndTheSite) {
    struct Row {
        const char* name;
        QByteArray lineEnd;
    };
    const std::vector<Row> rows = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    QStringList where;
    // Reads line and address inside the handler, while the command is running. The address is
    // empty until a navigation has taken place.
    zb_->Msg.connect([&](QString m) {
        where << QStringLiteral("%1 %2 %3")
                     .arg(m)
                     .arg(zb_->Batch().CurrentLine())
                     .arg(zb_->Batch().CurrentAddress());
    });
    const QString page = url("/page") + "?n=1";
    for (const Row& row : rows) {
        const QByteArray e = row.lineEnd;
        // Written directly because writeList ends its lines with CR LF only.
        forms_.write("lines.batch", "msg;one" + e + e + "// a comment" + e + "msg;two,msg;three" +
                                        e + e + e + page.toUtf8() + e + "msg;four" + e);
        where.clear();
        zb_->BatchNavigate(forms_.file("lines.batch"), forms_.path(), false, "", "", "");
        EXPECT_EQ(where, (QStringList{"one 1 ", "two 4 ", "three 4 ", "four 8 " + page}))
            << row.name;
        EXPECT_EQ(zb_->Batch().CurrentLine(), 8) << row.name;
    }
}

// A handler that starts a second batch on the same control gets neither events nor an error:
// "inner" is not logged, and the outer batch carries on with "done".
TEST_P(BatchRunnerTest, OneBatchAtATimeOnAControl) {
    const QString script = writeList("inner.batch", {"msg;inner"});
    zb_->Msg.connect([&](QString m) {
        if (m == "outer") {
            EXPECT_TRUE(zb_->Batch().Running());
            // The skip button shows only while a batch is running.
            EXPECT_TRUE(zb_->ButtonVisible(zb_->zbtnSkip()));
            zb_->BatchNavigate(script, forms_.path(), false, "", "", "");
        }
    });
    EXPECT_EQ(run({"msg;outer", "msg;done"}),
              (QStringList{"BatchStarted", "Msg\touter", "Msg\tdone", "BatchComplete"}));
    EXPECT_FALSE(zb_->ButtonVisible(zb_->zbtnSkip()));
    EXPECT_EQ(zb_->zbtnSkip().Caption(), "Skip This Site");
    // The refused call left nothing behind: the next batch runs.
    log_.clear();
    zb_->BatchNavigate(script, forms_.path(), false, "", "", "");
    EXPECT_EQ(log_, (QStringList{"BatchStarted", "Msg\tinner", "BatchComplete"}));
}

// An empty path, a missing file and a file of blank lines are passed over without an error, and
// not even BatchStarted is raised.
TEST_P(BatchRunnerTest, NoScriptNoEvents) {
    zb_->BatchNavigate("", forms_.path(), false, "", "", "");
    zb_->BatchNavigate(forms_.file("missing.batch"), forms_.path(), false, "", "", "");
    forms_.write("empty.batch", "\r\n\r\n");
    zb_->BatchNavigate(forms_.file("empty.batch"), forms_.path(), false, "", "", "");
    EXPECT_TRUE(log_.isEmpty());
    // Doubled backslashes in the script's path are read as one separator.
    writeList("script2.batch", {"msg;found"});
    QString doubled = forms_.path();
    // Each slash becomes two backslashes, so the folder arrives with its separators doubled
    // throughout.
    doubled.replace('/', "\\\\");
    zb_->BatchNavigate(doubled + "\\\\script2.batch", forms_.path(), false, "", "", "");
    EXPECT_EQ(log_, (QStringList{"BatchStarted", "Msg\tfound", "BatchComplete"}));
}

// The numbers go with the kind of mistake: 9 for too few parts in a line or a definition, 13 for a
// flag or form that cannot be read, 53 for an absent file, 52 for a path that leads out of the
// forms folder.
TEST_P(BatchRunnerTest, AMalformedLineLeavesTheBatchWithAnError) {
    struct Row {
        QStringList script;
        int error;
    };
    writeList("two.txt", {"<b>"});
    // A link inside the forms folder to a folder outside it.
    zktest::TempDir outside;
    outside.write("marks.txt", "<b>\r\n</b>\r\n");
    outside.write("values.txt", "user,x\r\n");
    ASSERT_TRUE(QFile::link(outside.path(), forms_.file("link")));
    // Some rows fix the order of the checks. "perhaps" gives 13 although two.txt is also too
    // short, so the flags are read before the markers. link/absent.txt gives 52 and not 53, so the
    // folder is checked before the file's existence.
    const std::vector<Row> rows = {
        {{"msg"}, 9},
        {{url("/page"), "extract;welcome.txt"}, 9},
        {{url("/page"), "extract;absent.txt;False;False"}, 53},
        {{url("/page"), "extract;two.txt;False;False"}, 9},
        {{url("/page"), "extract;two.txt;perhaps;False"}, 13},
        {{url("/signup.html") + ";none.txt;first;autodetect"}, 13},
        {{url("/signup.html") + ";../outside.txt;0;autodetect"}, 52},
        {{"extract;../../etc/passwd;False;False"}, 52},
        {{url("/page"), "extract;link/marks.txt;False;False"}, 52},
        {{url("/signup.html") + ";link/values.txt;0;autodetect"}, 52},
        {{url("/page"), "extract;link/absent.txt;False;False"}, 52},
    };
    for (const Row& row : rows) {
        log_.clear();
        const QString script = writeList("bad.batch", row.script);
        try {
            zb_->BatchNavigate(script, forms_.path(), false, "", "", "");
            ADD_FAILURE() << "no error for " << row.script.join(" | ").toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), row.error) << row.script.join(" | ").toStdString();
        }
        // An error leaves without BatchComplete and with the skip button still showing. Running
        // must be False all the same, or the next row's batch would be refused on this control.
        EXPECT_FALSE(log_.contains("BatchComplete"));
        EXPECT_TRUE(zb_->ButtonVisible(zb_->zbtnSkip()));
        EXPECT_FALSE(zb_->Batch().Running());
    }
}

// Local files are refused by default, as are other schemes that are not web addresses. The check
// applies to the address after the parameters are put in, so "#PARAM1#" is no way around it.
TEST_P(BatchRunnerTest, LocalFilesOpenOnlyWhenTheHostAllowsThem) {
    const QString page =
        forms_.write("secret.html", "<html><body><p>Hello <b>World</b></p></body></html>");
    const QString local = QUrl::fromLocalFile(page).toString();
    writeList("m.txt", {"<b>", "</b>"});
    struct Row {
        QString address, param1;
    };
    const std::vector<Row> refused = {
        {local, ""},
        {"FILE" + local.mid(4), ""},
        {"#PARAM1#", local},  // the host's parameter may not open one either
        {"ftp://127.0.0.1/x", ""},
        {"javascript:alert(1)", ""},
        {"about:blank", ""},
    };
    ASSERT_FALSE(zelkit::BatchRunner::LocalFilesAllowed());
    for (const Row& row : refused) {
        try {
            run({row.address, "extract;m.txt;False;False"}, {}, row.param1);
            ADD_FAILURE() << "opened " << row.address.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 70) << row.address.toStdString();
        }
        // The refusal comes before NavigatingFirstUrlOfBatch, so nothing was opened. log_ is read
        // directly because run() threw and returned no list.
        EXPECT_EQ(log_, QStringList{"BatchStarted"}) << row.address.toStdString();
    }

    zelkit::BatchRunner::setLocalFilesAllowed(true);
    // The permission belongs to the class and not to one control, so it has to be withdrawn even
    // if the run below throws; other tests count on the default.
    struct Restore {
        ~Restore() { zelkit::BatchRunner::setLocalFilesAllowed(false); }
    } restore;
    EXPECT_EQ(run({local, "extract;m.txt;False;False"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "TextExtractedComplete\t" + local + "\tWorld\tFalse\tFalse\tFalse",
                           "BatchComplete"}));
}

// Each test above runs once for every engine name, which GetParam() hands to SetUp.
INSTANTIATE_TEST_SUITE_P(Engines, BatchRunnerTest,
                         ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
