#include <zelkit/spin/zspinner.h>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/frame/variant.h>
#include <zelkit/spin/spin_engine_p.h>
#include <zelkit/spin/spin_surface_p.h>

#include <cmath>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zSpinner)

namespace {
// Shared as the start value, the reset value and the persisted default of SelectedText, so these
// cannot drift apart.
const QVariant kZero = qint64(0);
}  // namespace

zSpinner::zSpinner()
    : Component("zSpinner"),
      selectedText_(kZero),
      foreColor_(kSystemWindowText),
      font_(spinDesignFont()) {
    txtSpinCode_.setMultiLine(true);
    txtSpinCode_.setScrollBars(2);
    txtTemp_.setMultiLine(true);
    txtSpinCode_.Change.connect([this] { Change(); });
    txtSpinCode_.MouseUp.connect([this](int16_t&, int16_t&, float&, float&) {
        if (txtSpinCode_.SelLength() > 0) OnTextSelect();
    });
}

zSpinner::~zSpinner() {
    delete surface_.data();  // the view is bound to txtSpinCode_, which goes next
}

QString zSpinner::Spin() {
    const QString selected = txtSpinCode_.SelText();
    return SpinText(selected.isEmpty() ? txtSpinCode_.Text() : selected, txtTemp_, lstTemp_);
}

#define ZK_MEMBER_SETTER(Setter, member, Type, Name) \
    void zSpinner::Setter(Type v) {                  \
        member = v;                                  \
        propertyChanged(Name);                       \
    }

ZK_MEMBER_SETTER(setBackColor, backColor_, uint32_t, "BackColor")
ZK_MEMBER_SETTER(setEnabled, enabled_, bool, "Enabled")
ZK_MEMBER_SETTER(setAppearance, appearance_, int16_t, "Appearance")
ZK_MEMBER_SETTER(setBackStyle, backStyle_, int16_t, "BackStyle")
ZK_MEMBER_SETTER(setBorderStyle, borderStyle_, int16_t, "BorderStyle")

#undef ZK_MEMBER_SETTER

void zSpinner::setLocked(bool v) {
    txtSpinCode_.setLocked(v);
    if (surface_) surface_->view()->setReadOnly(v);
    propertyChanged("Locked");
}

QVariant zSpinner::SelectedText() {
    selectedText_ = txtSpinCode_.SelText();
    return selectedText_;
}

void zSpinner::setSelectedText(const QVariant& v) {
    selectedText_ = v;
    txtSpinCode_.setSelText(variantText(v));
    propertyChanged("SelectedText");
}

void zSpinner::Select(int start, int length) {
    txtSpinCode_.setSelStart(start);
    txtSpinCode_.setSelLength(length);
}

void zSpinner::setText(const QString& v) {
    txtSpinCode_.setText(v);
    propertyChanged("Text");
}

void zSpinner::setFontSize(float v) {
    if (!std::isfinite(v) || v <= 0) {
        throw Error(ErrorCode::InvalidPropertyValue, "a font size must be above 0");
    }
    font_.setPointSizeF(v);
    applyFont();
    propertyChanged("FontSize");
}

void zSpinner::setForeColor(uint32_t v) {
    foreColor_ = v;
    if (surface_) surface_->setTextColour(v);
    propertyChanged("ForeColor");
}

void zSpinner::applyFont() {
    if (surface_) surface_->view()->setFont(font_);
}

QWidget* zSpinner::widget(QWidget* parent) {
    if (!surface_) {
        surface_ = new SpinSurface(
            txtSpinCode_, [this] { Resize(); }, parent);
        surface_->view()->setReadOnly(txtSpinCode_.Locked());
        surface_->setTextColour(foreColor_);
        applyFont();
        Resize();
    }
    return surface_;
}

void zSpinner::Resize() {
    if (surface_) surface_->view()->setGeometry(surface_->rect());
}

void zSpinner::InitProperties() {
    backColor_ = 0;
    enabled_ = false;
    appearance_ = backStyle_ = borderStyle_ = 0;
    selectedText_ = kZero;
}

void zSpinner::ReadProperties(const PropertyBag& bag) {
    backColor_ = colourFromVariant(bag.read("BackColor", kZero), 0);
    enabled_ = variantIsTrue(bag.read("Enabled", false));
    appearance_ = variantToInt16(bag.read("Appearance", kZero));
    backStyle_ = variantToInt16(bag.read("BackStyle", kZero));
    borderStyle_ = variantToInt16(bag.read("BorderStyle", kZero));
    txtSpinCode_.setLocked(variantIsTrue(bag.read("Locked", false)));
    if (surface_) surface_->view()->setReadOnly(txtSpinCode_.Locked());
    selectedText_ = bag.read("SelectedText", kZero);
    txtSpinCode_.setText(variantText(bag.read("Text", QString())));
    foreColor_ =
        colourFromVariant(bag.read("ForeColor", qint64(kSystemWindowText)), kSystemWindowText);
    if (surface_) surface_->setTextColour(foreColor_);
}

void zSpinner::WriteProperties(PropertyBag& bag) const {
    bag.write("BackColor", qint64(backColor_), kZero);
    bag.write("Enabled", enabled_, false);
    bag.write("Appearance", appearance_, kZero);
    bag.write("BackStyle", backStyle_, kZero);
    bag.write("BorderStyle", borderStyle_, kZero);
    bag.write("Locked", txtSpinCode_.Locked(), false);
    bag.write("SelectedText", selectedText_, kZero);
    bag.write("Text", txtSpinCode_.Text(), QString());
    bag.write("ForeColor", qint64(foreColor_), qint64(kSystemWindowText));
}

}  // namespace zelkit
