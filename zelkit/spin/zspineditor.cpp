/*
 * Turns a text box into an option-per-line editor and wraps it in a widget. The text model and a
 * look object built on it hold the state: a setter changes one of them and then announces the
 * property by name, and a getter reads from them again. The widget class passes its properties
 * through to the control and converts colours on the way. Loading depends on order, because the
 * selection start is limited to the length of the text loaded before it.
 */
#include <zelkit/spin/zspineditor.h>
#include <zelkit/spin/zspineditorwidget.h>

#include <algorithm>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/frame/variant.h>
#include <zelkit/spin/spin_look_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zSpinEditor)

namespace {
// Default for reading SelStart and for writing FontSize.
const QVariant kZero = qint64(0);
const QString kCrLf = QStringLiteral("\r\n");
const QString kBar = QStringLiteral("|");
}  // namespace

// look is built from txtEditor, so txtEditor must stay declared first: members are made in this
// order and destroyed in reverse.
struct zSpinEditor::Private {
    TextModel txtEditor;
    SpinLook look{txtEditor};
};

zSpinEditor::zSpinEditor()
    : VisualControl("zSpinEditor", QSize(), false), d(std::make_unique<Private>()) {
    TextModel& t = d->txtEditor;
    t.setMultiLine(true);
    t.setScrollBars(2);
    // The arguments travel by reference through every hop, so a handler that sets the KeyPress
    // code to 0 changes the text box's own variable.
    t.KeyDown.connect([this](int16_t& code, int16_t& shift) { KeyDown(code, shift); });
    t.KeyPress.connect([this](int16_t& ascii) { KeyPress(ascii); });
    t.KeyUp.connect([this](int16_t& code, int16_t& shift) { KeyUp(code, shift); });
    t.MouseDown.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseDown(b, s, x, y); });
    t.MouseMove.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove(b, s, x, y); });
}

zSpinEditor::~zSpinEditor() {
    deleteWidget();  // the view is bound to the text, which goes next
}

uint32_t zSpinEditor::BackColor() const {
    return d->look.backColor;
}

void zSpinEditor::setBackColor(uint32_t v) {
    storeAndAnnounce(d->look.backColor, v, "BackColor");
}

int16_t zSpinEditor::Appearance() const {
    return d->look.appearance;
}

void zSpinEditor::setAppearance(int16_t v) {
    storeAndAnnounce(d->look.appearance, v, "Appearance");
}

int16_t zSpinEditor::BackStyle() const {
    return d->look.backStyle;
}

void zSpinEditor::setBackStyle(int16_t v) {
    storeAndAnnounce(d->look.backStyle, v, "BackStyle");
}

int16_t zSpinEditor::BorderStyle() const {
    return d->look.borderStyle;
}

void zSpinEditor::setBorderStyle(int16_t v) {
    storeAndAnnounce(d->look.borderStyle, v, "BorderStyle");
}

QString zSpinEditor::Text() const {
    return d->txtEditor.Text();
}

// Braces go wherever they stand, not just the outer pair: "{a|{b|c}}" gives the lines a, b and c,
// and "{a} or {b}" gives the single line "a or b". A value that lacks either outer brace keeps its
// braces and bars.
void zSpinEditor::setText(const QString& v) {
    QString lines = v;
    if (lines.startsWith('{') && lines.endsWith('}')) {
        lines = ReplaceAll(lines, "{", QString(), Compare::Text);
        lines = ReplaceAll(lines, "}", QString(), Compare::Text);
        lines = ReplaceAll(lines, kBar, kCrLf, Compare::Text);
    }
    // The break is added whatever v holds: "{red|green}" is stored as "red\r\ngreen\r\n" and an
    // empty value as "\r\n". Text() returns that break too.
    d->txtEditor.setText(lines + kCrLf);
    propertyChanged("Text");
}

QString zSpinEditor::TextWithRules() const {
    // "red\r\ngreen\r\n" becomes "red|green|", loses one bar and returns as "{red|green}"; an
    // empty text returns as "{}". A bar typed inside a line can't be told from a line break
    // afterwards.
    QString t = ReplaceAll(d->txtEditor.Text(), kCrLf, kBar, Compare::Text);
    // The line break after the last line, and one empty line after it, are
    // not options; further empty lines stay as empty options.
    if (t.endsWith('|')) t.chop(1);
    // With two empty lines after "a" the text is "a|||" here at first; the two chops leave "a|",
    // so the result "{a|}" still has one empty option.
    if (t.endsWith('|')) t.chop(1);
    return "{" + t + "}";
}

bool zSpinEditor::Locked() const {
    return d->txtEditor.Locked();
}

void zSpinEditor::setLocked(bool v) {
    d->look.setLocked(v);
    propertyChanged("Locked");
}

int16_t zSpinEditor::ScrollBars() const {
    return int16_t(d->txtEditor.ScrollBars());
}

QFont zSpinEditor::Font() const {
    return d->look.font;
}

void zSpinEditor::setFont(const QFont& v) {
    d->look.setFont(v);
    propertyChanged("Font");
}

QString zSpinEditor::SelText() const {
    return d->txtEditor.SelText();
}

void zSpinEditor::setSelText(const QString& v) {
    d->txtEditor.setSelText(v);
    propertyChanged("SelText");
}

int32_t zSpinEditor::SelStart() const {
    return d->txtEditor.SelStart();
}

void zSpinEditor::setSelStart(int32_t v) {
    // Checked before the text model is touched, so a refused value moves nothing and announces
    // nothing.
    if (v < 0) throw Error(ErrorCode::InvalidPropertyValue, "a selection start below 0");
    d->txtEditor.setSelStart(v);
    propertyChanged("SelStart");
}

float zSpinEditor::FontSize() const {
    return float(d->look.font.pointSizeF());
}

void zSpinEditor::setFontSize(float v) {
    // A size the look refuses leaves by exception, so the announcement below is skipped.
    d->look.setFontSize(v);
    propertyChanged("FontSize");
}

QString zSpinEditor::FontName() const {
    return d->look.font.family();
}

void zSpinEditor::setFontName(const QString& v) {
    // A name made only of blanks is refused as well, but blanks around a real name are stored as
    // given.
    if (v.trimmed().isEmpty()) throw Error(ErrorCode::InvalidPropertyValue, "an empty font name");
    // Works on a copy of the current font, so size, weight and style survive a change of family.
    QFont f = d->look.font;
    f.setFamily(v);
    d->look.setFont(f);
    propertyChanged("FontName");
}

QWidget* zSpinEditor::createWidget(QWidget* parent) {
    // A widget that was constructed first and is adopting this control becomes the surface itself;
    // otherwise a new one is made for the control. Either way the look then fills it.
    auto* surface = adoptingWidget<zSpinEditorWidget>();
    if (!surface) surface = new zSpinEditorWidget(*this, parent);
    d->look.fillSurface(surface);
    return surface;
}

// Gives the text box its first layout; later ones come from the widget's resizeEvent.
void zSpinEditor::widgetReady() {
    Resize();
}

void zSpinEditor::Resize() {
    d->look.layout();
}

void zSpinEditor::InitProperties() {
    d->look.resetStored();
    keepEnabled(false);
}

// The font is checked after the look, text, lock and colour have been loaded, so an unusable
// "Font" entry throws with those already replaced.
void zSpinEditor::ReadProperties(const PropertyBag& bag) {
    d->look.readStored(bag, [this](bool enabled) { keepEnabled(enabled); });
    // The stored text is the editor's own (lines), so it goes in unconverted.
    QString text;
    persisted::read(bag, "Text", text, QString());
    // Goes to the model because setText would append a line break on each load: "a\r\n" would come
    // back as "a\r\n\r\n".
    d->txtEditor.setText(text);
    d->look.readLocked(bag);
    d->look.readForeColor(bag);
    const QFont ambient = ambientFont();
    const auto font = fontFromVariant(bag.read("Font", fontToVariant(ambient)));
    if (!font) throw Error(ErrorCode::InvalidPropertyValue, "the stored Font is not a font");
    setFont(*font);
    // "SelText" is read but not put back: the stored selection is part of the
    // stored text already, and inserting it at the caret would add it to the
    // text once more on every save and load.
    (void)bag.read("SelText", QString());
    // Clamped while still 64 bits wide, so a huge stored number can't wrap when narrowed to int.
    // With 12 characters of text, 500 becomes 12 and -3 becomes 0, and neither raises the error
    // that setSelStart gives for a negative start.
    const qint64 start = variantToInteger(bag.read("SelStart", kZero));
    d->txtEditor.setSelStart(int(std::clamp<qint64>(start, 0, d->txtEditor.Text().size())));
}

void zSpinEditor::WriteProperties(PropertyBag& bag) const {
    const QFont& font = d->look.font;
    d->look.writeStored(bag, Enabled());
    persisted::write(bag, "Text", d->txtEditor.Text(), QString());
    d->look.writeLocked(bag);
    d->look.writeForeColor(bag);
    bag.write("Font", fontToVariant(font), fontToVariant(ambientFont()));
    persisted::write(bag, "SelText", d->txtEditor.SelText(), QString());
    persisted::write(bag, "SelStart", d->txtEditor.SelStart(), 0);
    // This entry and the size, name, italic and bold ones below repeat parts of "Font";
    // ReadProperties sets the font from the "Font" entry.
    persisted::write(bag, "FontStrikethru", font.strikeOut(), false);
    bag.write("FontSize", font.pointSizeF(), kZero);
    persisted::write(bag, "FontName", font.family(), QString());
    persisted::write(bag, "FontItalic", font.italic(), false);
    persisted::write(bag, "FontBold", font.bold(), false);
}

// The surface that the text box fills.
zSpinEditorWidget::zSpinEditorWidget(zSpinEditor& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The reverse of the constructor above: the widget creates the control and hands its ownership to
// the base class. adopt() comes after the base is complete, and createWidget then finds this
// widget instead of making a second one.
zSpinEditorWidget::zSpinEditorWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zSpinEditor>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zSpinEditor& zSpinEditorWidget::control() const {
    // The cast holds because both constructors give the base class a zSpinEditor.
    return static_cast<zSpinEditor&>(ControlWidget::control());
}

QString zSpinEditorWidget::text() const {
    // Less the line break setText ends the text with, so what was written reads back and a
    // .ui file's load and save keep the text as it was.
    QString t = control().Text();
    // At most one break is removed, so a text ending in two still shows one, and a text whose
    // final break the user deleted comes back whole.
    if (t.endsWith(kCrLf)) t.chop(kCrLf.size());
    return t;
}

void zSpinEditorWidget::setText(const QString& value) {
    control().setText(value);
}

bool zSpinEditorWidget::locked() const {
    return control().Locked();
}

void zSpinEditorWidget::setLocked(bool value) {
    control().setLocked(value);
}

QColor zSpinEditorWidget::backColor() const {
    return platformColour(control().BackColor());
}

void zSpinEditorWidget::setBackColor(const QColor& value) {
    control().setBackColor(colourValue(value));
}

void zSpinEditorWidget::resizeEvent(QResizeEvent* e) {
    ControlWidget::resizeEvent(e);
    control().Resize();
}

QFont zSpinEditorWidget::controlFont() const {
    return control().Font();
}

void zSpinEditorWidget::setControlFont(const QFont& value) {
    control().setFont(value);
}

}  // namespace zelkit
