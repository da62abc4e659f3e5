#include <zelkit/spin/zspineditor.h>

#include <cmath>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/text_helpers_p.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/frame/variant.h>
#include <zelkit/spin/spin_surface_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zSpinEditor)

namespace {
const QVariant kZero = qint64(0);
const QString kCrLf = QStringLiteral("\r\n");
const QString kBar = QStringLiteral("|");
}  // namespace

zSpinEditor::zSpinEditor()
    : Component("zSpinEditor"), foreColor_(kSystemWindowText), font_(spinDesignFont()) {
    txtEditor_.setMultiLine(true);
    txtEditor_.setScrollBars(2);
    txtEditor_.KeyDown.connect([this](int16_t& code, int16_t& shift) { KeyDown(code, shift); });
    txtEditor_.KeyPress.connect([this](int16_t& ascii) { KeyPress(ascii); });
    txtEditor_.KeyUp.connect([this](int16_t& code, int16_t& shift) { KeyUp(code, shift); });
    txtEditor_.MouseDown.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseDown(b, s, x, y); });
    txtEditor_.MouseMove.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove(b, s, x, y); });
}

zSpinEditor::~zSpinEditor() {
    delete surface_.data();  // the view is bound to txtEditor_, which goes next
}

#define ZK_MEMBER_SETTER(Setter, member, Type, Name) \
    void zSpinEditor::Setter(Type v) {               \
        member = v;                                  \
        propertyChanged(Name);                       \
    }

ZK_MEMBER_SETTER(setBackColor, backColor_, uint32_t, "BackColor")
ZK_MEMBER_SETTER(setEnabled, enabled_, bool, "Enabled")
ZK_MEMBER_SETTER(setAppearance, appearance_, int16_t, "Appearance")
ZK_MEMBER_SETTER(setBackStyle, backStyle_, int16_t, "BackStyle")
ZK_MEMBER_SETTER(setBorderStyle, borderStyle_, int16_t, "BorderStyle")

#undef ZK_MEMBER_SETTER

void zSpinEditor::setText(const QString& v) {
    QString lines = v;
    if (lines.startsWith('{') && lines.endsWith('}')) {
        lines = ReplaceAll(lines, "{", QString(), Compare::Text);
        lines = ReplaceAll(lines, "}", QString(), Compare::Text);
        lines = ReplaceAll(lines, kBar, kCrLf, Compare::Text);
    }
    txtEditor_.setText(lines + kCrLf);
    propertyChanged("Text");
}

QString zSpinEditor::TextWithRules() const {
    QString t = ReplaceAll(txtEditor_.Text(), kCrLf, kBar, Compare::Text);
    // The line break after the last line, and one empty line after it, are
    // not options; further empty lines stay as empty options.
    if (t.endsWith('|')) t.chop(1);
    if (t.endsWith('|')) t.chop(1);
    return "{" + t + "}";
}

void zSpinEditor::setLocked(bool v) {
    txtEditor_.setLocked(v);
    if (surface_) surface_->view()->setReadOnly(v);
    propertyChanged("Locked");
}

void zSpinEditor::setFont(const QFont& v) {
    font_ = v;
    applyFont();
    propertyChanged("Font");
}

void zSpinEditor::setSelText(const QString& v) {
    txtEditor_.setSelText(v);
    propertyChanged("SelText");
}

void zSpinEditor::setSelStart(int32_t v) {
    if (v < 0) throw Error(ErrorCode::InvalidPropertyValue, "a selection start below 0");
    txtEditor_.setSelStart(v);
    propertyChanged("SelStart");
}

void zSpinEditor::setFontSize(float v) {
    if (!std::isfinite(v) || v <= 0) {
        throw Error(ErrorCode::InvalidPropertyValue, "a font size must be above 0");
    }
    font_.setPointSizeF(v);
    applyFont();
    propertyChanged("FontSize");
}

void zSpinEditor::setFontName(const QString& v) {
    if (v.trimmed().isEmpty()) throw Error(ErrorCode::InvalidPropertyValue, "an empty font name");
    font_.setFamily(v);
    applyFont();
    propertyChanged("FontName");
}

void zSpinEditor::applyFont() {
    if (surface_) surface_->view()->setFont(font_);
}

QWidget* zSpinEditor::widget(QWidget* parent) {
    if (!surface_) {
        surface_ = new SpinSurface(
            txtEditor_, [this] { Resize(); }, parent);
        surface_->view()->setReadOnly(txtEditor_.Locked());
        surface_->setTextColour(foreColor_);
        applyFont();
        Resize();
    }
    return surface_;
}

void zSpinEditor::Resize() {
    if (surface_) surface_->view()->setGeometry(surface_->rect());
}

void zSpinEditor::InitProperties() {
    backColor_ = 0;
    enabled_ = false;
    appearance_ = backStyle_ = borderStyle_ = 0;
}

void zSpinEditor::ReadProperties(const PropertyBag& bag) {
    backColor_ = colourFromVariant(bag.read("BackColor", kZero), 0);
    enabled_ = variantIsTrue(bag.read("Enabled", false));
    appearance_ = variantToInt16(bag.read("Appearance", kZero));
    backStyle_ = variantToInt16(bag.read("BackStyle", kZero));
    borderStyle_ = variantToInt16(bag.read("BorderStyle", kZero));
    // The stored text is the editor's own (lines), so it goes in unconverted.
    txtEditor_.setText(variantText(bag.read("Text", QString())));
    txtEditor_.setLocked(variantIsTrue(bag.read("Locked", false)));
    if (surface_) surface_->view()->setReadOnly(txtEditor_.Locked());
    foreColor_ =
        colourFromVariant(bag.read("ForeColor", qint64(kSystemWindowText)), kSystemWindowText);
    if (surface_) surface_->setTextColour(foreColor_);
    const QFont ambient = ambientFont();
    const auto font = fontFromVariant(bag.read("Font", fontToVariant(ambient)));
    if (!font) throw Error(ErrorCode::InvalidPropertyValue, "the stored Font is not a font");
    setFont(*font);
    // "SelText" is read but not put back: the stored selection is part of the
    // stored text already, and inserting it at the caret would add it to the
    // text once more on every save and load.
    (void)bag.read("SelText", QString());
    const qint64 start = variantToInteger(bag.read("SelStart", kZero));
    txtEditor_.setSelStart(int(std::clamp<qint64>(start, 0, txtEditor_.Text().size())));
}

void zSpinEditor::WriteProperties(PropertyBag& bag) const {
    bag.write("BackColor", qint64(backColor_), kZero);
    bag.write("Enabled", enabled_, false);
    bag.write("Appearance", appearance_, kZero);
    bag.write("BackStyle", backStyle_, kZero);
    bag.write("BorderStyle", borderStyle_, kZero);
    bag.write("Text", txtEditor_.Text(), QString());
    bag.write("Locked", txtEditor_.Locked(), false);
    bag.write("ForeColor", qint64(foreColor_), qint64(kSystemWindowText));
    bag.write("Font", fontToVariant(font_), fontToVariant(ambientFont()));
    bag.write("SelText", txtEditor_.SelText(), QString());
    bag.write("SelStart", txtEditor_.SelStart(), kZero);
    bag.write("FontStrikethru", font_.strikeOut(), false);
    bag.write("FontSize", font_.pointSizeF(), kZero);
    bag.write("FontName", font_.family(), QString());
    bag.write("FontItalic", font_.italic(), false);
    bag.write("FontBold", font_.bold(), false);
}

}  // namespace zelkit
