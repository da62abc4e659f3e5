#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/dialogs_p.h>
#include <zelkit/widgets/zxpbutton.h>
#include "batch_cli.h"
#include "commands.h"

namespace zelkit::cli {

namespace {

const QString kBatchUsage =
    QStringLiteral(
        "usage: zelkit batch SCRIPT[?SECTION] --forms DIR [--engine lite|webengine] [--javascript "
        "on|off] [--silent]\n"
        "                    [--captcha-message M] [--param1 X] [--param2 Y] [--pause-scale F]\n"
        "                    [--show] [--allow-files]\n"
        "Runs a batch script in a browser: each line opens a site (or works on the page already\n"
        "loaded), fills its form from a form values file of DIR, submits it or holds for a\n"
        "captcha, or is a command (msg, pause, useragentN, extract, exit). Every event is printed\n"
        "as one line, its fields separated by a tab (line breaks and tabs inside a field are\n"
        "written as \\n and \\t):\n"
        "  BatchStarted, NavigatingFirstUrlOfBatch, Msg TEXT, ReadingCombo FORM NAME,\n"
        "  TextExtractedComplete URL TEXT USES-THIRD-LINE MATCHES IS-CAPTCHA, SkipButtonClicked,\n"
        "  BatchComplete\n"
        "  --silent           the browser shows none of its own dialogs\n"
        "  --captcha-message  printed on stderr when the script holds for a captcha; pressing\n"
        "                     Enter on the terminal goes on (without a terminal the site is "
        "skipped)\n"
        "  --param1/--param2  replace #PARAM1# and #PARAM2# in the script's addresses and "
        "messages\n"
        "  --pause-scale F    multiplies every pause of the runner (default 1: whole seconds);\n"
        "                     F is %1\n"
        "  --show             shows the browser window (a person can solve a captcha in it); "
        "needs\n"
        "                     a graphical session\n"
        "  --allow-files      lets the script open local files (file: addresses); without it the\n"
        "                     script's addresses are web addresses only (http, https)\n"
        "Exits 0 when the batch completed, 1 when it stopped with an error.\n")
        .arg(QLatin1String(opt::kPauseScaleRange));

// A field of an event line: one line, tab-separated fields kept apart.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\r', QLatin1String("\\n"));
    text.replace(u'\t', QLatin1String("\\t"));
    return text;
}

QString yesNo(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Restores a process-wide setting when the command ends.
template <class T, class Set>
struct Restore {
    T previous;
    Set set;
    ~Restore() { set(previous); }
};

// Message boxes of a batch on the terminal: every box's text goes to stderr and gets its first
// button. The captcha box also arranges the answer: Enter on the terminal is the Captcha Ready
// click; with no terminal the site is skipped.
class BatchDialogs : public platform::Dialogs {
  public:
    BatchDialogs(zBrowser& browser, Io& io) : zb_(browser), io_(io) {}

    int messageBox(const QString& text, int style, const QString& title) override {
        if (title == QLatin1String("Captcha")) {
            captcha(text);
        } else {
            printError(io_, title + ": " + oneLine(text));
        }
        return platform::defaultAnswer(style);
    }
    QStringList fileDialog(const platform::FileDialogRequest&) override { return {}; }

  private:
    void captcha(const QString& text) {
        printError(io_, text.isEmpty() ? QStringLiteral("Captcha") : oneLine(text));
        // The runner shows its Captcha Ready button after the box: the answer is given at the
        // next turn of the event loop, inside the runner's hold.
        const bool terminal = &io_.in == &std::cin && ::isatty(STDIN_FILENO);
        if (terminal) {
            printError(io_, QStringLiteral("(press Enter when the captcha is solved)"));
            notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
                std::string line;
                std::getline(std::cin, line);
                notifier_->setEnabled(false);
                zb_.zBtnCaptchaReady().Click();
            });
        } else if (&io_.in != &std::cin) {
            // An in-process caller's stream stands for the terminal: a line is an Enter.
            QTimer::singleShot(0, &context_, [this] {
                std::string line;
                if (std::getline(io_.in, line))
                    zb_.zBtnCaptchaReady().Click();
                else
                    zb_.SkipSite();
            });
        } else {
            printError(io_, QStringLiteral("(no terminal to wait on: skipping this site)"));
            QTimer::singleShot(0, &context_, [this] { zb_.SkipSite(); });
        }
    }

    zBrowser& zb_;
    Io& io_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QObject context_;  // answers still queued die with the boxes
};

}  // namespace

int saveFormValuesTo(zBrowser& browser, const QString& file, Io& io) {
    auto boxes = std::make_shared<platform::ScriptedDialogs>();
    const auto previous = platform::setDialogs(boxes);
    struct Back {
        std::shared_ptr<platform::Dialogs> d;
        ~Back() { platform::setDialogs(d); }
    } back{previous};
    const QString path = QFileInfo(file).absoluteFilePath();
    browser.SaveFormValues(path);
    if (!boxes->messages.empty()) {
        printError(io, "could not save the form values to " + file +
                           " (the page has no form fields, or the file cannot be written)");
        return 1;
    }
    return 0;
}

namespace {
int cmdBatch(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString scriptArg = a.positional()[0];
    const qsizetype question = scriptArg.indexOf(u'?');
    const QString scriptPath = question < 0 ? scriptArg : scriptArg.left(question);
    const QString section = question < 0 ? QString() : scriptArg.mid(question);
    requireReadable(scriptPath);
    if (!a.has("--forms")) throw UsageError("--forms DIR is needed");
    const QFileInfo forms(a.value("--forms"));
    if (!forms.isDir()) throw UsageError("--forms " + a.value("--forms") + " is not a folder");
    const double scale = a.pauseScale().value_or(1.0);
    if (a.has("--show") && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("--show needs a graphical session of the program"));

    zBrowser browser(a.browser());
    browser.InitProperties();
    Restore<double, void (*)(double)> restoreScale{platform::pauseScale(),
                                                   &platform::setPauseScale};
    platform::setPauseScale(scale);
    Restore<bool, void (*)(bool)> restoreFiles{BatchRunner::LocalFilesAllowed(),
                                               &BatchRunner::setLocalFilesAllowed};
    BatchRunner::setLocalFilesAllowed(a.has("--allow-files"));
    const auto previousDialogs = platform::setDialogs(std::make_shared<BatchDialogs>(browser, io));
    struct BackDialogs {
        std::shared_ptr<platform::Dialogs> d;
        ~BackDialogs() { platform::setDialogs(d); }
    } backDialogs{previousDialogs};

    if (a.has("--show")) {
        QWidget* window = browser.widget();  // the control owns its surface
        window->setWindowTitle(QStringLiteral("zelkit batch"));
        window->resize(1024, 768);
        window->show();
    }

    bool completed = false, started = false;
    auto print = [&io](const QStringList& fields) {
        QStringList line;
        for (const QString& f : fields) line << oneLine(f);
        io.out << line.join(u'\t').toStdString() << '\n';
        io.out.flush();
    };
    browser.BatchStarted.connect([&] {
        started = true;
        print({"BatchStarted"});
    });
    browser.NavigatingFirstUrlOfBatch.connect([&] { print({"NavigatingFirstUrlOfBatch"}); });
    browser.Msg.connect([&](QString m) { print({"Msg", m}); });
    browser.ReadingCombo.connect([&](int16_t& form, QString name) {
        print({"ReadingCombo", QString::number(form), name});
    });
    browser.TextExtractedComplete.connect([&](QString url, QString text, bool third, bool matches,
                                              bool captcha) {
        print({"TextExtractedComplete", url, text, yesNo(third), yesNo(matches), yesNo(captcha)});
    });
    browser.SkipButtonClicked.connect([&] { print({"SkipButtonClicked"}); });
    browser.BatchComplete.connect([&] {
        completed = true;
        print({"BatchComplete"});
    });

    browser.BatchNavigate(QFileInfo(scriptPath).absoluteFilePath() + section,
                          forms.absoluteFilePath(), a.has("--silent"), a.value("--captcha-message"),
                          a.value("--param1"), a.value("--param2"));
    if (completed) return 0;
    printError(io, started ? QStringLiteral("the batch stopped before it completed")
                           : QStringLiteral("the script has no lines: ") + scriptPath);
    return 1;
}

const bool registered = addCommands({{
    .name = "batch",
    .summary = "run a batch script of sites in a browser and print its events",
    .usage = kBatchUsage,
    .app = AppNeed::WidgetsForWebEngine,
    .options = {opt::engine,
                opt::javascript,
                opt::pauseScale,
                opt::show,
                {"--forms", "DIR"},
                {"--captcha-message", "M"},
                {"--param1", "X"},
                {"--param2", "Y"},
                {"--silent"},
                {"--allow-files"}},
    .run = cmdBatch,
}});
}  // namespace

}  // namespace zelkit::cli
