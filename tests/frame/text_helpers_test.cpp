/*
 * Checks the text functions on short literals and the two list functions on ListModel objects.
 * Positions run from one and zero means not found, so the expected numbers are places in the whole
 * text, wherever the search began. Most tests put an ordinary case beside its edges: empty text,
 * an empty needle or delimiter, a start past the end. The list tests compare the model's items
 * after the call, since the result is left in the list passed in.
 */
#include <gtest/gtest.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers.h>
#include "support/clock_scope.h"
#include "support/temp_dir.h"

using namespace zelkit;

TEST(Find, OneBasedSearchWithBothModes) {
    struct Row {
        qsizetype start;
        const char *text, *needle;
        Compare mode;
        qsizetype expected;
    };
    // Start 4 in "abcabc" gives 6, not 3: the answer counts from the beginning of the text. An
    // empty needle matches at the start itself, but only inside the text, so 3 in "abc" gives 3
    // while 9 gives 0.
    const Row rows[] = {
        {.start = 1, .text = "abcabc", .needle = "c", .mode = Compare::Exact, .expected = 3},
        {.start = 4, .text = "abcabc", .needle = "c", .mode = Compare::Exact, .expected = 6},
        {.start = 7, .text = "abcabc", .needle = "c", .mode = Compare::Exact, .expected = 0},
        {.start = 1, .text = "abc", .needle = "B", .mode = Compare::Exact, .expected = 0},
        {.start = 1, .text = "abc", .needle = "B", .mode = Compare::Text, .expected = 2},
        {.start = 3, .text = "abc", .needle = "", .mode = Compare::Exact, .expected = 3},
        {.start = 1, .text = "", .needle = "", .mode = Compare::Exact, .expected = 0},
        {.start = 9, .text = "abc", .needle = "", .mode = Compare::Exact, .expected = 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(find(r.start, r.text, r.needle, r.mode), r.expected)
            << r.text << " / " << r.needle << " from " << r.start;
    }
}

TEST(Find, StartBelowOneAndNegativeLengthsAreInvalidArguments) {
    // Each call has to throw, since coming back from op() reaches ADD_FAILURE.
    for (auto op : std::vector<std::function<void()>>{
             [] { find(0, "abc", "a"); }, [] { mid("abc", 0, 1); }, [] { mid("abc", 1, -1); }}) {
        try {
            op();
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    EXPECT_EQ(mid("abcdef", 2, 3), "bcd");
    // Only two characters remain from position 5, so a length of 9 is cut short instead of
    // refused.
    EXPECT_EQ(mid("abcdef", 5, 9), "ef");
    EXPECT_EQ(mid("abc", 4), "");
}

// The literal is split before "B" because a hex escape takes in every hex digit after it, and B is
// one.
TEST(LowerSameLength, KeepsEveryPosition) {
    // Characters whose full lower case is longer (I with dot above) stay one character.
    const QString s = QString::fromUtf8(
        "A\xc4\xb0"
        "B\xc3\x9f");
    EXPECT_EQ(lowerSameLength(s).size(), s.size());
    EXPECT_EQ(lowerSameLength("AbC"), "abc");
}

TEST(ReplaceAll, LeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll("aXbxc", "x", "-", Compare::Exact), "aXb-c");
    EXPECT_EQ(ReplaceAll("aXbxc", "x", "-", Compare::Text), "a-b-c");
    // The first two letters become "a" and the search goes on after them, leaving "aa". Scanning
    // the result again would shrink it to "a".
    EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceAll("abc", "", "-"), "abc");
    EXPECT_EQ(ReplaceAll("a,b", ",", ",,"), "a,,b");
    int calls = 0;
    EXPECT_EQ(ReplaceAll("a,b,c", ",", ";", Compare::Exact, [&] { ++calls; }), "a;b;c");
    EXPECT_EQ(calls, 2);
}

TEST(SplitText, PiecesBetweenDelimiters) {
    EXPECT_EQ(SplitText("ab,cd", ","), (QStringList{"ab", "cd"}));
    EXPECT_EQ(SplitText("a,b", ","), (QStringList{"a", "b"}));
    EXPECT_EQ(SplitText("a,,b,", ","), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitText("", ","), QStringList{});
    EXPECT_EQ(SplitText("aXbxc", "x", -1, Compare::Text), (QStringList{"a", "b", "c"}));
    // With a limit of 1 two cuts are made, and the third piece keeps its delimiter.
    EXPECT_EQ(SplitText("a,b,c,d", ",", 1), (QStringList{"a", "b", "c,d"}));
    // An empty delimiter never advances: the whole text is one piece.
    EXPECT_EQ(SplitText("abc", ""), QStringList{"abc"});
    EXPECT_EQ(SplitText("", ""), QStringList{});
}

TEST(SplitIntoList, NonEmptyPiecesFilteredIgnoringCase) {
    ListModel list;
    list.AddItem("kept");
    // "kept" stays although it lacks "red": the filter applies to new pieces, not to items already
    // there.
    SplitIntoList("red apple|green pear||Red cherry|", "|", list, "RED");
    EXPECT_EQ(list.items(), (QStringList{"kept", "red apple", "Red cherry"}));
    ListModel all;
    SplitIntoList("x\ny\n\nz", "\n", all);
    EXPECT_EQ(all.items(), (QStringList{"x", "y", "z"}));
    ListModel whole;
    SplitIntoList("abc", "", whole);
    EXPECT_EQ(whole.items(), QStringList{"abc"});
}

TEST(ShuffleList, KeepsTheItemsAndHandlesTinyLists) {
    zktest::ManualClockScope clock;
    ListModel empty;
    ShuffleList(empty);
    EXPECT_EQ(empty.ListCount(), 0);
    ListModel one;
    one.AddItem("only");
    ShuffleList(one);
    EXPECT_EQ(one.items(), QStringList{"only"});
    ListModel many;
    QStringList items;
    for (int i = 0; i < 50; ++i) items << QString::number(i);
    many.setItems(items);
    bool moved = false;
    // A shuffle can give back the same order by chance, so up to five are tried.
    for (int round = 0; round < 5 && !moved; ++round) {
        ShuffleList(many);
        moved = many.items() != items;
    }
    EXPECT_TRUE(moved);
    QStringList sorted = many.items();
    // Compared as numbers, because as text "10" would sort before "2" and never match items.
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(sorted, items);
}
