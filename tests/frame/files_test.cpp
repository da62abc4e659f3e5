/*
 * Pins down the exact bytes of list files and text files and what comes back when they are read.
 * Most tests write bytes or save a model in a temporary folder, load the result into a fresh model
 * and compare the items or the text. The list functions report failure through their result or by
 * leaving the model alone, while the text functions throw an Error with a number.
 */
#include <gtest/gtest.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_file_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/codepage_p.h>
#include "support/temp_dir.h"

using namespace zelkit;

TEST(ListFile, CommasAreWrittenAsHashesAndReadBack) {
    zktest::TempDir dir;
    ListModel list;
    list.setItems({"x,y", "z", QString::fromUtf8("caf\xc3\xa9")});
    ASSERT_TRUE(SaveListToFile(dir.file("l.txt"), list));
    // Each item ends with CR LF and the text is written as UTF-8, the setting the other tests rely
    // on.
    EXPECT_EQ(dir.read("l.txt"), QByteArray("x##y\r\nz\r\ncaf\xc3\xa9\r\n"));
    ListModel back;
    // Loading appends, so this item must still be first afterwards.
    back.AddItem("already here");
    LoadListFromFile(dir.file("l.txt"), back);
    EXPECT_EQ(back.items(),
              (QStringList{"already here", "x,y", "z", QString::fromUtf8("caf\xc3\xa9")}));
}

TEST(ListFile, ReadsFieldsAsTheListFileRulesSay) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList items;
    };
    // A quoted field ends at the first quote that stands right before a delimiter. In "a"b","""c"
    // the quote after a is followed by b and stays, the one after b is followed by a comma and
    // closes, which gives a"b; doubled quotes are not merged, so the second field keeps two. If a
    // line has further quotes but none before a delimiter, they are all data.
    const Row rows[] = {
        {"hand-written comma", "a,b\r\n", {"a", "b"}},
        {"hashes become commas", "p##q\r\n", {"p,q"}},
        {"leading blanks go, empty lines are skipped", "  lead\r\n\r\n\tx\r\n", {"lead", "x"}},
        {"LF-only lines split into items", "one\ntwo\n\nthree\n", {"one", "two", "three"}},
        {"CR alone ends a field", "a\rb\r", {"a", "b"}},
        {"quotes hold commas", "\"a,b\",c\r\n", {"a,b", "c"}},
        {"an unclosed quote ends at its line", "\"open,x\r\nnext\r\n", {"open,x", "next"}},
        {"text after a closing quote is kept",
         "\"Best\" shoes## cheap\r\n",
         {"\"Best\" shoes, cheap"}},
        {"quotes closing before no delimiter are data",
         "\"a\"b,c\r\n\"d\" ,e\r\n",
         {"\"a\"b", "c", "\"d\" ", "e"}},
        {"a quoted field closes at the quote before a delimiter",
         "\"a\"b\",\"\"\"c\"\r\n",
         {"a\"b", "\"\"c"}},
        {"no final line end", "last", {"last"}},
        {"Windows-1252 bytes", "caf\xe9\r\n", {QString::fromUtf8("caf\xc3\xa9")}},
        {"each line in its own encoding",
         "Zo\xc3\xab\r\ncaf\xe9\r\n",
         {QString::fromUtf8("Zo\xc3\xab"), QString::fromUtf8("caf\xc3\xa9")}},
    };
    zktest::TempDir dir;
    for (const Row& r : rows) {
        // A new list for each row, because loading would append to the previous one.
        ListModel list;
        LoadListFromFile(dir.write("f.txt", r.bytes), list);
        EXPECT_EQ(list.items(), r.items) << r.name;
    }
}

TEST(ListFile, EveryItemWithoutLineBreakOrHashesReadsBackAsWritten) {
    // Each item strains one rule: leading blanks would be dropped unless quoted, commas go out as
    // "##", and ",#" goes out as three hashes, of which the reader takes the first two as the
    // comma.
    const QStringList items = {"\"Best\" shoes, cheap",
                               "\"quoted\"",
                               "\"open",
                               "\"",
                               "\"\"",
                               "  lead",
                               "\tlead",
                               " \"x\", y",
                               "a \"b\" c",
                               "say \"hi\"",
                               "\"a\"b\"",
                               "\"a,b\"",
                               "x,y",
                               ",",
                               ",,",
                               "trail  ",
                               "#",
                               "a#",
                               ",#",
                               "\"\"\"a,\"\"\""};
    zktest::TempDir dir;
    ListModel list;
    list.setItems(items);
    ASSERT_TRUE(SaveListToFile(dir.file("r.txt"), list));
    ListModel back;
    LoadListFromFile(dir.file("r.txt"), back);
    EXPECT_EQ(back.items(), items);
    ListModel combo;  // the same lines, without the "##" conversion
    LoadComboFromFile(dir.file("r.txt"), combo);
    // Only the count is compared, since items with commas come back with "##" in the combo.
    EXPECT_EQ(combo.ListCount(), items.size());

    // A line that reads back as it stands is written unquoted; one that would not gets quotes.
    EXPECT_TRUE(dir.read("r.txt").startsWith("\"Best\" shoes## cheap\r\n\"\"quoted\"\"\r\n"));
    // The format cannot hold these: "##" reads back as ",", an empty item is
    // skipped and an item with a line break comes back as two.
    list.setItems({"p##q", "", "one\r\ntwo"});
    SaveListToFile(dir.file("x.txt"), list);
    // Loading appends, so the earlier items have to go first.
    back.Clear();
    LoadListFromFile(dir.file("x.txt"), back);
    EXPECT_EQ(back.items(), (QStringList{"p,q", "one", "two"}));
}

// A file larger than the pieces it is read in reads as the decoding of its whole bytes: valid
// and invalid UTF-8, marks at line starts (kept as text past the first), CR LF, lone CR and LF.
TEST(ListFile, ALargeFileReadsAsItsWholeBytesDecode) {
    const QByteArray lines[] = {"plain line\r\n",
                                "caf\xc3\xa9\n",
                                "caf\xe9 in 1252\r\n",
                                "\xEF\xBB\xBFmarked\n",
                                "\xEF\xBB\xBF\r",
                                "lone cr\r",
                                "\n",
                                "x,y##z\r\n"};
    zktest::TempDir dir;
    for (const bool valid : {true, false}) {
        QByteArray bytes = "\xEF\xBB\xBF";
        // A fixed start value gives the same file on each run, so a failure can be repeated.
        uint32_t s = 7;
        // 20 << 20 is 20971520 bytes, or 20 MiB.
        while (bytes.size() < (qsizetype(20) << 20)) {
            // Unsigned arithmetic wraps around by definition. The line is picked from the upper 16
            // bits because the low bits of such a generator repeat after a short cycle.
            s = s * 1103515245u + 12345u;
            const QByteArray& line = lines[(s >> 16) % std::size(lines)];
            // Byte E9 followed by a blank occurs only in the Windows-1252 line; the UTF-8 form of
            // the same letter is C3 A9. Skipping it leaves the first pass with valid UTF-8 only.
            if (valid && line.contains("\xe9 ")) continue;
            bytes += line;
        }
        QString text;
        ASSERT_TRUE(readListFileText(dir.write("big.txt", bytes), text));
        // Compared as a plain condition so that a mismatch does not print two texts of some 20
        // million characters.
        EXPECT_TRUE(text == platform::decodeTextLines(bytes)) << (valid ? "valid" : "mixed");
    }
    QString none;
    EXPECT_FALSE(readListFileText(dir.file("missing.txt"), none));
    EXPECT_FALSE(readListFileText(dir.path(), none));
}

TEST(ListFile, ComboLoaderKeepsHashesAndLineFeeds) {
    zktest::TempDir dir;
    ListModel combo;
    LoadComboFromFile(dir.write("c.txt", "a##b\r\nc\nd\r\n"), combo);
    // A lone LF stays inside the item here, while the list loader splits at it.
    EXPECT_EQ(combo.items(), (QStringList{"a##b", "c\nd"}));
}

// The load has no result to check, so the untouched list is the sign that nothing happened; the
// save answers false instead of throwing.
TEST(ListFile, MissingFilesAndUnwritablePathsAreSilent) {
    zktest::TempDir dir;
    ListModel list;
    LoadListFromFile(dir.file("missing.txt"), list);
    EXPECT_EQ(list.ListCount(), 0);
    list.AddItem("a");
    EXPECT_FALSE(SaveListToFile(dir.file("no/folder/x.txt"), list));
}

TEST(ListFile, WritesWindows1252WhenAskedTo) {
    zktest::TempDir dir;
    ListModel list;
    list.setItems({QString::fromUtf8("caf\xc3\xa9")});
    platform::setFileCodePage(platform::CodePage::Windows1252);
    SaveListToFile(dir.file("w.txt"), list);
    // The code page is a global setting, so it goes back to UTF-8 before other tests write files.
    platform::setFileCodePage(platform::CodePage::Utf8);
    EXPECT_EQ(dir.read("w.txt"), QByteArray("caf\xe9\r\n"));
}

TEST(TextFile, EmptyLinesShrinkAsTheJoiningRulesSay) {
    struct Row {
        int emptyLines;
        const char* expected;
    };
    // Up to three empty lines between a and b disappear, and four or five leave a single one.
    const Row rows[] = {{0, "a\r\nb\r\n"}, {1, "a\r\nb\r\n"},     {2, "a\r\nb\r\n"},
                        {3, "a\r\nb\r\n"}, {4, "a\r\n\r\nb\r\n"}, {5, "a\r\n\r\nb\r\n"}};
    zktest::TempDir dir;
    for (const Row& r : rows) {
        QByteArray bytes = "a\r\n";
        for (int i = 0; i < r.emptyLines; ++i) bytes += "\r\n";
        bytes += "b\r\n";
        TextModel t;
        LoadTextFromFile(t, dir.write("t.txt", bytes));
        EXPECT_EQ(t.Text(), r.expected) << r.emptyLines << " empty lines";
    }
}

TEST(TextFile, ReadsEachLineInItsOwnEncoding) {
    zktest::TempDir dir;
    TextModel t;
    LoadTextFromFile(t, dir.write("m.txt", "Zo\xc3\xab\r\ncaf\xe9\r\n"));
    // The first line is valid UTF-8 and is read as such; the lone E9 in the second is not, so that
    // line alone is read as Windows-1252.
    EXPECT_EQ(t.Text(), QString::fromUtf8("Zo\xc3\xab\r\ncaf\xc3\xa9\r\n"));
}

TEST(TextFile, SavesExactlyAndReportsFileErrors) {
    zktest::TempDir dir;
    TextModel t;
    t.setText("no line end");
    SaveTextToFile(t, dir.file("s.txt"));
    EXPECT_EQ(dir.read("s.txt"), "no line end");
    try {
        SaveTextToFile(t, dir.file("no/folder/s.txt"));
        // Reached only if the save did not throw, which must fail the test.
        ADD_FAILURE();
    } catch (const Error& e) {
        // A missing folder gives 76, while a missing file in an existing folder gives 53 below.
        EXPECT_EQ(e.number(), 76);
    }
    try {
        LoadTextFromFile(t, dir.file("missing.txt"));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    // The failed load must not have cleared the text.
    EXPECT_EQ(t.Text(), "no line end");
}
