#include <QJsonArray>
#include <QJsonDocument>
#include <ostream>

#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/tools/ztools.h>
#include "commands.h"
#include "harvest_job.h"
#include "keep_until_exit.h"
#include "line_writer.h"

namespace zelkit::cli {

namespace {

const char* kHarvestUsage =
    "usage: zelkit harvest --engine FILE --topic T [--keyword K] [--site S] [--page N] --url\n"
    "       zelkit harvest --engine FILE --page-file HTML [--page-file HTML ...]\n"
    "                      [--out RESULTS] [--json]\n"
    "       zelkit harvest --engine FILE --topic T [--keyword K] [--site S] [--pages N]\n"
    "                      [--out RESULTS] [--json]\n"
    "With --url, prints the request URL the engine builds for the topic and page (0 is the\n"
    "first page). With --page-file, harvests each saved result page in turn (- reads standard\n"
    "input); otherwise fetches pages 0 to N-1 (default 1) and harvests them. The cleaned\n"
    "results are printed one a line (--json: one JSON array) or saved as a results file with\n"
    "--out. Page problems are printed on stderr; the exit code is 1 when the last page had one.\n";

const char* kResultsUsage =
    "usage: zelkit results sort FILE [--in-place]\n"
    "       zelkit results pick FILE [--in-place]\n"
    "       zelkit results compose --start-with S FILE [--in-place]\n"
    "sort prints the items in natural order; pick prints one random item; compose prints a\n"
    "short text of two random sentences, the first beginning with S. With --in-place the file\n"
    "is rewritten: sorted, or without the items that were used.\n";

void drawProgress(Io& io, StderrLine& line, int done, int total) {
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    io.err << "\r[" << std::string(filled, '#') << std::string(width - filled, '-') << "] " << done
           << "/" << total << " pages" << std::flush;
    line.open = true;
}

int16_t pageNumber(const Args& a, const QString& flag, int fallback, int min) {
    const int n = a.intValue(flag, fallback);
    if (n < min || n > 32767) {
        throw UsageError(QString("%1 must be between %2 and 32767").arg(flag).arg(min));
    }
    return int16_t(n);
}

void printResults(zContentList& list, const Args& a, Io& io) {
    if (a.has("--out")) {
        list.SaveResults(a.value("--out"));
        return;
    }
    const QStringList& items = list.results().lstResults().items();
    if (a.has("--json")) {
        io.out << QJsonDocument(QJsonArray::fromStringList(items))
                      .toJson(QJsonDocument::Compact)
                      .toStdString()
               << '\n';
    } else {
        for (const QString& item : items) printLine(io, item);
    }
}

}  // namespace

void reportParserErrors(zContentList& list, Io& io, StderrLine& line) {
    list.ContentParserError.connect(
        [&io, &line](QString& element, const QString& value, bool, const QString&) {
            if (line.open) io.err << '\n';
            line.open = false;
            printError(io, "ContentParserError " + element + ": " + value);
        });
}

bool harvestPages(zContentList& list, const HarvestRequest& rq, Io& io, StderrLine& line) {
    zTools tools;
    drawProgress(io, line, 0, rq.pages);
    for (int page = 0; page < rq.pages; ++page) {
        const QString url =
            list.ConstructUrlToDownload(rq.topic, rq.keyword, rq.site, int16_t(page)).toString();
        list.ProcessData(tools.GetHTML(url));
        drawProgress(io, line, page + 1, rq.pages);
    }
    io.err << '\n';
    line.open = false;
    return list.ContentParserErrorFound();
}

namespace {
int cmdHarvest(const Args& a, Io& io) {
    const QStringList pageFiles = a.values("--page-file");
    a.expectPositional(0, 0);
    if (!a.has("--engine")) throw UsageError("--engine is required");
    const QString engine = a.value("--engine");
    requireReadable(engine);

    zContentList list;
    list.LoadEngine(engine);

    if (a.has("--url")) {
        if (!pageFiles.isEmpty() || a.has("--pages") || a.has("--out") || a.has("--json")) {
            throw UsageError("--url builds a URL only; it takes no pages, --out or --json");
        }
        if (!a.has("--topic")) throw UsageError("--topic is required");
        const int16_t page = pageNumber(a, "--page", 0, 0);
        printLine(io, list.ConstructUrlToDownload(a.value("--topic"), a.value("--keyword"),
                                                  a.value("--site"), page)
                          .toString());
        return 0;
    }
    if (a.has("--page")) throw UsageError("--page goes with --url; use --pages to fetch");

    StderrLine line;
    reportParserErrors(list, io, line);
    bool lastFailed = false;
    if (!pageFiles.isEmpty()) {
        if (a.has("--topic") || a.has("--pages")) {
            throw UsageError("--page-file harvests saved pages; it takes no --topic or --pages");
        }
        QStringList pages;
        for (const QString& f : pageFiles) pages << readInput(f, io);  // all readable first
        for (const QString& html : pages) list.ProcessData(html);
        lastFailed = list.ContentParserErrorFound();
    } else {
        if (!a.has("--topic")) throw UsageError("--topic or --page-file is required");
        HarvestRequest rq{a.value("--topic"), a.value("--keyword"), a.value("--site"),
                          pageNumber(a, "--pages", 1, 1)};
        lastFailed = harvestPages(list, rq, io, line);
    }
    printResults(list, a, io);
    return lastFailed ? 1 : 0;
}

int cmdResults(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    const QString action = a.positional()[0], file = a.positional()[1];
    if (action != "sort" && action != "pick" && action != "compose") {
        throw UsageError("unknown action " + action + " (sort, pick or compose)");
    }
    if (action == "compose" && !a.has("--start-with")) {
        throw UsageError("compose needs --start-with");
    }
    if (action != "compose" && a.has("--start-with")) {
        throw UsageError("--start-with goes with compose");
    }
    requireReadable(file);

    zContentList list;
    list.LoadResults(file);
    const ListModel& items = list.results().lstResults();
    int code = 0;
    if (action == "sort") {
        list.Ordenar();
        if (!a.has("--in-place")) printLines(io, items.items());
        // A large list is left for the end of the process to release.
        keepUntilExit(std::make_shared<QStringList>(items.items()));
    } else if (action == "pick") {
        if (items.ListCount() == 0) {
            printError(io, "zelkit results: " + file + " holds no items");
            return 1;
        }
        printLine(io, list.PickRandomItem());
    } else {
        const QString text = list.PickRandomContent(a.value("--start-with"));
        if (text.isEmpty()) {
            printError(io, QString("zelkit results: no text could be composed from %1 items "
                                   "(at least 11 are needed, one beginning with \"%2\")")
                               .arg(items.ListCount())
                               .arg(a.value("--start-with")));
            code = 1;
        } else {
            printLine(io, text);
        }
    }
    // A failed compose used nothing: the file stays as it was.
    if (a.has("--in-place") && code == 0) list.SaveResults(file);
    return code;
}

const bool registered = addCommands({
    {
        .name = "harvest",
        .summary = "build engine URLs and harvest result pages into cleaned snippets",
        .usage = kHarvestUsage,
        // Its --engine is an engine file, not a browser engine.
        .options = {opt::json,
                    opt::out,
                    opt::site,
                    {"--engine", "FILE"},
                    {"--topic", "T"},
                    {"--keyword", "K"},
                    {"--page", "N"},
                    {"--pages", "N"},
                    {"--page-file", "HTML"},
                    {"--url"}},
        .run = cmdHarvest,
    },
    {
        .name = "results",
        .summary = "sort a results file or pick random items and texts from it",
        .usage = kResultsUsage,
        .options = {{"--start-with", "S"}, {"--in-place"}},
        .run = cmdResults,
    },
});
}  // namespace

}  // namespace zelkit::cli
