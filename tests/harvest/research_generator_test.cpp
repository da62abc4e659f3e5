// zWebArticleGenerator against a loopback stand-in for the engines: the requests that reach
// them, the pages harvested through the browser and through a fetch, and the reports.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include <zelkit/harvest/research_requests_p.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zwebarticlegenerator.h>
#include "support/clock_scope.h"
#include "support/engines.h"
#include "support/page_load_clock.h"
#include "support/research_site.h"
#include "support/temp_dir.h"

using namespace zelkit;
using zktest::ResearchHit;

namespace {

// These sentences are long enough to be kept and end in a full stop, so the harvest returns them
// whole and the tests can compare items with them directly.
const char* kRed =
    "Red shoes are a classic choice for people who like a bold look with almost every outfit.";
const char* kBlue =
    "Blue hats keep the sun off your face on long summer walks along the coast and in the hills.";
const char* kGreen =
    "Green coats with red shoes keep you warm and look bright on dark and rainy winter mornings.";

// A results page for the browser harvests: descriptions between <li> and </li> of one <ol>.
std::string listPage(const std::vector<std::string>& descriptions) {
    std::string p = "<html><head><title>r</title></head><body><p>top</p><ol>";
    // The words after the sentence must be cut off by the harvest: the expected items end at the
    // full stop.
    for (const std::string& d : descriptions) p += "<li>" + d + " More words</li>";
    return p + "</ol><p>end</p></body></html>";
}

// A metasearch page as the fixed markers expect it.
std::string metaPage(const std::vector<std::string>& descriptions, bool footer = true) {
    std::string p = "<html><body><div id=\"webMainResultsTitle\">Results</div>\n";
    for (const std::string& d : descriptions)
        p += "<div class=\"resultDescription\">" + d + "</div>\n";
    if (footer) p += "<div id=\"footer-right\">links</div>";
    return p + "</body></html>";
}

// Takes what follows the first colon, so later colons stay in the value. Without a colon indexOf
// gives -1 and the whole text is returned.
std::string value(const QString& header) {  // what a server sees of "Name:Value"
    return header.mid(header.indexOf(':') + 1).toStdString();
}

// Cuts off as many characters as the base has, without comparing them, so the url must begin with
// that base. What is left, path and query, has the form of a recorded hit's target.
std::string target(const QString& url, const QString& base) {
    return url.mid(base.size()).toStdString();
}

// Sets up one research per test: a manual clock, a temporary folder, a loopback site, settings
// that point to both, and the generator. The order of the members matters, because settings_ is
// built from site_ and dir_, and gen_ has to go before the settings and the site when the test
// ends. Tests put a page on the site, call the generator, and then look at items(), reports_ and
// the site's hits.
class ResearchTest : public ::testing::Test {
  protected:
    ResearchTest() : settings_(site_.base(), dir_.path()) {
        // The text is recorded first and then overwritten through the reference, so the tests that
        // compare reports also show that a handler's change does not reach later ones.
        gen_.AreaNotFound.connect([this](QString& e) {
            reports_ << e;
            e = "changed";
        });
        // Start and end of the area, then start and end of one item, matching what listPage
        // writes.
        gen_.Reglas("<ol>", "</ol>", "<li>", "</li>");
    }
    QStringList items() { return gen_.results().lstResults().items(); }

    zktest::ManualClockScope clock_;
    zktest::TempDir dir_;
    zktest::ResearchSite site_;
    zktest::ResearchSettingsScope settings_;
    zWebArticleGenerator gen_;
    QStringList reports_;
    bool fromTerm_ = false;
};

}  // namespace

TEST_F(ResearchTest, WebSearchLoadsTheRequestInTheBrowserAndHarvestsItsPage) {
    // Two of the four descriptions are left out. One is too short; the last is long and ends in a
    // full stop, so length is not the only filter.
    site_.page("/search",
               listPage({kRed, "Too short to keep.", kBlue,
                         "Shoes made in essex are sold "
                         "in many shops across the country and abroad for decent prices."}));
    gen_.GetDefinitions("red", "", fromTerm_, QVariant());
    EXPECT_EQ(items(), (QStringList{kRed, kBlue}));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join('|').toStdString();

    const auto hits = site_.hits("/search");
    ASSERT_EQ(hits.size(), 1u);
    // The term is sent in quotes (%22), and an unset site still leaves an empty "site:" in the
    // query.
    EXPECT_EQ(hits[0].target, "/search?hl=en&q=%22red%22+site%3A&num=30&meta=");
    EXPECT_EQ(hits[0].userAgent, value(research::headerA()));

    // Results accumulate; a snippet already in the list is not added again.
    site_.page("/search", listPage({kBlue, kGreen}));
    gen_.GetDefinitions("red", "warm", fromTerm_, "a.example");
    EXPECT_EQ(items(), (QStringList{kRed, kBlue, kGreen}));
    EXPECT_EQ(site_.hits("/search").back().target,
              "/search?hl=en&q=%22red%22+warm+site%3Aa.example&num=30&meta=");
}

TEST_F(ResearchTest, SecondPageSendsHeaderBWithoutAnAdditionalTermAndHeaderAWithOne) {
    site_.page("/search", listPage({kRed}));
    gen_.GetDefinitions_SecondPage("red", "", fromTerm_, "");
    // Both calls get the same page, so the list still holds kRed once at the end.
    gen_.GetDefinitions_SecondPage("red", "cheap", fromTerm_, "s.example");
    const auto hits = site_.hits("/search");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].target, "/search?hl=en&q=%22red%22+site%3A&start=20&num=20&meta=");
    EXPECT_EQ(hits[0].userAgent, value(research::headerB()));
    EXPECT_EQ(hits[1].target,
              "/search?hl=en&q=%22red%22+cheap+site%3As.example&start=20&num=20&meta=");
    EXPECT_EQ(hits[1].userAgent, value(research::headerA()));
    EXPECT_EQ(items(), QStringList{kRed});
}

TEST_F(ResearchTest, MetasearchIsFetchedAndHarvestedWithTheFixedMarkers) {
    // The first sentence's "!" comes back as a full stop, and the " x" behind the others is cut
    // off. The short text and the one with a semicolon are dropped, which leaves two items from
    // four.
    site_.page("/search/web",
               metaPage({"Red shoes go with jeans and with dresses alike, so buy a pair today!",
                         "Wide brimmed hats are the best friend of every gardener in summer. x",
                         "too short. x", "Hats; with a semicolon are dropped by this profile. x"}));
    gen_.GetDefinitionsDog("red", "", fromTerm_, QVariant());
    EXPECT_EQ(items(),
              (QStringList{"Red shoes go with jeans and with dresses alike, so buy a pair today.",
                           "Wide brimmed hats are the best friend of every gardener in summer."}));
    // The walk ends when no further description follows: reported as every missing marker is.
    EXPECT_EQ(reports_, QStringList{"Inicio de Regla No Encontrado"});
    const auto hits = site_.hits("/search/web");
    ASSERT_EQ(hits.size(), 1u);  // fetched once, the browser not used
    EXPECT_EQ(hits[0].target,
              "/search/web?qall=&qexact=red&qany=&qnone=&qimgc=All&qimgs=All&qlang=&qdomainf="
              "Include&qdomain=");
}

TEST_F(ResearchTest, MetasearchSecondPageShowsTheRequestAndHarvestsTheFetch) {
    const std::string path = "/info.dogpl.t12.1/search/web";
    site_.page(path,
               metaPage({"Wide brimmed hats are the best friend of every gardener in summer."}));
    gen_.GetDefinitionsDog_SecondPage("red", "cheap", fromTerm_, "h.example");
    EXPECT_EQ(items(),
              QStringList{"Wide brimmed hats are the best friend of every gardener in summer."});
    // The browser's request may reach the site after the call has returned, so the test waits
    // until both are there.
    ASSERT_TRUE(site_.waitForHits(path, 2));  // one fetch, one browser load
    const auto hits = site_.hits(path);
    ASSERT_EQ(hits.size(), 2u);
    // Which of the two requests arrives first is left open: the agents are collected, and one of
    // them has to be header C.
    std::vector<std::string> agents;
    for (const ResearchHit& h : hits) {
        EXPECT_EQ(h.target, path +
                                "?qsi=11&qexact=red&qany=cheap&qdomainf=Include&qdomain="
                                "h.example&fcoid=4&fcop=results-bottom&fpid=2");
        agents.push_back(h.userAgent);
    }
    EXPECT_NE(std::find(agents.begin(), agents.end(), value(research::headerC())), agents.end());
}

TEST_F(ResearchTest, OutputCodeDecidesWhatIsHarvested) {
    site_.page("/search/web", "<html><body>no results area here</body></html>");
    gen_.GetDefinitionsDog("red", "", fromTerm_, "");
    EXPECT_EQ(reports_, QStringList{"Inicio de Area No Encontrado"});
    EXPECT_TRUE(items().isEmpty());

    reports_.clear();
    QString seen;
    // The handler gets the page by reference, and what it leaves there is harvested. The site
    // still serves the page without a results area, so the item can only come from the text put in
    // here.
    gen_.OutputCode.connect([&](QString& page) {
        seen = page;
        page = QString::fromStdString(
            metaPage({"Wide brimmed hats are the best friend of every gardener in summer."}));
    });
    gen_.GetDefinitionsDog("red", "", fromTerm_, "");
    EXPECT_EQ(seen, "<html><body>no results area here</body></html>");
    EXPECT_EQ(items(),
              QStringList{"Wide brimmed hats are the best friend of every gardener in summer."});
}

TEST_F(ResearchTest, MissingMarkersAreReportedOnAnyPass) {
    // The first four rows each spoil one marker, in the order area start, area end, item start,
    // item end, and expect the report that belongs to it.
    struct Row {
        std::string page;
        QStringList reglas;
        QStringList reports;
        int items;
    } rows[] = {
        {.page = listPage({kRed}),
         .reglas = {"<ul>", "</ul>", "<li>", "</li>"},
         .reports = {"Inicio de Area No Encontrado"},
         .items = 0},
        {.page = listPage({kRed}),
         .reglas = {"<ol>", "</table>", "<li>", "</li>"},
         .reports = {"Fin de Area No Encontrado"},
         .items = 0},
        {.page = listPage({kRed}),
         .reglas = {"<ol>", "</ol>", "<dd>", "</li>"},
         .reports = {"Inicio de Regla No Encontrado"},
         .items = 0},
        {.page = listPage({kRed}),
         .reglas = {"<ol>", "</ol>", "<li>", "</dd>"},
         .reports = {"Fin de Regla No Encontrado"},
         .items = 0},
        // The second pass misses the rule end: the first item stays, the report still comes.
        {.page = listPage({std::string("{{") + kRed + " x}}", std::string("{{") + kBlue}),
         .reglas = {"<ol>", "</ol>", "{{", "}}"},
         .reports = {"Fin de Regla No Encontrado"},
         .items = 1},
    };
    for (const Row& r : rows) {
        // Results accumulate from call to call, so without clearing, the item count of one row
        // would include those of earlier rows.
        gen_.Clear();
        reports_.clear();
        site_.page("/search", r.page);
        gen_.Reglas(r.reglas[0], r.reglas[1], r.reglas[2], r.reglas[3]);
        gen_.GetDefinitions("red", "", fromTerm_, "");
        EXPECT_EQ(reports_, r.reports) << r.reglas.join(' ').toStdString();
        EXPECT_EQ(items().size(), r.items) << r.reglas.join(' ').toStdString();
    }
}

TEST_F(ResearchTest, TranslatedDownloadsBothFilesAndHarvestsTheTranslatedPage) {
    site_.page("/search", listPage({kRed}));
    gen_.GetDefinitions("red", "", fromTerm_, "");  // the browser now holds another page
    ASSERT_EQ(items(), QStringList{kRed});

    site_.page("/translate_c", listPage({kBlue}));
    gen_.GetDefinitions_Translated("red", "", fromTerm_, "", "fr");
    EXPECT_EQ(items(), (QStringList{kRed, kBlue}));

    // The expected targets come from the same functions that build the requests; the literal
    // comparison below fixes the form of the first one as well.
    const ResearchSettings s = researchSettings();
    const std::string r5 = target(research::translatedRequest(s, "red", "", "", "fr"), s.proxyBase);
    const std::string r6 = target(research::sampleTranslatedRequest(s), s.proxyBase);
    EXPECT_EQ(r5, "/translate_c?hl=en&sl=en&tl=fr&u=" + s.searchBase.toStdString() +
                      "/search?hl=en&q=%22red%22+site%3A&num=20");
    const auto hits = site_.hits("/translate_c");
    // Two downloads and one browser load. The translated request is saved as oddld.htm and the
    // sample request as borrar.htm, then the browser loads the translated request again, with
    // header A.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].target, r5);
    EXPECT_EQ(hits[1].target, r6);
    EXPECT_EQ(hits[2].target, r5);
    EXPECT_EQ(hits[2].userAgent, value(research::headerA()));

    const QString file = gen_.GetFullPathOfDownloadedFile();
    EXPECT_EQ(file, dir_.file("oddld.htm"));
    EXPECT_EQ(dir_.read("oddld.htm").toStdString(), listPage({kBlue}));
    EXPECT_EQ(dir_.read("borrar.htm").toStdString(), listPage({kBlue}));

    // With an additional term the sample request is not sent.
    QFile::remove(dir_.file("borrar.htm"));
    gen_.GetDefinitions_Translated("red", "warm", fromTerm_, "x.example", "de");
    // Two more than before: one download and one browser load.
    EXPECT_EQ(site_.hits("/translate_c").size(), 5u);
    EXPECT_FALSE(QFile::exists(dir_.file("borrar.htm")));
}

TEST_F(ResearchTest, APageThatNeverArrivesIsWaitedForAtMost25Pauses) {
    site_.slow("/search");
    gen_.GetDefinitions("red", "", fromTerm_, "");  // returns: a fresh browser holds no page
    // The wait gives up without an error of its own. The harvest then runs on a browser without
    // the page, finds no "<ol>" and reports the missing area start.
    EXPECT_EQ(reports_, QStringList{"Inicio de Area No Encontrado"});
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(ResearchTest, FromTermCutsEachSnippetFromTheTermToTheNextStop) {
    const std::string page =
        metaPage({"Red shoes go with jeans and with dresses alike, so buy a pair today. x",
                  "Wide brimmed hats are the best friend of every gardener in summer.",
                  "Bright shoes with laces are a joy in spring and last for years on end!"});
    site_.page("/search/web", page);
    // With the flag set, the first snippet loses "Red " in front of the term and " x" behind the
    // full stop.
    bool fromTerm = true;
    gen_.GetDefinitionsDog("shoes", "", fromTerm, "");
    EXPECT_TRUE(fromTerm);  // read, never changed
    // The second has no "shoes"; the third has no full stop after it.
    EXPECT_EQ(items(),
              QStringList{"shoes go with jeans and with dresses alike, so buy a pair today."});

    gen_.Clear();
    fromTerm = false;
    gen_.GetDefinitionsDog("shoes", "", fromTerm, "");
    // The same page gives all three without the flag, so the two missing before were lost to the
    // cut and not to the other filters.
    EXPECT_EQ(items().size(), 3);
}

TEST_F(ResearchTest, AfterAResearchTheListRaisesNoClick) {
    int clicks = 0;
    gen_.Click.connect([&] { ++clicks; });
    gen_.results().AddItem("one");
    EXPECT_FALSE(gen_.blnResearchStarted());
    // Before a research, choosing an item raises Click; this first count shows that the handler is
    // connected, so the silence later means something.
    gen_.ListIndex(0);
    EXPECT_EQ(clicks, 1);

    site_.page("/search/web",
               metaPage({"Wide brimmed hats are the best friend of every gardener in summer."}));
    gen_.GetDefinitionsDog("red", "", fromTerm_, "");
    EXPECT_TRUE(gen_.blnResearchStarted());
    // The item added by hand and the one harvested.
    EXPECT_EQ(gen_.ListCount(), 2);
    gen_.ListIndex(0);
    gen_.ListIndex(1);
    EXPECT_EQ(clicks, 1);
    // The selection still moves although Click stays silent.
    EXPECT_EQ(gen_.Text(), "Wide brimmed hats are the best friend of every gardener in summer.");
}

TEST_F(ResearchTest, PickRandomContentComposesFromTheHarvest) {
    // The growing run of "x" makes the twelve sentences different from one another.
    for (int i = 0; i < 12; ++i) {
        gen_.results().AddItem(QString("The item number one %1 is a sentence long enough to "
                                       "count as clean text")
                                   .arg(QString(i + 1, u'x')));
    }
    // Adding directly to the results keeps duplicates: all eight count towards the 20 items.
    for (int i = 0; i < 8; ++i) gen_.results().AddItem("Shoes are good.");
    // Each attempt draws afresh, so a start is found among 20 items all but surely.
    const QString text = gen_.PickRandomContent("shoes");
    ASSERT_TRUE(text.startsWith("Shoes are good. The item number one")) << text.toStdString();
    // Two items have left the list: 20 - 2 = 18.
    EXPECT_EQ(gen_.ListCount(), 18);
}

TEST_F(ResearchTest, TheListFillsTheSurface) {
    QWidget host;
    QWidget* surface = gen_.widget(&host);
    host.show();
    // The size is set after the surface is made and shown, so the list has to follow a later
    // resize and not just take its first size.
    surface->resize(300, 200);
    const auto* list = surface->findChild<QWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 300, 200));
    EXPECT_NE(ComponentFactory::create("Zelkit.zWebArticleGenerator"), nullptr);
}

TEST(ResearchEngines, TheWebSearchHarvestIsTheSameOnEveryEngine) {
    for (const QString engine : {"lite", "webengine"}) {
        if (engine == "webengine") {
            ASSERT_TRUE(zktest::holdsChromiumLock());
        }
        QString reason;
        // An engine that cannot run here is skipped with its reason on the error stream, and the
        // test goes on without failing.
        if (engine == "webengine" && !platform::webEngineUsable(&reason)) {
            std::cerr << "webengine skipped: " << reason.toStdString() << "\n";
            continue;
        }
        // The research waits for its page through pauses: they wait for the engine's load.
        zktest::PageLoadClockScope clock;
        // A real load takes real time. Without the hold, the limited number of pauses could run
        // out before the page is there.
        clock.clock().holdWhile(&platform::anyBrowserBusy);
        zktest::TempDir dir;
        zktest::ResearchSite site;
        zktest::ResearchSettingsScope settings(site.base(), dir.path());
        site.page("/search", listPage({kRed, kBlue}));
        // The generator is declared after the site and the settings, so it and its browser are
        // destroyed before them.
        zWebArticleGenerator gen(platform::createBrowser(engine));
        gen.Reglas("<ol>", "</ol>", "<li>", "</li>");
        bool fromTerm = false;
        gen.GetDefinitions("red", "", fromTerm, "");
        EXPECT_EQ(gen.results().lstResults().items(), (QStringList{kRed, kBlue}))
            << engine.toStdString();
        const auto hits = site.hits("/search");
        // Stops the test before hits[0] is read from an empty list.
        ASSERT_FALSE(hits.empty()) << engine.toStdString();
        EXPECT_EQ(hits[0].userAgent, value(research::headerA())) << engine.toStdString();
    }
}

namespace {

// A results page that never arrives leaves the browser's document as it stands while loading,
// the same on every engine, so the harvest reports the same marker missing.
TEST(ResearchEngines, APageThatNeverArrivesFailsAlikeOnEveryEngine) {
    zktest::ManualClockScope clock;  // the harvest's pauses for the page pass at once
    for (const QString engine : {"lite", "webengine"}) {
        if (engine == "webengine") {
            ASSERT_TRUE(zktest::holdsChromiumLock());
            QString reason;
            if (!platform::webEngineUsable(&reason)) continue;
        }
        zktest::TempDir dir;
        zktest::ResearchSite site;
        zktest::ResearchSettingsScope settings(site.base(), dir.path());
        // The site holds this request back, so both engines are harvested while still loading.
        site.slow("/search");
        zWebArticleGenerator gen(platform::createBrowser(engine));
        QStringList reports;
        gen.AreaNotFound.connect([&](QString& e) { reports << e; });
        // With the body tags as area markers, the area is found even in the document the browser
        // holds while loading. The search therefore gets as far as the item start, and that is the
        // marker reported, where "<ol>" as area start would already fail one step earlier.
        gen.Reglas("<body>", "</body>", "<li>", "</li>");
        bool fromTerm = false;
        gen.GetDefinitions("red", "", fromTerm, "");
        EXPECT_EQ(reports, QStringList{"Inicio de Regla No Encontrado"}) << engine.toStdString();
    }
}

}  // namespace
