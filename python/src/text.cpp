// Extraction (the area/rule walk and the tag reader), spinning, natural order and dedupe.
#include <memory>

#include <zelkit/extract/extract_walk.h>
#include <zelkit/extract/ztagparser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/natural_order.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/random_seed.h>
#include <zelkit/spin/zspinner.h>
#include <zelkit/tools/ztools.h>
#include "common.h"

namespace zelkit::python {

namespace {

// Variants of spin text; with a seed, the random source and a manual clock make them repeat.
std::vector<std::string> spin(const std::string& text, int count, std::optional<uint64_t> seed) {
    // A count of 0 is accepted and gives an empty list. The loop below never runs then, so its
    // check of the spin text isn't reached either.
    if (count < 0) throw py::value_error("count must be 0 or more");
    // The control first: making it may read the clock, which must not shift the seeded run.
    zSpinner spinner;
    spinner.InitProperties();
    spinner.setText(qs(text));
    // Stays null without a seed, which tells Restore below that no clock was replaced.
    std::shared_ptr<platform::Clock> previous;
    if (seed) {
        // The seed first: the random source's first use reads the clock.
        platform::seedRandomSource(*seed);
        // setClock hands back the clock it replaces. From here to the end of the call, time comes
        // from the manual clock, so the real time of day can't change a seeded result.
        previous = platform::setClock(std::make_shared<platform::ManualClock>());
    }
    // Puts the earlier clock back on return and on a throw. It covers the clock only; the random
    // source goes on from where the seeded run left it.
    struct Restore {
        std::shared_ptr<platform::Clock>& c;
        ~Restore() {
            if (c) platform::setClock(c);
        }
    } restore{previous};
    std::vector<std::string> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString v = spinner.Spin();
        // An empty variant of a text that isn't empty is taken as a sign of bad spin text and ends
        // the whole call, dropping the variants made so far. With an empty text, an empty variant
        // is a valid result.
        if (v.isEmpty() && !text.empty())
            throw zelkit::Error(ErrorCode::InvalidArgument,
                                QStringLiteral("the text is not valid spin text"));
        out.push_back(ss(v));
    }
    return out;
}

// RemoveDuplicates works in place on a list model, so the items are copied into a temporary one
// and read back from it.
std::vector<std::string> dedupe(const std::vector<std::string>& items) {
    ListModel list;
    list.setItems(qlist(items));
    zTools().RemoveDuplicates(list);
    return slist(list.items());
}

}  // namespace

void bindText(py::module_& m) {
    m.def(
        "extract",
        [](const std::string& page, const std::string& area_start, const std::string& area_end,
           const std::string& rule_start, const std::string& rule_end, int add_chars,
           bool rule_in) {
            ensureApplication();
            // The fields are filled by position: rule_in comes before add_chars here, the reverse
            // of their order in the Python signature. Swapping them could still compile, since
            // bool converts to int.
            const ExtractWalk walk{qs(area_start), qs(area_end), qs(rule_start),
                                   qs(rule_end),   rule_in,      add_chars};
            return slist(withoutGil([&] { return walkPage(qs(page), walk).items; }));
        },
        py::arg("page"), py::arg("area_start"), py::arg("area_end"), py::arg("rule_start"),
        py::arg("rule_end"), py::kw_only(), py::arg("add_chars") = 0, py::arg("rule_in") = false);
    m.def(
        "read_tag",
        [](const std::string& text, const std::string& name) {
            return ss(zTagParser().ReadTag(qs(text), qs(name)));
        },
        py::arg("text"), py::arg("name"));
    m.def(
        "spin",
        [](const std::string& text, int count, std::optional<uint64_t> seed) {
            // The application is made while the interpreter lock is still held; only the spinning
            // runs without it. The error for a bad count is a plain C++ exception that pybind11
            // later turns into ValueError.
            ensureApplication();
            return withoutGil([&] { return spin(text, count, seed); });
        },
        py::arg("text"), py::arg("count") = 1, py::kw_only(), py::arg("seed") = py::none());
    m.def(
        "natural_sort",
        [](const std::vector<std::string>& items) {
            // The sort is in place on this copy, so the caller's Python list keeps its order and a
            // new list is returned.
            QStringList list = qlist(items);
            withoutGil([&] { sortNaturally(list); });
            return slist(list);
        },
        py::arg("items"));
    m.def(
        "natural_compare",
        [](const std::string& a, const std::string& b) { return compareNaturally(qs(a), qs(b)); },
        py::arg("a"), py::arg("b"));
    m.def(
        "dedupe",
        [](const std::vector<std::string>& items) {
            ensureApplication();
            return withoutGil([&] { return dedupe(items); });
        },
        py::arg("items"));
}

}  // namespace zelkit::python
