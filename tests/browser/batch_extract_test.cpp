// The runner's extraction: the text between two markers of a definition file, the comparison
// with its optional third line, the captcha flag, and the state that steers "@" and "@@" lines.
#include "batch_env.h"

namespace {

class BatchExtractTest : public zktest::BatchEnv {};

struct Case {
    const char* name;
    QStringList definition;
    const char* file;
    const char* includeStart;
    const char* includeEnd;
    const char* text;
    bool usesThird, matches, captcha;
    const char* state;
};

TEST_P(BatchExtractTest, TextBetweenMarkersAndTheComparisonState) {
    // The page holds: <p>Hello <b>World</b> and <i>more</i></p>
    const std::vector<Case> cases = {
        {"between the tags",
         {"<b>", "</b>"},
         "m.txt",
         "False",
         "False",
         "World",
         false,
         false,
         false,
         "0"},
        {"tags included",
         {"<B>", "</B>"},
         "m.txt",
         "True",
         "-1",
         "<b>World</b>",
         false,
         false,
         false,
         "0"},
        {"start only", {"<b>", "</b>"}, "m.txt", "1", "0", "<b>World", false, false, false, "0"},
        {"third line matches",
         {"<b>", "</b>", "World"},
         "m.txt",
         "false",
         "false",
         "World",
         true,
         true,
         false,
         "1"},
        {"third line differs in case",
         {"<b>", "</b>", "world"},
         "m.txt",
         "False",
         "False",
         "World",
         true,
         false,
         false,
         "2"},
        {"four lines compare nothing",
         {"<b>", "</b>", "World", "x"},
         "m.txt",
         "False",
         "False",
         "World",
         false,
         false,
         false,
         "0"},
        {"a captcha file",
         {"<i>", "</i>"},
         "m.captcha",
         "False",
         "False",
         "more",
         false,
         false,
         true,
         "0"},
        {"missing start, captcha file",
         {"<u>", "</u>", "x"},
         "m.captcha",
         "False",
         "False",
         "",
         true,
         false,
         false,
         "2"},
        {"missing start, two lines",
         {"<u>", "</u>"},
         "m.txt",
         "False",
         "False",
         "",
         false,
         false,
         false,
         "2"},
        {"missing end",
         {"<b>", "</table>"},
         "m.txt",
         "False",
         "False",
         "",
         false,
         false,
         false,
         "2"},
        // The end marker lies inside the start marker: nothing between them.
        {"end before start, three lines",
         {"<b>", "b>", "World"},
         "m.txt",
         "False",
         "False",
         "",
         true,
         false,
         false,
         "2"},
        {"end before start, two lines",
         {"<b>", "b>"},
         "m.txt",
         "False",
         "False",
         "",
         false,
         false,
         false,
         "0"},
    };
    const QString page = url("/page") + "?x=1";
    for (const Case& c : cases) {
        writeList(c.file, c.definition);
        const QStringList log = run(
            {page, QStringLiteral("extract;%1;%2;%3").arg(c.file, c.includeStart, c.includeEnd)});
        const QString expected = QStringList{"TextExtractedComplete",
                                             page,
                                             c.text,
                                             zktest::yesNo(c.usesThird),
                                             zktest::yesNo(c.matches),
                                             zktest::yesNo(c.captcha)}
                                     .join('\t');
        EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", expected,
                                    "BatchComplete"}))
            << c.name;
        EXPECT_EQ(zb_->Batch().ComparisonState(), c.state) << c.name;
        EXPECT_TRUE(zb_->LastPageSource().contains("<i>more</i>")) << c.name;
    }
}

TEST_P(BatchExtractTest, TheStateSteersLaterLinesAndRestartsWithEachBatch) {
    writeList("hit.txt", {"<b>", "</b>", "World"});
    writeList("miss.txt", {"<b>", "</b>", "Moon"});
    const QStringList script = {
        url("/page"),        "extract;hit.txt;False;False",  "@msg;matched",
        "@@msg;not matched", "extract;miss.txt;False;False", "@msg;matched again",
        "@@msg;missed",
    };
    QStringList log = run(script);
    log.removeIf([](const QString& e) { return e.startsWith("TextExtractedComplete"); });
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "Msg\tmatched",
                                "Msg\tmissed", "BatchComplete"}));
    // A new batch starts from state "0": neither kind of condition holds.
    EXPECT_EQ(zb_->Batch().ComparisonState(), "2");
    EXPECT_EQ(run({"@msg;a", "@@msg;b"}), (QStringList{"BatchStarted", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchExtractTest,
                         ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
