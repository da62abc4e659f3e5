/*
 * Keeps spin text in a text box, passes the selection or the whole text to the spin engine, and
 * wraps the control in a widget. The text model is the source for the text, lock and selection,
 * while the look object built on it holds fonts, colours and styles. Text changes and mouse
 * releases in the model drive the control's own events. The last selected text is kept apart from
 * the live selection, and it is this kept value that gets saved and loaded.
 */
#include <zelkit/spin/zspinner.h>
#include <zelkit/spin/zspinnerwidget.h>

#include <charconv>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/frame/variant.h>
#include <zelkit/spin/spin_engine_p.h>
#include <zelkit/spin/spin_look_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zSpinner)

namespace {
// Stands for "no selected text yet": the starting value, the reset value and the default when
// saving and loading.
const QVariant kZero = qint64(0);
}  // namespace

// txtSpinCode must stay declared before look, which is built from it. txtTemp and lstTemp only
// serve as scratch arguments for Spin.
struct zSpinner::Private {
    TextModel txtSpinCode;
    TextModel txtTemp;
    ListModel lstTemp;
    QVariant selectedText = kZero;
    SpinLook look{txtSpinCode};
};

zSpinner::zSpinner() : VisualControl("zSpinner", QSize(), false), d(std::make_unique<Private>()) {
    d->txtSpinCode.setMultiLine(true);
    d->txtSpinCode.setScrollBars(2);
    d->txtTemp.setMultiLine(true);
    // Raised from the model, so typing and the setters share one path and setText need not raise
    // Change itself.
    d->txtSpinCode.Change.connect([this] { Change(); });
    d->txtSpinCode.MouseUp.connect([this](int16_t&, int16_t&, float&, float&) {
        // A plain click ends with a selection length of 0 and raises nothing. Select() doesn't
        // raise the event either, as only a mouse release gets here.
        if (d->txtSpinCode.SelLength() > 0) OnTextSelect();
    });
}

zSpinner::~zSpinner() {
    deleteWidget();  // the view is bound to the text, which goes next
}

QString zSpinner::Spin() {
    // With "{good|fine}" selected in "{good|fine} day", only the group is spun and " day" is not
    // in the result. The result is returned and not written into the text box.
    const QString selected = d->txtSpinCode.SelText();
    // The scratch boxes are the control's own and hidden: nothing reads them or handles their
    // events, so the plan need not fill them.
    return SpinTextScratchUnread(selected.isEmpty() ? d->txtSpinCode.Text() : selected, d->txtTemp,
                                 d->lstTemp);
}

uint32_t zSpinner::BackColor() const {
    return d->look.backColor;
}

void zSpinner::setBackColor(uint32_t v) {
    storeAndAnnounce(d->look.backColor, v, "BackColor");
}

int16_t zSpinner::Appearance() const {
    return d->look.appearance;
}

void zSpinner::setAppearance(int16_t v) {
    storeAndAnnounce(d->look.appearance, v, "Appearance");
}

int16_t zSpinner::BackStyle() const {
    return d->look.backStyle;
}

void zSpinner::setBackStyle(int16_t v) {
    storeAndAnnounce(d->look.backStyle, v, "BackStyle");
}

int16_t zSpinner::BorderStyle() const {
    return d->look.borderStyle;
}

void zSpinner::setBorderStyle(int16_t v) {
    storeAndAnnounce(d->look.borderStyle, v, "BorderStyle");
}

bool zSpinner::MultiLine() const {
    return d->txtSpinCode.MultiLine();
}

bool zSpinner::Locked() const {
    return d->txtSpinCode.Locked();
}

void zSpinner::setLocked(bool v) {
    d->look.setLocked(v);
    propertyChanged("Locked");
}

// Reading has a side effect, hence no const: the live selection replaces the kept value, even when
// it is empty. No announcement is made.
QVariant zSpinner::SelectedText() {
    d->selectedText = d->txtSpinCode.SelText();
    return d->selectedText;
}

void zSpinner::setSelectedText(const QVariant& v) {
    // The value is kept with its own type, so a number stays a number here while its text form
    // goes into the box. The replacement below can raise Change, whose handlers then run before
    // the property is announced.
    d->selectedText = v;
    d->txtSpinCode.setSelText(variantText(v));
    propertyChanged("SelectedText");
}

int16_t zSpinner::ScrollBars() const {
    return int16_t(d->txtSpinCode.ScrollBars());
}

QString zSpinner::Text() const {
    return d->txtSpinCode.Text();
}

// The start is set first because the length is counted from it.
void zSpinner::Select(int start, int length) {
    d->txtSpinCode.setSelStart(start);
    d->txtSpinCode.setSelLength(length);
}

void zSpinner::setText(const QString& v) {
    d->txtSpinCode.setText(v);
    propertyChanged("Text");
}

float zSpinner::FontSize() const {
    return float(d->look.font.pointSizeF());
}

void zSpinner::setFontSize(float v) {
    d->look.setFontSize(v);
    propertyChanged("FontSize");
}

uint32_t zSpinner::ForeColor() const {
    return d->look.foreColor;
}

void zSpinner::setForeColor(uint32_t v) {
    // Goes through the look's setter, as this colour shows in the text; BackColor is merely stored
    // in its field.
    d->look.setForeColor(v);
    propertyChanged("ForeColor");
}

QFont zSpinner::Font() const {
    return d->look.font;
}

QWidget* zSpinner::createWidget(QWidget* parent) {
    // Reuses the widget that is adopting this control, if there is one, so that a control made by
    // its widget doesn't get a second surface.
    auto* surface = adoptingWidget<zSpinnerWidget>();
    if (!surface) surface = new zSpinnerWidget(*this, parent);
    d->look.fillSurface(surface);
    return surface;
}

void zSpinner::widgetReady() {
    Resize();
}

void zSpinner::Resize() {
    d->look.layout();
}

void zSpinner::InitProperties() {
    d->look.resetStored();
    keepEnabled(false);
    d->selectedText = kZero;
}

void zSpinner::ReadProperties(const PropertyBag& bag) {
    d->look.readStored(bag, [this](bool enabled) { keepEnabled(enabled); });
    d->look.readLocked(bag);
    // Restored into the field alone; setSelectedText would also insert the value into the text
    // box.
    persisted::read(bag, "SelectedText", d->selectedText, kZero);
    QString text;
    persisted::read(bag, "Text", text, QString());
    // Set on the model, so "Text" is not announced, though Change still reports a changed text.
    d->txtSpinCode.setText(text);
    d->look.readForeColor(bag);
}

void zSpinner::WriteProperties(PropertyBag& bag) const {
    d->look.writeStored(bag, Enabled());
    d->look.writeLocked(bag);
    // Saves the value last read or set through SelectedText, which may differ from what is
    // selected now.
    persisted::write(bag, "SelectedText", d->selectedText, kZero);
    persisted::write(bag, "Text", d->txtSpinCode.Text(), QString());
    d->look.writeForeColor(bag);
}

// The surface that the text box fills.
zSpinnerWidget::zSpinnerWidget(zSpinner& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The control is created here and owned by the base class; adopt() then makes this widget its
// surface through createWidget.
zSpinnerWidget::zSpinnerWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zSpinner>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zSpinner& zSpinnerWidget::control() const {
    // Valid because both constructors pass a zSpinner to the base class.
    return static_cast<zSpinner&>(ControlWidget::control());
}

QString zSpinnerWidget::text() const {
    return control().Text();
}

void zSpinnerWidget::setText(const QString& value) {
    control().setText(value);
}

bool zSpinnerWidget::locked() const {
    return control().Locked();
}

void zSpinnerWidget::setLocked(bool value) {
    control().setLocked(value);
}

QColor zSpinnerWidget::backColor() const {
    return platformColour(control().BackColor());
}

void zSpinnerWidget::setBackColor(const QColor& value) {
    control().setBackColor(colourValue(value));
}

void zSpinnerWidget::resizeEvent(QResizeEvent* e) {
    ControlWidget::resizeEvent(e);
    control().Resize();
}

double zSpinnerWidget::fontSize() const {
    // The control keeps a float: its shortest decimal, so that 10.3 written reads back as 10.3
    // rather than as the float's 10.300000190734863.
    char digits[32];
    // The shortest form of a float takes at most 15 characters, so 32 always suffice. No
    // terminating null is written; written.ptr marks the end for the parse below.
    const auto written = std::to_chars(digits, digits + sizeof digits, control().FontSize());
    double points = 0;
    std::from_chars(digits, written.ptr, points);
    return points;
}

void zSpinnerWidget::setFontSize(double value) {
    // The control throws for a size it refuses, and setGuarded keeps that from leaving the
    // property setter. Narrowing comes first, so a tiny positive double such as 1e-60 becomes 0
    // and is refused too.
    setGuarded("fontSize", [&] { control().setFontSize(float(value)); });
}

QColor zSpinnerWidget::foreColor() const {
    return platformColour(control().ForeColor());
}

void zSpinnerWidget::setForeColor(const QColor& value) {
    control().setForeColor(colourValue(value));
}

}  // namespace zelkit
