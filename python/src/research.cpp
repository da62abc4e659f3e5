// Research: a term's descriptions from the search engines zWebArticleGenerator asks, through the
// process's research settings (the hosts it sends its requests to).
#include <zelkit/engines/browser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/research_settings.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zwebarticlegenerator.h>
#include <zelkit/platform/clock.h>
#include "common.h"

namespace zelkit::python {

namespace {

// Checks the arguments before a browser is made, so a wrong call fails with ValueError and sends
// no request. After that one new generator runs the search that matches the method, and the
// descriptions are read back from its results list, not from a return value of the search.
std::vector<std::string> research(const std::string& method, const std::string& term,
                                  const std::optional<std::vector<std::string>>& rules,
                                  const std::string& additional, const std::string& site,
                                  bool fromTerm, const std::string& toLanguage,
                                  const std::string& engine, double pauseScale) {
    ensureApplication();
    // Three of the five methods cut pages with the caller's markers. The two dog methods make up
    // the rest, and this flag decides both the check on rules and the call to Reglas.
    const bool usesRules =
        method == "definitions" || method == "second-page" || method == "translated";
    if (method != "definitions" && method != "second-page" && method != "dog" &&
        method != "dog-second" && method != "translated")
        throw py::value_error(
            "method is one of definitions, second-page, dog, dog-second, "
            "translated");
    // A missing list and a list of the wrong length fail alike, so the indexes 0 to 3 read for
    // Reglas below exist.
    if (usesRules && (!rules || rules->size() != 4))
        throw py::value_error(method +
                              " needs rules: four markers (area start and end, rule "
                              "start and end)");
    // Rules given to a dog method are refused rather than ignored, so a caller can't believe that
    // they had an effect.
    if (!usesRules && rules) throw py::value_error(method + " uses fixed markers: no rules");
    if (method == "translated" && toLanguage.empty())
        throw py::value_error("translated needs to_language");
    if (pauseScale <= 0) throw py::value_error("pause_scale must be greater than 0");

    zWebArticleGenerator generator(platform::createBrowser(qs(engine)));
    generator.InitProperties();
    // The markers go in before the search starts, in the order of the error text above: area
    // start, area end, rule start, rule end.
    if (usesRules)
        generator.Reglas(qs((*rules)[0]), qs((*rules)[1]), qs((*rules)[2]), qs((*rules)[3]));
    // The scale belongs to the platform layer and not to this generator, so the earlier value is
    // kept and put back when the call ends.
    const double previousScale = platform::pauseScale();
    platform::setPauseScale(pauseScale);
    // The destructor restores the scale on a normal return and also when a search throws.
    struct Restore {
        double scale;
        ~Restore() { platform::setPauseScale(scale); }
    } restore{previousScale};
    bool from = fromTerm;
    // No site is passed as an invalid QVariant, which the generator can tell apart from a text
    // value.
    const QVariant where = site.empty() ? QVariant() : QVariant(qs(site));
    // The search runs without the interpreter lock, so the lambda uses only C++ strings and
    // copies, no Python objects. The last branch can only be "translated", because other names
    // were refused at the top.
    withoutGil([&] {
        if (method == "definitions")
            generator.GetDefinitions(qs(term), qs(additional), from, where);
        else if (method == "second-page")
            generator.GetDefinitions_SecondPage(qs(term), qs(additional), from, where);
        else if (method == "dog")
            generator.GetDefinitionsDog(qs(term), qs(additional), from, where);
        else if (method == "dog-second")
            generator.GetDefinitionsDog_SecondPage(qs(term), qs(additional), from, where);
        else
            generator.GetDefinitions_Translated(qs(term), qs(additional), from, where,
                                                qs(toLanguage));
    });
    return slist(generator.results().lstResults().items());
}

}  // namespace

void bindResearch(py::module_& m) {
    m.def("research", &research, py::arg("method"), py::arg("term"), py::kw_only(),
          py::arg("rules") = py::none(), py::arg("additional") = "", py::arg("site") = "",
          py::arg("from_term") = false, py::arg("to_language") = "", py::arg("engine") = "lite",
          py::arg("pause_scale") = 1.0,
          R"(The cleaned descriptions of a term from the research `method` ("definitions",
"second-page" and "translated" cut with `rules`, four markers; "dog" and "dog-second" with
fixed ones), fetched from the hosts of research_settings().)");
    m.def(
        "research_settings",
        [] {
            // Works on a copy, so changing the returned dict in Python doesn't change the
            // settings.
            const ResearchSettings s = researchSettings();
            py::dict d;
            d["search_base"] = ss(s.searchBase);
            d["meta_base"] = ss(s.metaBase);
            d["proxy_base"] = ss(s.proxyBase);
            d["download_folder"] = ss(s.downloadFolder);
            return d;
        },
        "The hosts research sends its requests to, and the folder of its downloads.");
    m.def(
        "set_research_settings",
        [](std::optional<std::string> search_base, std::optional<std::string> meta_base,
           std::optional<std::string> proxy_base, std::optional<std::filesystem::path> folder) {
            // Starts from the current settings, so an argument left at None keeps its value: a
            // call with only meta_base leaves the other three fields as they were. An empty string
            // is not None and is written. The changes are handed over in one call at the end, not
            // field by field.
            ResearchSettings s = researchSettings();
            if (search_base) s.searchBase = qs(*search_base);
            if (meta_base) s.metaBase = qs(*meta_base);
            if (proxy_base) s.proxyBase = qs(*proxy_base);
            if (folder) s.downloadFolder = qpath(*folder);
            setResearchSettings(s);
        },
        py::kw_only(), py::arg("search_base") = py::none(), py::arg("meta_base") = py::none(),
        py::arg("proxy_base") = py::none(), py::arg("download_folder") = py::none(),
        "Changes the hosts research asks (scheme and host, no path) or its download folder; a "
        "bad address raises InvalidArgumentError and changes nothing.");
}

}  // namespace zelkit::python
