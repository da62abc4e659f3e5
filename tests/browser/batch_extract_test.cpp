// The runner's extraction: the text between two markers of a definition file, the comparison
// with its optional third line, the captcha flag, and the state that steers "@" and "@@" lines.
#include "batch_env.h"

namespace {

class BatchExtractTest : public zktest::BatchEnv {};

// One extraction: the lines of the definition file, the arguments of the extract command, and the
// event and state expected from them.
struct Case {
    const char* name;
    // Start marker, end marker and, when there are exactly three lines, the text to compare with.
    // A fourth line turns the comparison off.
    QStringList definition;
    const char* file;
    // The flags are script text and have several spellings: "True", "1" and "-1" keep the marker
    // in the text, while "False", "false" and "0" drop it.
    const char* includeStart;
    const char* includeEnd;
    // The text as the page writes it. Markers are found whatever their case, so "<B>" and "</B>",
    // both kept, give "<b>World</b>".
    const char* text;
    // usesThird follows the line count of the definition, even when no text is found. matches is
    // case-sensitive: "world" against "World" is False. captcha takes more than the .captcha
    // extension: with the start marker missing from the page it is False.
    bool usesThird, matches, captcha;
    // "0" when nothing was compared, "1" when the text matched, "2" when it differed or a marker
    // is missing. With "<b>" and "b>" both markers exist but overlap: the text is empty and the
    // state stays "0", though a third line turns it into "2".
    const char* state;
};

// The rows share one control and run one batch each, so a state left over from the row before
// would show up as a mismatch in the next.
TEST_P(BatchExtractTest, TextBetweenMarkersAndTheComparisonState) {
    // The page holds: <p>Hello <b>World</b> and <i>more</i></p>
    const std::vector<Case> cases = {
        {.name = "between the tags",
         .definition = {"<b>", "</b>"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "World",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "0"},
        {.name = "tags included",
         .definition = {"<B>", "</B>"},
         .file = "m.txt",
         .includeStart = "True",
         .includeEnd = "-1",
         .text = "<b>World</b>",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "0"},
        {.name = "start only",
         .definition = {"<b>", "</b>"},
         .file = "m.txt",
         .includeStart = "1",
         .includeEnd = "0",
         .text = "<b>World",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "0"},
        {.name = "third line matches",
         .definition = {"<b>", "</b>", "World"},
         .file = "m.txt",
         .includeStart = "false",
         .includeEnd = "false",
         .text = "World",
         .usesThird = true,
         .matches = true,
         .captcha = false,
         .state = "1"},
        {.name = "third line differs in case",
         .definition = {"<b>", "</b>", "world"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "World",
         .usesThird = true,
         .matches = false,
         .captcha = false,
         .state = "2"},
        {.name = "four lines compare nothing",
         .definition = {"<b>", "</b>", "World", "x"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "World",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "0"},
        {.name = "a captcha file",
         .definition = {"<i>", "</i>"},
         .file = "m.captcha",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "more",
         .usesThird = false,
         .matches = false,
         .captcha = true,
         .state = "0"},
        {.name = "missing start, captcha file",
         .definition = {"<u>", "</u>", "x"},
         .file = "m.captcha",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "",
         .usesThird = true,
         .matches = false,
         .captcha = false,
         .state = "2"},
        {.name = "missing start, two lines",
         .definition = {"<u>", "</u>"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "2"},
        {.name = "missing end",
         .definition = {"<b>", "</table>"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "2"},
        // The end marker lies inside the start marker: nothing between them.
        {.name = "end before start, three lines",
         .definition = {"<b>", "b>", "World"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "",
         .usesThird = true,
         .matches = false,
         .captcha = false,
         .state = "2"},
        {.name = "end before start, two lines",
         .definition = {"<b>", "b>"},
         .file = "m.txt",
         .includeStart = "False",
         .includeEnd = "False",
         .text = "",
         .usesThird = false,
         .matches = false,
         .captcha = false,
         .state = "0"},
    };
    // The query has to come back in the event, which carries the full address of the page and not
    // just its path.
    const QString page = url("/page") + "?x=1";
    for (const Case& c : cases) {
        // The same file name is overwritten by row after row, so the runner must read the
        // definition afresh in each batch.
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
        // Comparing the whole log also catches an event too many or one out of order.
        EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", expected,
                                    "BatchComplete"}))
            << c.name;
        EXPECT_EQ(zb_->Batch().ComparisonState(), c.state) << c.name;
        // The runner keeps the source of the whole page, not only the part it cut out.
        EXPECT_TRUE(zb_->LastPageSource().contains("<i>more</i>")) << c.name;
    }
}

// "World" matches hit.txt, so the state is "1": the "@" line runs and the "@@" line is skipped.
// miss.txt asks for "Moon", which turns the state to "2" and reverses the two, so the log holds
// "matched" and "missed" only.
TEST_P(BatchExtractTest, TheStateSteersLaterLinesAndRestartsWithEachBatch) {
    writeList("hit.txt", {"<b>", "</b>", "World"});
    writeList("miss.txt", {"<b>", "</b>", "Moon"});
    const QStringList script = {
        url("/page"),        "extract;hit.txt;False;False",  "@msg;matched",
        "@@msg;not matched", "extract;miss.txt;False;False", "@msg;matched again",
        "@@msg;missed",
    };
    QStringList log = run(script);
    // Leaves the messages, which show the lines that ran; the extraction events are checked in
    // full by the table above.
    log.removeIf([](const QString& e) { return e.startsWith("TextExtractedComplete"); });
    EXPECT_EQ(log, (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "Msg\tmatched",
                                "Msg\tmissed", "BatchComplete"}));
    // A new batch starts from state "0": neither kind of condition holds.
    EXPECT_EQ(zb_->Batch().ComparisonState(), "2");
    EXPECT_EQ(run({"@msg;a", "@@msg;b"}), (QStringList{"BatchStarted", "BatchComplete"}));
    EXPECT_EQ(zb_->Batch().ComparisonState(), "0");
}

// The engine's name becomes the last part of the test's name, so GoogleTest needs it to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, BatchExtractTest,
                         ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
