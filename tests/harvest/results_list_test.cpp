/*
 * Checks the results list through zContentList and, where events or scans need closer control,
 * through ResultsList itself. Tests load items, act through the public methods, then read the
 * inner lstResults to see what is left and in which order. Listeners on the events count what an
 * action raised, so the point at which they are connected matters. Two tests feed random input
 * from fixed seeds and compare the outcome with a second way of computing it. The tests with a
 * visible view also check that it follows the size of its window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <random>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/harvest/natural_order_p.h>
#include <zelkit/harvest/snippet_pipeline_p.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/random_p.h>
#include "support/temp_dir.h"
#include "support/wait.h"

using namespace zelkit;

namespace {

// Reads the inner list directly, so the comparisons depend neither on the control's current item
// nor on the limit of ListCount.
QStringList itemsOf(zContentList& c) {
    return c.results().lstResults().items();
}

void fill(zContentList& c, const QStringList& items) {
    for (const QString& s : items) c.AddItem(s);
}

// A long sentence that qualifies as the second sentence of PickRandomContent.
QString longSentence(int i) {
    // The number is spelled by repeating a word, which keeps the sentences distinct and free of
    // digits: 1 gives "oneone", 2 gives "zerozerozero". A digit from 2 to 9 would disqualify them.
    return QString("A long and quiet sentence about gardens and rivers number %1 here.")
        .arg(QString(i % 2 ? "one" : "zero").repeated(1 + i));
}

}  // namespace

TEST(ResultsList, CountIndexTextAndRemovals) {
    zContentList c;
    fill(c, {"a", "b", "c"});
    int clicks = 0;
    c.Click.connect([&] { ++clicks; });
    EXPECT_EQ(c.ListCount(), 3);
    // Adding items makes none of them current, so there is no text yet.
    EXPECT_EQ(c.Text(), "");
    c.ListIndex(1);
    EXPECT_EQ(c.Text(), "b");
    EXPECT_EQ(clicks, 1);
    c.RemoveActiveItem();
    EXPECT_EQ(itemsOf(c), QStringList({"a", "c"}));
    EXPECT_EQ(clicks, 1);  // removing raises nothing
    // The removal left two items and no current one. So a second RemoveActiveItem has nothing to
    // remove, index 2 is just past the end, and 5 is well beyond it; each must raise error 5.
    for (auto op : std::vector<std::function<void()>>{
             [&] { c.RemoveActiveItem(); }, [&] { c.RemoveItem(2); }, [&] { c.ListIndex(5); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    c.Clear();
    EXPECT_EQ(c.ListCount(), 0);
}

// 32768 is one more than a signed 16-bit number can hold, so the count must raise error 6 instead
// of wrapping to a negative value.
TEST(ResultsList, CountAbove32767IsAnOverflow) {
    zContentList c;
    QStringList many;
    for (int i = 0; i < 32768; ++i) many << QString::number(i);
    c.results().lstResults().setItems(many);
    try {
        c.ListCount();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(ResultsList, SaveAndLoadResultsAppendAndKeepCommas) {
    zktest::TempDir dir;
    zContentList c;
    fill(c, {"one, two", "three"});
    const QString path = dir.file("results.txt");
    c.SaveResults(path);
    // A comma is stored as "##" and every item ends with CR LF. Loading turns "##" back into a
    // comma, so "one, two" remains one item.
    EXPECT_EQ(dir.read("results.txt"), QByteArray("one## two\r\nthree\r\n"));
    c.LoadResults(path);
    c.LoadResults(path);
    EXPECT_EQ(itemsOf(c),
              QStringList({"one, two", "three", "one, two", "three", "one, two", "three"}));
    c.SaveResults("");  // an empty name does nothing
    c.LoadResults("");
    // A missing file raises no error and adds nothing: the count stays at 2 + 2 + 2 = 6.
    c.LoadResults(dir.file("missing.txt"));
    EXPECT_EQ(c.ListCount(), 6);
}

TEST(ResultsList, OrdenarSortsNaturallyAndStably) {
    zContentList c;
    fill(c, {"b10", "B2", "a", "item10", "ITEM2", "item2"});
    // Gives the sort a current item to clear. The listener is connected afterwards, so this
    // selection is not counted.
    c.ListIndex(0);
    int clicks = 0;
    c.Click.connect([&] { ++clicks; });
    c.Ordenar();
    // Case is ignored and digits compare by value, so B2 precedes b10. ITEM2 and item2 compare
    // equal and keep the order in which they were added.
    EXPECT_EQ(itemsOf(c), QStringList({"a", "B2", "b10", "ITEM2", "item2", "item10"}));
    EXPECT_EQ(c.results().lstResults().ListIndex(), -1);
    EXPECT_EQ(c.results().lstTemp().items(), itemsOf(c));
    EXPECT_EQ(clicks, 0);
}

TEST(ResultsList, RemoveDuplicatesAndRandomizeUseTheTools) {
    zContentList c;
    fill(c, {"b", "a", " B ", "c", "a"});
    c.RemoveDuplicates();
    // Case and outer spaces do not count in the comparison, so " B " repeats "b"; the first of the
    // equal items stays.
    EXPECT_EQ(itemsOf(c), QStringList({"b", "a", "c"}));
    c.Randomize();
    QStringList sorted = itemsOf(c);
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"a", "b", "c"}));
}

TEST(ResultsList, PickRandomItemRemovesTheItemItMadeCurrent) {
    zContentList c;
    EXPECT_EQ(c.PickRandomItem(), "");
    c.AddItem("only");
    QString seenOnClick;
    // The listener reads the text while Click is being raised, which works only if the item is
    // already current and not yet removed.
    c.Click.connect([&] { seenOnClick = c.Text(); });
    EXPECT_EQ(c.PickRandomItem(), "only");
    EXPECT_EQ(seenOnClick, "only");
    EXPECT_EQ(c.ListCount(), 0);

    fill(c, {"a", "b", "c", "d", "e"});
    QStringList picked;
    while (c.ListCount() > 0) picked << c.PickRandomItem();
    picked.sort();
    EXPECT_EQ(picked, QStringList({"a", "b", "c", "d", "e"}));
}

TEST(ResultsList, PickRandomContentNeedsElevenItems) {
    zContentList c;
    QStringList ten;
    // Each item begins with the wanted start, so the empty result comes from the count alone: ten
    // is one too few.
    for (int i = 0; i < 10; ++i) ten << "the " + longSentence(i);
    fill(c, ten);
    EXPECT_EQ(c.PickRandomContent("the"), "");
    EXPECT_EQ(itemsOf(c), ten);  // untouched, not even shuffled
}

TEST(ResultsList, PickRandomContentComposesAStartAndALongSentence) {
    const QString start = "The start sentence is here";
    int composed = 0;
    for (int round = 0; round < 20; ++round) {
        zContentList c;
        fill(c, {"  " + start + "  "});
        for (int i = 0; i < 11; ++i) c.AddItem(longSentence(i));
        c.AddItem("The other start with a 2 in it");
        int clicks = 0;
        c.Click.connect([&] { ++clicks; });
        // The list holds 1 + 11 + 1 = 13 items. "THE" must match "The" whatever the case, and a
        // composed text takes two items away, leaving 11.
        const QString r = c.PickRandomContent("THE");
        EXPECT_GT(clicks, 0);  // every attempt makes an item current
        // Only the other start contains a 2, so this shows that a start with such a digit is never
        // used.
        EXPECT_FALSE(r.contains("2")) << r.toStdString();
        if (r.startsWith(start + " ")) {
            // The start, trimmed, then a space and one long sentence; both removed.
            const QString second = r.mid(start.size() + 1);
            EXPECT_TRUE(second.startsWith("A long and quiet sentence")) << r.toStdString();
            EXPECT_EQ(c.ListCount(), 11);
            EXPECT_FALSE(itemsOf(c).contains(second));
            ++composed;
        } else if (!r.isEmpty() && r != start) {
            // Phase 1 gave up: each long sentence is preceded by a space.
            EXPECT_TRUE(r.startsWith(" A long")) << r.toStdString();
        }
    }
    // A try misses the one start among 13 items with chance 12/13, and (12/13)^19 is about 0.22.
    // Some 15 of the 20 rounds should therefore find it, which leaves a wide margin above 5.
    EXPECT_GT(composed, 5);  // phase 1 finds the one start in 19 tries 78% of the time
}

TEST(ResultsList, PickRandomContentRulesForTheSecondSentence) {
    platform::Random::setSeed(11);
    // Nothing but disqualified second sentences: too short, with a digit 2 to 9
    // or a colon, "review", "click the", or starting with a full stop.
    QStringList bad = {"Short but fine.",
                       QString("This sentence has the digit 5 in it and is long enough to count."),
                       QString("This sentence has a colon: and it is long enough to count too."),
                       QString("This is a review of a sentence long enough to count as one ok."),
                       QString("To learn more click the button below; it is long enough now."),
                       QString(".This one starts with a full stop and is long enough to count.")};
    zContentList c;
    // Three copies of six sentences make 18 items, enough to pass the minimum of eleven, so the
    // count cannot be what empties the result. Failed attempts must also remove nothing.
    for (int i = 0; i < 3; ++i) fill(c, bad);
    for (int round = 0; round < 5; ++round) EXPECT_EQ(c.PickRandomContent("Start"), "");
    EXPECT_EQ(c.ListCount(), 18);
    // An empty start never composes anything.
    zContentList d;
    // These twelve would all qualify as second sentences, which leaves the empty start as the only
    // reason for the empty result.
    for (int i = 0; i < 12; ++i) d.AddItem(longSentence(i));
    EXPECT_EQ(d.PickRandomContent(""), "");
    EXPECT_EQ(d.ListCount(), 12);
}

TEST(ResultsList, ClickIsMutedWhileResearchRuns) {
    zContentList c;
    fill(c, {"a", "b"});
    int clicks = 0;
    c.Click.connect([&] { ++clicks; });
    c.results().setResearchStarted(true);
    c.ListIndex(1);
    EXPECT_EQ(clicks, 0);
    c.results().setResearchStarted(false);
    c.ListIndex(0);
    // One click and not two: the selection made while research ran is dropped, not delivered
    // later.
    EXPECT_EQ(clicks, 1);
}

TEST(ResultsList, TheVisibleListRaisesTheListEvents) {
    zContentList c;
    fill(c, {"first", "second"});
    QWidget* surface = c.widget();
    surface->resize(200, 120);
    surface->show();
    // Stops the test here on failure, because the mouse positions below need a view that is really
    // laid out on screen.
    ASSERT_TRUE(zktest::waitUntilExposed(*surface));
    auto* view = surface->findChild<ListView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 120));
    EXPECT_EQ(view->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 9.75);
    surface->resize(300, 90);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 90));

    int clicks = 0, dbl = 0, right = 0, moves = 0;
    c.Click.connect([&] { ++clicks; });
    c.DblClick.connect([&] { ++dbl; });
    c.RghtClick.connect([&] { ++right; });
    c.MouseMove.connect([&] { ++moves; });
    // The centre of the second row in viewport coordinates, which is why the events below go to
    // the viewport and not to the view.
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(c.Text(), "second");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(right, 0);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(right, 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dbl, 1);
    // Built by hand and sent directly, so the handler has run before the count is checked and the
    // real pointer plays no part.
    QMouseEvent move(QEvent::MouseMove, QPointF(second),
                     view->viewport()->mapToGlobal(QPointF(second)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(moves, 1);
}

TEST(ResultsList, OrdenarMatchesInsertingEachItemBeforeTheFirstGreaterOne) {
    std::mt19937 rng(3);
    const char* parts[] = {"a", "A", "b", "item", "Item", "1", "01", "2", "10", "-", " ", "z9"};
    for (int round = 0; round < 50; ++round) {
        QStringList items;
        for (int i = 0; i < 40; ++i) {
            QString s;
            // The bound is drawn again on each pass. The first pass always runs and k never gets
            // beyond 3, so an item has one to four parts and is never empty.
            for (int k = 0; k < 1 + int(rng() % 4); ++k) s += parts[rng() % 12];
            items << s;
        }
        // The insertion the sort stands for, written out.
        QStringList expected;
        for (const QString& s : items) {
            // Only a result of 1, meaning greater, stops the search. An equal item is therefore
            // passed over and the new one lands behind it, which is the stable order Ordenar has
            // to give.
            int j = 0;
            while (j < expected.size() && naturalCompare(expected[j], s) != 1) ++j;
            expected.insert(j, s);
        }
        zContentList c;
        fill(c, items);
        c.Ordenar();
        ASSERT_EQ(itemsOf(c), expected) << "round " << round;
    }
}

TEST(ResultsList, TheLookupScanEndsWhereTheFullScanEnds) {
    // Two lists get the same snippets and the same edits; one has a Click
    // listener (full scans), the other none (lookups). After every step both
    // hold the same items with the same current item.
    std::mt19937 rng(5);
    Event<> clickA, clickB, none;
    // The lists refer to the events and do not copy them: the listener connected below still
    // reaches the watched list. The events are declared first so that they outlive both lists.
    ResultsList watched({clickA, none, none, nullptr}, [] {});
    ResultsList quiet({clickB, none, none, nullptr}, [] {});
    int clicks = 0;
    clickA.connect([&] { ++clicks; });
    Event<const QString&, QString&> hook;
    QString holderA, holderB;
    for (int step = 0; step < 400; ++step) {
        const int what = int(rng() % 10);
        // 25 numbers, with or without a full stop, give 50 possible texts for 400 steps, so
        // repeats and near repeats come up often.
        const QString text = QString("s%1").arg(rng() % 25) + (rng() % 3 == 0 ? "." : "");
        // Values 0 to 6 offer a snippet, 7 removes an item, 8 adds one and 9 overwrites one. On an
        // empty list 7 and 9 change nothing.
        if (what < 7) {
            const bool a = AcceptSnippet({watched, hook, holderA}, text, ProfileContentList);
            const bool b = AcceptSnippet({quiet, hook, holderB}, text, ProfileContentList);
            ASSERT_EQ(a, b);
        } else if (what == 7 && watched.lstResults().ListCount() > 0) {
            // Drawn once and used for both lists, which the checks of the previous step have shown
            // to be equal.
            const int at = int(rng() % watched.lstResults().ListCount());
            watched.RemoveItem(int16_t(at));
            quiet.RemoveItem(int16_t(at));
        } else if (what == 8) {
            watched.AddItem(text);
            quiet.AddItem(text);
        } else if (watched.lstResults().ListCount() > 0) {
            const int at = int(rng() % watched.lstResults().ListCount());
            // Changes a text without going through AcceptSnippet; later lookups must find the new
            // text and no longer the old one.
            watched.lstResults().setList(at, text);
            quiet.lstResults().setList(at, text);
        }
        ASSERT_EQ(watched.lstResults().items(), quiet.lstResults().items()) << "step " << step;
        ASSERT_EQ(watched.lstResults().ListIndex(), quiet.lstResults().ListIndex())
            << "step " << step;
    }
    // More clicks than steps shows that the watched list really took the full scans; otherwise the
    // comparison would prove little.
    EXPECT_GT(clicks, 400);
}

TEST(ResultsList, AHostWindowMayOutliveTheList) {
    QWidget host;
    host.resize(100, 100);
    host.show();
    {
        Event<> click, dbl, right;
        ResultsList list({click, dbl, right, nullptr}, [] {});
        // Puts the list's view inside a window that the list does not own, and from then on the
        // view follows that window's size.
        list.view(&host);
        host.resize(120, 80);
        EXPECT_EQ(host.findChild<ListView*>()->geometry(), QRect(0, 0, 120, 80));
    }
    // Destroying the list must remove its view although the parent window lives on. A view or size
    // watcher left behind would be reached by the resize below.
    EXPECT_EQ(host.findChild<ListView*>(), nullptr);
    host.resize(140, 90);  // nothing left watches the window
}
