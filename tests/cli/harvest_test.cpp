#include <gtest/gtest.h>
#include <httplib.h>

#include <QStringList>
#include <mutex>

#include <zelkit/platform/random_p.h>
#include "cli/cli_support.h"
#include "sample_search_site.h"
#include "support/clock_scope.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// Ends every line, the last included, so counting CR LF pairs in a file gives its number of items.
QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// An engine for pages whose results sit between <li> and </li> of one <ol>.
QString writeEngine(const zktest::TempDir& dir, const QString& basicUrl = "/s?q=#KEYWORD#") {
    // Each line has the form ///NAME///value. The site and paging parts are kept apart from the
    // base URL because they are appended only when asked for: without a site or page the URL ends
    // after the keyword.
    return dir.write("test.engine",
                     crlf({"///BASICURL///" + basicUrl, "///PARAM_SITE///+site:#SITE#",
                           "///PARAM_PAGING///&start=#BYNEXT10#", "///PAGEMUSTCONTAIN///Results",
                           "///INICIOAREA///<ol>", "///FINAREA///</ol>", "///INICIOREGLA///<li>",
                           "///FINREGLA///</li>"}));
}

QByteArray resultPage(const QStringList& items) {
    // The word Results satisfies the engine's PAGEMUSTCONTAIN check. It stands before the list, as
    // the dots do, so neither can turn up as a snippet.
    QByteArray p = "<html><body><p>Results</p><p>" + QByteArray(120, '.') + "</p><ol>";
    for (const QString& i : items) p += "<li>" + i.toUtf8() + "</li>";
    return p + "</ol></body></html>";
}

}  // namespace

TEST(CliHarvest, PrintsTheUrlTheEngineBuilds) {
    zktest::TempDir dir;
    const QString engine = writeEngine(dir);
    // The topic is put in quotes and the keyword follows it bare. Pages count from 0, and
    // #BYNEXT10# becomes ten times the page plus one, so page 2 gives start=21; page 0 adds no
    // paging part at all.
    auto r = runCli({"harvest", "--engine", engine, "--topic", "red shoes", "--keyword", "cheap",
                     "--site", "a.example", "--page", "2", "--url"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "/s?q=\"red shoes\" cheap+site:a.example&start=21\n");
    r = runCli({"harvest", "--engine", engine, "--topic", "t", "--url"});
    EXPECT_EQ(r.out, "/s?q=\"t\"\n");
    // 32767 is the largest signed 16-bit value, so it passes the argument check and fails only in
    // the run itself. That is why the exit code is 1 and not 2.
    r = runCli({"harvest", "--engine", engine, "--topic", "t", "--page", "32767", "--url"});
    EXPECT_EQ(r.code, 1);  // the 16-bit page overflow
    EXPECT_NE(r.err.find("Overflow"), std::string::npos) << r.err;
}

TEST(CliHarvest, BadCommandLinesExitWith2) {
    zktest::TempDir dir;
    const QString engine = writeEngine(dir);
    // Each row has one fault: a required option left out, a value missing or out of range, a file
    // that does not exist, or an unknown operation. A harvest needs either a topic or a saved
    // page, so an engine alone is not enough.
    const QList<QStringList> bad = {
        {"harvest", "--topic", "t", "--url"},
        {"harvest", "--engine", dir.file("missing"), "--topic", "t", "--url"},
        {"harvest", "--engine", engine, "--url"},
        {"harvest", "--engine", engine, "--topic", "t", "--page", "x", "--url"},
        {"harvest", "--engine", engine, "--topic", "t", "--page", "-1", "--url"},
        {"harvest", "--engine", engine, "--page-file"},
        {"harvest", "--engine", engine, "--page-file", dir.file("missing.html")},
        {"harvest", "--engine", engine, "--topic", "t", "--pages", "0"},
        {"harvest", "--engine", engine},
        {"results", "shuffle", engine},
        {"results", "compose", engine},
        {"results", "sort", dir.file("missing.txt")},
    };
    for (const QStringList& args : bad) {
        const auto r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(CliHarvest, HarvestsSavedPagesInTurn) {
    zktest::TempDir dir;
    const QString engine = writeEngine(dir);
    const QString good = dir.write("good.html", resultPage({"<b>Red</b> shoes!", "Blue hats!"}));
    const QString more = dir.write("more.html", resultPage({"Blue hats!", "Green socks!"}));
    const QString bad = dir.write("bad.html", "<html>" + QByteArray(200, ' ') + "Error 404</html>");

    auto r = runCli({"harvest", "--engine", engine, "--page-file", good, "--page-file", more});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Red shoes.\nBlue hats.\nGreen socks.\n");

    r = runCli({"harvest", "--engine", engine, "--page-file", bad, "--page-file", good, "--json"});
    EXPECT_EQ(r.code, 0);  // only the last page decides
    EXPECT_EQ(r.err, "zelkit harvest: ContentParserError PageMustContain: Results\n");
    EXPECT_EQ(r.out, "{\"file\":\"" + good.toStdString() +
                         "\",\"page\":1,\"snippet\":\"Red shoes.\"}\n"
                         "{\"file\":\"" +
                         good.toStdString() + "\",\"page\":1,\"snippet\":\"Blue hats.\"}\n");

    const QString out = dir.file("results.txt");
    r = runCli(
        {"harvest", "--engine", engine, "--page-file", good, "--page-file", bad, "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("results.txt"), QByteArray("Red shoes.\r\nBlue hats.\r\n"));
}

TEST(CliHarvest, FetchesPagesFromTheEngineUrl) {
    zktest::ManualClockScope noWaiting;
    std::mutex m;
    QStringList queries;
    zktest::LoopbackServer site;  // after what its handler uses, so it stops first
    site.server.Get("/s", [&](const httplib::Request& rq, httplib::Response& res) {
        // The first page's URL has no start parameter, so "0" stands for it in the recorded
        // queries and in the item text.
        const std::string start = rq.has_param("start") ? rq.get_param_value("start") : "0";
        {
            // The handler runs on a server thread while the test owns the list, so both sides take
            // the mutex before touching it.
            std::lock_guard<std::mutex> lock(m);
            queries << QString::fromStdString(rq.get_param_value("q") + " start=" + start);
        }
        const QString n = QString::fromStdString(start);
        res.set_content(resultPage({"Item on page " + n + "!", "Shared item!"}).toStdString(),
                        "text/html; charset=utf-8");
    });

    zktest::TempDir dir;
    const QString engine = writeEngine(dir, site.url("/s?q=#KEYWORD#"));
    // Three pages ask for no start, then 1 * 10 + 1 = 11 and 2 * 10 + 1 = 21. The shared item is
    // on all three pages and must be printed only once.
    const auto r = runCli({"harvest", "--engine", engine, "--topic", "herbs", "--pages", "3"});
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Item on page 0.\nShared item.\nItem on page 11.\nItem on page 21.\n");
    EXPECT_EQ(queries,
              QStringList({"\"herbs\" start=0", "\"herbs\" start=11", "\"herbs\" start=21"}));
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress when stderr is no terminal";
}

TEST(CliHarvest, AnUnreachableSiteIsAPageProblem) {
    zktest::ManualClockScope noWaiting;
    zktest::TempDir dir;
    // Nothing is expected to listen on port 1. A failed fetch leaves no page containing Results,
    // so it is reported by the same content check as a wrong page.
    const QString engine = writeEngine(dir, "http://127.0.0.1:1/s?q=#KEYWORD#");
    const auto r = runCli({"harvest", "--engine", engine, "--topic", "t"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ContentParserError PageMustContain: Results"), std::string::npos)
        << r.err;
}

// Sorting prints the items a list file holds, read as loading it reads them: fields, quotes, line
// feeds inside a field, and "##" read as a comma (those lists are sorted as strings).
TEST(CliResults, SortPrintsTheItemsTheListFileHolds) {
    const struct {
        const char* bytes;
        const char* printed;
    } rows[] = {
        {"b,a\r\nc##d\r\n", "a\nb\nc,d\n"},
        {"\"z, y\",x\r\nitem10\nitem9\r\n", "item9\nitem10\nx\nz, y\n"},
        {"\xEF\xBB\xBF\xC3\x89t\xC3\xA9\r\nete\r\nA\r\n", "A\nete\n\xC3\x89t\xC3\xA9\n"},
        {"", ""},
    };
    zktest::TempDir dir;
    for (const auto& row : rows) {
        const auto r = runCli({"results", "sort", dir.write("r.txt", row.bytes)});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, row.printed) << row.bytes;
    }
}

TEST(CliResults, SortPickAndCompose) {
    zktest::TempDir dir;
    // The order sought ignores case and compares digits as numbers: B2 comes before b10 because 2
    // is less than 10, and item2 before item10 likewise.
    const QString file = dir.write("r.txt", crlf({"b10", "B2", "a", "item10", "item2"}));
    auto r = runCli({"results", "sort", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "a\nB2\nb10\nitem2\nitem10\n");
    EXPECT_EQ(dir.read("r.txt"), crlf({"b10", "B2", "a", "item10", "item2"}));
    // With --in-place the sorted list goes to the file and nothing is printed; the call before it
    // did the reverse.
    r = runCli({"results", "sort", file, "--in-place"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("r.txt"), crlf({"a", "B2", "b10", "item2", "item10"}));

    r = runCli({"results", "pick", file});
    EXPECT_EQ(r.code, 0);
    // The choice is random, so the test can only ask whether the printed item is one of the five.
    const QString picked = QString::fromStdString(r.out).trimmed();
    EXPECT_TRUE(QStringList({"a", "B2", "b10", "item2", "item10"}).contains(picked));
    EXPECT_EQ(dir.read("r.txt").count("\r\n"), 5);  // untouched without --in-place
    // Takes the picked item out of the file, leaving four. The last compose call below relies on
    // that number.
    r = runCli({"results", "pick", file, "--in-place"});
    EXPECT_EQ(dir.read("r.txt").count("\r\n"), 4);

    const QString empty = dir.write("empty.txt", "");
    r = runCli({"results", "pick", empty});
    EXPECT_EQ(r.code, 1);

    // Ten first sentences among 22 items: the 19 random draws of the first phase miss them
    // all about once in 100,000 runs (with a single one, once in five).
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << "The first sentence starts here and is plain";
    for (int i = 0; i < 12; ++i) {
        // Repeating "one" a different number of times makes the twelve sentences distinct, while
        // the ten first sentences are identical.
        lines << QString("A long second sentence about quiet rivers and old mills and %1 of many.")
                     .arg(QString("one").repeated(i + 1));
    }
    const QString many = dir.write("many.txt", crlf(lines));
    r = runCli({"results", "compose", "--start-with", "the first", many, "--in-place"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Searching backwards from position 0 can match only at the very beginning, so this tests a
    // prefix. The opening was asked for in lower case, which shows that --start-with ignores case.
    EXPECT_EQ(r.out.rfind("The first sentence starts here and is plain A long second", 0), 0u)
        << r.out;
    // Of the 22 lines, the two items that were used are removed from the file.
    EXPECT_EQ(dir.read("many.txt").count("\r\n"), 20);
    r = runCli({"results", "compose", "--start-with", "the", file});
    EXPECT_EQ(r.code, 1);  // four items are too few
    EXPECT_NE(r.err.find("at least 11"), std::string::npos);
}

TEST(CliHarvestDemo, HarvestsTheSampleSiteAndComposesAText) {
    zktest::ManualClockScope noWaiting;
    // The composition draws its first item among those that begin with the topic in at most 20
    // draws, and goes on without one when none came (about one run in 3,000): a seeded source
    // makes the draws, on the manual clock, the same every run.
    zelkit::platform::Random::setSeed(20261225);
    const auto r = runCli({"harvest-demo"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("snippets from 3 pages"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Herb garden beds do best in full sun"), std::string::npos);
    EXPECT_NE(r.out.find("Here we look at watering a herb garden"), std::string::npos);
    EXPECT_EQ(r.out.find("Click here"), std::string::npos);
    // The repeated result was harvested once (the composed text may quote it again).
    const std::string repeated = "A small herb garden by the kitchen door";
    // Keeps only the snippets, which are printed before the composed text.
    const std::string snippets = r.out.substr(0, r.out.find("\nComposed: "));
    // The first and last match share a position only when there is no second copy.
    EXPECT_EQ(snippets.find(repeated), snippets.rfind(repeated));
    EXPECT_NE(r.out.find("Composed: Herb garden"), std::string::npos) << r.out;
}

TEST(CliHarvestDemo, SampleSitePagesFollowTheEngineMarkers) {
    // Calls the page builder directly, without a server. The quotes of the query must come back as
    // entities in the page.
    const QString page = zelkit::cli::SampleSearchSite::resultPage("\"herb garden\" tips", 1);
    EXPECT_TRUE(page.contains("Results for &quot;herb garden&quot; tips"));
    EXPECT_EQ(page.count("<p class=\"snippet\">"), 10);
    EXPECT_TRUE(page.contains("Herb garden plants on a sunny windowsill"));
}

TEST(CliHarvest, TheExampleEnginesLoad) {
    const QString engines = QString(ZK_FIXTURES) + "/../../examples/engines/";
    // This engine uses two paging values for the same page 2: the page number counted from 1,
    // which is 3, and the offset 2 * 10 = 20. The offset has no extra 1, unlike in the engine
    // written by writeEngine.
    auto r = runCli({"harvest", "--engine", engines + "paged-search.engine", "--topic",
                     "herb garden", "--page", "2", "--url"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "https://search.example/find?q=\"herb garden\"&lang=en&page=3&offset=20\n");
    // The sample engine cuts the sample site's pages.
    zktest::TempDir dir;
    // Ties the example engine file to the sample site: if the markers of one change without the
    // other, no snippet is cut and the check below fails.
    const QString page = dir.write(
        "p.html", zelkit::cli::SampleSearchSite::resultPage("\"herb garden\"", 0).toUtf8());
    r = runCli({"harvest", "--engine", engines + "sample-search.engine", "--page-file", page});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Herb garden beds do best in full sun", 0), 0u) << r.out;
}
