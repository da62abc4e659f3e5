#include <gtest/gtest.h>

#include <zelkit/extract/zparser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/variant.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/snippet_pipeline_p.h>

using namespace zelkit;

namespace {

// Runs CleanSnippet on a fragment; "REJECTED" when it is dropped.
QString clean(const QString& fragment, SnippetProfile profile) {
    zParser p;
    p.setExtractedText(fragment);
    const CleanedSnippet c = CleanSnippet(p, profile);
    return c.accepted ? c.snippet : QString("REJECTED");
}

// An owner for AcceptSnippet: a results list with its own events.
struct Owner {
    Event<> click, dbl, right;
    ResultsList results{{click, dbl, right, nullptr}, [] {}};
    Event<const QString&, QString&> beforeAdding;
    QString holder;
    bool accept(const QString& s, SnippetProfile p) {
        return AcceptSnippet({results, beforeAdding, holder}, s, p);
    }
    QStringList items() const { return results.lstResults().items(); }
};

const SnippetProfile kList = ProfileContentList, kBrowser = ProfileBrowserPage,
                     kFetched = ProfileFetchedPage;

// Every fragment ends with one character that step 2 drops.
const QString kPad80 =
    " and the rest of this sentence keeps on going and going to pass the length window easily";

}  // namespace

TEST(SnippetPipeline, CleansAndRejectsPerProfile) {
    struct Row {
        QString fragment;
        SnippetProfile profile;
        QString expected;
    } rows[] = {
        // Markup, entities and the dropped last character.
        {"<b>Fresh</b> apples &amp; pears<br>X", kList, "Fresh apples pears"},
        {"<strong>big</strong> \"red\" ballsX", kList, "Big red balls"},
        {"<strong>big</strong> balls" + kPad80 + "X", kBrowser,
         "<strong>big</strong> balls" + kPad80},
        {"x", kList, ""},  // one character: empty, passes every test
        {"x", kBrowser, "REJECTED"},
        // Hyphens.
        {"well-known factsX", kList, "Well known facts"},
        {"tea - coffeeX", kList, "REJECTED"},  // " - " becomes ": ", then the colon rejects
        {"tea - coffee" + kPad80 + ".X", kBrowser, "Tea: coffee" + kPad80 + "."},
        // Blacklist, inside words too.
        {"Visit Essex this yearX", kList, "REJECTED"},
        {"The deadline is nearX", kList, "REJECTED"},
        {"Great articles on tea.X", kList, "REJECTED"},
        {"Great articles on tea" + kPad80 + ".X", kBrowser, "Great articles on tea" + kPad80 + "."},
        {"Price; fairX", kList, "Price; fair"},
        {"Price; fair and square enough for forty chars.X", kFetched, "REJECTED"},
        {"Written by: someoneX", kList, "REJECTED"},
        {QString::fromUtf8("a \xC2\xB7 bX"), kList, "REJECTED"},
        // Words and site names.
        {"I already read itX", kList, "I alwatchy watch it"},
        {"From goarticles.com and youtube.com todayX", kList,
         "From - Article and Video Site today"},
        {"IN THIS ARTICLE we talk.X", kList, "Here we talk."},
        // Mis-decoded characters are removed.
        {QString::fromUtf8("it\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2s fineX"), kList, "Its fine"},
        // Leading characters and leading rejections.
        {" .hello worldX", kList, "Hello world"},
        {". hello worldX", kList, " hello world"},  // loses only the full stop
        {"1 reason to goX", kList, "REJECTED"},
        {"tags: a bX", kList, "REJECTED"},
        {"$=hello thereX", kList, "Hello there"},
        // Second character test.
        {"a) first" + kPad80 + ".X", kBrowser, "REJECTED"},
        {"a) firstX", kList, "A) first"},
        // Length windows.
        {QString(78, 'a') + ".X", kBrowser, "REJECTED"},
        {QString(80, 'a') + "X", kBrowser, "A" + QString(79, 'a')},
        {QString(39, 'a') + "X", kFetched, "REJECTED"},
        {QString(151, 'a') + "X", kFetched, "REJECTED"},
        // Final " ." only where the profile says so.
        {"some text here .X", kList, "Some text here ."},
        {"some text here that is long enough for the window .X", kFetched, "REJECTED"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(clean(r.fragment, r.profile), r.expected)
            << r.fragment.toStdString() << " profile " << int(r.profile);
    }
}

TEST(SnippetPipeline, FirstSentenceCutAfterADate) {
    // A date and a space (12 characters) and "...": the first 15 characters go,
    // then the snippet ends at the first full stop from its fifth character on.
    const QString sentence =
        " the garden is green and wide and the river runs quietly past the old stone mill.";
    for (const SnippetProfile profile : {kBrowser, kFetched}) {
        EXPECT_EQ(clean("dec 1, 2026 ..." + sentence + " more text follows herex", profile),
                  sentence.mid(1, 1).toUpper() + sentence.mid(2));
    }
    EXPECT_EQ(clean("dec 1, 2026 ...x", kFetched), "REJECTED");  // 15 characters: emptied
}

TEST(SnippetPipeline, StepOneIsStoredBackIntoTheExtractor) {
    zParser p;
    p.setExtractedText("<b>bold</b>  text<em>x");
    CleanSnippet(p, kList);
    EXPECT_EQ(variantText(p.ExtractedText()), "bold text\r\nx");
}

TEST(SnippetPipeline, AcceptSnippetHookAndFullStop) {
    Owner o;
    QStringList seen;
    QString answer;
    o.beforeAdding.connect([&](const QString& v, QString& nv) {
        seen << v;
        EXPECT_EQ(nv, "");
        nv = answer;
    });
    EXPECT_TRUE(o.accept("First", kList));
    answer = "skip";
    EXPECT_FALSE(o.accept("Second", kList));
    answer = "Skip";
    EXPECT_TRUE(o.accept("Third", kList));
    answer = "replaced text";
    EXPECT_TRUE(o.accept("Fourth", kList));
    answer = "";
    EXPECT_TRUE(o.accept("", kList));  // an empty snippet becomes "."
    EXPECT_EQ(o.items(), QStringList({"First.", "Skip.", "replaced text.", "."}));
    EXPECT_EQ(seen, QStringList({"First", "Second", "Third", "Fourth", ""}));
    EXPECT_EQ(o.results.lstResults().ListIndex(), 3);

    Owner b;
    EXPECT_FALSE(b.accept(QString(69, 'a'), kBrowser));  // minimum length
    EXPECT_TRUE(b.accept(QString(70, 'a'), kBrowser));
    EXPECT_EQ(b.items(), QStringList({QString(70, 'a')}));  // no full stop in this profile
}

TEST(SnippetPipeline, DuplicatesAreFoundAlsoAfterTheirFullStop) {
    for (const bool watched : {true, false}) {
        Owner o;
        int clicks = 0;
        if (watched) o.click.connect([&] { ++clicks; });
        int hooks = 0;
        o.beforeAdding.connect([&](const QString&, QString&) { ++hooks; });
        EXPECT_TRUE(o.accept("Alpha", kList));
        EXPECT_TRUE(o.accept("Beta", kList));
        EXPECT_TRUE(o.accept("Gamma.", kList));
        EXPECT_FALSE(o.accept("Alpha", kList));            // "Alpha." is already there
        EXPECT_EQ(o.results.lstResults().ListIndex(), 0);  // the scan stopped on it
        EXPECT_FALSE(o.accept("Gamma.", kList));
        EXPECT_TRUE(o.accept("alpha", kList));       // case counts
        EXPECT_FALSE(o.accept("Alpha.", kBrowser));  // equal as it stands
        EXPECT_EQ(o.items(), QStringList({"Alpha.", "Beta.", "Gamma.", "alpha."}));
        EXPECT_EQ(hooks, 4);
        if (watched) {
            // Each scan makes every visited item current: 0 + 1 + 2 + 1 + 3 + 3 + 1 visits,
            // plus one Click per appended item.
            EXPECT_EQ(clicks, (0 + 1 + 2 + 1 + 3 + 3 + 1) + 4);
        }
        // A snippet found nowhere leaves the last item current after the scan.
        int atHook = -2;
        o.beforeAdding.connect([&](const QString&, QString& nv) {
            atHook = o.results.lstResults().ListIndex();
            nv = "skip";
        });
        EXPECT_FALSE(o.accept("Delta", kList));
        EXPECT_EQ(atHook, 3);
    }
}

TEST(SnippetPipeline, TheIndexFollowsChangesMadeOutsideThePipeline) {
    Owner o;  // nobody listens to Click: duplicates are looked up
    EXPECT_TRUE(o.accept("One", kList));
    EXPECT_TRUE(o.accept("Two", kList));
    o.results.RemoveItem(0);  // "One." is gone
    EXPECT_TRUE(o.accept("One", kList));
    o.results.AddItem("Three.");
    EXPECT_FALSE(o.accept("Three", kList));
    EXPECT_EQ(o.results.lstResults().ListIndex(), 2);
    o.results.lstResults().setList(0, "Four.");
    EXPECT_FALSE(o.accept("Four", kList));
    EXPECT_EQ(o.items(), QStringList({"Four.", "One.", "Three."}));
}

TEST(SnippetPipeline, SiteNamesAreALibrarySetting) {
    const SnippetSiteNames before = snippetSiteNames();
    setSnippetSiteNames({{"one.example", "two.example", "three.example"}, "video.example"});
    EXPECT_EQ(clean("see two.example or VIDEO.example nowX", kList),
              "See - Article or Video Site now");
    EXPECT_THROW(setSnippetSiteNames({{"only.example"}, "v.example"}), Error);
    setSnippetSiteNames(before);
    EXPECT_EQ(snippetSiteNames().articleDirectories, defaultSnippetSiteNames().articleDirectories);
}
