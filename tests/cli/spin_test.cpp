/*
 * Runs the spin and spin-edit commands through runCli, which takes the arguments and the text for
 * standard input, and checks the exit code and both output streams. The exit codes split the
 * cases: 0 for a result, even the empty variants of malformed text, 1 for text past the step
 * limit, 2 for bad arguments. Random output is checked by drawing many variants and comparing the
 * set of distinct ones.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "cli/cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {
// Empty parts are kept, so output that ends in a line end gives one empty last entry: 200 printed
// variants become 201 entries.
QStringList lines(const std::string& out) {
    return QString::fromStdString(out).split('\n', Qt::KeepEmptyParts);
}
}  // namespace

TEST(CliSpin, PrintsVariantsOneALineOrAsJson) {
    // With 200 draws over four variants, a missing one is practically impossible if the choices
    // are even.
    auto r = runCli({"spin", "--count", "200"}, "{Hi|Hello} {you|there}\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    QStringList got = lines(r.out);
    ASSERT_EQ(got.size(), 201);
    EXPECT_EQ(got.takeLast(), "");
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()),
              QSet<QString>({"Hi you", "Hi there", "Hello you", "Hello there"}));

    // A closing brace alone is plain text as long as no group opens; "a}b{c}" in the malformed
    // test gives an empty item.
    EXPECT_EQ(runCli({"spin"}, "no groups } here").out, "no groups } here\n");
    EXPECT_EQ(runCli({"spin", "--count", "0"}, "{a|b}").out, "");

    r = runCli({"spin", "--json", "--count", "3", "-"}, "{same}\r\n");
    EXPECT_EQ(r.out, "{\"item\":\"same\"}\n{\"item\":\"same\"}\n{\"item\":\"same\"}\n");
    // lines of a file become CR LF, which also separates choices inside braces
    r = runCli({"spin", "--json", "--count", "50"}, "{one\ntwo}\nend\n");
    // JSON escapes the line end inside a value, so each record still fills one line.
    const QStringList records = lines(r.out);
    ASSERT_EQ(records.size(), 51);  // and the empty rest after the last line end
    for (const QString& record : records.mid(0, 50)) {
        const QString v = QJsonDocument::fromJson(record.toUtf8())["item"].toString();
        EXPECT_TRUE(v == "one\r\nend" || v == "two\r\nend") << v.toStdString();
    }
}

TEST(CliSpin, SpinsOnlyTheSelection) {
    zktest::TempDir dir;
    const QString f = dir.write("t.txt", "Dear {Ann|Bob}, {hi|hello}!\n");
    // The selection is start:length. Offset 16 is the second opening brace and 10 characters reach
    // its closing one, so "{hi|hello}" is spun alone.
    auto r = runCli({"spin", "--selection", "16:10", "--count", "100", f});
    ASSERT_EQ(r.code, 0) << r.err;
    QStringList got = lines(r.out);
    got.removeLast();
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>({"hi", "hello"}));
    EXPECT_EQ(runCli({"spin", "--selection", "0:4", f}).out, "Dear\n");
}

TEST(CliSpin, MalformedTextGivesEmptyVariants) {
    auto r = runCli({"spin", "--count", "2"}, "{a|b");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "\n\n");
    EXPECT_NE(r.err.find("malformed"), std::string::npos);
    EXPECT_EQ(runCli({"spin", "--json"}, "a}b{c}").out, "{\"item\":\"\"}\n");
}

TEST(CliSpin, TextPastTheStepLimitFailsWithTheMessage) {
    const std::string nested = std::string(100000, '{') + "a" + std::string(100000, '}');
    const auto r = runCli({"spin", "--count", "3"}, nested);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zelkit spin: 5 - Invalid procedure call or argument: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("split it into smaller texts"), std::string::npos) << r.err;
}

TEST(CliSpin, RejectsBadArguments) {
    zktest::TempDir dir;
    const QString f = dir.write("t.txt", "{a|b}");
    // "3" lacks a length, and 2:9 would end at 11 in a text of five characters.
    const QStringList rows[] = {
        {"spin", "--count", "-1", f},
        {"spin", "--count", "x", f},
        {"spin", "--selection", "3", f},
        {"spin", "--selection", "-1:2", f},
        {"spin", "--selection", "2:9", f},
        {"spin", dir.file("missing.txt")},
        {"spin", f, f},
        {"spin", "--bogus", f},
        {"spin-edit"},
        {"spin-edit", "lines"},
        {"spin-edit", "sideways", "x"},
        {"spin-edit", "group", f, f},
    };
    for (const QStringList& args : rows) {
        const auto r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(runCli({"spin", "--help"}).code, 0);
    EXPECT_EQ(runCli({"spin-edit", "--help"}).code, 0);
}

TEST(CliSpinEdit, TurnsGroupsIntoLinesAndBack) {
    // The group rows fit one rule: up to two line ends are dropped from the end, and each one left
    // starts another choice. "a\n\n\n" keeps one and gives "{a|}", four line ends give "{a||}".
    // Braces already in the input stay as they are.
    const struct {
        QStringList args;
        std::string input, out;
    } rows[] = {
        {{"spin-edit", "lines", "{red|green|blue}"}, "", "red\ngreen\nblue\n"},
        {{"spin-edit", "lines", "plain"}, "", "plain\n"},
        {{"spin-edit", "lines", "{a {b} c|d}"}, "", "a b c\nd\n"},
        {{"spin-edit", "group"}, "red\ngreen\nblue\n", "{red|green|blue}\n"},
        {{"spin-edit", "group", "-"}, "red\r\ngreen\r\n\r\n", "{red|green}\n"},
        {{"spin-edit", "group"}, "a\n\n\n", "{a|}\n"},
        {{"spin-edit", "group"}, "a\n\n\n\n", "{a||}\n"},
        {{"spin-edit", "group"}, "{kept|as it stands}", "{{kept|as it stands}}\n"},
        {{"spin-edit", "group"}, "", "{}\n"},
    };
    for (const auto& r : rows) {
        const auto run = runCli(r.args, r.input);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, r.out) << r.args.join(' ').toStdString();
    }
    zktest::TempDir dir;
    const QString f = dir.write("g.txt", "x\ny\n");
    EXPECT_EQ(runCli({"spin-edit", "group", f}).out, "{x|y}\n");
}
