#include <gtest/gtest.h>

#include <random>

#include <zelkit/engines/browser.h>
#include <zelkit/platform/codepage_p.h>
#include "cli/cli_support.h"
#include "commands.h"
#include "support/page_load_clock.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {
// Starts with the subcommand, so a test can append further options or an input file at the end.
const QStringList kListMarkers = {"extract",    "--area-start", "<ul>",
                                  "--area-end", "</ul>",        "--rule-start",
                                  "<li>",       "--rule-end",   "</li>"};
}

TEST(CliExtract, PrintsEachItemOrAJsonLine) {
    // The page opens its list in capitals while the marker is in lower case, so matching has to
    // ignore case.
    const std::string page = "<UL><li>A</li><li>b, \"c\"</li></ul>";
    auto r = runCli(kListMarkers, page);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "A\nb, \"c\"\n");
    r = runCli(kListMarkers + QStringList{"--json", "-"}, page);
    EXPECT_EQ(r.out, "{\"item\":\"A\"}\n{\"item\":\"b, \\\"c\\\"\"}\n");
    // With --rule-in an item begins at its start marker instead of after it. Adding 1 then moves
    // that beginning one character on, which drops the opening angle bracket; the end still lies
    // before the end marker.
    r = runCli(kListMarkers + QStringList{"--rule-in", "--add-chars", "1"}, page);
    EXPECT_EQ(r.out, "li>A\nli>b, \"c\"\n");
}

// The walk over a page's bytes cuts what the walk over its decoded text cuts, on pages of ASCII,
// of UTF-8 with characters past ASCII (the Kelvin sign lowers to "k"), with a byte order mark,
// with bytes that are no UTF-8 (decoded a line at a time), added characters and missing markers.
TEST(CliExtract, TheWalkOnBytesCutsWhatTheWalkOnTextCuts) {
    const char* pieces[] = {"<ul>",
                            "<UL>",
                            "</ul>",
                            "<li>",
                            "<Li>",
                            "</li>",
                            "</LI>",
                            "a",
                            "Z",
                            "k",
                            "\xC3\xA9",
                            "\xC3\x89",
                            "\xF0\x9F\x98\x80",
                            "\xE2\x84\xAA",
                            "\xE9",
                            "\r\n",
                            "\n",
                            "<",
                            "/",
                            " "};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1), length(0, 60);
    int cut = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray page = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
        // Most pages keep to some pieces, so that many are ASCII or valid UTF-8.
        const int kinds = 8 + round % 13;
        for (int n = length(random); n > 0; --n) page += pieces[piece(random) % kinds];
        zelkit::cli::WalkOptions o{"<ul>", "</ul>", round % 3 ? "<li>" : "<LI", "</li>"};
        o.ruleIn = round % 5 == 0;
        o.addChars = (round % 4 == 0) ? int(random() % 5) - 2 : 0;
        bool textThrew = false, bytesThrew = false;
        zelkit::cli::WalkResult text;
        zelkit::cli::WalkBytesResult bytes;
        try {
            text = zelkit::cli::walkPage(zelkit::platform::decodeTextLines(page), o);
        } catch (const std::exception&) {
            textThrew = true;
        }
        QByteArray copy = page;
        try {
            bytes = zelkit::cli::walkPageBytes(copy, o);
        } catch (const std::exception&) {
            bytesThrew = true;
        }
        ASSERT_EQ(textThrew, bytesThrew) << page.toStdString();
        ASSERT_EQ(text.missing, bytes.missing) << page.toStdString();
        // What is printed: the items' UTF-8.
        std::vector<QByteArray> got, expected;
        for (const QByteArrayView item : bytes.items) got.push_back(item.toByteArray());
        for (const QString& item : text.items) expected.push_back(item.toUtf8());
        ASSERT_EQ(got, expected) << page.toStdString();
        cut += int(got.size());
    }
    EXPECT_GT(cut, 1000);  // the pages had items to cut
}

TEST(CliExtract, MissingMarkersPrintTheResearchMessages) {
    struct Row {
        std::string page;
        const char* message;
        int code;
    };
    const Row rows[] = {
        {"<li>A</li></ul>", "zelkit extract: Inicio de Area No Encontrado\n", 1},
        {"<ul><li>A</li>", "zelkit extract: Fin de Area No Encontrado\n", 1},
        {"<ul>A</ul>", "zelkit extract: Inicio de Regla No Encontrado\n", 1},
        {"<ul><li>Apple pie</ul>", "zelkit extract: Fin de Regla No Encontrado\n", 1},
        {"<ul><li>A</li><li>Apple pie</ul>", "",
         0},  // after one item a missing marker just ends the walk
    };
    for (const Row& r : rows) {
        auto run = runCli(kListMarkers, r.page);
        EXPECT_EQ(run.code, r.code) << r.page;
        EXPECT_EQ(run.err, r.message) << r.page;
    }
}

TEST(CliExtract, EndsOnEveryMarkerSet) {
    // Offsets that reach back over the previous item once made the walk cut
    // the same text for ever.
    struct Row {
        QStringList markers;
        std::string page, out;
    };
    // In the first row the text of the first item begins at offset 13 of the area; minus 8 gives
    // 5, so five x's and the tag precede "one". The second would begin at 23 - 8 = 15, before the
    // first item's end at 16, and there the walk stops.
    const Row rows[] = {
        {{"<b>", "</b>", "--add-chars", "-8"},
         "[xxxxxxxxxx<b>one</b><b>two</b>xxxxxxxxxxxxxxxx]",
         "xxxxx<b>one\n"},
        {{"<b>", "</b>", "--rule-in", "--add-chars", "-4"},
         "[aaaa<b>one</b><b>two</b>xxxxxxxx]",
         "aaaa<b>one\n"},
        {{"", "</b>", "--add-chars", "-1"}, "[a</b>b</b>cc]", "[a\n"},
        {{"", ""}, "[abc]", ""},
        {{"|", "|", "--add-chars", "-1"}, "[|a|b|c|]", ""},
    };
    for (const Row& r : rows) {
        // The first two entries of a row are the rule markers; anything from index 2 on is passed
        // through as extra options.
        const QStringList args =
            QStringList{"extract",      "--area-start", "[",          "--area-end", "]",
                        "--rule-start", r.markers[0],   "--rule-end", r.markers[1]} +
            r.markers.mid(2);
        const auto run = runCli(args, r.page);
        EXPECT_EQ(run.code, 0) << r.page;
        EXPECT_EQ(run.out, r.out) << r.page;
    }
}

TEST(CliExtract, ReadsFilesAndRejectsBadArguments) {
    zktest::TempDir dir;
    const QString f = dir.write("p.html", "<ul><li>x</li></ul>");
    EXPECT_EQ(runCli(kListMarkers + QStringList{f}).out, "x\n");
    struct Row {
        QStringList args;
    };
    // An input file that cannot be found counts as a bad argument here, with exit code 2. The
    // value 40000 is a number and is still refused, so the range is checked as well as the syntax.
    const Row rows[] = {
        {kListMarkers + QStringList{dir.file("missing.html")}},
        {kListMarkers + QStringList{"--add-chars", "many", f}},
        {kListMarkers + QStringList{"--add-chars", "40000", f}},
        {kListMarkers + QStringList{"--wrong", f}},
        {{"extract", "--area-start", "<ul>", f}},
        {kListMarkers + QStringList{f, f}},
        {{"nonsense"}},
        {{}},
    };
    for (const Row& r : rows) {
        auto run = runCli(r.args);
        EXPECT_EQ(run.code, 2) << r.args.join(' ').toStdString();
        // Without arguments only the exit code is fixed; every other row must also print something
        // to stderr.
        EXPECT_FALSE(run.err.empty() && r.args.size() > 0);
    }
    // Help succeeds even though the required markers are absent.
    EXPECT_EQ(runCli({"extract", "--help"}).code, 0);
}

TEST(CliSettings, SetGetAndList) {
    zktest::TempDir dir;
    const QString f = dir.file("s.cfg");
    EXPECT_EQ(runCli({"settings", "set", f, "BasicUrl", "http://a,b"}).code, 0);
    EXPECT_EQ(runCli({"settings", "set", f, "other", "2"}).code, 0);
    EXPECT_EQ(runCli({"settings", "set", f, "basicurl", "http://c"}).code, 0);
    EXPECT_EQ(runCli({"settings", "get", f, "BASICURL"}).out, "http://c\n");
    EXPECT_EQ(runCli({"settings", "list", f}).out, "///BASICURL///http://c\n///OTHER///2\n");
    EXPECT_EQ(runCli({"settings", "get", dir.file("none.cfg"), "x"}).code, 2);
    const auto unwritable = runCli({"settings", "set", dir.file("no/dir/s.cfg"), "x", "1"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.err, "zelkit settings: " + dir.file("no/dir/s.cfg").toStdString() +
                                  ": No such file or directory\n");
    EXPECT_EQ(runCli({"settings", "frobnicate", f}).code, 2);
}

TEST(CliIniAndTag, ValuesSectionsAndTags) {
    zktest::TempDir dir;
    const QString ini = dir.write("a.ini", "[A]\r\nx=1\r\nmore\r\n[B]\r\ny=2\r\n");
    // The line "more", which has no equals sign, comes back as part of x's value. Here get keeps
    // the inner CR LF and adds only the last newline, whereas section ends each line with a plain
    // newline.
    EXPECT_EQ(runCli({"ini", "get", ini, "x"}).out, "1\r\nmore\n");
    EXPECT_EQ(runCli({"ini", "section", ini, "[A]", "[B]"}).out, "x=1\nmore\n");
    EXPECT_EQ(runCli({"ini", "get", dir.file("none.ini"), "x"}).code, 2);
    EXPECT_EQ(runCli({"tag", "read", "-", "Name"}, "<name>John</name>").out, "John\n");
    // An unclosed tag is a fault of the input, not of the command line, hence 1 and not 2.
    const auto bad = runCli({"tag", "read", "-", "a"}, "<a>open");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Invalid procedure call or argument"), std::string::npos);
}

TEST(CliDemo, HarvestsThenSignsUpOnTheSampleSite) {
    // The batch's pauses cost no wall time, but wait for every page the engine loads.
    zktest::PageLoadClockScope clock;
    clock.clock().holdWhile(&zelkit::platform::anyBrowserBusy);
    const auto r = runCli({"demo"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\nComposed: "), std::string::npos);
    // If the event is absent, find returns npos and substr throws, which fails the test.
    const std::string batch = r.out.substr(r.out.find("BatchStarted"));
    // Each event with the script's line and the site's address.
    const size_t at = batch.find("\t5\thttp://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << batch;
    // Skips the three characters tab, 5, tab and stops at the end of the line. The address is
    // taken from the output because it contains the server's port.
    const std::string address = batch.substr(at + 3, batch.find('\n', at) - at - 3);
    EXPECT_TRUE(address.ends_with("/signup.html?ref=batch")) << address;
    EXPECT_EQ(batch.substr(0, batch.find("TextExtractedComplete")),
              "BatchStarted\t0\t\nNavigatingFirstUrlOfBatch\t5\t" + address +
                  "\nReadingCombo\t5\t" + address + "\t1\tcountry\n");
    // Matched as one unbroken piece, so no other event may come between the sign-up, its message
    // and the end of the batch.
    EXPECT_NE(batch.find("\tdemo\tTrue\tTrue\tFalse\nMsg\t9\t" + address +
                         "\tsigned up as demo\nBatchComplete\t10\t" + address + "\n"),
              std::string::npos)
        << batch;
}
