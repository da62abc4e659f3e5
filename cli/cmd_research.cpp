/*
 * Researches one term, or each term of a topics file, and prints the descriptions found.
 * cmdResearch first checks the command line, then sets process-wide research settings and the
 * pause scale for the length of the run, and then gives each term its own generator through
 * researchTerm. Trouble arrives by two routes: the generator's AreaNotFound signal reports missing
 * markers, and the TransferReport callback counts pages and fetch failures over all terms. Both
 * feed the exit code, and a bad term does not stop the ones after it.
 */
#include <QFileInfo>
#include <ostream>

#include <zelkit/engines/browser.h>
#include <zelkit/frame/error.h>
#include <zelkit/harvest/research_settings_p.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zwebarticlegenerator.h>
#include <zelkit/platform/clock.h>
#include "commands.h"
#include "json_lines.h"
#include "pause_scale.h"
#include "progress.h"
#include "shard.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {

// The two-argument arg() fills %1 and %2 in one pass, so a percent sign in the inserted help text
// is not taken for another placeholder.
const QString kResearchUsage =
    QStringLiteral(
        "usage: zelkit research METHOD TERM|--topics FILE [--shard K/N] [--json]\n"
        "                       [--additional A] [--site S] [--to-language L]\n"
        "                       [--from-term] [--rules AREA_START AREA_END RULE_START RULE_END]\n"
        "                       [--engine lite|webengine] [--javascript on|off] [--search-base "
        "URL] [--meta-base URL]\n"
        "                       [--proxy-base URL] [--download-folder DIR] [--pause-scale F]\n"
        "                       [-q|--quiet] [--progress] [-v|--verbose]\n"
        "METHOD is one of:\n"
        "  definitions  the web search, first page, loaded in the browser (needs --rules)\n"
        "  second-page  the web search, second page, loaded in the browser (needs --rules)\n"
        "  dog          the metasearch, first page, fetched\n"
        "  dog-second   the metasearch, second page, fetched\n"
        "  translated   the web search through the translation proxy (needs --rules and\n"
        "               --to-language); the page is also saved as oddld.htm in the download "
        "folder\n"
        "TERM, A, S and L go into the request as they are (no encoding: write \"make+money\").\n"
        "--from-term cuts each description from the term to the next full stop. The addresses\n"
        "are scheme and host (http://127.0.0.1:8080); --pause-scale multiplies every pause by F,\n"
        "%1.\n"
        "--topics FILE researches each term of FILE (one a line, - reads standard input) in\n"
        "turn, as TERM would.\n"
        "The harvested descriptions are printed one a line. A page without its result area is\n"
        "reported on stderr (zelkit research: TERM: Inicio/Fin de Area No Encontrado); the\n"
        "missing rule marker that ends every walk of the area (Inicio de Regla No Encontrado)\n"
        "only with -v/--verbose (on stderr, with --json too). A term that gives no description\n"
        "says why on stderr (zelkit research: TERM: no description found: REASON).\n"
        "Exits 0 when every page was read, 1 when a page had no result area, or when a page\n"
        "could not be fetched (\"zelkit: HOST: curl error N: MESSAGE\" on stderr, for the lite\n"
        "engine and the fetched methods), 2 for a wrong command line or an unreadable --topics\n"
        "FILE. On a terminal the pages loaded are shown on stderr; -q/--quiet hides\n"
        "them, --progress shows them anywhere.\n"
        "  --json             prints {\"method\", \"term\", \"item\"}, one a description\n"
        "%2"
        "                     Here the work items are the terms of --topics.\n")
        .arg(QLatin1String(opt::kPauseScaleRange), QLatin1String(kShardHelp));

enum class Method { Definitions, SecondPage, Dog, DogSecond, Translated };

// Names are matched exactly, case included. An unknown one throws, so the code after this call can
// count on one of the five values.
Method methodNamed(const QString& name) {
    if (name == "definitions") return Method::Definitions;
    if (name == "second-page") return Method::SecondPage;
    if (name == "dog") return Method::Dog;
    if (name == "dog-second") return Method::DogSecond;
    if (name == "translated") return Method::Translated;
    throw UsageError("unknown method " + name +
                     " (definitions, second-page, dog, dog-second or translated)");
}

// These methods read the four markers given with --rules; the two Dog methods work with fixed
// ones. cmdResearch uses this answer both to demand --rules and to refuse it, and researchTerm
// uses it before indexing the markers.
bool usesRules(Method m) {
    return m == Method::Definitions || m == Method::SecondPage || m == Method::Translated;
}

// Puts a process-wide value back when the command ends, so in-process runs leave no trace.
template <class T, class Set>
class Restore {
  public:
    // The previous value must be read before the change is made, as the class only stores what it
    // is given. The destructor puts it back on a normal return and also when an exception leaves
    // the scope.
    Restore(T previous, Set set) : previous_(std::move(previous)), set_(std::move(set)) {}
    ~Restore() { set_(previous_); }

  private:
    T previous_;
    Set set_;
};

ResearchSettings settingsFrom(const Args& a) {
    // Starting from the settings in force means an option that is not given keeps its present
    // value. Only the folder is checked here; the addresses are left to setResearchSettings, whose
    // errors cmdResearch turns into usage errors.
    ResearchSettings s = researchSettings();
    if (a.has("--search-base")) s.searchBase = a.value("--search-base");
    if (a.has("--meta-base")) s.metaBase = a.value("--meta-base");
    if (a.has("--proxy-base")) s.proxyBase = a.value("--proxy-base");
    if (a.has("--download-folder")) {
        const QString folder = a.value("--download-folder");
        // isDir() is false for a plain file as well as for a path that does not exist, so both are
        // refused.
        if (!QFileInfo(folder).isDir())
            throw UsageError("--download-folder: no such folder " + folder);
        s.downloadFolder = folder;
    }
    return s;
}

// What the generator's marker reports say, for the reason a term gave nothing.
QString markerReport(const QString& text) {
    // Only the start of the report is compared. Text with another start is handed back unchanged,
    // so a new kind of report still reaches the user.
    if (text.startsWith("Inicio de Area")) return "the page has no start of the result area";
    if (text.startsWith("Fin de Area")) return "the page has no end of the result area";
    if (text.startsWith("Inicio de Regla")) return "no rule start marker in the result area";
    if (text.startsWith("Fin de Regla")) return "a rule start marker without its end";
    return text;
}

// Runs the method for one term on the generator; true when the page had no result area. A
// missing area is a failure, reported on stderr; a missing rule marker is how every walk of the
// area ends, shown with -v only (on stderr, with --json too: the records stay descriptions). `last`
// is the last report.
bool researchTerm(zWebArticleGenerator& generator, Method method, const QString& term,
                  const Args& a, Io& io, ProgressLine& line, QString& last) {
    const QStringList rules = a.values("--rules");
    bool noArea = false;
    const bool verbose = a.has("--verbose");
    // The handler holds references to locals of this call, noArea and verbose among them. The
    // generator must therefore not raise the signal after researchTerm returns; the caller only
    // reads its results from then on.
    generator.AreaNotFound.connect([&](QString& text) {
        // Stored even when the report is not printed, so that cmdResearch can explain an empty
        // result without -v.
        last = text;
        const bool area = text.startsWith("Inicio de Area") || text.startsWith("Fin de Area");
        // Once set this stays set: a later report about a rule marker does not hide an earlier
        // missing area.
        noArea = noArea || area;
        if (area || verbose) {
            line.end();
            printError(io, "zelkit research: " + term + ": " + text);
        }
    });
    // The markers must be in place before the method runs, since the calls below do not pass them.
    // Indexing up to 3 relies on the option being declared with four words and on cmdResearch
    // having refused an empty list for these methods.
    if (usesRules(method)) generator.Reglas(rules[0], rules[1], rules[2], rules[3]);

    bool fromTerm = a.has("--from-term");
    const QString additional = a.value("--additional");
    const QVariant site = a.value("--site");
    switch (method) {
        case Method::Definitions:
            generator.GetDefinitions(term, additional, fromTerm, site);
            break;
        case Method::SecondPage:
            generator.GetDefinitions_SecondPage(term, additional, fromTerm, site);
            break;
        case Method::Dog:
            generator.GetDefinitionsDog(term, additional, fromTerm, site);
            break;
        case Method::DogSecond:
            generator.GetDefinitionsDog_SecondPage(term, additional, fromTerm, site);
            break;
        case Method::Translated:
            generator.GetDefinitions_Translated(term, additional, fromTerm, site,
                                                a.value("--to-language"));
            break;
    }
    return noArea;
}

int cmdResearch(const Args& a, Io& io) {
    const QStringList rules = a.values("--rules");
    const bool fromFile = a.has(topicsOption.name);
    // With --topics only METHOD is expected, otherwise METHOD and TERM. The count is checked
    // before positional() is indexed below.
    a.expectPositional(fromFile ? 1 : 2, fromFile ? 1 : 2);
    const Method method = methodNamed(a.positional()[0]);
    // The test of fromFile comes first because there is no second positional argument when the
    // terms come from a file.
    if (!fromFile && a.positional()[1].isEmpty()) throw UsageError("TERM must not be empty");
    if (a.has(shardOption.name) && !fromFile)
        throw UsageError("--shard shares out the terms of --topics");
    if (usesRules(method) && rules.isEmpty()) {
        throw UsageError(a.positional()[0] + " needs --rules (the page's markers)");
    }
    if (!usesRules(method) && !rules.isEmpty()) {
        throw UsageError(a.positional()[0] + " uses fixed markers; it takes no --rules");
    }
    if (method == Method::Translated && a.value("--to-language").isEmpty()) {
        throw UsageError("translated needs --to-language");
    }
    if (method != Method::Translated && a.has("--to-language")) {
        throw UsageError("--to-language goes with translated only");
    }

    const ResearchSettings settings = settingsFrom(a);
    // Created before the new settings are applied, so it captures the old ones. It also restores
    // them if setResearchSettings or anything later throws.
    Restore restoreSettings(researchSettings(),
                            [](const ResearchSettings& s) { setResearchSettings(s); });
    try {
        setResearchSettings(settings);
    } catch (const Error& e) {
        // A refused setting came from the command line, so it is reported as a usage error. The
        // detail is preferred, and what() serves when the detail is empty.
        throw UsageError(e.detail().isEmpty() ? QString(e.what()) : e.detail());
    }
    // The object has to live until the function returns, as the scale should hold for the terms
    // researched below.
    const PauseScaleScope scale(a);

    // value(1) gives an empty string when only METHOD was passed; that placeholder entry is
    // cleared below before the file's terms are added.
    QStringList terms{a.positional().value(1)};
    if (fromFile) {
        const Shard shard = shardOf(a);
        const QStringList all = readTopics(a.value(topicsOption.name), io);
        terms.clear();
        // The shard is asked about the position in the full list, not among the terms already
        // taken. Runs over the same file with different shards thus judge each term by the same
        // number.
        for (qsizetype i = 0; i < all.size(); ++i)
            if (shard.takes(i)) terms << all[i];
    }
    ProgressLine line(io.err, progressShown(a, io));
    int pages = 0, unfetched = 0;
    // The callback runs for transfers of every term, so its counters are never reset between
    // terms. A failed transfer counts in both: two good pages and one failure give pages 3 and
    // unfetched 1.
    const TransferReport report(nullptr, [&](const platform::TransferOutcome& o) {
        ++pages;
        if (o.curlCode != 0) {
            ++unfetched;
            line.end();
            printError(io, networkFailure(o));
        }
        line.showCount(pages, 0, unfetched, "pages");
    });
    bool noArea = false;
    for (const QString& term : terms) {
        // A generator a term: each starts from an empty results list.
        zWebArticleGenerator generator(a.browser());
        QString last;
        // Taken before the term runs, to tell its own failures from earlier ones. If the count
        // goes from 1 to 2 during this term, the network error has already been printed and the
        // "no description found" message is left out.
        const int unfetchedBefore = unfetched;
        const bool termNoArea = researchTerm(generator, method, term, a, io, line, last);
        noArea = termNoArea || noArea;
        line.clear();
        // A term that gave nothing says why, unless its failure was said already.
        if (generator.results().lstResults().ListCount() == 0 && !termNoArea &&
            unfetched == unfetchedBefore) {
            line.end();
            // With "Inicio de Regla No Encontrado" as the last report, the reason reads "no rule
            // start marker in the result area (Inicio de Regla No Encontrado)". No report at all
            // means the generator never complained about a marker, hence the other wording.
            printError(io, "zelkit research: " + term + ": no description found: " +
                               (last.isEmpty() ? QStringLiteral("the page gave no text to cut")
                                               : markerReport(last) + " (" + last + ")"));
        }
        for (const QString& item : generator.results().lstResults().items()) {
            if (a.has(opt::json.name)) {
                printJsonLine(io, {{"method", a.positional()[0]}, {"term", term}, {"item", item}});
            } else {
                printLine(io, item);
            }
        }
    }
    line.end();
    // One page without its area or one failed fetch is enough for 1, even if other terms gave
    // descriptions. A term that merely found nothing does not change the code, and neither does a
    // shard that takes no terms.
    return noArea || unfetched > 0 ? 1 : 0;
}

// Initialised after kResearchUsage because it stands later in the same file; the usage text is
// copied into the table here, so this order must be kept.
const bool registered = addCommands({{
    .name = "research",
    .summary = "research a term on search engines and print the descriptions",
    .usage = kResearchUsage + QLatin1String(opt::kNoSandboxHelp),
    .app = AppNeed::WidgetsForWebEngine,
    .options = {opt::engine,
                opt::javascript,
                opt::noSandbox,
                opt::pauseScale,
                opt::quiet,
                opt::progress,
                opt::site,
                {"--additional", "A"},
                {"--to-language", "L"},
                {"--search-base", "URL"},
                {"--meta-base", "URL"},
                {"--proxy-base", "URL"},
                {"--download-folder", "DIR"},
                {"--from-term"},
                {.name = "--rules", .value = "AREA_START AREA_END RULE_START RULE_END", .words = 4},
                opt::json,
                {.name = "--verbose", .shortName = "-v"},
                topicsOption,
                shardOption},
    .run = cmdResearch,
}});
}  // namespace

}  // namespace zelkit::cli
