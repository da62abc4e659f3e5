/*
 * Runs a batch script in a browser and turns the browser's signals into output lines, stderr notes
 * and an exit code. cmdBatch checks the command line first, then sets process-wide state (pause
 * scale, local files, dialogs) behind guards that put it back, connects its handlers and calls
 * BatchNavigate. The handlers share the progress line, the failure count and the completed and
 * started flags, which decide the exit code once that call returns. BatchDialogs stands in for
 * message boxes meanwhile and answers a captcha from the input stream or skips its site. Saving a
 * page's form values uses the same exchange of dialogs.
 */
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/widgets/zxpbutton.h>
#include "batch_cli.h"
#include "batch_event_json.h"
#include "batch_progress.h"
#include "batch_shard.h"
#include "commands.h"
#include "json_lines.h"
#include "progress.h"
#include "sample_search_site.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {

// Both texts go in through one arg call, so a percent sign and digit inside the first is not taken
// for the place of the second. It must stay above the registration at the end of the file, which
// copies it: variables of one file are initialized from top to bottom.
const QString kBatchUsage =
    QStringLiteral(
        "usage: zelkit batch SCRIPT[?SECTION] --forms DIR [--engine lite|webengine]\n"
        "                    [--javascript on|off] [--silent] [--captcha-message M]\n"
        "                    [--param1 X | --sample-site] [--param2 Y] [--pause-scale F]\n"
        "                    [--page-timeout S] [--keep-going] [--show] [--allow-files]\n"
        "                    [-q|--quiet] [--progress] [--json] [--shard K/N] [--strict]\n"
        "Runs a batch script in a browser: each line opens a site (or works on the page already\n"
        "loaded), fills its form from a form values file of DIR, submits it or holds for a\n"
        "captcha, or is a command (msg, pause, useragentN, extract, exit). Every event is printed\n"
        "as one line: its name, the script's line (its line in the file; 0 before the first),\n"
        "the site's address (the last one the script opened; empty before the first) and the\n"
        "event's fields, separated by a tab (line breaks and tabs inside a field are written as\n"
        "\\n and \\t):\n"
        "  BatchStarted, NavigatingFirstUrlOfBatch, Msg TEXT, ReadingCombo FORM NAME,\n"
        "  TextExtractedComplete URL TEXT USES-THIRD-LINE MATCHES IS-CAPTCHA, SkipButtonClicked,\n"
        "  PageTimeout SECONDS (a page did not complete in time; the batch went on),\n"
        "  SiteFailed REASON (no form, an error page, a network failure),\n"
        "  SiteSkipped REASON (a captcha with no terminal to wait on), BatchComplete\n"
        "  --silent           the browser shows none of its own dialogs\n"
        "  --captcha-message  printed on stderr when the script holds for a captcha; pressing\n"
        "                     Enter on the terminal goes on; without a terminal the site is\n"
        "                     skipped (SiteSkipped) and the batch goes on at the next site line,\n"
        "                     with or without --keep-going\n"
        "  --strict           a line whose form values file does not exist is a failed site\n"
        "                     (SiteFailed); without it the line goes on with the form as it is,\n"
        "                     and stderr says so: zelkit batch: line N: no form values file F\n"
        "  --param1/--param2  replace #PARAM1# and #PARAM2# in the script's addresses and "
        "messages\n"
        "  --pause-scale F    multiplies every pause of the runner (default 1: whole seconds);\n"
        "                     F is %1\n"
        "  --page-timeout S   how long a page may take to complete, in seconds, whatever the\n"
        "                     pause scale (default 25); a page that takes longer is reported\n"
        "                     (PageTimeout, and a line on stderr) and the batch goes on\n"
        "  --keep-going       a site that fails is reported and the batch goes on with the next\n"
        "                     line that opens an address (default: the batch ends there)\n"
        "  --sample-site      starts the tool's sample site (the sign-up page of\n"
        "                     examples/batch) on 127.0.0.1 for the run and passes its address,\n"
        "                     http://127.0.0.1:PORT, as #PARAM1#\n"
        "  --show             shows the browser window (a person can solve a captcha in it); "
        "needs\n"
        "                     a graphical session\n"
        "  --allow-files      lets the script open local files (file: addresses); without it the\n"
        "                     script's addresses are web addresses only (http, https)\n"
        "  -q, --quiet        no progress on stderr; --progress draws it even when stderr is no\n"
        "                     terminal (on a terminal the site lines done of all, the failed\n"
        "                     ones and the time left are shown)\n"
        "SCRIPT - reads the script from standard input.\n"
        "  --json             prints each event as one JSON object a line instead:\n"
        "                     {\"event\", \"line\" (the script's line), \"address\" (the site\n"
        "                     the script opened last)} and the event's fields; line and address\n"
        "                     are in every record, null where there is none (BatchStarted,\n"
        "                     NavigatingFirstUrlOfBatch, BatchComplete, before the first site):\n"
        "                     Msg \"text\"; ReadingCombo \"form\" (a number), \"name\";\n"
        "                     TextExtractedComplete \"url\", \"text\", \"usesThirdLine\",\n"
        "                     \"matches\", \"isCaptcha\" (true or false); PageTimeout "
        "\"seconds\";\n"
        "                     SiteFailed and SiteSkipped \"reason\"\n"
        "%2"
        "                     Here the work items are the site lines (lines that open an\n"
        "                     address), each with the lines after it up to the next one; section\n"
        "                     headers, the lines before the first site line and the exit and\n"
        "                     useragent commands stay in every share. An exit on a condition\n"
        "                     ends only its own share's run.\n"
        "A site that fails is reported on stderr in one line: zelkit batch: line N: ADDRESS:\n"
        "REASON (a network failure names the host and the engine's error, with curl's code).\n"
        "SCRIPT?SECTION runs the lines of [SECTION] only; a SECTION the script does not hold is\n"
        "a wrong command line.\n"
        "Exits 0 when the batch completed and no site failed or was skipped (a Skip ends it\n"
        "early), 1 when a site failed or was skipped or the batch stopped with an error, 2 for a\n"
        "wrong command line (a section that is not there included) or an unreadable SCRIPT.\n")
        .arg(QLatin1String(opt::kPauseScaleRange), QLatin1String(kShardHelp));

// In seconds: 24 * 60 * 60, one day.
constexpr double kMaxPageTimeout = 86400;

// An empty result accepts the value; otherwise the result is the message to show. The test is
// written as what must hold, so a NaN, for which every comparison is false, is refused along with
// 0, negative numbers, infinity and plain words. 86400 passes, 86401 does not.
QString refusePageTimeout(const QString& name, const QString& value) {
    bool ok = false;
    const double s = value.toDouble(&ok);
    if (ok && s > 0 && s <= kMaxPageTimeout) return {};
    return name + " needs a number of seconds greater than 0 and at most " +
           QString::number(kMaxPageTimeout) + ", not \"" + value + "\"";
}

// For the tab-separated form only; the JSON record carries real booleans.
QString yesNo(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Restores a process-wide setting when the command ends.
template <class T, class Set>
struct Restore {
    // Filled in when the guard is made, so the guard has to be created before the setting is
    // changed, or it would put the new value back.
    T previous;
    Set set;
    // Runs on a return and on an exception alike, so a later command in the same process does not
    // inherit this one's setting.
    ~Restore() { set(previous); }
};

// Message boxes of a batch on the terminal: every box's text goes to stderr and gets its first
// button. The captcha box also arranges the answer: Enter on the terminal is the Captcha Ready
// click; with no terminal the site is skipped.
class BatchDialogs : public platform::Dialogs {
  public:
    // `skipped` is called when a captcha's site is left for want of a terminal.
    BatchDialogs(zBrowser& browser, Io& io, std::function<void()> skipped)
        : zb_(browser), io_(io), skipped_(std::move(skipped)) {}

    // Returns at once in both cases and never waits for a person. For a captcha the returned
    // button only closes the box; the real answer comes later from what captcha arranged.
    int messageBox(const QString& text, int style, const QString& title) override {
        if (title == QLatin1String("Captcha")) {
            captcha(text);
        } else {
            printError(io_, "zelkit batch: " + title + ": " + oneLine(text));
        }
        return platform::defaultAnswer(style);
    }
    // An empty list means that no file was chosen.
    QStringList fileDialog(const platform::FileDialogRequest&) override { return {}; }

  private:
    // Chooses among three sources for the answer: the terminal through a notifier, a caller's own
    // stream, or none, which skips the site. It must not block, as the runner is still waiting for
    // its message box to return.
    void captcha(const QString& text) {
        printError(io_,
                   "zelkit batch: " + (text.isEmpty() ? QStringLiteral("Captcha") : oneLine(text)));
        // The runner shows its Captcha Ready button after the box: the answer is given at the
        // next turn of the event loop, inside the runner's hold.
        const bool terminal = &io_.in == &std::cin && ::isatty(STDIN_FILENO);
        if (terminal) {
            printError(io_, QStringLiteral("zelkit batch: press Enter when the captcha is solved"));
            // Each captcha gets a fresh notifier, because the one before was switched off by its
            // own answer. It watches the descriptor, so events and the page go on running while
            // the person solves the captcha.
            notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
                std::string line;
                std::getline(std::cin, line);
                // One Enter answers one captcha: with the notifier off, further typing clicks
                // nothing.
                notifier_->setEnabled(false);
                zb_.zBtnCaptchaReady().Click();
            });
        } else if (&io_.in != &std::cin) {
            // An in-process caller's stream stands for the terminal: a line is an Enter.
            QTimer::singleShot(0, &context_, [this] {
                std::string line;
                // A stream at its end has no Enter left to give, so the site is skipped as it
                // would be without a terminal.
                if (std::getline(io_.in, line))
                    zb_.zBtnCaptchaReady().Click();
                else
                    skipSite();
            });
        } else {
            QTimer::singleShot(0, &context_, [this] { skipSite(); });
        }
    }

    // The batch goes on at the next site line.
    void skipSite() {
        // The report comes before the skip because it reads the runner's current line and address,
        // which still have to be those of the captcha's site.
        skipped_();
        zb_.Batch().SkipToNextSite();
    }

    // Held by reference, as is the Io: both must outlive the boxes, so cmdBatch takes the boxes
    // down before its browser goes.
    zBrowser& zb_;
    Io& io_;
    std::function<void()> skipped_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QObject context_;  // answers still queued die with the boxes
};

}  // namespace

// Success is read from the dialogs: a recording set of boxes replaces the current one for the
// length of the call, and any message box raised while saving counts as a failure. No box reaches
// the person; one line on stderr stands for it.
int saveFormValuesTo(zBrowser& browser, const QString& file, Io& io) {
    auto boxes = std::make_shared<platform::ScriptedDialogs>();
    const auto previous = platform::setDialogs(boxes);
    struct Back {
        std::shared_ptr<platform::Dialogs> d;
        // Puts the former dialogs back on both returns and when saving throws.
        ~Back() { platform::setDialogs(d); }
    } back{previous};
    const QString path = QFileInfo(file).absoluteFilePath();
    browser.SaveFormValues(path);
    if (!boxes->messages.empty()) {
        printError(io, "zelkit browse: could not save the form values to " + file +
                           " (the page has no form fields, or the file cannot be written)");
        return 1;
    }
    return 0;
}

namespace {
// Fails with UsageError unless the script holds a [SECTION] header, as the runner finds one.
void requireSection(const QString& script, const QString& section, const QString& shown) {
    ListModel lines;
    LoadListFromFile(platform::normalizePath(script), lines);
    // Both sides are lowered, so ?Signup finds a line [SIGNUP]. The whole line has to equal the
    // header; text after the bracket makes it no match.
    const QString header = "[" + lowerSameLength(section) + "]";
    for (const QString& line : lines.items())
        if (lowerSameLength(line) == header) return;
    // Names the script as the user typed it, since the path that was read may be another one.
    throw UsageError(shown + " holds no section [" + section + "]");
}

// The order matters: wrong arguments are refused before a browser exists, handlers are connected
// before BatchNavigate, and locals are destroyed in reverse, so the dialogs and settings are put
// back while the browser still lives.
int cmdBatch(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString scriptArg = a.positional()[0];
    // The first question mark splits the argument, and the section keeps it: "a.batch?Two" has it
    // at index 7 and gives "a.batch" and "?Two". The runner's address needs the mark; where a bare
    // name is wanted, mid(1) drops it, which also leaves an empty section empty.
    const qsizetype question = scriptArg.indexOf(u'?');
    const QString scriptPath = question < 0 ? scriptArg : scriptArg.left(question);
    const QString section = question < 0 ? QString() : scriptArg.mid(question);
    const InputFile input(scriptPath, io);
    // A lone "?" has size 1 and names no section, so there is nothing to look for.
    if (section.size() > 1) requireSection(input.path(), section.mid(1), scriptPath);
    const Shard shard = shardOf(a);
    if (!a.has("--forms")) throw UsageError("--forms DIR is needed");
    const QFileInfo forms(a.value("--forms"));
    if (!forms.isDir()) throw UsageError("--forms " + a.value("--forms") + " is not a folder");
    const double scale = a.pauseScale().value_or(1.0);
    if (a.has("--sample-site") && a.has("--param1"))
        throw UsageError("--sample-site passes its own address as #PARAM1#: leave out --param1");
    // The cast gives null for a core application, which cannot own a widget. This is an Error and
    // not a UsageError because the command line is right and the session is what falls short.
    if (a.has("--show") && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("--show needs a graphical session of the program"));

    zBrowser browser(a.browser());
    browser.InitProperties();
    // The old scale is read here, one statement before the new one is set; the pair below for
    // local files works the same way.
    Restore<double, void (*)(double)> restoreScale{platform::pauseScale(),
                                                   &platform::setPauseScale};
    platform::setPauseScale(scale);
    Restore<bool, void (*)(bool)> restoreFiles{BatchRunner::LocalFilesAllowed(),
                                               &BatchRunner::setLocalFilesAllowed};
    BatchRunner::setLocalFilesAllowed(a.has("--allow-files"));

    if (a.has("--show")) {
        QWidget* window = browser.widget();  // the control owns its surface
        window->setWindowTitle(QStringLiteral("zelkit batch"));
        window->resize(1024, 768);
        window->show();
    }

    BatchRunner& runner = browser.Batch();
    // The conversion goes without a check here because refusePageTimeout, attached to the option
    // in the registration, has the say over its value.
    if (a.has("--page-timeout")) runner.setPageTimeoutSeconds(a.value("--page-timeout").toDouble());
    runner.setKeepGoing(a.has("--keep-going"));

    // A share runs a copy of the script with the other shares' site lines made comments.
    QString script = input.path();
    // Declared outside the block because the runner opens the copy only in BatchNavigate, far
    // below; a folder local to the block would be gone by then.
    ScratchFolder shardFolder;
    if (shard.count > 1) {
        ListModel lines;
        LoadListFromFile(platform::normalizePath(script), lines);
        script = shardFolder.filePath(QStringLiteral("share.batch"));
        // The kept list has as many lines as the script, so line numbers in events still point
        // into the user's own file.
        const QStringList kept = shardScriptLines(lines.items(), section.mid(1), shard);
        // Zero means written. A failure throws, which ends the command with exit code 1 before
        // anything is opened.
        if (platform::writeWholeFile(script, listFileBytes(kept)) != 0)
            throw std::runtime_error("cannot write this share's script");
    }

    ProgressLine progressLine(io.err, progressShown(a, io));
    // Counts the lines of script, which for a share is its copy: the total shown is this share's
    // sites, not the whole job's.
    BatchProgress progress(script, section.mid(1), progressLine);
    // Set by the handlers below and read after BatchNavigate: completed and the failure count
    // choose the exit code, started chooses the message for a batch that did not complete.
    bool completed = false, started = false;
    int failures = 0;
    // Set once the printing of events below is wired.
    std::function<void()> siteSkipped;
    // The lambda looks siteSkipped up when it is called. Passing siteSkipped itself would copy the
    // function while it is still empty, and calling an empty std::function throws.
    const auto previousDialogs =
        platform::setDialogs(std::make_shared<BatchDialogs>(browser, io, [&] { siteSkipped(); }));
    // Made after the browser, so destroyed before it: the boxes hold a reference to the browser
    // and are replaced while that is still good.
    struct BackDialogs {
        std::shared_ptr<platform::Dialogs> d;
        ~BackDialogs() { platform::setDialogs(d); }
    } backDialogs{previousDialogs};
    const bool json = a.has(opt::json.name);
    // An event: its tab-separated line, or its JSON record with the fields named. The events of
    // the batch as a whole name no line and no page, so every share of a job gives the same
    // record for them.
    auto print = [&](const QString& name, const QStringList& fields = {},
                     const QJsonObject& named = {}) {
        // Events and the progress line may share one terminal: the line is wiped first, the event
        // is flushed, and only then is the line drawn again, so that neither lands inside the
        // other. The flush also lets a reader on a pipe see each event as it happens.
        progressLine.clear();
        if (json) {
            const bool ofBatch = name == QLatin1String("BatchStarted") ||
                                 name == QLatin1String("NavigatingFirstUrlOfBatch") ||
                                 name == QLatin1String("BatchComplete");
            printJsonLine(io,
                          batchEventRecord(name, ofBatch ? 0 : runner.CurrentLine(),
                                           ofBatch ? QString() : runner.CurrentAddress(), named));
        } else {
            // The text form has no such exception: batch-wide events show whatever line and
            // address the runner holds at that moment.
            const BatchEvent event{name, runner.CurrentLine(), runner.CurrentAddress(), fields};
            io.out << batchEventLine(event).toStdString() << '\n';
        }
        io.out.flush();
        progress.redraw();
    };
    // A note on stderr about the line running: "zelkit batch: line N: ADDRESS: TEXT".
    auto note = [&](int line, const QString& address, const QString& text) {
        printError(io, QStringLiteral("zelkit batch: line %1: %2: %3")
                           .arg(line)
                           .arg(address.isEmpty() ? QStringLiteral("(no site)") : oneLine(address),
                                oneLine(text)));
    };
    browser.BatchStarted.connect([&] {
        started = true;
        print("BatchStarted");
    });
    browser.NavigatingFirstUrlOfBatch.connect([&] { print("NavigatingFirstUrlOfBatch"); });
    browser.Msg.connect([&](QString m) { print("Msg", {m}, {{"text", m}}); });
    // The form number is printed as text in the tab-separated line and stays a number in the JSON
    // record. The handler takes it by reference but leaves it unchanged.
    browser.ReadingCombo.connect([&](int16_t& form, QString name) {
        print("ReadingCombo", {QString::number(form), name}, {{"form", form}, {"name", name}});
    });
    browser.TextExtractedComplete.connect([&](QString url, QString text, bool third, bool matches,
                                              bool captcha) {
        // In the text form a field is known only by its place, so this order has to agree with the
        // usage text above.
        print("TextExtractedComplete", {url, text, yesNo(third), yesNo(matches), yesNo(captcha)},
              {{"url", url},
               {"text", text},
               {"usesThirdLine", third},
               {"matches", matches},
               {"isCaptcha", captcha}});
    });
    browser.SkipButtonClicked.connect([&] { print("SkipButtonClicked"); });
    // Read after the option has been applied, so it is the given limit or, without one, the
    // runner's default.
    const QString limit = QString::number(runner.PageTimeoutSeconds());
    browser.PageTimeout.connect([&](int line, QString address) {
        // A timeout does not add to failures: a batch whose only trouble was slow pages still
        // exits 0.
        print("PageTimeout", {limit}, {{"seconds", runner.PageTimeoutSeconds()}});
        note(line, address,
             "the page did not complete within " + limit + " seconds; the batch goes on");
    });
    // The HTTP status each address came with, as the engine's transfers report it (the lite
    // engine does): a form not found on a page that came with an error status names the status
    // (the runner sees only the page). Only the page the browser stands on counts, never a
    // frame's or an earlier page's.
    // The last few transfers are enough: the page and its frames.
    std::deque<std::pair<QString, long>> statuses;
    const TransferReport pages(nullptr, [&](const platform::TransferOutcome& o) {
        // A transfer that failed in curl is left out: it brought no complete answer whose status
        // could explain a missing form.
        if (o.curlCode != 0) return;
        statuses.emplace_back(o.url, o.status);
        // The oldest entry goes once there are 33, which keeps the list small however long the
        // batch runs.
        if (statuses.size() > 32) statuses.pop_front();
    });
    browser.SiteFailed.connect([&](int line, QString address, QString reason) {
        const QString page = browser.LocationURL();
        // Searched from the newest entry back, so a page fetched twice, first with 503 and then
        // with 200, counts as 200. The address has to match the browser's exactly; otherwise the
        // reason stays as it came.
        const auto status = std::find_if(statuses.rbegin(), statuses.rend(),
                                         [&](const auto& s) { return s.first == page; });
        // The test relies on the wording of the runner's reason: if that text changes, the status
        // is silently no longer added.
        if (reason.startsWith(QLatin1String("form not found")) && status != statuses.rend() &&
            failedStatus(status->second))
            reason += QStringLiteral(" (the page came with HTTP status %1)").arg(status->second);
        ++failures;
        // Comes before print, which ends by redrawing the progress line, so the redrawn line
        // already holds the new failure.
        progress.siteFailed();
        print("SiteFailed", {reason}, {{"reason", reason}});
        note(line, address, reason);
    });
    // Must be assigned before BatchNavigate starts, since a captcha box may call it at any time
    // during the run. It counts like a failed site, so a batch that skipped one exits 1.
    siteSkipped = [&] {
        ++failures;
        progress.siteFailed();
        const QString reason = QStringLiteral("captcha: no terminal to wait on");
        print("SiteSkipped", {reason}, {{"reason", reason}});
        note(runner.CurrentLine(), runner.CurrentAddress(),
             reason + "; the site is skipped and the batch goes on at the next site line");
    };
    const bool strict = a.has("--strict");
    browser.FormValuesFileMissing.connect([&](int line, QString file, bool& fail) {
        // The answer goes back to the runner through this reference. In strict mode nothing is
        // noted here, because the failed site is then reported by the SiteFailed handler, which
        // writes its own note.
        fail = strict;
        if (!strict)
            note(line, runner.CurrentAddress(),
                 "no form values file " + QDir::toNativeSeparators(file) +
                     " (the form is used as it is; --strict makes this a failed site)");
    });
    browser.BatchComplete.connect([&] {
        completed = true;
        print("BatchComplete");
    });

    // The tool's own site for the example script: started only for this run.
    std::unique_ptr<SampleSearchSite> sampleSite;
    QString param1 = a.value("--param1");
    if (a.has("--sample-site")) {
        sampleSite = std::make_unique<SampleSearchSite>();
        // Replaces nothing the user gave: --param1 beside --sample-site was refused above. The
        // site object is a local of the whole function, so it keeps serving until the run is over.
        param1 = "http://" + sampleSite->address();
    }

    try {
        // Does its work before it returns: the flags set by the handlers are read right after it.
        // The section is appended with its question mark, as in /home/a.batch?Two.
        browser.BatchNavigate(QFileInfo(script).absoluteFilePath() + section,
                              forms.absoluteFilePath(), a.has("--silent"),
                              a.value("--captcha-message"), param1, a.value("--param2"));
    } catch (const std::exception& e) {
        // The progress line is finished first, so the note starts on a clear line. The exception
        // stops here and not in dispatch, whose message would lack the line and address; whatever
        // its type, the exit code is 1.
        progress.finish(false);
        // An error leaves the batch at once: say where.
        note(runner.CurrentLine(), runner.CurrentAddress(), QString::fromUtf8(e.what()));
        return 1;
    }
    progress.finish(completed);
    // A completed batch can still exit 1, when a site failed or was skipped on the way.
    if (completed) return failures == 0 ? 0 : 1;
    // If BatchStarted never fired, the script gave the runner nothing to run, and the message
    // names the script as typed.
    printError(io, started
                       ? QStringLiteral("zelkit batch: the batch stopped before it completed")
                       : QStringLiteral("zelkit batch: the script has no lines: ") + scriptPath);
    return 1;
}

// The variable exists for its initializer, which adds the command before main runs. Options with a
// value name such as DIR take a value; those with a name alone are switches. An option that
// cmdBatch asks for has to be listed here, since this table is what the command line is parsed
// against.
const bool registered = addCommands({{
    .name = "batch",
    .summary = "run a batch script of sites in a browser and print its events",
    .usage = kBatchUsage + QLatin1String(opt::kNoSandboxHelp),
    .app = AppNeed::WidgetsForWebEngine,
    .options = {opt::engine,
                opt::javascript,
                opt::noSandbox,
                opt::pauseScale,
                opt::show,
                opt::json,
                shardOption,
                {"--forms", "DIR"},
                {"--captcha-message", "M"},
                {"--param1", "X"},
                {"--param2", "Y"},
                {"--silent"},
                {"--allow-files"},
                {.name = "--page-timeout", .value = "S", .refuse = refusePageTimeout},
                {"--keep-going"},
                {"--sample-site"},
                {"--strict"},
                opt::quiet,
                opt::progress},
    .run = cmdBatch,
}});
}  // namespace

}  // namespace zelkit::cli
