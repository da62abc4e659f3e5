#include <QFileInfo>
#include <ostream>

#include <zelkit/engines/browser.h>
#include <zelkit/frame/error.h>
#include <zelkit/harvest/research_settings_p.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zwebarticlegenerator.h>
#include <zelkit/platform/clock.h>
#include "commands.h"

namespace zelkit::cli {

namespace {

const QString kResearchUsage =
    QStringLiteral(
        "usage: zelkit research METHOD TERM [--additional A] [--site S] [--to-language L]\n"
        "                       [--from-term] [--rules AREA_START AREA_END RULE_START RULE_END]\n"
        "                       [--engine lite|webengine] [--javascript on|off] [--search-base "
        "URL] [--meta-base URL]\n"
        "                       [--proxy-base URL] [--download-folder DIR] [--pause-scale F]\n"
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
        "The harvested descriptions are printed one a line; every marker report goes to stderr.\n"
        "The exit code is 1 when the page had no result area.\n")
        .arg(QLatin1String(opt::kPauseScaleRange));

enum class Method { Definitions, SecondPage, Dog, DogSecond, Translated };

Method methodNamed(const QString& name) {
    if (name == "definitions") return Method::Definitions;
    if (name == "second-page") return Method::SecondPage;
    if (name == "dog") return Method::Dog;
    if (name == "dog-second") return Method::DogSecond;
    if (name == "translated") return Method::Translated;
    throw UsageError("unknown method " + name +
                     " (definitions, second-page, dog, dog-second or translated)");
}

bool usesRules(Method m) {
    return m == Method::Definitions || m == Method::SecondPage || m == Method::Translated;
}

// Puts a process-wide value back when the command ends, so in-process runs leave no trace.
template <class T, class Set>
class Restore {
  public:
    Restore(T previous, Set set) : previous_(std::move(previous)), set_(std::move(set)) {}
    ~Restore() { set_(previous_); }

  private:
    T previous_;
    Set set_;
};

ResearchSettings settingsFrom(const Args& a) {
    ResearchSettings s = researchSettings();
    if (a.has("--search-base")) s.searchBase = a.value("--search-base");
    if (a.has("--meta-base")) s.metaBase = a.value("--meta-base");
    if (a.has("--proxy-base")) s.proxyBase = a.value("--proxy-base");
    if (a.has("--download-folder")) {
        const QString folder = a.value("--download-folder");
        if (!QFileInfo(folder).isDir())
            throw UsageError("--download-folder: no such folder " + folder);
        s.downloadFolder = folder;
    }
    return s;
}

int cmdResearch(const Args& a, Io& io) {
    const QStringList rules = a.values("--rules");
    a.expectPositional(2, 2);
    const Method method = methodNamed(a.positional()[0]);
    const QString term = a.positional()[1];
    if (term.isEmpty()) throw UsageError("TERM must not be empty");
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
    const double scale = a.pauseScale().value_or(platform::pauseScale());

    const ResearchSettings settings = settingsFrom(a);
    Restore restoreSettings(researchSettings(),
                            [](const ResearchSettings& s) { setResearchSettings(s); });
    try {
        setResearchSettings(settings);
    } catch (const Error& e) {
        throw UsageError(e.detail().isEmpty() ? QString(e.what()) : e.detail());
    }
    Restore restoreScale(platform::pauseScale(), [](double f) { platform::setPauseScale(f); });
    platform::setPauseScale(scale);

    zWebArticleGenerator generator(a.browser());
    bool noArea = false;
    generator.AreaNotFound.connect([&io, &noArea](QString& text) {
        printError(io, text);
        if (text.startsWith("Inicio de Area") || text.startsWith("Fin de Area")) noArea = true;
    });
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
    for (const QString& item : generator.results().lstResults().items()) printLine(io, item);
    return noArea ? 1 : 0;
}

const bool registered = addCommands({{
    .name = "research",
    .summary = "research a term on search engines and print the descriptions",
    .usage = kResearchUsage,
    .app = AppNeed::WidgetsForWebEngine,
    .options =
        {opt::engine,
         opt::javascript,
         opt::pauseScale,
         opt::site,
         {"--additional", "A"},
         {"--to-language", "L"},
         {"--search-base", "URL"},
         {"--meta-base", "URL"},
         {"--proxy-base", "URL"},
         {"--download-folder", "DIR"},
         {"--from-term"},
         {.name = "--rules", .value = "AREA_START AREA_END RULE_START RULE_END", .words = 4}},
    .run = cmdResearch,
}});
}  // namespace

}  // namespace zelkit::cli
