// The batch runner: a script of sites run in a zBrowser, its events handed to Python as records
// with the fields `zelkit batch --json` prints.
#include <memory>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/zbrowser.h>
#include <zelkit/engines/browser.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/clock.h>
#include "common.h"

namespace zelkit::python {

namespace {

py::list runBatch(const std::filesystem::path& script, const std::filesystem::path& forms,
                  const std::optional<py::function>& onEvent, const std::string& engine,
                  const std::string& section, const std::string& param1, const std::string& param2,
                  bool keepGoing, double pauseScale, double pageTimeout, bool allowFiles) {
    ensureApplication();
    if (pauseScale <= 0) throw py::value_error("pause_scale must be greater than 0");
    zBrowser browser(platform::createBrowser(qs(engine)));
    browser.InitProperties();
    BatchRunner& runner = browser.Batch();
    runner.setKeepGoing(keepGoing);
    runner.setPageTimeoutSeconds(pageTimeout);
    const double previousScale = platform::pauseScale();
    const bool previousFiles = BatchRunner::LocalFilesAllowed();
    platform::setPauseScale(pauseScale);
    BatchRunner::setLocalFilesAllowed(allowFiles);
    struct Restore {
        double scale;
        bool files;
        ~Restore() {
            platform::setPauseScale(scale);
            BatchRunner::setLocalFilesAllowed(files);
        }
    } restore{previousScale, previousFiles};

    py::list records;
    bool skipping = false;
    // An event's record: the batch's own events name no line and no address.
    auto emit = [&](const char* name, bool ofBatch, std::function<void(py::dict&)> fields) {
        CallbackGuard::run([&] {
            py::dict r;
            r["event"] = name;
            const int line = ofBatch ? 0 : runner.CurrentLine();
            const QString address = ofBatch ? QString() : runner.CurrentAddress();
            r["line"] = line > 0 ? py::object(py::int_(line)) : py::object(py::none());
            r["address"] =
                address.isEmpty() ? py::object(py::none()) : py::object(py::str(ss(address)));
            if (fields) fields(r);
            records.append(r);
            if (onEvent) (*onEvent)(r);
        });
        // A callback that raised ends the batch at its next check (once: skipping raises
        // events of its own).
        if (CallbackGuard::failed() && !skipping) {
            skipping = true;
            browser.SkipSite();
        }
    };
    browser.BatchStarted.connect([&] { emit("BatchStarted", true, {}); });
    browser.NavigatingFirstUrlOfBatch.connect([&] { emit("NavigatingFirstUrlOfBatch", true, {}); });
    browser.Msg.connect(
        [&](QString m) { emit("Msg", false, [&](py::dict& r) { r["text"] = ss(m); }); });
    browser.ReadingCombo.connect([&](int16_t& form, QString name) {
        emit("ReadingCombo", false, [&](py::dict& r) {
            r["form"] = int(form);
            r["name"] = ss(name);
        });
    });
    browser.TextExtractedComplete.connect(
        [&](QString url, QString text, bool third, bool matches, bool captcha) {
            emit("TextExtractedComplete", false, [&](py::dict& r) {
                r["url"] = ss(url);
                r["text"] = ss(text);
                r["usesThirdLine"] = third;
                r["matches"] = matches;
                r["isCaptcha"] = captcha;
            });
        });
    browser.SkipButtonClicked.connect([&] { emit("SkipButtonClicked", false, {}); });
    browser.PageTimeout.connect([&](int, QString) {
        emit("PageTimeout", false,
             [&](py::dict& r) { r["seconds"] = runner.PageTimeoutSeconds(); });
    });
    browser.SiteFailed.connect([&](int, QString, QString reason) {
        emit("SiteFailed", false, [&](py::dict& r) { r["reason"] = ss(reason); });
    });
    browser.BatchComplete.connect([&] { emit("BatchComplete", true, {}); });

    const QString target = qpath(std::filesystem::absolute(script)) +
                           (section.empty() ? QString() : u'?' + qs(section));
    withoutGil([&] {
        browser.BatchNavigate(target, qpath(std::filesystem::absolute(forms)), true, {}, qs(param1),
                              qs(param2));
    });
    return records;
}

}  // namespace

void bindBatch(py::module_& m) {
    m.def("run_batch", &runBatch, py::arg("script"), py::arg("forms"), py::kw_only(),
          py::arg("on_event") = py::none(), py::arg("engine") = "lite", py::arg("section") = "",
          py::arg("param1") = "", py::arg("param2") = "", py::arg("keep_going") = false,
          py::arg("pause_scale") = 1.0, py::arg("page_timeout") = 25.0,
          py::arg("allow_files") = false,
          R"(Runs a batch script with the form values files of `forms`.

Every event of the run is a dict with the fields of `zelkit batch --json` ("event", "line",
"address", and the event's own); `on_event` gets each as it happens, and the list of all is
returned. A callback that raises ends the batch with its exception.)");
}

}  // namespace zelkit::python
