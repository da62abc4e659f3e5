#include <zelkit/browser/zbrowser.h>

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include <zelkit/browser/ask_on_error.h>
#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/form_values_file.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/files/zfile.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/dialogs_p.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/tools/ztools.h>
#include <zelkit/widgets/zxpbutton.h>

namespace zelkit {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr uint32_t kButtonTextColour = 0x80000012;

int toPixels(int twips) {
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

// The surface calls back into the control whenever the host sizes it.
class BrowserSurface : public QWidget {
  public:
    explicit BrowserSurface(zBrowser* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        owner_->Resize();
    }

  private:
    zBrowser* owner_;
};

// One button as designed: place, size, caption, font and text colour.
void designButton(zXpButton& b, const QString& caption, int widthTwips) {
    b.setCaption(caption);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    b.setFont(f);
    b.setForeColor(kButtonTextColour);
    b.setSize(widthTwips, 465);
}

// Compares the text form because that is what WriteProperties stores: two fonts with the same text
// would load back as the same font.
bool sameFont(const QFont& a, const QFont& b) {
    return a.toString() == b.toString();
}

}  // namespace

struct zBrowser::Private {
    QTimer timer1;
    QPointer<QWidget> surface;
};

zBrowser::zBrowser(std::unique_ptr<platform::Browser> engine)
    : Component(QStringLiteral("zBrowser")),
      d(std::make_unique<Private>()),
      browser_(engine ? std::move(engine) : platform::createBrowser(QStringLiteral("lite"))),
      zParser1_(std::make_unique<zParser>()),
      zTools1_(std::make_unique<zTools>()),
      zFile1_(std::make_unique<zFile>()),
      zbtnSkip_(std::make_unique<zXpButton>(QStringLiteral("zbtnSkip"))),
      zBtnCaptchaReady_(std::make_unique<zXpButton>(QStringLiteral("zBtnCaptchaReady"))),
      batch_(std::make_unique<BatchRunner>(*this)),
      font_(ambientFont()) {
    designButton(*zbtnSkip_, QStringLiteral("Skip This Site"), 1725);
    designButton(*zBtnCaptchaReady_, QStringLiteral("Captcha Ready"), 1680);
    d->timer1.setSingleShot(true);
    d->timer1.setInterval(5);
    QObject::connect(&d->timer1, &QTimer::timeout, [this] { browser_->setSilent(true); });
    browser_->DocumentComplete.connect(
        [this](platform::BrowserObject o, const QString& url) { onDocumentComplete(o, url); });
    browser_->NewWindow2.connect(
        [this](const QString& url, bool& cancel) { onNewWindow(url, cancel); });
}

zBrowser::~zBrowser() {
    browser_->DocumentComplete.disconnectAll();
    browser_->NewWindow2.disconnectAll();
    delete d->surface.data();
}

QString zBrowser::ApplicationTitle() {
    return QStringLiteral("Zelkit");
}

void zBrowser::sStop() {
    browser_->Stop();
}

void zBrowser::sendMsg(const QString& sMessage) {
    Msg(sMessage);
}

bool zBrowser::IsConnected() const {
    return platform::internetConnected();
}

std::shared_ptr<platform::BrowserDocument> zBrowser::document() {
    auto doc = browser_->Document();
    if (!doc) throw Error(91, QStringLiteral("no page is loaded"));
    return doc;
}

QString zBrowser::GetSourceCode() {
    return document()->innerHTML();
}

void zBrowser::Testeo() {
    (void)GetHTMLDataValues(*browser_);
}

void zBrowser::ClearEverything() {
    browser_->Navigate2(QStringLiteral("about:blank"));
    zTools1_->TimedPause(1);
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
    browser_->Navigate2(URL.toString(), flags, TargetFrameName.toString(), post,
                        Headers.toString());
}

void zBrowser::onDocumentComplete(platform::BrowserObject pDisp, const QString& url) {
    if (url.isEmpty() || url == QLatin1String("http:///") || url == QLatin1String("about:blank") ||
        browser_->LocationURL() == QLatin1String("about:blank"))
        return;
    if (pDisp != browser_->Object()) return;  // a frame, not the page
    zTools1_->TimedPause(1);
    platform::yieldEvents();
    platform::yieldEvents();
    current_ = browser_->Document();
    setReady(true);
    QVariant u(url);
    DocumentComplete(pDisp, u);
}

void zBrowser::onNewWindow(const QString&, bool& cancel) {
    // New windows are blocked unless the user holds Ctrl while the page asks for one.
    cancel = !CtrlKey();
}

bool zBrowser::CtrlKey() const {
    return platform::ctrlKeyDown();
}

QString zBrowser::LocationURL() {
    return browser_->LocationURL();
}

bool zBrowser::Busy() {
    return browser_->Busy();
}

// Clicks the links whose address equals sLink exactly, case included; with no match nothing is
// clicked. An error from the first click reaches the caller, while one from a later click just
// ends the loop. The returned value is always unset.
QVariant zBrowser::ClickLink(const QString& sLink) {
    auto doc = document();
    const int n = doc->linksLength();
    // Addresses are read before any click: a click starts a navigation that may replace the page.
    std::vector<int> matches;
    for (int i = 0; i < n; ++i) {
        const int e = doc->link(i);
        if (doc->href(e) == sLink) matches.push_back(e);
    }
    for (size_t k = 0; k < matches.size(); ++k) {
        const int e = matches[k];
        // A click may take the page away (on webengine the new page can arrive between two
        // clicks): the rest are clicked only while they are still the links that were found.
        if (k > 0) {
            try {
                // The element number was found on the earlier page content, so its address is
                // compared again; without this a click could land on an unrelated link that now
                // has the same number.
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

// Empty exclusions are passed over, so a caller can leave unused ones blank. find gives a position
// counted from 1, with 0 for no match.
bool excluded(const QString& link, std::initializer_list<const QString*> exclusions) {
    for (const QString* x : exclusions)
        if (!x->isEmpty() && find(1, link, *x) > 0) return true;
    return false;
}

void countUp(int16_t& count) {
    // Callers run this under skipOnError, so at 32767 the count stops rising while further links
    // are still handed over.
    if (count == INT16_MAX) throw Error(ErrorCode::Overflow);
    ++count;
}

}  // namespace

int16_t zBrowser::GetPageLinks(ListModel& ListBoxControl, QString& ExcludeIfContain1,
                               QString& ExcludeIfContain2, QString& ExcludeIfContain3) {
    int16_t count = 0;
    if (browser_->LocationURL() == QLatin1String("http:///")) return 0;
    auto doc = browser_->Document();
    if (!doc) return 0;
    int n = 0;
    if (!skipOnError([&] { n = doc->linksLength(); })) return count;
    for (int i = 0; i < n; ++i) {
        QString link;
        if (!skipOnError([&] { link = doc->href(doc->link(i)); })) continue;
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
    if (browser_->LocationURL() == QLatin1String("http:///")) return 0;
    auto doc = browser_->Document();
    if (!doc) return 0;
    int n = 0;
    if (!skipOnError([&] { n = doc->linksLength(); })) return count;
    for (int i = 0; i < n; ++i) {
        QString link;
        if (!skipOnError([&] { link = doc->href(doc->link(i)); })) continue;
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
    lastPageSource_ = lowerSameLength(GetSourceCode());
    zTools1_->TimedPause(1);
    // The pause may have let another operation of this control replace the source.
    const QString source = lastPageSource_;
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
        if (!current_) throw Error(91, QStringLiteral("no page has completed"));
        return current_->name(current_->formElement(Form, intControl));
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
            // Control names must match exactly, while entry texts are matched in part and without
            // regard to case.
            if (doc->name(e) != sControlName) continue;
            const int entries = doc->optionsLength(e);
            for (int i = 0; i < entries; ++i) {
                if (lowerSameLength(doc->optionText(e, i)).contains(wanted)) {
                    doc->setOptionSelected(e, i, true);
                    // Stops at the first entry that contains the term: with "United Kingdom"
                    // listed before "United States", "united" selects the former. Other controls
                    // of the same name are still visited.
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
    int n = 0;
    if (!skipOnError([&] { n = doc->formLength(intForm); })) return result;
    const bool autodetect = lowerSameLength(sSubmitControlName) == QLatin1String("autodetect");
    auto clickIt = [&](int e) {
        doc->click(e);
        result = ready_ ? QStringLiteral("True") : QStringLiteral("False");
    };
    for (int i = 0; i < n; ++i) {
        int e = -1;
        if (!skipOnError([&] { e = doc->formElement(intForm, i); })) continue;
        QString name, value;
        skipOnError([&] { name = doc->name(e); });
        skipOnError([&] { value = doc->value(e); });
        if (autodetect) {
            skipOnError([&] {
                if (doc->type(e) == QLatin1String("submit")) clickIt(e);
            });
        } else {
            skipOnError(
                [&] { value = zParser1_->StrReplace(value, QStringLiteral("\""), QString(), 1); });
            if (name == sSubmitControlName || value == sSubmitControlName)
                skipOnError([&] { clickIt(e); });
        }
    }
    return result;
}

// Collects the name and value of the page's form fields in document order and ends the table with
// a blank column. One field q holding tea gives the names {"q", ""} and is saved as the lines
// "q,tea" and ","; ReadHTMLVals skips that last line when it loads the file.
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
    int all = 0;
    // If the user ignores this error the count stays 0, the loop does not run and the result is no
    // table.
    if (attempt([&] { all = doc->allLength(); }) == Aborted) return std::nullopt;
    FieldTable table;
    int count = 0;
    // Element 0 is left out, as in the apply pass of ReadHTMLVals; both number elements the same
    // way.
    for (int j = 1; j < all; ++j) {
        QString tag;
        if (attempt([&] { tag = upperSameLength(doc->tagName(j)); }) == Aborted)
            return std::nullopt;
        // An ignored error leaves the tag empty, so that element is dropped here. An ignored error
        // on the name or value below keeps the field with an empty text instead.
        if (tag != "FILE" && tag != "INPUT" && tag != "SELECT" && tag != "TEXTAREA") continue;
        QString name, value;
        if (attempt([&] { name = doc->name(j); }) == Aborted) return std::nullopt;
        if (attempt([&] { value = doc->value(j); }) == Aborted) return std::nullopt;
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
    FormValuesFile(*this).SaveFormValues(sFilename);
}

void zBrowser::LoadFormValues(const QString& sFilename) {
    FormValuesFile(*this).LoadFormValues(sFilename);
}

std::optional<FieldTable> zBrowser::ReadHTMLVals(QString& Filename) {
    return FormValuesFile(*this).ReadHTMLVals(Filename);
}

void zBrowser::BatchNavigate(const QString& sFilename, const QString& sFormsFolderPath,
                             bool blnSilent, const QString& sCaptchaMessage,
                             const QString& sOptionalParam1, const QString& sOptionalParam2) {
    batch_->BatchNavigate(sFilename, sFormsFolderPath, blnSilent, sCaptchaMessage, sOptionalParam1,
                          sOptionalParam2);
}

void zBrowser::SetManualCaptcha(const QVariant& sCaptchaMessage) {
    batch_->SetManualCaptcha(sCaptchaMessage);
}

void zBrowser::SkipSite() {
    batch_->SkipSite();
}

bool zBrowser::ButtonVisible(const zXpButton& button) const {
    return &button == zbtnSkip_.get() ? skipVisible_ : captchaReadyVisible_;
}

void zBrowser::setButtonVisible(zXpButton& button, bool visible) {
    (&button == zbtnSkip_.get() ? skipVisible_ : captchaReadyVisible_) = visible;
    if (d->surface) button.widget(d->surface)->setVisible(visible);
}

void zBrowser::setReady(bool value) {
    ready_ = value;
    propertyChanged(QStringLiteral("Ready"));
}

void zBrowser::setBackColor(uint32_t v) {
    backColor_ = v;
    propertyChanged(QStringLiteral("BackColor"));
}

void zBrowser::setForeColor(uint32_t v) {
    foreColor_ = v;
    propertyChanged(QStringLiteral("ForeColor"));
}

void zBrowser::setEnabled(bool v) {
    enabled_ = v;
    propertyChanged(QStringLiteral("Enabled"));
}

void zBrowser::setFont(QFont& v) {
    font_ = v;
    propertyChanged(QStringLiteral("Font"));
}

void zBrowser::setAppearance(int16_t v) {
    appearance_ = v;
    propertyChanged(QStringLiteral("Appearance"));
}

void zBrowser::setBackStyle(int16_t v) {
    backStyle_ = v;
    propertyChanged(QStringLiteral("BackStyle"));
}

void zBrowser::setBorderStyle(int16_t v) {
    borderStyle_ = v;
    propertyChanged(QStringLiteral("BorderStyle"));
}

void zBrowser::InitProperties() {
    backColor_ = 0;
    foreColor_ = 0;
    enabled_ = false;
    font_ = ambientFont();
    appearance_ = 0;
    backStyle_ = 0;
    borderStyle_ = 0;
    ready_ = false;
}

void zBrowser::ReadProperties(const PropertyBag& bag) {
    backColor_ = colourFromVariant(bag.read("BackColor"), 0);
    foreColor_ = colourFromVariant(bag.read("ForeColor"), 0);
    enabled_ = variantIsTrue(bag.read("Enabled", false));
    font_ = fontFromVariant(bag.read("Font")).value_or(ambientFont());
    appearance_ = variantToInt16(bag.read("Appearance", 0));
    backStyle_ = variantToInt16(bag.read("BackStyle", 0));
    borderStyle_ = variantToInt16(bag.read("BorderStyle", 0));
    ready_ = variantIsTrue(bag.read("Ready", false));
}

void zBrowser::WriteProperties(PropertyBag& bag) const {
    bag.write("BackColor", qint64(backColor_), 0);
    bag.write("ForeColor", qint64(foreColor_), 0);
    bag.write("Enabled", enabled_, false);
    if (!sameFont(font_, ambientFont())) bag.write("Font", font_.toString());
    bag.write("Appearance", appearance_, 0);
    bag.write("BackStyle", backStyle_, 0);
    bag.write("BorderStyle", borderStyle_, 0);
    bag.write("Ready", ready_, false);
}

void zBrowser::setSize(int widthTwips, int heightTwips) {
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    if (d->surface) d->surface->resize(toPixels(widthTwips), toPixels(heightTwips));
    Resize();
}

void zBrowser::Resize() {
    if (d->surface) {
        widthTwips_ = d->surface->width() * kTwipsPerPixel;
        heightTwips_ = d->surface->height() * kTwipsPerPixel;
        if (QWidget* view = browser_->view(d->surface))
            view->setGeometry(0, 0, d->surface->width(), d->surface->height());
        if (QWidget* b = zBtnCaptchaReady_->widget(d->surface)) {
            const int left = widthTwips_ / 2 - zBtnCaptchaReady_->Width() / 2;
            b->move(toPixels(left), toPixels(90));
        }
    }
}

QWidget* zBrowser::widget(QWidget* parent) {
    if (!d->surface) {
        auto* surface = new BrowserSurface(this, parent);
        d->surface = surface;
        browser_->view(surface);
        QWidget* skip = zbtnSkip_->widget(surface);
        skip->setGeometry(toPixels(45), toPixels(90), toPixels(zbtnSkip_->Width()),
                          toPixels(zbtnSkip_->Height()));
        skip->setVisible(skipVisible_);
        QWidget* captcha = zBtnCaptchaReady_->widget(surface);
        captcha->resize(toPixels(zBtnCaptchaReady_->Width()),
                        toPixels(zBtnCaptchaReady_->Height()));
        captcha->setVisible(captchaReadyVisible_);
        surface->resize(toPixels(widthTwips_), toPixels(heightTwips_));
        Resize();
    } else if (parent && d->surface->parentWidget() != parent) {
        d->surface->setParent(parent);
    }
    return d->surface;
}

}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zBrowser)
