#include <ostream>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/tools/ztools.h>
#include "batch_cli.h"
#include "commands.h"
#include "json_lines.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {
const char* kBrowseUsage =
    "usage: zelkit browse URL [--engine lite|webengine] [--javascript on|off] ACTION\n"
    "  source               prints the page's source as the browser serialises it\n"
    "  links [--exclude S]  prints the page's web links, without those containing any S\n"
    "                       (at most five --exclude)\n"
    "  forms TEXT           prints the number of the form whose markup holds TEXT; when no\n"
    "                       form holds it (the library's 100) nothing is printed, exit 1\n"
    "  fields               prints every form field as a name,value line (line breaks in\n"
    "                       values written as \\n)\n"
    "  save-values FILE     saves the page's form values file (name,value lines) to FILE,\n"
    "                       readable by its owner only (- prints it on standard output)\n"
    "  --json               prints JSON Lines, each with the \"address\" where the page\n"
    "                       landed (after redirects and refreshes; URL as the browser\n"
    "                       writes it): links\n"
    "                       one {\"address\", \"link\"} a link, forms {\"address\", \"text\",\n"
    "                       \"form\"}, fields one {\"address\", \"name\", \"value\"} a field\n"
    "                       (values as they are); source and save-values take no --json\n"
    "Loads URL and waits for the page as the batch runner does (at most 25 one-second\n"
    "pauses). Exits 0 when done, 1 when the page does not complete or cannot be loaded, when\n"
    "no form holds TEXT, when save-values finds no field or its FILE cannot be written, or\n"
    "when the output cannot be written; 2 for a wrong command line. The webengine engine\n"
    "needs a graphical session of the program that embeds it.\n";

constexpr int kMaxPauses = 25;
// Matches the five exclusion arguments GetPageLinks2 is given below, x[0] to x[4]; raising it
// alone would let a sixth value pass the check and never reach the call.
constexpr int kMaxExclusions = 5;

int cmdBrowse(const Args& a, Io& io) {
    const QStringList exclusions = a.values("--exclude");
    a.expectPositional(2, 3);
    const QString url = a.positional()[0];
    requireAddress(url);
    const QString action = a.positional()[1];
    if (action != "source" && action != "links" && action != "forms" && action != "fields" &&
        action != "save-values")
        throw UsageError("unknown action " + action +
                         " (source, links, forms, fields or save-values)");
    if (action == "forms" && a.positional().size() != 3) throw UsageError("forms needs a TEXT");
    if (action == "save-values" && a.positional().size() != 3)
        throw UsageError("save-values needs a FILE");
    if (action != "forms" && action != "save-values" && a.positional().size() != 2)
        throw UsageError("unexpected word " + a.positional()[2]);
    if (!exclusions.isEmpty() && action != "links")
        throw UsageError("--exclude applies to links only");
    if (exclusions.size() > kMaxExclusions) throw UsageError("at most five --exclude");
    const bool json = a.has(opt::json.name);
    if (json && (action == "source" || action == "save-values"))
        throw UsageError("--json applies to links, forms and fields");
    if (action == "save-values" && a.positional()[2] != QLatin1String("-"))
        requireWritableFolder(a.positional()[2]);

    zBrowser browser(a.browser());
    browser.InitProperties();
    browser.Navigate2(url);
    zTools pauses;
    for (int i = 0; i < kMaxPauses && !browser.Ready(); ++i) pauses.TimedPause(1);
    if (!browser.Ready()) {
        printError(io, "zelkit browse: the page did not complete within 25 seconds");
        return 1;
    }
    const QString source = browser.GetSourceCode();
    // The engines' own error page is small and links to their error host.
    if (source.contains(QLatin1String(platform::kBrowserErrorHost)) && source.size() < 500) {
        printError(io, "zelkit browse: the page could not be loaded: " + url);
        return 1;
    }
    // Where the page landed, after redirects and refreshes: what its links and fields belong to.
    const QString address = browser.LocationURL();

    if (action == "source") {
        printLine(io, source);
    } else if (action == "links") {
        QStringList x = exclusions;
        while (x.size() < kMaxExclusions) x << QString();
        QString none;
        bool toEvent = false;
        ListModel list;
        browser.GetPageLinks2(list, x[0], x[1], x[2], x[3], x[4], none, toEvent);
        for (const QString& link : list.items()) {
            if (json) {
                printJsonLine(io, {{"address", address}, {"link", link}});
            } else {
                printLine(io, link);
            }
        }
    } else if (action == "save-values") {
        if (a.positional()[2] != QLatin1String("-"))
            return saveFormValuesTo(browser, a.positional()[2], io);
        ScratchFolder scratch;
        const QString file = scratch.filePath(QStringLiteral("values.txt"));
        if (saveFormValuesTo(browser, file, io) != 0) return 1;
        return copyFileToOutput(file, io) ? 0 : 1;
    } else if (action == "forms") {
        const int form = browser.GetFormNumber(a.positional()[2]);
        if (form == 100) return 1;  // a look-up that finds nothing prints nothing
        if (json) {
            printJsonLine(io, {{"address", address}, {"text", a.positional()[2]}, {"form", form}});
        } else {
            printLine(io, QString::number(form));
        }
    } else {
        const auto table = browser.GetHTMLDataValues(browser.WebBrowser1());
        if (table) {
            for (qsizetype i = 0; i + 1 < (*table)[0].size(); ++i) {
                QString value = (*table)[1][i];
                if (json) {
                    printJsonLine(
                        io, {{"address", address}, {"name", (*table)[0][i]}, {"value", value}});
                    continue;
                }
                value.replace("\r\n", "\\n").replace('\n', "\\n").replace('\r', "\\n");
                printLine(io, (*table)[0][i] + ',' + value);
            }
        }
    }
    return 0;
}

const bool registered = addCommands({{
    .name = "browse",
    .summary = "load a page and print its source, links, a form number or fields",
    .usage = QLatin1String(kBrowseUsage) + QLatin1String(opt::kNoSandboxHelp),
    .app = AppNeed::WidgetsForWebEngine,
    .options = {opt::engine, opt::javascript, opt::noSandbox, opt::json, {"--exclude", "S"}},
    .run = cmdBrowse,
}});
}  // namespace

}  // namespace zelkit::cli
