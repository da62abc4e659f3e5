// The browsers (lite and webengine), page fetches, FTP transfers and harvesting.
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <memory>

#include <zelkit/engines/browser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/net/zftp.h>
#include <zelkit/net/zhttp.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/transfer_watch.h>
#include "common.h"

namespace zelkit::python {

namespace {

// A browser of one engine, with the waits a script needs: each call that loads a page returns
// once the top-level document completed, blocking on the event loop meanwhile.
class PyBrowser {
  public:
    // The timeout comes in seconds and is used twice: here as the browser's own limit in
    // milliseconds, and again in load() for the deadline of the event loop. The application comes
    // first because the browser is created on top of it.
    PyBrowser(const std::string& engine, bool javascript, double timeout) : timeout_(timeout) {
        ensureApplication();
        b_ = platform::createBrowser(qs(engine));
        b_->setSilent(true);
        b_->setJavaScriptEnabled(javascript);
        b_->setTimeLimitMs(int(timeout * 1000));
    }

    void navigate(const std::string& url) {
        // Waits even if the browser doesn't report itself busy yet, because a navigation is
        // expected to end in a completed document. A click has no such promise and leaves
        // waitAlways off.
        load([&] { b_->Navigate2(platform::withWebScheme(qs(url))); }, true);
    }

    std::string url() { return ss(b()->LocationURL()); }
    std::string engine() { return ss(b()->engineName()); }
    // Built from the document as it stands now, so changes made by scripts or by fill() can show
    // in it. The outer html tags are added here and carry no attributes.
    std::string source() { return ss("<html>" + doc()->innerHTML() + "</html>"); }

    std::vector<std::string> links(const std::vector<std::string>& exclude) {
        // The shared pointer is held for the whole loop, so the links are counted and read on one
        // document.
        auto d = doc();
        std::vector<std::string> out;
        const int n = d->linksLength();
        for (int i = 0; i < n; ++i) {
            const QString href = d->href(d->link(i));
            bool skip = false;
            // A plain, case-sensitive search for the text in the address. An empty string in
            // exclude is contained in every address, so it removes all links.
            for (const auto& s : exclude) skip = skip || href.contains(qs(s));
            if (!skip) out.push_back(ss(href));
        }
        return out;
    }

    // Every form as a list of its fields: dicts of name, type, value (and checked).
    py::list forms() {
        // Runs with the interpreter lock held, since it builds Python lists and dicts as it reads
        // the page.
        auto d = doc();
        py::list out;
        for (int f = 0; f < d->formsLength(); ++f) {
            py::list fields;
            for (int i = 0; i < d->formLength(f); ++i) {
                // Turns a position within the form into the document's own element number, which
                // is what name(), type(), value() and checked() take.
                const int e = d->formElement(f, i);
                py::dict field;
                field["name"] = ss(d->name(e));
                field["type"] = ss(d->type(e));
                field["value"] = ss(d->value(e));
                // Set for every field, whatever its type, so the dicts all have the same four
                // keys.
                field["checked"] = d->checked(e);
                fields.append(field);
            }
            out.append(fields);
        }
        return out;
    }

    // Only sets the value and doesn't wait for a load. The form number and field name are checked
    // by element(), which throws if either is not on the page.
    void fill(int form, const std::string& name, const std::string& value) {
        auto d = doc();
        d->setValue(element(*d, form, name), qs(value));
    }

    void click(int form, const std::string& name) {
        auto d = doc();
        // The field is looked up before load() starts, so a wrong name fails at once without a
        // timer or an event loop.
        const int e = element(*d, form, name);
        // The local pointer d keeps the old document alive while the click may be replacing the
        // page.
        load([&] { d->click(e); });
    }

    // Submits the form through its first submit control.
    void submit(int form) {
        auto d = doc();
        // Checked here because submit() reads the form directly and not through element(), which
        // has its own check.
        checkForm(*d, form);
        for (int i = 0; i < d->formLength(form); ++i) {
            const int e = d->formElement(form, i);
            const QString t = d->type(e);
            // Image buttons submit a form as well, so they count. A control of type button
            // doesn't, and a form with only such controls ends in the error below.
            if (t == u"submit" || t == u"image") {
                load([&] { d->click(e); });
                return;
            }
        }
        throw zelkit::Error(ErrorCode::InvalidArgument,
                            QStringLiteral("form %1 has no submit control").arg(form));
    }

    // Destroys the browser. A second close does nothing, and the methods that reach the browser
    // through b() then report a closed browser.
    void close() { b_.reset(); }

  private:
    // The single way to the browser for the methods above, so use after close() becomes an error
    // instead of a null pointer.
    platform::Browser* b() {
        if (!b_) throw zelkit::Error(ErrorCode::InvalidArgument, QStringLiteral("closed browser"));
        return b_.get();
    }
    // Asks the browser for its document on each call and keeps none between calls, so after a
    // navigation the methods work on the new page.
    std::shared_ptr<platform::BrowserDocument> doc() {
        auto d = b()->Document();
        if (!d) throw zelkit::Error(ErrorCode::InvalidArgument, QStringLiteral("no page loaded"));
        return d;
    }
    // Form numbers start at 0, so a page with two forms accepts 0 and 1. On a page without forms
    // every number fails.
    static void checkForm(platform::BrowserDocument& d, int form) {
        if (form < 0 || form >= d.formsLength())
            throw zelkit::Error(ErrorCode::SubscriptOutOfRange,
                                QStringLiteral("no form %1 on the page").arg(form));
    }
    // Returns the first field with exactly this name, case included. Of several radio buttons that
    // share one name, it is therefore the first that gets filled or clicked.
    static int element(platform::BrowserDocument& d, int form, const std::string& name) {
        checkForm(d, form);
        for (int i = 0; i < d.formLength(form); ++i) {
            const int e = d.formElement(form, i);
            if (d.name(e) == qs(name)) return e;
        }
        throw zelkit::Error(ErrorCode::InvalidArgument,
                            QStringLiteral("form %1 has no field %2").arg(form).arg(qs(name)));
    }

    // Starts a load and blocks on the event loop until the top document completes or the
    // time-out passes (then the load is stopped and the time-out is an error).
    template <class Start>
    void load(Start&& start, bool waitAlways = false) {
        // Fetched before the lock is released and the loop is set up, so a closed browser fails
        // right here.
        platform::Browser* browser = b();
        withoutGil([&] {
            QEventLoop loop;
            bool done = false;
            // Connected before start() runs, because a page may complete inside that call. A
            // quit() on a loop that isn't running yet is lost, so done is what records such an
            // early completion.
            auto conn =
                browser->DocumentComplete.connect([&](platform::BrowserObject o, const QString&) {
                    // Frames within the page report their completion through the same signal. Only
                    // the browser's own object stands for the top-level document; without this
                    // test the wait could end at the first finished frame.
                    if (o != browser->Object()) return;
                    done = true;
                    loop.quit();
                });
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            // One second more than the limit given to the browser in the constructor: with a
            // timeout of 30.0 the browser has 30000 ms and this timer fires at 31000 ms. The
            // browser's own limit thus gets to act first, and the timer ends the wait if no
            // completion is reported.
            deadline.start(int(timeout_ * 1000) + 1000);
            start();
            // A click that loads nothing (a check box) has nothing to wait for.
            if (!done && (browser->Busy() || waitAlways))
                loop.exec();
            else if (!done)
                done = true;
            browser->DocumentComplete.disconnect(conn);
            if (!done) {
                // The load is stopped before the error leaves, so it doesn't go on behind the
                // caller's back. The browser itself stays open and can be given another address.
                browser->Stop();
                throw zelkit::Error(ErrorCode::InvalidArgument,
                                    QStringLiteral("the page did not complete in time"));
            }
        });
    }

    std::unique_ptr<platform::Browser> b_;
    // In seconds, as given by the caller; load() turns it into milliseconds.
    double timeout_;
};

// Hands a transfer's progress to a Python callable: `progress(done, total)` in bytes (total 0
// when unknown), at most about every 20 ms and once at the end.
class ProgressWatch : public platform::TransferWatch {
  public:
    // Keeps a reference to the caller's optional and no copy, so that optional must outlive the
    // watch. The functions below hold it as a parameter for the whole transfer.
    explicit ProgressWatch(const std::optional<py::function>& f) : f_(f) {}
    void progress(qint64 done, qint64 total) override {
        // A byte count that was already reported is dropped, so a repeated final report reaches
        // Python once.
        if (!f_ || done == lastDone_) return;
        const int64_t now = platform::clock().monotonicNs();
        // The limit is 20 million nanoseconds, which is 20 ms. A report with done equal to total
        // skips it, so with a known total the final count gets through even right after another
        // report.
        if (done != total && now - lastNs_ < 20'000'000) return;
        lastNs_ = now;
        lastDone_ = done;
        // Transfers run with the interpreter lock released, so the Python callable is called
        // through the guard and not directly.
        CallbackGuard::run([&] { (*f_)(done, total); });
    }

  private:
    const std::optional<py::function>& f_;
    // Starts at -1, a count no transfer has, so that a first report of 0 bytes isn't taken for a
    // repeat.
    qint64 lastDone_ = -1;
    int64_t lastNs_ = 0;
};

std::string fetch(const std::string& url, double timeout, const std::string& user_agent,
                  const std::optional<py::function>& progress) {
    // The watch is declared before the scope that registers it. Locals are destroyed in reverse
    // order, so the scope ends while the watch still exists. The other transfers below keep the
    // same order.
    ProgressWatch watch(progress);
    platform::TransferWatchScope scope(watch);
    zHTTP http;
    http.InitProperties();
    // The limit is in milliseconds: the default timeout of 20.0 becomes 20000.
    http.setWaitLimitMs(int(timeout * 1000));
    withoutGil([&] { http.GetHTMLBasic(qs(url), {}, qs(user_agent)); });
    // The request reports its outcome in the same text that carries the page, so the two failure
    // forms are tested before the text is returned as a page.
    const QString page = http.RetrievedHTML().toString();
    if (page == u"TIMEOUT")
        throw zelkit::Error(ErrorCode::PathFileAccess, QStringLiteral("timed out: ") + qs(url));
    if (page.startsWith(u"ERROR "))
        throw zelkit::Error(ErrorCode::PathFileAccess, page + QStringLiteral(": ") + qs(url));
    return ss(page);
}

// The page at `url` written as text, in the file code page, to a file object or descriptor
// from where it stands; on a failure none of the page stays there.
void fetchTo(const std::string& url, const py::object& file, double timeout,
             const std::string& user_agent, const std::optional<py::function>& progress) {
    // A Python int is taken as a descriptor; anything else must offer flush() and fileno(). The
    // flush comes first because the page goes straight to the descriptor: text still in the
    // object's buffer would otherwise land after the page. For the same reason a seekable object
    // is moved to the descriptor's position afterwards; a page of 500 bytes written at offset 100
    // leaves it at 600.
    const bool descriptor = py::isinstance<py::int_>(file);
    if (!descriptor) file.attr("flush")();
    const int fd = descriptor ? file.cast<int>() : file.attr("fileno")().cast<int>();
    QFile device;
    // Unbuffered, so no bytes wait in Qt's buffer when the descriptor's position is read later.
    // DontCloseHandle leaves the descriptor open, since it belongs to the caller.
    if (!device.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
        throw zelkit::Error(ErrorCode::PathFileAccess,
                            QStringLiteral("cannot write the page: ") + device.errorString());
    ProgressWatch watch(progress);
    platform::TransferWatchScope scope(watch);
    zHTTP http;
    http.InitProperties();
    http.setWaitLimitMs(int(timeout * 1000));
    const bool written = withoutGil(
        [&] { return http.WriteHTML(device, qs(url), {}, qs(user_agent), {}, {}, {}, {}); });
    // The error state and its text are read before close(), which resets them.
    const bool deviceFailed = device.error() != QFileDevice::NoError;
    const QString why = device.errorString();
    device.close();
    // A file object goes on where the page ends.
    if (!descriptor && file.attr("seekable")().cast<bool>())
        file.attr("seek")(::lseek(fd, 0, SEEK_CUR));
    if (written) return;
    // A failed write is reported ahead of the request's outcome, because the reason then lies with
    // the file and not with the address.
    if (deviceFailed)
        throw zelkit::Error(ErrorCode::PathFileAccess,
                            QStringLiteral("cannot write the page: ") + why);
    // The file took the bytes it was given, so the reason is the request's own. It is read the way
    // fetch() reads it, with the time-out given its own wording.
    const QString outcome = http.RetrievedHTML().toString();
    if (outcome == u"TIMEOUT")
        throw zelkit::Error(ErrorCode::PathFileAccess, QStringLiteral("timed out: ") + qs(url));
    throw zelkit::Error(ErrorCode::PathFileAccess, outcome + QStringLiteral(": ") + qs(url));
}

// One FTP operation; `progress(done, total)` follows the bytes moved.
std::string ftp(const std::string& op, const std::string& host, int port, const std::string& user,
                const std::string& password, const std::string& remote,
                const std::optional<std::filesystem::path>& local, bool ascii, bool tls,
                const std::optional<py::function>& progress) {
    ensureApplication();
    zFTP f;
    f.setftp_remote_address(qs(host));
    // The port is stored in a signed 16-bit field, so ports above 32767 are kept as negative
    // numbers with the same bits: 50000 is stored as -15536.
    f.setftp_remote_port(int16_t(uint16_t(port)));
    f.setftp_username(qs(user));
    f.setftp_password(qs(password));
    f.setftp_is_ascii_mode(ascii);
    f.setftp_require_tls(tls);
    f.setftp_remote_filename(qs(remote));
    // Left unset for a delete, which has no local file.
    if (local) f.setftp_local_filename(qpath(*local));
    ProgressWatch watch(progress);
    platform::TransferWatchScope scope(watch);
    QString result;
    const bool ok = withoutGil([&] {
        // The last return stands for every operation other than get and put. The bindings below
        // pass just "get", "put" and "delete"; a new operation needs its own test here or it would
        // delete the remote file.
        if (op == "get") return f.ftp_Download_quick(result);
        if (op == "put") return f.ftp_Upload_quick(result);
        return f.ftp_Delete_quick(result);
    });
    if (!ok) {
        // The transfer's own error text is preferred. If there is none, the result text filled in
        // by the operation explains the failure.
        const QString why = f.LastTransferError().isEmpty() ? result : f.LastTransferError();
        throw zelkit::Error(ErrorCode::PathFileAccess,
                            QStringLiteral("ftp %1 %2: %3").arg(qs(op), qs(remote), why));
    }
    return ss(result);
}

// The snippets an engine file cuts from result pages: fetched pages 0 to pages - 1 of the topic,
// or the pages given as text.
class PyHarvester {
  public:
    // Nothing is checked on the load itself, so a path without an engine is noticed by its
    // content: both keys read back empty. One of them is enough to pass, so an engine file without
    // a BASICURL can still be used on pages given as text.
    explicit PyHarvester(const std::filesystem::path& engine) {
        ensureApplication();
        list_.InitProperties();
        list_.LoadEngine(qpath(engine));
        if (list_.engineValue(QStringLiteral("BASICURL")).isEmpty() &&
            list_.engineValue(QStringLiteral("INICIOAREA")).isEmpty())
            throw zelkit::Error(ErrorCode::FileNotFound,
                                QStringLiteral("no engine in ") + qpath(engine));
    }
    std::string url(const std::string& topic, int page, const std::string& keyword,
                    const std::string& site) {
        // No site goes in as an invalid QVariant, not as an empty text, as in research().
        return ss(list_
                      .ConstructUrlToDownload(qs(topic), qs(keyword),
                                              site.empty() ? QVariant() : QVariant(qs(site)),
                                              int16_t(page))
                      .toString());
    }
    std::vector<std::string> harvestPages(const std::vector<std::string>& pages) {
        // The list keeps its results between calls. Clearing it first makes the returned snippets
        // those of the pages given now, without any from an earlier harvest.
        list_.Clear();
        withoutGil([&] {
            // Each page adds to the same list, so the results of all pages are collected there and
            // read once at the end.
            for (const auto& p : pages) list_.ProcessData(qs(p));
        });
        return slist(list_.results().lstResults().items());
    }
    std::vector<std::string> harvest(const std::string& topic, int pages,
                                     const std::string& keyword, const std::string& site,
                                     double timeout) {
        // All pages are fetched before the first is processed: with pages = 3, these are pages 0,
        // 1 and 2. If one fetch fails, its error ends the call, no partial list is returned and
        // the list still holds the previous results. The texts of all pages are in memory at the
        // same time.
        std::vector<std::string> texts;
        for (int p = 0; p < pages; ++p)
            texts.push_back(fetch(url(topic, p, keyword, site), timeout, {}, std::nullopt));
        return harvestPages(texts);
    }

  private:
    // Holds both the loaded engine and the collected results, so one harvester serves one engine
    // file and its calls share this state.
    zContentList list_;
};

}  // namespace

// Registers the classes and functions of this module part. Leaving a with block closes the browser
// and returns nothing, so an exception raised inside the block goes on to the caller.
void bindWeb(py::module_& m) {
    py::class_<PyBrowser>(m, "Browser", R"(A web browser of the lite or webengine engine.

Each call that loads a page (navigate, click, submit) returns once the page has completed,
running the event loop meanwhile; a page that does not complete within `timeout` seconds
raises zelkit.Error. Use it as a context manager, or call close(), to free the engine.)")
        .def(py::init<const std::string&, bool, double>(), py::arg("engine") = "lite",
             py::kw_only(), py::arg("javascript") = true, py::arg("timeout") = 30.0)
        .def("navigate", &PyBrowser::navigate, py::arg("url"), "Loads the address.")
        .def_property_readonly("url", &PyBrowser::url, "The current address.")
        .def_property_readonly("engine", &PyBrowser::engine, "\"lite\" or \"webengine\".")
        .def_property_readonly("source", &PyBrowser::source,
                               "The page's source as the engine serialises it.")
        .def("links", &PyBrowser::links, py::kw_only(),
             py::arg("exclude") = std::vector<std::string>{},
             "The page's links (absolute), without those containing any text of `exclude`.")
        .def("forms", &PyBrowser::forms,
             "Every form as a list of its fields (dicts: name, type, value, checked).")
        .def("fill", &PyBrowser::fill, py::arg("form"), py::arg("name"), py::arg("value"),
             "Sets the value of the field `name` of form `form` (from 0).")
        .def("click", &PyBrowser::click, py::arg("form"), py::arg("name"),
             "Clicks the field `name` of form `form` (a check box toggles) and waits for the "
             "page the click loads, if any.")
        .def("submit", &PyBrowser::submit, py::arg("form") = 0,
             "Submits form `form` through its first submit control and waits for the answer.")
        .def("close", &PyBrowser::close)
        .def("__enter__", [](PyBrowser& b) -> PyBrowser& { return b; })
        .def("__exit__", [](PyBrowser& b, py::args) { b.close(); });

    // The application is made first, since the engines are asked for through the platform layer.
    m.def("engines", [] {
        ensureApplication();
        return slist(platform::browserEngines());
    });
    m.def("fetch", &fetch, py::arg("url"), py::kw_only(), py::arg("timeout") = 20.0,
          py::arg("user_agent") = "", py::arg("progress") = py::none(),
          "The page at `url` as text (HTTP GET, decoded by its character set); "
          "`progress(done, total)` follows the bytes received (total 0 when unknown).");
    m.def("fetch_to", &fetchTo, py::arg("url"), py::arg("file"), py::kw_only(),
          py::arg("timeout") = 20.0, py::arg("user_agent") = "", py::arg("progress") = py::none(),
          "Writes the page at `url` as text in the file code page to `file` (a binary file "
          "object or a descriptor) from where it stands, without holding it: a UTF-8 page as "
          "its bytes arrive. On a failure none of the page stays in a regular file; a pipe gets "
          "the page in one write once complete. `progress(done, total)` follows the bytes "
          "received.");
    // Takes remote before local, the direction of the copy, while ftp_put takes local before
    // remote. Both pass them on in the fixed order of ftp(), so the two lambdas must not be made
    // alike.
    m.def(
        "ftp_get",
        [](const std::string& host, const std::string& remote, const std::filesystem::path& local,
           int port, const std::string& user, const std::string& password, bool ascii, bool tls,
           std::optional<py::function> progress) {
            return ftp("get", host, port, user, password, remote, local, ascii, tls, progress);
        },
        py::arg("host"), py::arg("remote"), py::arg("local"), py::kw_only(), py::arg("port") = 21,
        py::arg("user") = "anonymous", py::arg("password") = "", py::arg("ascii") = false,
        py::arg("tls") = false, py::arg("progress") = py::none(),
        "Downloads `remote` into `local` (replaced only by a complete file); "
        "`progress(done, total)` follows the bytes moved.");
    m.def(
        "ftp_put",
        [](const std::string& host, const std::filesystem::path& local, const std::string& remote,
           int port, const std::string& user, const std::string& password, bool ascii, bool tls,
           std::optional<py::function> progress) {
            return ftp("put", host, port, user, password, remote, local, ascii, tls, progress);
        },
        py::arg("host"), py::arg("local"), py::arg("remote"), py::kw_only(), py::arg("port") = 21,
        py::arg("user") = "anonymous", py::arg("password") = "", py::arg("ascii") = false,
        py::arg("tls") = false, py::arg("progress") = py::none(),
        "Uploads `local` as `remote`; `progress(done, total)` follows the bytes moved.");
    // Has no local file, text mode or progress to offer, so it fills those places with nullopt,
    // false and nullopt.
    m.def(
        "ftp_delete",
        [](const std::string& host, const std::string& remote, int port, const std::string& user,
           const std::string& password, bool tls) {
            return ftp("delete", host, port, user, password, remote, std::nullopt, false, tls,
                       std::nullopt);
        },
        py::arg("host"), py::arg("remote"), py::kw_only(), py::arg("port") = 21,
        py::arg("user") = "anonymous", py::arg("password") = "", py::arg("tls") = false);

    py::class_<PyHarvester>(m, "Harvester", R"(Harvests snippets from search result pages
with an engine file (its request URL, page tests and markers).)")
        .def(py::init<const std::filesystem::path&>(), py::arg("engine"))
        .def("url", &PyHarvester::url, py::arg("topic"), py::arg("page") = 0, py::kw_only(),
             py::arg("keyword") = "", py::arg("site") = "",
             "The request URL for a topic and page (0 is the first).")
        .def("harvest", &PyHarvester::harvest, py::arg("topic"), py::kw_only(),
             py::arg("pages") = 1, py::arg("keyword") = "", py::arg("site") = "",
             py::arg("timeout") = 20.0,
             "Fetches pages 0 to pages - 1 of the topic and returns their cleaned snippets.")
        .def("harvest_pages", &PyHarvester::harvestPages, py::arg("pages"),
             "The cleaned snippets of result pages given as text.");
}

}  // namespace zelkit::python
