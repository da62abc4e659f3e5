#include <ostream>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/harvest/natural_sort_p.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/tools/ztools.h>
#include "commands.h"
#include "harvest_job.h"
#include "json_lines.h"
#include "keep_until_exit.h"
#include "line_writer.h"
#include "pause_scale.h"
#include "progress.h"
#include "results_merge.h"
#include "shard.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {

const QString kHarvestUsage =
    QStringLiteral(
        "usage: zelkit harvest --engine-file FILE --topic T [--keyword K] [--site S] [--page N]\n"
        "                      --url\n"
        "       zelkit harvest --engine-file FILE --page-file HTML [--page-file HTML ...]\n"
        "                      [--out RESULTS] [--json]\n"
        "       zelkit harvest --engine-file FILE --topic T [--keyword K] [--site S] [--pages N]\n"
        "                      [--out RESULTS] [--json] [--pause-scale F] [-q] [--progress]\n"
        "       zelkit harvest --engine-file FILE --topics FILE [--shard K/N] [--keyword K]\n"
        "                      [--site S] [--pages N] [--out RESULTS] [--json] [--pause-scale F]\n"
        "                      [-q] [--progress]\n"
        "--engine-file names the search engine's engine file (--engine FILE, its old spelling,\n"
        "is an alias kept for scripts; browse, batch and research take --engine lite|webengine).\n"
        "With --url, prints the request URL the engine builds for the topic and page (0 is the\n"
        "first page). With --page-file, harvests each saved result page in turn (- reads\n"
        "standard input); otherwise fetches pages 0 to N-1 (default 1) and harvests them, for\n"
        "the topic or for each topic of --topics FILE (one a line, - reads standard input).\n"
        "The cleaned results are printed one a line or saved as a results file with --out\n"
        "(--out - writes the results file to standard output; --engine-file - reads the engine\n"
        "from standard input). --out replaces RESULTS only once the whole file is written.\n"
        "Page problems are printed on stderr; the exit code is 1 when the last page (of any\n"
        "topic) had one, when a page could not be fetched (\"zelkit: HOST: curl error N:\n"
        "MESSAGE\") or when the results could not be written (\"zelkit harvest: FILE: REASON\"),\n"
        "2 for a wrong command line or an input file that cannot be read.\n"
        "--pause-scale multiplies the pauses around each fetch by F, %1.\n"
        "On a terminal the pages done are shown on stderr; -q/--quiet hides them, --progress\n"
        "shows them anywhere.\n"
        "  --json             prints one JSON object a snippet: {\"topic\", \"page\" (from 0),\n"
        "                     \"address\" (the address fetched), \"snippet\"}; for saved pages\n"
        "                     {\"file\", \"page\" (the file's place, from 0), \"snippet\"}. A\n"
        "                     snippet appears once, with the first page that gave it (with\n"
        "                     --topics: the first of its topic; each topic is harvested on its\n"
        "                     own, so a snippet two topics find is given for each and\n"
        "                     `zelkit results merge` keeps one)\n"
        "%2"
        "                     Here the work items are the topics of --topics.\n")
        .arg(QLatin1String(opt::kPauseScaleRange), QLatin1String(kShardHelp));

const char* kResultsUsage =
    "usage: zelkit results sort FILE [--in-place] [--lines] [--json]\n"
    "       zelkit results pick FILE [--in-place] [--lines] [--json]\n"
    "       zelkit results compose --start-with S FILE [--in-place] [--lines] [--json]\n"
    "       zelkit results merge FILE...\n"
    "sort prints the items in natural order; pick prints one random item; compose prints a\n"
    "short text of two random sentences, the first beginning with S. With --in-place the file\n"
    "is rewritten: sorted, or without the items that were used. FILE - reads standard input\n"
    "(and takes no --in-place). A results file is a list file: one item a line, each comma\n"
    "of an item written as \"##\", so a hand-written \"Smith, John\" is two items.\n"
    "  --lines  reads (and with --in-place writes) plain lines instead: each non-empty line\n"
    "           is one item, commas and \"##\" are data\n"
    "  --json   prints one JSON object an item: {\"item\"}\n"
    "merge prints the lines of the files (- is standard input) in their order, each line\n"
    "once: the first time it appears. It joins the outputs of shares of one job (--shard),\n"
    "plain lines and JSON Lines alike, in one pass.\n"
    "Exits 0 when done, 1 when pick or compose finds nothing to give (nothing is printed), or\n"
    "when the output or --in-place's FILE cannot be written (zelkit results: FILE: REASON;\n"
    "FILE then stays as it was), 2 for a wrong command line or a FILE that cannot be read.\n";

// Refuses a page index or page count outside min to 32767, the largest int16_t, before narrowing
// it. Without the check --page 40000 would become -25536. The fallback passes through the same
// test. As a count, 32767 gives indexes up to 32766, so the cast in harvestPages also fits.
int16_t pageNumber(const Args& a, const QString& flag, int fallback, int min) {
    const int n = a.intValue(flag, fallback);
    if (n < min || n > 32767) {
        throw UsageError(QString("%1 must be between %2 and 32767").arg(flag).arg(min));
    }
    return int16_t(n);
}

// The JSON records of a run, one a snippet, as the pages give them.
using Records = std::vector<QJsonObject>;

void printResults(zContentList& list, const Args& a, const Records& records, Io& io) {
    if (a.value("--out") == QLatin1String("-")) {  // the results file, on standard output
        io.out << listFileBytes(list.results().lstResults().items()).toStdString();
        return;
    }
    if (a.has("--out")) {  // the bytes SaveResults writes, with the reason when they cannot be
        replaceFile(a.value("--out"), listFileBytes(list.results().lstResults().items()));
        return;
    }
    if (a.has("--json")) {
        for (const QJsonObject& r : records) printJsonLine(io, r);
    } else {
        for (const QString& item : list.results().lstResults().items()) printLine(io, item);
    }
}

// Prints what loading the results, Ordenar and printing them print, without a string per item:
// the items stay in the file's text, 16 bytes each beside it. False, with nothing printed, when
// an item is not as it stands in the text ("##" read as a comma) or the file cannot be read:
// the caller then sorts strings.
bool printSortedList(const QString& path, Io& io) {
    QString text;
    if (!readListFileText(platform::normalizePath(path), text)) return false;
    // Room for every item at once: there are no more than the fields and the lines.
    const qsizetype most = text.count(u',') + text.count(u'\r') + text.count(u'\n') + 1;
    NaturalTextOrder order(text, most);
    bool asTheyStand = true;
    forEachListItem(text, [&](QStringView item) { asTheyStand = asTheyStand && order.add(item); });
    if (!asTheyStand) return false;
    order.sort();
    LineWriter out(io);
    for (qsizetype i = 0; i < order.size(); ++i) {
        order.prefetch(i + 16);  // the items lie all over the text
        out.line(order.at(i));
    }
    return true;
}

}  // namespace

void reportParserErrors(zContentList& list, Io& io, ProgressLine& line, const char* command) {
    list.ContentParserError.connect(
        [&io, &line, command](QString& element, const QString& value, bool, const QString&) {
            line.end();
            printError(io, QStringLiteral("zelkit %1: ContentParserError %2: %3")
                               .arg(QLatin1String(command), element, value));
        });
}

// Adds to the list and does not clear it, so a caller that wants separate topics clears it between
// calls. Returns true when at least one fetch failed or when ContentParserErrorFound, read once
// after the loop, says so. onPage may be empty; otherwise it gets the page index, the address and
// the snippets that page added.
bool harvestPages(zContentList& list, const HarvestRequest& rq, Io& io, ProgressLine& line,
                  const PageHarvested& onPage) {
    zTools tools;
    const TransferReport report;
    const ListModel& results = list.results().lstResults();
    int unfetched = 0;
    line.showCount(0, rq.pages, 0, "pages");
    for (int page = 0; page < rq.pages; ++page) {
        const QString url =
            list.ConstructUrlToDownload(rq.topic, rq.keyword, rq.site, int16_t(page)).toString();
        const QString html = tools.GetHTML(url);
        // Asked right after GetHTML, so the answer belongs to the page just fetched. A failed page
        // is counted and reported but not skipped: whatever html holds still goes to ProcessData
        // and the loop moves on.
        if (report.lastFailed()) {
            ++unfetched;
            line.end();
            printError(io, networkFailure(*report.last()));
        }
        // The count before parsing marks where this page's snippets begin: with 7 items before and
        // 10 after, mid(7) returns the three new ones. This holds only while ProcessData adds at
        // the end and leaves earlier items in place.
        const int before = results.ListCount();
        list.ProcessData(html);
        if (onPage) onPage(page, url, results.items().mid(before));
        line.showCount(page + 1, rq.pages, unfetched, "pages");
    }
    line.end();
    return unfetched > 0 || list.ContentParserErrorFound();
}

namespace {
int cmdHarvest(const Args& a, Io& io) {
    const QStringList pageFiles = a.values("--page-file");
    a.expectPositional(0, 0);
    // --engine-file names the engine file; --engine, its first spelling, is kept for scripts.
    if (a.has("--engine-file") && a.has("--engine"))
        throw UsageError("--engine is the old spelling of --engine-file: give one of them");
    const QString engineFile = a.value("--engine-file", a.value("--engine"));
    if (!a.has("--engine-file") && !a.has("--engine"))
        throw UsageError("--engine-file is required");
    if (engineFile == QLatin1String("-") &&
        (pageFiles.contains(QStringLiteral("-")) || a.value(topicsOption.name) == "-"))
        throw UsageError("standard input can be read once: give the engine as a file");
    const InputFile engine(engineFile, io);

    zContentList list;
    list.LoadEngine(engine.path());

    if (a.has("--url")) {
        if (!pageFiles.isEmpty() || a.has("--pages") || a.has("--out") || a.has("--json")) {
            throw UsageError("--url builds a URL only; it takes no pages, --out or --json");
        }
        if (a.has(topicsOption.name) || a.has(shardOption.name))
            throw UsageError("--url builds one URL; it takes no --topics or --shard");
        if (!a.has("--topic")) throw UsageError("--topic is required");
        const int16_t page = pageNumber(a, "--page", 0, 0);
        printLine(io, list.ConstructUrlToDownload(a.value("--topic"), a.value("--keyword"),
                                                  a.value("--site"), page)
                          .toString());
        return 0;
    }
    if (a.has("--page")) throw UsageError("--page goes with --url; use --pages to fetch");

    if (a.has(shardOption.name) && !a.has(topicsOption.name))
        throw UsageError("--shard shares out the topics of --topics");
    const PauseScaleScope scale(a);
    ProgressLine line(io.err, progressShown(a, io));
    reportParserErrors(list, io, line);
    bool lastFailed = false;
    Records records;
    const ListModel& results = list.results().lstResults();
    if (!pageFiles.isEmpty()) {
        if (a.has("--topic") || a.has("--pages") || a.has(topicsOption.name)) {
            throw UsageError(
                "--page-file harvests saved pages; it takes no --topic, --topics or --pages");
        }
        QStringList pages;
        for (const QString& f : pageFiles) pages << readInput(f, io);  // all readable first
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const int before = results.ListCount();
            list.ProcessData(pages[i]);
            for (const QString& snippet : results.items().mid(before))
                records.push_back({{"file", pageFiles[i]}, {"page", int(i)}, {"snippet", snippet}});
        }
        lastFailed = list.ContentParserErrorFound();
    } else {
        if (a.has("--topic") == a.has(topicsOption.name))
            throw UsageError("--topic, --topics or --page-file is required (one of them)");
        const int pages = pageNumber(a, "--pages", 1, 1);
        QStringList topics{a.value("--topic")};
        if (a.has(topicsOption.name)) {
            const Shard shard = shardOf(a);
            const QStringList all = readTopics(a.value(topicsOption.name), io);
            topics.clear();
            for (qsizetype i = 0; i < all.size(); ++i)
                if (shard.takes(i)) topics << all[i];
        }
        // Each topic of --topics is harvested on its own, so a topic gives the same snippets
        // in whichever share it runs; repeats across topics are left to `results merge`.
        QStringList all;
        for (const QString& topic : topics) {
            if (a.has(topicsOption.name)) list.results().Clear();
            const HarvestRequest rq{topic, a.value("--keyword"), a.value("--site"), pages};
            const bool failed =
                harvestPages(list, rq, io, line,
                             [&](int page, const QString& address, const QStringList& snippets) {
                                 for (const QString& snippet : snippets)
                                     records.push_back({{"topic", topic},
                                                        {"page", page},
                                                        {"address", address},
                                                        {"snippet", snippet}});
                             });
            lastFailed = lastFailed || failed;
            all += results.items();
        }
        if (a.has(topicsOption.name)) list.results().lstResults().setItems(all);
    }
    printResults(list, a, records, io);
    return lastFailed ? 1 : 0;
}

int cmdResults(const Args& a, Io& io) {
    if (a.positional().value(0) == QLatin1String("merge")) {
        if (a.has("--in-place") || a.has("--start-with") || a.has("--json") || a.has("--lines"))
            throw UsageError("merge prints the lines as they are; it takes no other option");
        return mergeLines(a.positional().mid(1), io);
    }
    a.expectPositional(2, 2);
    const QString action = a.positional()[0], file = a.positional()[1];
    if (action != "sort" && action != "pick" && action != "compose") {
        throw UsageError("unknown action " + action + " (sort, pick, compose or merge)");
    }
    if (action == "compose" && !a.has("--start-with")) {
        throw UsageError("compose needs --start-with");
    }
    if (action != "compose" && a.has("--start-with")) {
        throw UsageError("--start-with goes with compose");
    }
    const InputFile input(file, io);
    if (input.isStream() && a.has("--in-place"))
        throw UsageError(file == QLatin1String("-")
                             ? "--in-place rewrites a file; standard input is none"
                             : "--in-place rewrites a file; " + file + " is a pipe or a FIFO");
    const bool json = a.has("--json");
    auto print = [&](const QString& item) {
        if (json) {
            printJsonItems(io, {item});
        } else {
            printLine(io, item);
        }
    };

    const bool lines = a.has("--lines");
    if (action == "sort" && !lines && !json && !a.has("--in-place") &&
        printSortedList(input.path(), io))
        return 0;
    zContentList list;
    if (lines) {
        for (const QString& item : readPlainLines(input.path(), io))
            list.results().lstResults().AddItem(item);
    } else {
        list.LoadResults(input.path());
    }
    const ListModel& items = list.results().lstResults();
    int code = 0;
    if (action == "sort") {
        list.Ordenar();
        if (!a.has("--in-place")) {
            if (json) {
                for (const QString& item : items.items()) print(item);
            } else {
                printLines(io, items.items());
            }
        }
        // A large list is left for the end of the process to release.
        keepUntilExit(std::make_shared<QStringList>(items.items()));
    } else if (action == "pick") {
        if (items.ListCount() == 0) {
            printError(io, "zelkit results: " + file + " holds no items");
            return 1;
        }
        print(list.PickRandomItem());
    } else {
        const QString text = list.PickRandomContent(a.value("--start-with"));
        if (text.isEmpty()) {
            printError(io, QString("zelkit results: no text could be composed from %1 items "
                                   "(at least 11 are needed, one beginning with \"%2\")")
                               .arg(items.ListCount())
                               .arg(a.value("--start-with")));
            code = 1;
        } else {
            print(text);
        }
    }
    // A failed compose used nothing: the file stays as it was.
    if (a.has("--in-place") && code == 0) {
        if (lines) {
            writePlainLines(file, items.items());
        } else {
            replaceFile(file, listFileBytes(items.items()));
        }
    }
    return code;
}

const bool registered = addCommands({
    {
        .name = "harvest",
        .summary = "build engine URLs and harvest result pages into cleaned snippets",
        .usage = kHarvestUsage,
        // Its engine is an engine file, not a browser engine.
        .options = {opt::json,
                    {"--engine-file", "FILE"},
                    opt::out,
                    opt::site,
                    {"--engine", "FILE"},
                    {"--topic", "T"},
                    {"--keyword", "K"},
                    {"--page", "N"},
                    {"--pages", "N"},
                    {"--page-file", "HTML"},
                    {"--url"},
                    opt::pauseScale,
                    opt::quiet,
                    opt::progress,
                    topicsOption,
                    shardOption},
        .run = cmdHarvest,
    },
    {
        .name = "results",
        .summary = "sort a results file or pick random items and texts from it",
        .usage = kResultsUsage,
        .options = {opt::json, {"--start-with", "S"}, {"--in-place"}, {"--lines"}},
        .run = cmdResults,
    },
});
}  // namespace

}  // namespace zelkit::cli
