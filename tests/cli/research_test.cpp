// zelkit research against a loopback stand-in for the engines.
#include <gtest/gtest.h>

#include <QStringList>

#include <zelkit/harvest/research_settings_p.h>
#include <zelkit/platform/clock.h>
#include "cli/cli_support.h"
#include "support/clock_scope.h"
#include "support/research_site.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// The term "hats" stands in the middle on purpose: cutting from the term must drop "Wide brimmed".
const char* kHats = "Wide brimmed hats are the best friend of every gardener in summer.";
const char* kRed =
    "Red shoes are a classic choice for people who like a bold look with almost every outfit.";

// Each description gets a div of its own between the title and the footer. The dog methods are run
// without --rules, so this markup has to fit the markers they bring along.
std::string metaPage(const std::vector<std::string>& descriptions) {
    std::string p = "<html><body><div id=\"webMainResultsTitle\">Results</div>\n";
    for (const std::string& d : descriptions)
        p += "<div class=\"resultDescription\">" + d + "</div>\n";
    return p + "<div id=\"footer-right\">links</div></body></html>";
}

// The " More words" after each description are not expected in any output, so the tests also show
// that a trailing piece without a full stop is cut off.
std::string listPage(const std::vector<std::string>& descriptions) {
    std::string p = "<html><body><ol>";
    for (const std::string& d : descriptions) p += "<li>" + d + " More words</li>";
    return p + "</ol></body></html>";
}

class CliResearch : public ::testing::Test {
  protected:
    // Points all three base addresses at the loopback site and the downloads at the temporary
    // folder. A test that calls runCli without it gets none of these. The options come after the
    // given words, so METHOD and TERM keep their places.
    QStringList cmd(const QStringList& words) {
        return QStringList{"research"} + words +
               QStringList{"--search-base", site_.base(), "--meta-base",       site_.base(),
                           "--proxy-base",  site_.base(), "--download-folder", dir_.path()};
    }
    // Declared first, so the clock is in place before the folder and the site are built and is
    // removed after them.
    zktest::ManualClockScope clock_;
    zktest::TempDir dir_;
    zktest::ResearchSite site_;
};

}  // namespace

TEST_F(CliResearch, DogPrintsTheDescriptionsAndReportsMarkersOnStderr) {
    site_.page("/search/web",
               metaPage({kHats, "Sun hats for children come in many bright colours!"}));
    const auto r = runCli(cmd({"dog", "hats", "--additional", "sun", "--site", "h.example"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kHats) + "\nSun hats for children come in many bright colours.\n");
    EXPECT_EQ(r.err, "") << "the rule marker that ends every walk is shown with -v only";
    const auto hits = site_.hits("/search/web");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target,
              "/search/web?qall=&qexact=hats&qany=sun&qnone=&qimgc=All&qimgs=All&qlang="
              "&qdomainf=Include&qdomain=h.example");
    const auto verbose = runCli(cmd({"dog", "hats", "-v"}));
    EXPECT_EQ(verbose.out, r.out);
    EXPECT_EQ(verbose.err, "zelkit research: hats: Inicio de Regla No Encontrado\n");
}

TEST_F(CliResearch, BrowserMethodsUseTheRulesAndCutFromTheTerm) {
    site_.page("/search", listPage({kRed}));
    // The four words are the start and end of the area, then the start and end of one result.
    auto r = runCli(cmd({"definitions", "red", "--rules", "<ol>", "</ol>", "<li>", "</li>"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kRed) + "\n");
    // The term is sent in quotes, as %22, and "site%3A" stays in the query even though no site was
    // given.
    EXPECT_EQ(site_.hits("/search").back().target,
              "/search?hl=en&q=%22red%22+site%3A&num=30&meta=");

    site_.page("/search/web", metaPage({std::string(kHats) + " Shop now!", kRed}));
    r = runCli(cmd({"dog", "hats", "--from-term"}));
    // Only one line is expected: the text before "hats" and the "Shop now!" after the sentence are
    // dropped, and the red shoes description does not hold the term.
    EXPECT_EQ(r.out, "hats are the best friend of every gardener in summer.\n");

    r = runCli(cmd({"second-page", "red", "--additional", "bold", "--rules", "<ol>", "</ol>",
                    "<li>", "</li>"}));
    EXPECT_EQ(r.code, 0) << r.err;
    // back() is needed because the definitions call above has already asked for /search. Here
    // start=20 skips the first 20 results.
    EXPECT_EQ(site_.hits("/search").back().target,
              "/search?hl=en&q=%22red%22+bold+site%3A&start=20&num=20&meta=");
}

TEST_F(CliResearch, TranslatedSavesThePageAndHarvestsIt) {
    site_.page("/translate_c", listPage({kRed}));
    const auto r = runCli(cmd(
        {"translated", "red", "--to-language", "es", "--rules", "<ol>", "</ol>", "<li>", "</li>"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kRed) + "\n");
    // The page is kept in the download folder just as it was served, markup included.
    EXPECT_EQ(dir_.read("oddld.htm").toStdString(), listPage({kRed}));
    // The search address is passed in u as it stands, with its own "?" and "&" not escaped.
    EXPECT_EQ(site_.hits("/translate_c")[0].target,
              "/translate_c?hl=en&sl=en&tl=es&u=" + site_.base().toStdString() +
                  "/search?hl=en&q=%22red%22+site%3A&num=20");
}

TEST_F(CliResearch, ATermWithNoDescriptionSaysWhy) {
    site_.page("/search/web", metaPage({}));
    const auto r = runCli(cmd({"dog", "hats"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "zelkit research: hats: no description found: no rule start marker in the result "
              "area (Inicio de Regla No Encontrado)\n");
}

TEST_F(CliResearch, APageWithoutTheResultAreaExitsWith1) {
    site_.page("/search/web", "<html><body>blocked</body></html>");
    const auto r = runCli(cmd({"dog-second", "hats"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelkit research: hats: Inicio de Area No Encontrado\n");
}

TEST_F(CliResearch, ProcessSettingsAreLeftAsTheyWere) {
    // runCli works inside the test process, so bases, folder or pause scale left behind by one
    // command would change the next. All values compared below are ones that this command line
    // sets.
    const zelkit::ResearchSettings before = zelkit::researchSettings();
    const double scale = zelkit::platform::pauseScale();
    site_.page("/search/web", metaPage({kHats}));
    EXPECT_EQ(runCli(cmd({"dog", "hats", "--pause-scale", "0.5"})).code, 0);
    EXPECT_EQ(zelkit::researchSettings().metaBase, before.metaBase);
    EXPECT_EQ(zelkit::researchSettings().downloadFolder, before.downloadFolder);
    EXPECT_EQ(zelkit::platform::pauseScale(), scale);
}

TEST_F(CliResearch, BadCommandLinesExitWith2) {
    const QStringList rules = {"--rules", "<ol>", "</ol>", "<li>", "</li>"};
    // The dog method brings its own rules and refuses --rules, while definitions requires them,
    // once and with all four words. --to-language is required by translated and refused by dog. A
    // base must be an http address without a path, and the download folder has to exist.
    const QList<QStringList> bad = {
        {"research"},
        {"research", "dog"},
        {"research", "lookup", "t"},
        {"research", "dog", ""},
        {"research", "dog", "t", "extra"},
        {"research", "definitions", "t"},
        QStringList{"research", "dog", "t"} + rules,
        QStringList{"research", "translated", "t"} + rules,
        {"research", "dog", "t", "--to-language", "es"},
        {"research", "definitions", "t", "--rules", "<ol>", "</ol>", "<li>"},
        QStringList{"research", "definitions", "t"} + rules + rules,
        {"research", "dog", "t", "--engine", "chrome"},
        {"research", "dog", "t", "--pause-scale", "-1"},
        {"research", "dog", "t", "--pause-scale", "fast"},
        {"research", "dog", "t", "--meta-base", "ftp://h.example"},
        {"research", "dog", "t", "--search-base", "http://h.example/path"},
        {"research", "dog", "t", "--download-folder", dir_.file("missing")},
        {"research", "dog", "t", "--unknown"},
    };
    for (const QStringList& args : bad) {
        const auto r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << ": " << r.err;
        // The wording is left open here; it is enough that the user is told something.
        EXPECT_FALSE(r.err.empty()) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(site_.hits().empty());
    const auto help = runCli({"research", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: zelkit research METHOD TERM"), std::string::npos);
}
