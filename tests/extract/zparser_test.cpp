/*
 * Tests zParser, which cuts items out of a text step by step and keeps its state between calls.
 * The setters do the searching: an area is bounded by a starting and an ending code, then each
 * pass sets a starting and an ending rule code and calls Extract, which moves CurrentPosition on.
 * The order of calls therefore matters, and walk() holds it in one place for the tests that
 * compare whole lists of items. Other tests check single steps, text replacement, saved
 * properties, pages walked as UTF-8 bytes and the widget's clicks and keys.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <zelkit/extract/zparser.h>
#include <zelkit/extract/zparser_bytes_p.h>
#include <zelkit/frame/error.h>

using namespace zelkit;

namespace {
// The calling order every client of the extractor uses; returns the items.
QStringList walk(zParser& p, const QString& source, const QString& as, const QString& ae,
                 const QString& rs, const QString& re, bool ruleIn = false, int16_t add = 0) {
    QStringList items;
    // Some tests use one parser for several walks, so position and state are cleared before the
    // new source is set.
    p.Reset();
    p.setCurrentPosition(0);
    p.setSource(source);
    p.setStartingAreaCode(as);
    if (!p.StartingAreaCodeFound()) return items;
    p.setEndingAreaCode(ae);
    if (!p.EndingAreaCodeFound()) return items;
    // The limit of 1000 passes turns a walk that makes no progress into a test failure instead of
    // a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        if (p.EndOfArea()) return items;
        // Both settings have to come before the starting rule code, because setting that code runs
        // the search and fixes where the item starts.
        if (ruleIn) p.setStartingRuleCodeIn(true);
        p.setStartingRuleAddChars(add);
        p.setStartingRuleCode(rs);
        if (!p.StartingRuleCodeFound()) return items;
        p.setEndingRuleCode(re);
        if (!p.EndingRuleCodeFound()) return items;
        p.setStartingRuleCodeIn(false);
        p.Extract();
        // EndOfArea after Extract means that this pass cut nothing. ExtractedText still holds the
        // previous item then, and adding it would list that item twice.
        if (!p.EndOfArea()) items << p.ExtractedText().toString();
    }
    ADD_FAILURE() << "the walk never ended";
    return items;
}
}  // namespace

TEST(zParser, WalksTheListExampleStepByStep) {
    zParser p;
    p.Reset();
    p.setCurrentPosition(0);
    p.setSource("<ul><li>A</li><li>B</li></ul>");
    p.setStartingAreaCode("<ul>");
    ASSERT_TRUE(p.StartingAreaCodeFound());
    p.setEndingAreaCode("</ul>");
    ASSERT_TRUE(p.EndingAreaCodeFound());

    p.setStartingRuleCode("<li>");
    EXPECT_EQ(p.CurrentPosition().toInt(), 5);  // the area start
    p.setEndingRuleCode("</li>");
    p.Extract();
    EXPECT_EQ(p.ExtractedText().toString(), "A");
    // Positions count from 1. The first "</li>" starts at 10, and the cut leaves the position one
    // past that, at 11.
    EXPECT_EQ(p.CurrentPosition().toInt(), 11);

    p.setStartingRuleCode("<li>");
    p.setEndingRuleCode("</li>");
    p.Extract();
    EXPECT_EQ(p.ExtractedText().toString(), "B");
    EXPECT_EQ(p.CurrentPosition().toInt(), 21);
    // The position is already 21, beyond the area end, but the flag changes with the next starting
    // rule code. The area end is 25, where "</ul>" starts, minus its length of 5.
    EXPECT_FALSE(p.EndOfArea());

    // Third pass: CurrentPosition 21 is at or beyond the area end (20).
    p.setStartingRuleCode("<li>");
    EXPECT_TRUE(p.EndOfArea());
    p.setEndingRuleCode("</li>");
    p.Extract();
    EXPECT_TRUE(p.EndOfArea());  // the pass cut nothing and the walk ends
    EXPECT_EQ(p.ExtractedText().toString(), "B");
    EXPECT_EQ(p.CurrentPosition().toInt(), 21);
}

TEST(zParser, MarkersIgnoreCaseAndItemsKeepIt) {
    zParser p;
    EXPECT_EQ(walk(p, "<UL><LI>Apple</Li><li>pEAR</LI></ul>", "<ul>", "</UL>", "<li>", "</li>"),
              (QStringList{"Apple", "pEAR"}));
}

TEST(zParser, RuleInAndAddCharsMoveTheItemStart) {
    // An item normally starts right after "<b>". With the rule code taken in it starts at the "<",
    // an offset of 1 drops the first letter, and -1 reaches back to the ">".
    const QString src = "[<b>one</b> <b>two</b> ...]";
    zParser in, plus, minus;
    EXPECT_EQ(walk(in, src, "[", "]", "<b>", "</b>", true), (QStringList{"<b>one", "<b>two"}));
    EXPECT_EQ(walk(plus, src, "[", "]", "<b>", "</b>", false, 1), (QStringList{"ne", "wo"}));
    EXPECT_EQ(walk(minus, src, "[", "]", "<b>", "</b>", false, -1), (QStringList{">one", ">two"}));
}

TEST(zParser, MissingAndEmptyAreaStarts) {
    zParser p;
    p.Reset();
    p.setSource("abc");
    p.setCurrentPosition(7);
    p.setStartingAreaCode("zzz");
    // A failed search also sets the position back, here from 7 to 0. The empty code that follows
    // counts as found.
    EXPECT_FALSE(p.StartingAreaCodeFound());
    EXPECT_EQ(p.CurrentPosition().toInt(), 0);
    p.setStartingAreaCode("");
    EXPECT_TRUE(p.StartingAreaCodeFound());
    p.setEndingAreaCode("c");  // found from AreaStart 1
    EXPECT_TRUE(p.EndingAreaCodeFound());
}

TEST(zParser, EndingAreaCodeWithoutAnAreaStartIsAnInvalidArgument) {
    zParser p;
    p.Reset();
    p.setSource("abc");
    try {
        // The call needs an area start found earlier. FAIL is reached if no exception comes.
        p.setEndingAreaCode("c");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(zParser, ExtractAfterAnItemStartBeyondTheAreaKeepsTheText) {
    zParser p;
    p.Reset();
    p.setSource("<a>x</a>..<i>late</i>");
    p.setStartingAreaCode("<a>");
    p.setEndingAreaCode("</a>");
    p.setStartingRuleCode("x");  // area is used up at once: AreaEnd 4 - 4 = 0
    EXPECT_TRUE(p.EndOfArea());
    // A marker text that Extract must leave alone, because the area has already ended before the
    // cut.
    p.setExtractedText("previous");
    p.Extract();
    EXPECT_TRUE(p.EndOfArea());
    EXPECT_EQ(p.ExtractedText().toString(), "previous");
}

TEST(zParser, ALastItemRightBeforeTheAreaEndDoesNotRepeatForever) {
    // The ending rule code of the last item is followed closely by the ending
    // area code: the pass after it must cut nothing and end the walk.
    zParser p;
    EXPECT_EQ(walk(p, "<ul><li>A</li><li>B</li></ul>", "<ul>", "</ul>", "<li>", "</li>"),
              (QStringList{"A", "B"}));
    // The area end is 21 - 6 = 15, and the item starts at 9 while its "</p>" is at 17. The item is
    // still cut, so the area end limits where an item starts, not where it ends.
    EXPECT_EQ(walk(p, "<div><p>only one</p></div>", "<div>", "</div>", "<p>", "</p>"),
              (QStringList{"only one"}));
}

TEST(zParser, EveryWalkEndsWhateverTheMarkersAndOffsets) {
    // A pass that would not move CurrentPosition forward (a negative offset
    // reaching back over the previous item's end) cuts nothing and ends the
    // area; passes that do move forward keep their items.
    struct Row {
        // One walk between "[" and "]", with the rule codes, the two settings for the item start
        // and the items expected.
        const char* source;
        const char *ruleStart, *ruleEnd;
        bool ruleIn;
        int16_t add;
        QStringList items;
    };
    // The bar rows show how a cut uses up its ending code. In "[|a|b|c|]" the item a ends at the
    // bar in place 4 and the position becomes 5, so the next opening bar is the one at 6 and b is
    // passed over. With an offset of -1 each item starts on the opening bar itself, which also
    // serves as the ending code, so the items are empty. The last row uses the lowest value
    // int16_t can hold.
    const Row rows[] = {
        {.source = "[xxxxxxxxxx<b>one</b><b>two</b>xxxxxxxxxxxxxxxx]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = false,
         .add = -8,
         .items = {"xxxxx<b>one"}},
        {.source = "[<b>one</b><b>two</b>..]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = false,
         .add = -3,
         .items = {"<b>one", "<b>two"}},
        {.source = "[x<b>one</b><b>two</b>....]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = false,
         .add = -4,
         .items = {"x<b>one", "><b>two"}},
        {.source = "[aa<b>one</b><b>two</b>xxxxxxxx]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = true,
         .add = -2,
         .items = {"aa<b>one", "b><b>two"}},
        {.source = "[aaaa<b>one</b><b>two</b>xxxxxxxx]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = true,
         .add = -4,
         .items = {"aaaa<b>one"}},
        {.source = "[a</b>b</b>cc]",
         .ruleStart = "",
         .ruleEnd = "</b>",
         .ruleIn = false,
         .add = -1,
         .items = {"[a"}},
        {.source = "[abc]",
         .ruleStart = "",
         .ruleEnd = "",
         .ruleIn = false,
         .add = 0,
         .items = {"", ""}},
        {.source = "[abc]",
         .ruleStart = "",
         .ruleEnd = "",
         .ruleIn = false,
         .add = -1,
         .items = {}},
        {.source = "[|a|b|c|]",
         .ruleStart = "|",
         .ruleEnd = "|",
         .ruleIn = false,
         .add = 0,
         .items = {"a", "c"}},
        {.source = "[|a|b|c|]",
         .ruleStart = "|",
         .ruleEnd = "|",
         .ruleIn = false,
         .add = -1,
         .items = {"", "", ""}},
        {.source = "[<b>x</b>]",
         .ruleStart = "<b>",
         .ruleEnd = "</b>",
         .ruleIn = false,
         .add = -32768,
         .items = {}},
    };
    for (const Row& r : rows) {
        zParser p;
        EXPECT_EQ(walk(p, r.source, "[", "]", r.ruleStart, r.ruleEnd, r.ruleIn, r.add), r.items)
            << r.source << " " << r.ruleStart << " " << r.add;
    }

    // The pass that would go back keeps the previous item and position.
    zParser p;
    // The first item starts at 15 - 8 = 7 and ends before the "</b>" at 18, leaving the position
    // at 19. The second would start at 25 - 8 = 17 and find the same "</b>" again, which gives 19
    // once more, so the pass is dropped.
    walk(p, rows[0].source, "[", "]", "<b>", "</b>", false, -8);
    EXPECT_TRUE(p.EndOfArea());
    EXPECT_EQ(p.ExtractedText().toString(), "xxxxx<b>one");
    EXPECT_EQ(p.CurrentPosition().toInt(), 19);
}

TEST(zParser, TheAreaEndsTheLengthOfItsEndingCodeBeforeThatCode) {
    // AreaEnd is the ending area code's position minus its length: a short
    // last item close to a long ending code starts beyond it and is not cut.
    zParser p;
    // "</div>" starts at 22 and is 6 long, so the area ends at 16. The item 1 starts at 9 and is
    // cut; the item 2 starts at 17 and is not.
    EXPECT_EQ(walk(p, "<div><p>1</p><p>2</p></div>", "<div>", "</div>", "<p>", "</p>"),
              QStringList{"1"});
}

TEST(zParser, MissingRuleCodesSetTheirFlags) {
    zParser p;
    p.Reset();
    p.setSource("<ul><li>Apple pie</ul>");
    p.setStartingAreaCode("<ul>");
    p.setEndingAreaCode("</ul>");
    p.setStartingRuleCode("<x>");
    EXPECT_FALSE(p.StartingRuleCodeFound());
    // A failed search does not block the next one: the flag follows the latest starting rule code.
    p.setStartingRuleCode("<li>");
    EXPECT_TRUE(p.StartingRuleCodeFound());
    p.setEndingRuleCode("</li>");
    EXPECT_FALSE(p.EndingRuleCodeFound());
}

TEST(zParser, StrReplaceReportsEachReplacement) {
    zParser p;
    int events = 0;
    p.AfterOneTextReplacement.connect([&] { ++events; });
    EXPECT_EQ(p.StrReplace("a,b,c", ",", ";"), "a;b;c");
    EXPECT_EQ(events, 2);
    // The fourth argument of 1 makes the search ignore case, so both X and x go and two more
    // events are raised. An empty search text changes nothing and raises none, which leaves the
    // total at 4.
    EXPECT_EQ(p.StrReplace("aXbx", "x", "", 1), "ab");
    EXPECT_EQ(p.StrReplace("abc", "", "-"), "abc");
    EXPECT_EQ(events, 4);
}

TEST(zParser, DefaultsPersistenceAndAnnouncements) {
    zParser fresh;
    EXPECT_EQ(fresh.URL(), "0");
    EXPECT_EQ(fresh.Source().toString(), "0");
    PropertyBag empty;
    fresh.WriteProperties(empty);
    // Properties that still have their defaults are not written, so a new parser saves nothing.
    EXPECT_TRUE(empty.names().isEmpty());

    zParser p;
    QStringList announced;
    p.PropertyChanged.connect([&](const QString& n) { announced << n; });
    p.setURL("http://x");
    p.setStartingRuleAddChars(3);
    p.setSource("<a>Hello</a>");
    p.setEnabled(false);
    EXPECT_EQ(announced, (QStringList{"Url", "StartingRuleAddChars", "Source", "Enabled"}));
    p.setStartingAreaCode("<a>");
    PropertyBag bag;
    p.WriteProperties(bag);
    // The names come in the order of writing, not in the order the values were set. Enabled was
    // changed and announced above but is not among them.
    EXPECT_EQ(bag.names(), (QStringList{"Url", "StartingAreaCode", "StartingAreaCodeFound",
                                        "StartingRuleAddChars", "Source"}));

    zParser loaded;
    loaded.ReadProperties(bag);  // stores the values; performs no search
    EXPECT_EQ(loaded.URL(), "http://x");
    EXPECT_TRUE(loaded.StartingAreaCodeFound());
    EXPECT_EQ(loaded.StartingRuleAddChars(), 3);
    // The found flag was loaded as true, yet the area start it stands for comes from a search, so
    // the call fails as on a parser without an area.
    EXPECT_THROW(loaded.setEndingAreaCode("</a>"), Error);  // loading searched nothing
}

// The item a cut gives is the page's text at the cut whenever it is read: after the page is
// replaced, in the saved properties, and for a page walked as its UTF-8 bytes.
TEST(zParser, TheItemCutIsTheTextAtTheCut) {
    zParser p;
    EXPECT_EQ(walk(p, "<ul><li>a\u00e9</li></ul>", "<UL>", "</ul>", "<li>", "</li>"),
              QStringList{"a\u00e9"});
    EXPECT_EQ(p.ExtractedText().toString(), "a\u00e9");
    // The source is replaced after the cut, so an item that was merely looked up again in the
    // current source would now come out wrong.
    p.setSource("another page");
    EXPECT_EQ(p.ExtractedText().toString(), "a\u00e9");
    PropertyBag bag;
    p.WriteProperties(bag);
    EXPECT_EQ(bag.read("ExtractedText", 0).toString(), "a\u00e9");
    p.setExtractedText("set");
    EXPECT_EQ(p.ExtractedText().toString(), "set");

    zParser bytes;
    bytes.Reset();
    bytes.setCurrentPosition(0);
    const QByteArray page = "<ul><li>\xC3\xA9t\xC3\xA9</li><li>b</li></ul>";
    // Asked before the bytes are handed over: walking bytes has to give the same items as walking
    // characters for this page, these codes and this offset.
    ASSERT_TRUE(ParserBytes::walkable(page, {"<ul>", "</ul>", "<li>", "</li>"}, 0));
    ParserBytes::setSource(bytes, page);
    bytes.setStartingAreaCode("<ul>");
    bytes.setEndingAreaCode("</ul>");
    bytes.setStartingRuleCode("<li>");
    bytes.setEndingRuleCode("</li>");
    bytes.Extract();
    EXPECT_EQ(bytes.ExtractedText().toString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(ParserBytes::extracted(bytes), QByteArrayView("\xC3\xA9t\xC3\xA9"));
    // Each é takes two bytes, which puts "</li>" at byte 14 and the position at 15. Counted in
    // characters it would be 13.
    EXPECT_EQ(bytes.CurrentPosition().toInt(), 15);  // a byte place: past the "<" of "</li>"
    EXPECT_FALSE(ParserBytes::walkable("\xE9t\xE9", {"<ul>"}, 0));      // not UTF-8
    // An offset of one character could end in the middle of a two-byte letter. The last check
    // allows an offset of 3 because each character of "abc" is one byte.
    EXPECT_FALSE(ParserBytes::walkable("\xC3\xA9", {"<ul>"}, 1));       // characters are no bytes
    // Ignoring case, Unicode treats the Kelvin sign as the plain letter k, so comparing bytes and
    // comparing characters can disagree on such a page.
    EXPECT_FALSE(ParserBytes::walkable("a\xE2\x84\xAA", {"<ul>"}, 0));  // the Kelvin sign
    EXPECT_FALSE(ParserBytes::walkable("abc", {QString::fromUtf8("\xC3\xA9")}, 0));
    EXPECT_TRUE(ParserBytes::walkable("abc", {"<ul>"}, 3));
}

TEST(zParser, TheSurfacePassesOnClicksAndKeys) {
    zParser p;
    QWidget* w = p.widget();
    w->resize(100, 40);
    w->show();
    QStringList seen;
    p.Click.connect([&] { seen << "Click"; });
    p.MouseDown.connect([&](int16_t& b, int16_t&, float& x, float&) {
        seen << QString("MouseDown %1 %2").arg(b).arg(x);
    });
    p.KeyPress.connect([&](int16_t& a) { seen << QString("KeyPress %1").arg(a); });
    // The click at pixel 10 is reported as 150, at 15 twips to the pixel, and the press comes
    // before the Click. The key arrives as 97, the code of a small a, since Shift is not held.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_EQ(seen, (QStringList{"MouseDown 1 150", "Click", "KeyPress 97"}));
}
