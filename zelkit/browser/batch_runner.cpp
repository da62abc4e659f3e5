#include <zelkit/browser/batch_runner.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include <zelkit/browser/batch_browser_p.h>
#include <zelkit/browser/batch_line_watch_p.h>
#include <zelkit/browser/form_values_file.h>
#include <zelkit/engines/browser.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/files/zfile.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/tools/ztools.h>
#include <zelkit/widgets/zxpbutton.h>

namespace zelkit {

namespace {

const QString kSkipCaption = QStringLiteral("Skip This Site");
const QString kSkipRequested = QStringLiteral("Please Wait...");
const QString kPageError = QStringLiteral("Page Error");
// What the wait's 25 one-second pauses take at a pause scale of 1.
constexpr double kDefaultPageTimeoutSeconds = 25.0;

// Thrown to end the batch from any depth of a step; BatchNavigate catches it and ends normally.
struct EndOfBatch {};
// Thrown when a site failed and the batch goes on with the next site line.
struct SiteFailure {};

// Whether a first field (in lower case, its "@" prefixes removed) is a command rather than an
// address.
bool isCommand(const QString& command) {
    return command == QLatin1String("exit") || command == QLatin1String("msg") ||
           command.startsWith(QLatin1String("useragent")) || command == QLatin1String("pause") ||
           command == QLatin1String("extract") || command == QLatin1String("auto");
}

QString withoutConditions(QString field) {
    if (field.startsWith(QLatin1String("@@"))) field.remove(0, 2);
    if (field.startsWith(u'@')) field.remove(0, 1);
    return field;
}

bool contains(const QString& text, const QString& what) {
    return find(1, text, what, Compare::Text) > 0;
}

// The header every later navigation of the batch sends, by the last character of a
// "useragent" command; nullptr leaves the header as it is.
const char* userAgentFor(QChar last) {
    switch (last.unicode()) {
        case '0':
            return "";
        case '5':
            return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 5.0; Windows NT 6.0; "
                   "en-US)";
        case '7':
            return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 6.0; "
                   "en-US)";
        case '8':
            return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 8.0; Windows NT 6.0; "
                   "en-US)";
        case '9':
            return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; "
                   "en-US)";
        default:
            return nullptr;
    }
}

// A Boolean field: "True" or "False" in any capitals, or a number (non-zero is True).
bool booleanField(const QString& field) {
    return variantToNumber(QVariant(field)) != 0;
}

bool gLocalFilesAllowed = false;

// The path with its links resolved: the existing part made canonical, the rest as written.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0) return existing + rest;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

// Inside the folder once links are followed: a link in the folder that points outside it does
// not make what it points to a file of the folder.
bool resolvesInside(const QString& folder, const QString& path) {
    const QString base = resolvedPath(folder);
    const QString full = resolvedPath(path);
    return full.startsWith(base + u'/') && full.size() > base.size() + 1;
}

int16_t formNumber(const QVariant& formId) {
    if (!formId.isValid()) return 0;  // no line has named a form yet
    const qint64 n = variantToInteger(formId);
    if (n < INT16_MIN || n > INT16_MAX) throw Error(ErrorCode::Overflow, formId.toString());
    return int16_t(n);
}

}  // namespace

struct BatchRunner::Children {
    zParser zParser1;
    zTools zTools1;
    zFile zFile1;
    ListModel lstBatchLines, lstBatchItemDetails, lstTextDelimiters;
    Event<>::Id skipClick = 0, captchaClick = 0;
    QString lblTextCompare = QStringLiteral("0");
    bool running = false;
    double pageTimeoutSeconds = kDefaultPageTimeoutSeconds;
    bool keepGoing = false;
    bool leaveSite = false;  // SkipToNextSite() during a captcha hold
    // Where the batch is: the script line (its line in the file) and the last address opened.
    int line = 0;
    QString address;
};

// One call of BatchNavigate: its arguments and variables, and its steps.
struct BatchRunner::Run {
    Run(BatchRunner& runner, BatchBrowser& browser, Children& children)
        : r(runner), zb(browser), c(children) {}
    BatchRunner& r;
    BatchBrowser& zb;
    Children& c;
    QString folder;
    bool silent = false;
    QString captchaMessage, param1, param2;
    QString userAgentHeader;
    bool firstNavigation = false;
    QVariant formId;

    bool skipRequested() const { return zb.zbtnSkip().Caption() == kSkipRequested; }
    void checkSkip() const {
        if (skipRequested()) throw EndOfBatch{};
    }
    void pause(int secs) { c.zTools1.TimedPause(secs); }
    QString withParams(const QString& text) {
        const QString once = c.zParser1.StrReplace(text, QStringLiteral("#PARAM1#"), param1, 1);
        return c.zParser1.StrReplace(once, QStringLiteral("#PARAM2#"), param2, 1);
    }
    QString field(int i) const { return c.lstBatchItemDetails.List(i); }
    QString neededField(int i, const char* what) const {
        if (i >= c.lstBatchItemDetails.ListCount())
            throw Error(ErrorCode::SubscriptOutOfRange, QString::fromLatin1(what));
        return field(i);
    }
    // A file named by the script, inside the forms folder.
    QString scriptFile(const QString& name) const {
        const QString path = platform::joinPath(folder, name);
        if (!platform::isInsideFolder(folder, path) || !resolvesInside(folder, path))
            throw Error(
                ErrorCode::BadFileName,
                QStringLiteral("the script names a file outside the forms folder: ") + name);
        return path;
    }

    // The page's source; "" while the browser holds no page at all (a first address that never
    // answered), so the batch goes on as it does after any page that did not complete.
    QString pageSource() {
        if (!zb.WebBrowser1().Document()) return QString();
        return zb.GetSourceCode();
    }

    // Waits for Ready until the page wait limit, measured on the library's clock, runs out:
    // blocked on the events, since the page's completion and a Skip click are events, at every
    // pause scale. False when the limit ran out.
    bool waitForReady() {
        platform::Clock& clk = platform::clock();
        const int64_t limitNs = std::llround(std::min(c.pageTimeoutSeconds, 1e9) * 1e9);
        const int64_t startNs = clk.monotonicNs();
        for (;;) {
            if (zb.Ready()) return true;
            platform::yieldEvents();
            checkSkip();
            const int64_t nowNs = clk.monotonicNs();
            const int64_t leftNs = limitNs - (nowNs - startNs);
            if (leftNs <= 0) {
                zb.setReady(true);
                zb.PageTimeout(c.line, c.address);
                return false;
            }
            const int64_t endNs = nowNs + leftNs;
            while (!zb.Ready() && !skipRequested()) {
                const int64_t now = clk.monotonicNs();
                if (now >= endNs) break;
                platform::waitForEvents(endNs - now);
            }
        }
    }

    // Reports the failed site; ends the batch, or the site only when the batch keeps going.
    [[noreturn]] void failSite(const QString& reason) {
        zb.SiteFailed(c.line, c.address, reason);
        if (c.keepGoing) throw SiteFailure{};
        throw EndOfBatch{};
    }

    // A page that is the engine's own error page means the site could not be reached. After a
    // wait that ran out, or once Skip was clicked, the browser may still hold an older page.
    // `opened`: the page is the one the line's address opened (not a submitted form's answer).
    void checkNetworkFailure(bool pageCame, const QString& source, bool opened = false) {
        if (!pageCame || skipRequested()) return;
        const std::optional<QString> reason = platform::browserErrorReason(source);
        if (!reason) return;
        QString host = QUrl(zb.LocationURL()).host();
        if (host.isEmpty()) host = QUrl(platform::withWebScheme(c.address)).host();
        QString why = QStringLiteral("network failure at ") + host + QStringLiteral(": ") + *reason;
        if (opened) {
            // The line's form is not found on a site that never answered: hosts that watch Msg
            // get its message, then the cause.
            if (c.lstBatchItemDetails.ListCount() > 2 && field(2).contains(u'/'))
                zb.Msg(c.address + QStringLiteral(" form not found"));
            // An address without a scheme is read as http: a misspelt command ends here.
            if (platform::withWebScheme(c.address) != c.address.trimmed())
                why += QStringLiteral(
                    " (the line is neither a command nor an address with a "
                    "scheme)");
        }
        failSite(why);
    }

    void holdForCaptcha() {
        c.leaveSite = false;
        while (zb.ButtonVisible(zb.zBtnCaptchaReady())) {
            pause(1);
            checkSkip();
            if (c.leaveSite) {
                c.leaveSite = false;
                zb.setButtonVisible(zb.zBtnCaptchaReady(), false);
                throw SiteFailure{};
            }
        }
    }

    // The scheme an address is written with ("data" of "data:text/html,..."); an address
    // without one is a host, perhaps with a port ("example.com:8080/a"), opened as http.
    static QString writtenScheme(const QString& address) {
        static const QRegularExpression withScheme(
            QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
        const QRegularExpressionMatch m = withScheme.match(address);
        if (m.hasMatch()) return m.captured(1).toLower();
        return QUrl(platform::withWebScheme(address)).scheme().toLower();
    }

    // Refuses an address the script may not open.
    static void checkAddress(const QString& address) {
        const QString scheme = writtenScheme(address);
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return;
        if (scheme == QLatin1String("file") && gLocalFilesAllowed) return;
        throw Error(ErrorCode::PermissionDenied,
                    QStringLiteral("a batch script opens web addresses only: ") + address);
    }

    void navigate(const QString& target) {
        c.address = withParams(target);
        const QString& address = c.address;
        checkAddress(address);
        checkSkip();
        zb.WebBrowser1().setSilent(silent);
        zb.setReady(false);
        if (!firstNavigation) {
            firstNavigation = true;
            zb.NavigatingFirstUrlOfBatch();
        }
        zb.WebBrowser1().Navigate2(address, 0, {}, {}, userAgentHeader);
        const bool pageCame = waitForReady();
        zb.setLastPageSource(pageSource());
        pause(1);
        const QString source = zb.LastPageSource();
        checkNetworkFailure(pageCame, source, true);
        if (contains(source, QStringLiteral("Service Temporarily Unavailable"))) zb.Msg(kPageError);
        if (contains(source,
                     QStringLiteral("The server is temporarily unable to service your request due "
                                    "to maintenance downtime or capacity problems. Please try "
                                    "again later.")) ||
            contains(source,
                     QStringLiteral("Additionally, a 404 Not Found error was encountered"))) {
            zb.Msg(kPageError);
            failSite(QStringLiteral("page error"));
        }
        if (contains(source, QStringLiteral("Suspended Page")))
            failSite(QStringLiteral("suspended page"));
        platform::yieldEvents();
        checkSkip();
    }

    void loadValues(const QString& name) {
        checkSkip();
        const QString path = scriptFile(name);
        if (!QFileInfo(FormValuesFile::resolve(path)).isFile()) {
            bool fail = false;
            zb.FormValuesFileMissing(c.line, path, fail);
            if (fail) failSite(QStringLiteral("no form values file ") + path);
        }
        FormValuesFile(zb).LoadFormValues(path);
        pause(1);
        platform::yieldEvents();
    }

    void chooseForm(const QString& f) {
        checkSkip();
        formId = f;
        if (f.contains(u'/')) {
            QString text = f;
            text.remove(u'/');
            const int16_t n = zb.GetFormNumber(text);
            formId = int(n);
            if (n == 100) {
                zb.Msg(c.address + QStringLiteral(" form not found"));
                failSite(QStringLiteral("form not found: no form holds \"") + text +
                         QStringLiteral("\""));
            }
        }
    }

    void submitOrHold(const QString& f) {
        checkSkip();
        if (lowerSameLength(f) == QLatin1String("captcha")) {
            platform::dialogs().messageBox(captchaMessage, platform::msgbox::Information,
                                           QStringLiteral("Captcha"));
            zb.setButtonVisible(zb.zBtnCaptchaReady(), true);
            holdForCaptcha();
            return;
        }
        checkSkip();
        const int16_t form = formNumber(formId);
        // Ready turns False before the click: an engine may complete the new page while the
        // click is still being handed to it.
        zb.setReady(false);
        zb.SubmitForm(form, f);
        if (waitForReady()) checkNetworkFailure(true, pageSource());
    }

    void extract() {
        pause(1);
        waitForReady();
        const bool includeStart = booleanField(neededField(2, "extract needs field 2"));
        const bool includeEnd = booleanField(neededField(3, "extract needs field 3"));
        extractMarkedText(includeStart, includeEnd);
    }

    void extractMarkedText(bool includeStart, bool includeEnd) {
        const QString path = scriptFile(field(1));
        bool isCaptcha = path.endsWith(QLatin1String(".captcha"));
        c.lstTextDelimiters.Clear();
        if (!c.zFile1.LoadListBox(c.lstTextDelimiters, path))
            throw Error(ErrorCode::FileNotFound, path);
        if (c.lstTextDelimiters.ListCount() < 2)
            throw Error(
                ErrorCode::SubscriptOutOfRange,
                QStringLiteral("an extraction file needs a start and an end marker: ") + path);
        const QString startMarker = c.lstTextDelimiters.List(0);
        const QString endMarker = c.lstTextDelimiters.List(1);
        const int lines = c.lstTextDelimiters.ListCount();
        zb.setLastPageSource(pageSource());
        pause(1);
        const QString source = zb.LastPageSource();

        QString text;
        bool usesThird = false, matches = false;
        const qsizetype p = find(1, source, startMarker, Compare::Text);
        const qsizetype q = p == 0 ? 0 : find(p, source, endMarker, Compare::Text);
        if (q == 0) {
            c.lblTextCompare = QStringLiteral("2");
            usesThird = lines == 3;
            isCaptcha = false;
        } else {
            const qsizetype from = includeStart ? p : p + startMarker.size();
            const qsizetype to = includeEnd ? q + endMarker.size() : q;
            // An end marker that lies inside the start marker leaves nothing between them.
            if (to > from) text = mid(source, from, to - from);
            if (lines == 3) {
                usesThird = true;
                matches = text == c.lstTextDelimiters.List(2);
                c.lblTextCompare = matches ? QStringLiteral("1") : QStringLiteral("2");
            } else {
                c.lblTextCompare = QStringLiteral("0");
            }
        }
        zb.TextExtractedComplete(zb.LocationURL(), text, usesThird, matches, isCaptcha);
    }

    // Runs the fields of the current line; returns when the line is done.
    void runFields() {
        const int n = c.lstBatchItemDetails.ListCount();
        for (int i = 0; i < n; ++i) {
            const QString f = field(i);
            if (f.startsWith(QLatin1String("//"))) return;
            if (f.startsWith(QLatin1String("@@"))) {
                if (c.lblTextCompare != QLatin1String("2")) return;
            } else if (f.startsWith(u'@')) {
                if (c.lblTextCompare != QLatin1String("1")) return;
            }
            holdForCaptcha();
            switch (i) {
                case 0:
                    if (!runFirstField()) return;
                    break;
                case 1:
                    loadValues(f);
                    break;
                case 2:
                    chooseForm(f);
                    break;
                case 3:
                    submitOrHold(f);
                    break;
                default:
                    break;
            }
        }
    }

    // Field 0: a command or an address. False when the line ends with it.
    bool runFirstField() {
        checkSkip();
        const QString f = withoutConditions(field(0));
        c.lstBatchItemDetails.setList(0, f);
        const QString command = lowerSameLength(f);
        if (command == QLatin1String("exit")) throw EndOfBatch{};
        if (command == QLatin1String("msg")) {
            zb.Msg(withParams(neededField(1, "msg needs a message")));
            return false;
        }
        if (command.startsWith(QLatin1String("useragent"))) {
            if (const char* header = userAgentFor(command.back()))
                userAgentHeader = QString::fromLatin1(header);
            return false;
        }
        if (command == QLatin1String("pause")) {
            pause(2);
            platform::yieldEvents();
            pause(2);
            return false;
        }
        if (command == QLatin1String("extract")) {
            extract();
            return false;
        }
        if (command != QLatin1String("auto")) navigate(f);
        return true;
    }

    // Whether the line just split opens a site: its first field is an address.
    bool opensSite() const {
        if (c.lstBatchItemDetails.ListCount() == 0) return false;
        const QString first = field(0);
        if (first.startsWith(QLatin1String("//"))) return false;
        return !isCommand(lowerSameLength(withoutConditions(first)));
    }
};

double BatchRunner::PageTimeoutSeconds() const {
    return c_->pageTimeoutSeconds;
}

void BatchRunner::setPageTimeoutSeconds(double seconds) {
    c_->pageTimeoutSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

bool BatchRunner::KeepGoing() const {
    return c_->keepGoing;
}

void BatchRunner::setKeepGoing(bool keepGoing) {
    c_->keepGoing = keepGoing;
}

int BatchRunner::CurrentLine() const {
    return c_->line;
}

QString BatchRunner::CurrentAddress() const {
    return c_->address;
}

bool BatchRunner::Running() const {
    return c_->running;
}

QString BatchRunner::ComparisonState() const {
    return c_->lblTextCompare;
}

BatchRunner::BatchRunner(BatchBrowser& browser) : zb_(browser), c_(std::make_unique<Children>()) {
    c_->skipClick = zb_.zbtnSkip().Click.connect([this] { onSkipClick(); });
    c_->captchaClick = zb_.zBtnCaptchaReady().Click.connect([this] { onCaptchaReadyClick(); });
}

BatchRunner::~BatchRunner() {
    zb_.zbtnSkip().Click.disconnect(c_->skipClick);
    zb_.zBtnCaptchaReady().Click.disconnect(c_->captchaClick);
}

void BatchRunner::onSkipClick() {
    zb_.WebBrowser1().Stop();
    zb_.zbtnSkip().setCaption(kSkipRequested);
    zb_.zbtnSkip().setEnabled(false);
    zb_.setReady(true);
    zb_.setButtonVisible(zb_.zBtnCaptchaReady(), false);
    zb_.SkipButtonClicked();
}

void BatchRunner::onCaptchaReadyClick() {
    zb_.setButtonVisible(zb_.zBtnCaptchaReady(), false);
}

bool BatchRunner::LocalFilesAllowed() {
    return gLocalFilesAllowed;
}

void BatchRunner::setLocalFilesAllowed(bool allowed) {
    gLocalFilesAllowed = allowed;
}

void BatchRunner::SkipSite() {
    onSkipClick();
}

void BatchRunner::SkipToNextSite() {
    if (c_->running && zb_.ButtonVisible(zb_.zBtnCaptchaReady())) c_->leaveSite = true;
}

void BatchRunner::SetManualCaptcha(const QVariant& sCaptchaMessage) {
    zb_.setButtonVisible(zb_.zBtnCaptchaReady(), true);
    const QString message = variantText(sCaptchaMessage);
    if (!message.isEmpty())
        platform::dialogs().messageBox(message, platform::msgbox::Information,
                                       QStringLiteral("Captcha"));
}

void BatchRunner::BatchNavigate(const QString& sFilename, const QString& sFormsFolderPath,
                                bool blnSilent, const QString& sCaptchaMessage,
                                const QString& sOptionalParam1, const QString& sOptionalParam2) {
    // One batch at a time per control: it has one set of working lists and one pair of buttons.
    if (c_->running) return;
    Run run(*this, zb_, *c_);
    if (sFilename.isEmpty()) return;
    QString script =
        c_->zParser1.StrReplace(sFilename, QStringLiteral("\\\\"), QStringLiteral("\\"), 1);
    QString section;
    bool inSection = false;
    const qsizetype question = script.indexOf(u'?');
    if (question >= 0) {
        section = script.mid(question + 1);
        script.truncate(question);
    }
    c_->lstBatchLines.Clear();
    const QString scriptPath = platform::normalizePath(script);
    c_->zFile1.LoadListBox(c_->lstBatchLines, scriptPath);
    if (c_->lstBatchLines.ListCount() == 0) return;
    // The file's own line numbers, for the host; the items' order if the file changed meanwhile.
    QList<int> fileLines = listFileItemLines(scriptPath);
    if (fileLines.size() != c_->lstBatchLines.ListCount()) {
        fileLines.clear();
        for (int l = 0; l < c_->lstBatchLines.ListCount(); ++l) fileLines << l + 1;
    }

    c_->running = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{c_->running};
    // A relative forms folder lies in the library's folder, as form values files do.
    run.folder = FormValuesFile::resolve(sFormsFolderPath.isEmpty() ? QStringLiteral(".")
                                                                    : sFormsFolderPath);
    run.silent = blnSilent;
    run.captchaMessage = sCaptchaMessage;
    run.param1 = sOptionalParam1;
    run.param2 = sOptionalParam2;

    zXpButton& skip = zb_.zbtnSkip();
    skip.setCaption(kSkipCaption);
    skip.setEnabled(true);
    zb_.setButtonVisible(skip, true);
    c_->lblTextCompare = QStringLiteral("0");
    c_->line = 0;
    c_->address.clear();
    zb_.BatchStarted();

    try {
        const int count = c_->lstBatchLines.ListCount();
        const QString header = QStringLiteral("[") + lowerSameLength(section) + u']';
        bool skippingSite = false;  // after a failed site, until the next site line
        for (int l = 0; l < count; ++l) {
            c_->line = fileLines[l];
            const QString line = c_->lstBatchLines.List(l);
            if (!section.isEmpty()) {
                if (!inSection) {
                    if (lowerSameLength(line) == header) inSection = true;
                    continue;
                }
                if (line.startsWith(u'[')) break;
            } else if (line.startsWith(u'[')) {
                continue;
            }
            reportBatchLine(l, line);
            c_->lstBatchItemDetails.Clear();
            c_->zTools1.SplitLineToListBox(line, QStringLiteral(";"), c_->lstBatchItemDetails,
                                           QString());
            if (skippingSite) {
                if (!run.opensSite()) continue;
                skippingSite = false;
            }
            try {
                run.runFields();
            } catch (const SiteFailure&) {
                skippingSite = true;
            }
        }
    } catch (const EndOfBatch&) {
    }

    zb_.WebBrowser1().Stop();
    zb_.setButtonVisible(skip, false);
    skip.setCaption(kSkipCaption);
    zb_.BatchComplete();
}

}  // namespace zelkit
