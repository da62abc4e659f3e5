#include <zelkit/browser/zbrowser.h>
#include <zelkit/browser/zbrowserwidget.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <zelkit/browser/ask_on_error.h>
#include <zelkit/browser/batch_browser_p.h>
#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/form_values_file.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/files/zfile.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/tools/ztools.h>
#include <zelkit/widgets/zxpbutton.h>

namespace zelkit {

namespace {

constexpr uint32_t kButtonTextColour = 0x80000012;

// One button as designed: place, size, caption, font and text colour.
void designButton(zXpButton& b, const QString& caption, int widthTwips) {
    b.setCaption(caption);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    b.setFont(f);
    b.setForeColor(kButtonTextColour);
    b.setSize(widthTwips, 465);
}

bool sameFont(const QFont& a, const QFont& b) {
    return a.toString() == b.toString();
}

}  // namespace

// The control's state, and the narrow interface its batch runner and form values code work
// through: each call forwards to the zBrowser member of the same name.
struct zBrowser::Private final : BatchBrowser {
    Private(zBrowser& owner, std::unique_ptr<platform::Browser> engine)
        : q(owner),
          browser(engine ? std::move(engine) : platform::createBrowser(QStringLiteral("lite"))),
          font(ambientFont()) {
        batch = std::make_unique<BatchRunner>(*this);
    }

    zBrowser& q;
    QTimer timer1;
    std::unique_ptr<platform::Browser> browser;
    zParser parser;
    zTools tools;
    zFile file;
    zXpButton skipButton{QStringLiteral("zbtnSkip")};
    zXpButton captchaReadyButton{QStringLiteral("zBtnCaptchaReady")};
    bool skipVisible = false, captchaReadyVisible = false;
    std::unique_ptr<BatchRunner> batch;  // after the buttons: it holds their clicks
    std::shared_ptr<platform::BrowserDocument> current;
    QString lastPageSource;
    bool ready = false;
    uint32_t backColor = 0, foreColor = 0;
    QFont font;
    int16_t appearance = 0, backStyle = 0, borderStyle = 0;
    std::optional<FieldTable> formValues;
    QString replacement;

    // FormPage.
    platform::Browser& WebBrowser1() override { return *browser; }
    std::optional<FieldTable> GetHTMLDataValues(platform::Browser& b) override {
        return q.GetHTMLDataValues(b);
    }
    void setFormValues(std::optional<FieldTable> values) override {
        formValues = std::move(values);
    }
    int16_t GetFormNumber(const QString& text) override { return q.GetFormNumber(text); }
    void ReadingCombo(int16_t& form, QString name) override { q.ReadingCombo(form, name); }
    void ReadingSavedValues(QString& value, QString& newValue) override {
        q.ReadingSavedValues(value, newValue);
    }
    QString& replacementValue() override { return replacement; }

    // BatchBrowser.
    QString GetSourceCode() override { return q.GetSourceCode(); }
    QString LocationURL() override { return q.LocationURL(); }
    const QString& LastPageSource() const override { return lastPageSource; }
    void setLastPageSource(const QString& source) override { lastPageSource = source; }
    bool Ready() const override { return ready; }
    void setReady(bool value) override { q.setReady(value); }
    QString SubmitForm(int16_t form, const QString& control) override {
        return q.SubmitForm(form, control);
    }
    zXpButton& zbtnSkip() override { return skipButton; }
    zXpButton& zBtnCaptchaReady() override { return captchaReadyButton; }
    bool ButtonVisible(const zXpButton& button) const override { return q.ButtonVisible(button); }
    void setButtonVisible(zXpButton& button, bool visible) override {
        q.setButtonVisible(button, visible);
    }
    void Msg(QString message) override { q.Msg(message); }
    void NavigatingFirstUrlOfBatch() override { q.NavigatingFirstUrlOfBatch(); }
    void BatchStarted() override { q.BatchStarted(); }
    void BatchComplete() override { q.BatchComplete(); }
    void SkipButtonClicked() override { q.SkipButtonClicked(); }
    void TextExtractedComplete(QString url, QString text, bool usesThirdLine, bool matches,
                               bool isCaptcha) override {
        q.TextExtractedComplete(url, text, usesThirdLine, matches, isCaptcha);
    }
    void PageTimeout(int line, QString address) override { q.PageTimeout(line, address); }
    void SiteFailed(int line, QString address, QString reason) override {
        q.SiteFailed(line, address, reason);
    }
    void FormValuesFileMissing(int line, QString file, bool& fail) override {
        q.FormValuesFileMissing(line, file, fail);
    }
};

zBrowser::zBrowser(std::unique_ptr<platform::Browser> engine)
    : VisualControl(QStringLiteral("zBrowser"), QSize(4800, 3600), false),
      d(std::make_unique<Private>(*this, std::move(engine))) {
    designButton(d->skipButton, QStringLiteral("Skip This Site"), 1725);
    d->skipButton.move(45, 90);
    designButton(d->captchaReadyButton, QStringLiteral("Captcha Ready"), 1680);
    d->timer1.setSingleShot(true);
    d->timer1.setInterval(5);
    QObject::connect(&d->timer1, &QTimer::timeout, [this] { d->browser->setSilent(true); });
    d->browser->DocumentComplete.connect(
        [this](platform::BrowserObject o, const QString& url) { onDocumentComplete(o, url); });
    d->browser->NewWindow2.connect(
        [this](const QString& url, bool& cancel) { onNewWindow(url, cancel); });
}

zBrowser::~zBrowser() {
    d->browser->DocumentComplete.disconnectAll();
    d->browser->NewWindow2.disconnectAll();
    deleteWidget();
}

QString zBrowser::ApplicationTitle() {
    return QStringLiteral("Zelkit");
}

void zBrowser::sStop() {
    d->browser->Stop();
}

void zBrowser::sendMsg(const QString& sMessage) {
    Msg(sMessage);
}

bool zBrowser::IsConnected() const {
    return platform::internetConnected();
}

std::shared_ptr<platform::BrowserDocument> zBrowser::document() {
    auto doc = d->browser->Document();
    if (!doc) throw Error(91, QStringLiteral("no page is loaded"));
    return doc;
}

QString zBrowser::GetSourceCode() {
    return document()->innerHTML();
}

void zBrowser::Testeo() {
    (void)GetHTMLDataValues(*d->browser);
}

void zBrowser::ClearEverything() {
    d->browser->Navigate2(QStringLiteral("about:blank"));
    d->tools.TimedPause(1);
}

void zBrowser::Navigate2(const QVariant& URL, const QVariant& Flags,
                         const QVariant& TargetFrameName, const QVariant& PostData,
                         const QVariant& Headers, bool blnSilent) {
    if (blnSilent) d->timer1.start();
    setReady(false);
    bool flagsOk = false;
    const int flags = Flags.isValid() ? Flags.toInt(&flagsOk) : 0;
    if (Flags.isValid() && !flagsOk && !Flags.toString().isEmpty())
        throw Error(ErrorCode::TypeMismatch, QStringLiteral("Flags must be a number"));
    QByteArray post;
    if (PostData.typeId() == QMetaType::QByteArray)
        post = PostData.toByteArray();
    else if (PostData.isValid())
        post = PostData.toString().toUtf8();
    d->browser->Navigate2(URL.toString(), flags, TargetFrameName.toString(), post,
                          Headers.toString());
}

void zBrowser::onDocumentComplete(platform::BrowserObject pDisp, const QString& url) {
    if (url.isEmpty() || url == QLatin1String("http:///") || url == QLatin1String("about:blank") ||
        d->browser->LocationURL() == QLatin1String("about:blank"))
        return;
    if (pDisp != d->browser->Object()) return;  // a frame, not the page
    d->tools.TimedPause(1);
    platform::yieldEvents();
    platform::yieldEvents();
    d->current = d->browser->Document();
    setReady(true);
    QVariant u(url);
    DocumentComplete(pDisp, u);
}

void zBrowser::onNewWindow(const QString&, bool& cancel) {
    cancel = !CtrlKey();
}

bool zBrowser::CtrlKey() const {
    return platform::ctrlKeyDown();
}

QString zBrowser::LocationURL() {
    return d->browser->LocationURL();
}

bool zBrowser::Busy() {
    return d->browser->Busy();
}

QVariant zBrowser::ClickLink(const QString& sLink) {
    auto doc = document();
    // Addresses are read before any click (in one pass): a click starts a navigation that may
    // replace the page.
    const QStringList addresses = doc->linkAddresses();
    std::vector<int> matches;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        if (addresses[i] == sLink) matches.push_back(doc->link(int(i)));
    for (size_t k = 0; k < matches.size(); ++k) {
        const int e = matches[k];
        // A click may take the page away (on webengine the new page can arrive between two
        // clicks): the rest are clicked only while they are still the links that were found.
        if (k > 0) {
            try {
                if (doc->href(e) != sLink) break;
                doc->click(e);
            } catch (const Error&) {
                break;
            }
            continue;
        }
        doc->click(e);
    }
    return {};
}

namespace {

bool webLink(const QString& link) {
    const QString head = lowerSameLength(link.left(4));
    return head == QLatin1String("http") || head == QLatin1String("www.");
}

bool excluded(const QString& link, std::initializer_list<const QString*> exclusions) {
    for (const QString* x : exclusions)
        if (!x->isEmpty() && find(1, link, *x) > 0) return true;
    return false;
}

void countUp(int16_t& count) {
    if (count == INT16_MAX) throw Error(ErrorCode::Overflow);
    ++count;
}

}  // namespace

int16_t zBrowser::GetPageLinks(ListModel& ListBoxControl, QString& ExcludeIfContain1,
                               QString& ExcludeIfContain2, QString& ExcludeIfContain3) {
    int16_t count = 0;
    if (d->browser->LocationURL() == QLatin1String("http:///")) return 0;
    auto doc = d->browser->Document();
    if (!doc) return 0;
    QStringList links;  // read in one pass
    if (!skipOnError([&] { links = doc->linkAddresses(); })) return count;
    for (const QString& link : std::as_const(links)) {
        if (!webLink(link)) continue;
        if (excluded(link, {&ExcludeIfContain1, &ExcludeIfContain2, &ExcludeIfContain3})) continue;
        skipOnError([&] { ListBoxControl.AddItem(link); });
        skipOnError([&] { countUp(count); });
    }
    return count;
}

int16_t zBrowser::GetPageLinks2(ListModel& ListBoxControl, QString& ExcludeIfContain1,
                                QString& ExcludeIfContain2, QString& ExcludeIfContain3,
                                QString& ExcludeIfContain4, QString& ExcludeIfContain5,
                                QString& ExcludeIfDoesNotContain, bool& FireEventBeforeAddingLink) {
    int16_t count = 0;
    if (d->browser->LocationURL() == QLatin1String("http:///")) return 0;
    auto doc = d->browser->Document();
    if (!doc) return 0;
    QStringList links;  // read in one pass
    if (!skipOnError([&] { links = doc->linkAddresses(); })) return count;
    for (const QString& link : std::as_const(links)) {
        if (!webLink(link)) continue;
        if (excluded(link, {&ExcludeIfContain1, &ExcludeIfContain2, &ExcludeIfContain3,
                            &ExcludeIfContain4, &ExcludeIfContain5}))
            continue;
        if (!ExcludeIfDoesNotContain.isEmpty() && find(1, link, ExcludeIfDoesNotContain) == 0)
            continue;
        if (FireEventBeforeAddingLink)
            BeforeAddingLinkToListBox(link);
        else
            skipOnError([&] { ListBoxControl.AddItem(link); });
        skipOnError([&] { countUp(count); });
    }
    return count;
}

int16_t zBrowser::GetFormNumber(const QString& sTextToFind) {
    d->lastPageSource = lowerSameLength(GetSourceCode());
    d->tools.TimedPause(1);
    // The pause may have let another operation of this control replace the source.
    const QString source = d->lastPageSource;
    const QString target = lowerSameLength(sTextToFind);
    const qsizetype pos = find(1, source, target, Compare::Text);
    if (pos == 0) return 100;
    int16_t index = 0;
    qsizetype from = 1;
    for (;;) {
        const qsizetype s = find(from, source, QStringLiteral("<form"), Compare::Text);
        if (s == 0) break;
        const qsizetype e = find(s, source, QStringLiteral("</form"), Compare::Text);
        if (e == 0) break;
        from = e + 5;
        if (pos > s && pos < e) return index;
        ++index;
    }
    return 100;
}

QVariant zBrowser::GetControlName(int16_t Form, int16_t& intControl) {
    return resultOnError(QVariant(QString()), [&]() -> QVariant {
        if (!d->current) throw Error(91, QStringLiteral("no page has completed"));
        return d->current->name(d->current->formElement(Form, intControl));
    });
}

QVariant zBrowser::SetComboTextValue(int16_t intForm, const QString& sControlName,
                                     const QString& sTermToLookFor,
                                     const QString& sAlternativeTermToLookFor1,
                                     const QString& sAlternativeTermToLookFor2) {
    auto doc = document();
    for (const QString* term :
         {&sTermToLookFor, &sAlternativeTermToLookFor1, &sAlternativeTermToLookFor2}) {
        const QString wanted = lowerSameLength(*term);
        const int n = doc->formLength(intForm);
        for (int x = 0; x < n; ++x) {
            const int e = doc->formElement(intForm, x);
            if (doc->name(e) != sControlName) continue;
            const int entries = doc->optionsLength(e);
            for (int i = 0; i < entries; ++i) {
                if (lowerSameLength(doc->optionText(e, i)).contains(wanted)) {
                    doc->setOptionSelected(e, i, true);
                    break;
                }
            }
        }
    }
    return {};
}

QString zBrowser::SubmitForm(int16_t intForm, const QString& sSubmitControlName) {
    QString result;
    std::shared_ptr<platform::BrowserDocument> doc;
    if (!skipOnError([&] { doc = document(); })) return result;
    // The form's controls are read in one pass (an engine that reaches the page through scripts
    // answers each call through the event loop).
    std::vector<platform::BrowserFormControl> controls;
    if (!skipOnError([&] { controls = doc->formControls(intForm); })) return result;
    const bool autodetect = lowerSameLength(sSubmitControlName) == QLatin1String("autodetect");
    // A click that starts a navigation takes the page away, as in a browser: the controls after
    // it are not clicked (a second submission would reach the site too).
    bool navigated = false;
    auto clickIt = [&](int e) {
        doc->click(e);
        result = d->ready ? QStringLiteral("True") : QStringLiteral("False");
        navigated = d->browser->Busy();
    };
    for (const platform::BrowserFormControl& c : controls) {
        if (navigated) break;
        const int e = c.element;
        const QString& name = c.name;
        QString value = c.value;
        if (autodetect) {
            if (c.type == QLatin1String("submit")) skipOnError([&] { clickIt(e); });
        } else {
            skipOnError(
                [&] { value = d->parser.StrReplace(value, QStringLiteral("\""), QString(), 1); });
            if (name == sSubmitControlName || value == sSubmitControlName)
                skipOnError([&] { clickIt(e); });
        }
    }
    return result;
}

std::optional<FieldTable> zBrowser::GetHTMLDataValues(platform::Browser& browser) {
    // Each step runs under the ask-the-user rule (Abort ends the operation with no table).
    const auto attempt = askOnError;
    using enum StepOutcome;
    std::shared_ptr<platform::BrowserDocument> doc;
    if (attempt([&] {
            doc = browser.Document();
            if (!doc) throw Error(91, QStringLiteral("no page is loaded"));
        }) != Done)
        return std::nullopt;  // nothing to read without a document
    // The fields are read in one pass (an engine that reaches the page through scripts answers
    // each call through the event loop).
    std::vector<std::pair<QString, QString>> fields;
    if (attempt([&] { fields = doc->fieldNamesAndValues(); }) == Aborted) return std::nullopt;
    FieldTable table;
    int count = 0;
    for (const auto& [name, value] : fields) {
        table[0] << name;
        table[1] << value;
        ++count;
    }
    if (count == 0) return std::nullopt;
    table[0] << QString();
    table[1] << QString();
    return table;
}

void zBrowser::SaveFormValues(const QString& sFilename) {
    FormValuesFile(*d).SaveFormValues(sFilename);
}

void zBrowser::LoadFormValues(const QString& sFilename) {
    FormValuesFile(*d).LoadFormValues(sFilename);
}

std::optional<FieldTable> zBrowser::ReadHTMLVals(QString& Filename) {
    return FormValuesFile(*d).ReadHTMLVals(Filename);
}

void zBrowser::BatchNavigate(const QString& sFilename, const QString& sFormsFolderPath,
                             bool blnSilent, const QString& sCaptchaMessage,
                             const QString& sOptionalParam1, const QString& sOptionalParam2) {
    d->batch->BatchNavigate(sFilename, sFormsFolderPath, blnSilent, sCaptchaMessage,
                            sOptionalParam1, sOptionalParam2);
}

void zBrowser::SetManualCaptcha(const QVariant& sCaptchaMessage) {
    d->batch->SetManualCaptcha(sCaptchaMessage);
}

void zBrowser::SkipSite() {
    d->batch->SkipSite();
}

bool zBrowser::ButtonVisible(const zXpButton& button) const {
    return &button == &d->skipButton ? d->skipVisible : d->captchaReadyVisible;
}

void zBrowser::setButtonVisible(zXpButton& button, bool visible) {
    (&button == &d->skipButton ? d->skipVisible : d->captchaReadyVisible) = visible;
    if (QWidget* surface = existingWidget()) button.widget(surface)->setVisible(visible);
}

BatchRunner& zBrowser::Batch() {
    return *d->batch;
}
platform::Browser& zBrowser::WebBrowser1() {
    return *d->browser;
}
zXpButton& zBrowser::zbtnSkip() {
    return d->skipButton;
}
zXpButton& zBrowser::zBtnCaptchaReady() {
    return d->captchaReadyButton;
}
zParser& zBrowser::zParser1() {
    return d->parser;
}
zTools& zBrowser::zTools1() {
    return d->tools;
}
zFile& zBrowser::zFile1() {
    return d->file;
}
FormPage& zBrowser::formPage() {
    return *d;
}

std::shared_ptr<platform::BrowserDocument> zBrowser::CurrentDocument() const {
    return d->current;
}
const QString& zBrowser::LastPageSource() const {
    return d->lastPageSource;
}
void zBrowser::setLastPageSource(const QString& source) {
    d->lastPageSource = source;
}
const std::optional<FieldTable>& zBrowser::FormValues() const {
    return d->formValues;
}
void zBrowser::setFormValues(std::optional<FieldTable> values) {
    d->formValues = std::move(values);
}
QString zBrowser::ReplacementValue() const {
    return d->replacement;
}
void zBrowser::setReplacementValue(const QString& value) {
    d->replacement = value;
}

bool zBrowser::Ready() const {
    return d->ready;
}
void zBrowser::setReady(bool value) {
    storeAndAnnounce(d->ready, value, QStringLiteral("Ready"));
}
uint32_t zBrowser::BackColor() const {
    return d->backColor;
}
void zBrowser::setBackColor(uint32_t v) {
    storeAndAnnounce(d->backColor, v, QStringLiteral("BackColor"));
}
uint32_t zBrowser::ForeColor() const {
    return d->foreColor;
}
void zBrowser::setForeColor(uint32_t v) {
    storeAndAnnounce(d->foreColor, v, QStringLiteral("ForeColor"));
}
QFont zBrowser::Font() const {
    return d->font;
}
void zBrowser::setFont(const QFont& v) {
    storeAndAnnounce(d->font, v, QStringLiteral("Font"));
}
int16_t zBrowser::Appearance() const {
    return d->appearance;
}
void zBrowser::setAppearance(int16_t v) {
    storeAndAnnounce(d->appearance, v, QStringLiteral("Appearance"));
}
int16_t zBrowser::BackStyle() const {
    return d->backStyle;
}
void zBrowser::setBackStyle(int16_t v) {
    storeAndAnnounce(d->backStyle, v, QStringLiteral("BackStyle"));
}
int16_t zBrowser::BorderStyle() const {
    return d->borderStyle;
}
void zBrowser::setBorderStyle(int16_t v) {
    storeAndAnnounce(d->borderStyle, v, QStringLiteral("BorderStyle"));
}

void zBrowser::InitProperties() {
    d->backColor = 0;
    d->foreColor = 0;
    keepEnabled(false);
    d->font = ambientFont();
    d->appearance = 0;
    d->backStyle = 0;
    d->borderStyle = 0;
    d->ready = false;
}

void zBrowser::ReadProperties(const PropertyBag& bag) {
    persisted::readColour(bag, "BackColor", d->backColor, 0);
    persisted::readColour(bag, "ForeColor", d->foreColor, 0);
    bool enabled = false;
    persisted::read(bag, "Enabled", enabled, false);
    keepEnabled(enabled);
    d->font = fontFromVariant(bag.read("Font")).value_or(ambientFont());
    persisted::read(bag, "Appearance", d->appearance, int16_t(0));
    persisted::read(bag, "BackStyle", d->backStyle, int16_t(0));
    persisted::read(bag, "BorderStyle", d->borderStyle, int16_t(0));
    persisted::read(bag, "Ready", d->ready, false);
}

void zBrowser::WriteProperties(PropertyBag& bag) const {
    persisted::writeColour(bag, "BackColor", d->backColor, 0);
    persisted::writeColour(bag, "ForeColor", d->foreColor, 0);
    persisted::write(bag, "Enabled", Enabled(), false);
    if (!sameFont(d->font, ambientFont())) bag.write("Font", d->font.toString());
    persisted::write(bag, "Appearance", d->appearance, int16_t(0));
    persisted::write(bag, "BackStyle", d->backStyle, int16_t(0));
    persisted::write(bag, "BorderStyle", d->borderStyle, int16_t(0));
    persisted::write(bag, "Ready", d->ready, false);
}

void zBrowser::Resize() {
    QWidget* surface = existingWidget();
    if (!surface) return;
    if (QWidget* view = d->browser->view(surface))
        view->setGeometry(0, 0, surface->width(), surface->height());
    d->captchaReadyButton.move(Width() / 2 - d->captchaReadyButton.Width() / 2, 90);
    d->captchaReadyButton.widget(surface);
}

QWidget* zBrowser::createWidget(QWidget* parent) {
    QWidget* surface = adoptingWidget<zBrowserWidget>();
    if (!surface) surface = new zBrowserWidget(*this, parent);
    d->browser->view(surface);
    d->skipButton.widget(surface)->setVisible(d->skipVisible);
    d->captchaReadyButton.widget(surface)->setVisible(d->captchaReadyVisible);
    return surface;
}

void zBrowser::widgetReady() {
    Resize();
}

}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zBrowser)
