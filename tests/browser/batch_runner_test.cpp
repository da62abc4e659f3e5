// The batch runner: script lines, sections, conditions, commands, navigation with its error
// page checks, form filling and submission, and the errors that leave a batch, on every engine.
#include <QDir>
#include <QFile>
#include <QUrl>

#include <zelkit/frame/error.h>
#include <zelkit/widgets/zxpbutton.h>
#include "batch_env.h"

using zelkit::Error;

namespace {

class BatchRunnerTest : public zktest::BatchEnv {};

const QString kMsie8 = "User-Agent:Mozilla/5.0 (compatible; MSIE 8.0; Windows NT 6.0; en-US)";
const QString kMsie7 = "User-Agent:Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 6.0; en-US)";

TEST_P(BatchRunnerTest, ASignUpScriptFillsSubmitsChecksAndBranches) {
    writeList("signup.txt",
              {"user,alice", "email,alice@example.test", "country,fr", "terms,#CHECK#"});
    writeList("signup-no-terms.txt", {"user,bob"});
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
    EXPECT_EQ(
        run(script, {}, "alice", "home"),
        (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                     "TextExtractedComplete\t" + url("/register") + "\talice\tTrue\tTrue\tFalse",
                     "Msg\tsigned up as alice from home", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "1");
    const auto gets = site_->requests("/signup.html");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].query, "ref=alice");
    EXPECT_EQ(QString::fromStdString(gets[0].userAgent), kMsie8);
    const auto posts = site_->requests("/register");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(zktest::fieldOf(posts[0], "user"), "alice");
    EXPECT_EQ(zktest::fieldOf(posts[0], "country"), "fr");
    EXPECT_EQ(zktest::fieldOf(posts[0], "token"), "t-42");  // hidden fields travel untouched
    EXPECT_NE(posts[0].cookie.find("sid=s-77"), std::string::npos);
    EXPECT_TRUE(dialogs_->messages.empty());
    EXPECT_FALSE(zb_->Batch().Running());

    // Without the check box the site refuses: the text differs and the "@@" lines run.
    QStringList failing = script;
    failing[1] = url("/signup.html") + ";signup-no-terms.txt;/regform/;autodetect";
    EXPECT_EQ(run(failing, {}, "bob"),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "TextExtractedComplete\t" + url("/register") + "\t\tTrue\tFalse\tFalse",
                           "Msg\tsign-up failed for bob", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "2");
}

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
    const std::vector<Row> rows = {
        {"/unavailable", {"Msg\tPage Error", "Msg\tafter"}},
        {"/maintenance", {"Msg\tPage Error"}},
        {"/unavailable-maintenance", {"Msg\tPage Error", "Msg\tPage Error"}},
        {"/missing", {"Msg\tPage Error"}},
        {"/suspended", {}},
        {"/page", {"Msg\tafter"}},
    };
    for (const Row& row : rows) {
        QStringList expected = QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch"} +
                               row.events + QStringList{"BatchComplete"};
        EXPECT_EQ(run({url(row.path), "msg;after"}), expected) << row.path;
    }
}

TEST_P(BatchRunnerTest, UserAgentsAndTheFirstNavigationEvent) {
    const QStringList log = run({
        "useragent7",
        url("/page") + "?n=1",
        "useragent3",  // an unknown version keeps the header
        url("/page") + "?n=2",
        "useragent0",
        url("/page") + "?n=3",
    });
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "BatchComplete"}));
    const auto pages = site_->requests("/page");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(QString::fromStdString(pages[0].userAgent), kMsie7);
    EXPECT_EQ(QString::fromStdString(pages[1].userAgent), kMsie7);
    EXPECT_NE(QString::fromStdString(pages[2].userAgent), kMsie7);
    EXPECT_FALSE(QString::fromStdString(pages[2].userAgent).startsWith("User-Agent:"));
    EXPECT_TRUE(zb_->WebBrowser1().Silent());
}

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
    EXPECT_TRUE(zb_->GetSourceCode().contains("Welcome, <b>carol</b>!"));
}

TEST_P(BatchRunnerTest, AFormThatCannotBeFoundEndsTheBatch) {
    const QString address = url("/signup.html");
    EXPECT_EQ(run({address + ";none.txt;/nosuchform/;autodetect", "msg;after"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "Msg\t" + address + " form not found", "BatchComplete"}));
    EXPECT_TRUE(site_->requests("/register").empty());
}

TEST_P(BatchRunnerTest, APageThatNeverCompletesIsGivenUpAfterTwentyFivePauses) {
    clock_.clock().holdWhile({});  // the pauses run out while the page loads
    const qint64 start = clock_.clock().monotonicNs();
    EXPECT_EQ(
        run({url("/slow"), "msg;after"}),
        (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "Msg\tafter", "BatchComplete"}));
    const double seconds = double(clock_.clock().monotonicNs() - start) / 1e9;
    EXPECT_GT(seconds, 24.0);
    EXPECT_LT(seconds, 40.0);
    site_->release();
}

TEST_P(BatchRunnerTest, OneBatchAtATimeOnAControl) {
    const QString script = writeList("inner.batch", {"msg;inner"});
    zb_->Msg.connect([&](QString m) {
        if (m == "outer") {
            EXPECT_TRUE(zb_->Batch().Running());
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

TEST_P(BatchRunnerTest, NoScriptNoEvents) {
    zb_->BatchNavigate("", forms_.path(), false, "", "", "");
    zb_->BatchNavigate(forms_.file("missing.batch"), forms_.path(), false, "", "", "");
    forms_.write("empty.batch", "\r\n\r\n");
    zb_->BatchNavigate(forms_.file("empty.batch"), forms_.path(), false, "", "", "");
    EXPECT_TRUE(log_.isEmpty());
    // Doubled backslashes in the script's path are read as one separator.
    writeList("script2.batch", {"msg;found"});
    QString doubled = forms_.path();
    doubled.replace('/', "\\\\");
    zb_->BatchNavigate(doubled + "\\\\script2.batch", forms_.path(), false, "", "", "");
    EXPECT_EQ(log_, (QStringList{"BatchStarted", "Msg\tfound", "BatchComplete"}));
}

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
        EXPECT_FALSE(log_.contains("BatchComplete"));
        EXPECT_TRUE(zb_->ButtonVisible(zb_->zbtnSkip()));
        EXPECT_FALSE(zb_->Batch().Running());
    }
}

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
        EXPECT_EQ(log_, QStringList{"BatchStarted"}) << row.address.toStdString();
    }

    zelkit::BatchRunner::setLocalFilesAllowed(true);
    struct Restore {
        ~Restore() { zelkit::BatchRunner::setLocalFilesAllowed(false); }
    } restore;
    EXPECT_EQ(run({local, "extract;m.txt;False;False"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch",
                           "TextExtractedComplete\t" + local + "\tWorld\tFalse\tFalse\tFalse",
                           "BatchComplete"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchRunnerTest,
                         ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
