#include <zelkit/spin/spin_look_p.h>

#include <cmath>

#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/frame/text_view_p.h>

namespace zelkit {

void SpinLook::fillSurface(QWidget* surface) {
    surface_ = surface;
    view_ = makeSpinView(text_, surface);
    view_->setReadOnly(text_.Locked());
    setSpinTextColour(*view_, foreColor);
    applyFont();
}

void SpinLook::layout() {
    if (surface_ && view_) view_->setGeometry(surface_->rect());
}

void SpinLook::setLocked(bool locked) {
    text_.setLocked(locked);
    if (view_) view_->setReadOnly(locked);
}

void SpinLook::setForeColor(uint32_t colour) {
    foreColor = colour;
    if (view_) setSpinTextColour(*view_, colour);
}

void SpinLook::setFont(const QFont& f) {
    font = f;
    applyFont();
}

void SpinLook::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0) {
        throw Error(ErrorCode::InvalidPropertyValue, "a font size must be above 0");
    }
    font.setPointSizeF(size);
    applyFont();
}

void SpinLook::applyFont() {
    if (view_) view_->setFont(font);
}

void SpinLook::resetStored() {
    backColor = 0;
    appearance = backStyle = borderStyle = 0;
}

void SpinLook::readStored(const PropertyBag& bag, const std::function<void(bool)>& keepEnabled) {
    persisted::readColour(bag, "BackColor", backColor, 0);
    bool enabled = false;
    persisted::read(bag, "Enabled", enabled, false);
    keepEnabled(enabled);
    persisted::read(bag, "Appearance", appearance, int16_t(0));
    persisted::read(bag, "BackStyle", backStyle, int16_t(0));
    persisted::read(bag, "BorderStyle", borderStyle, int16_t(0));
}

void SpinLook::writeStored(PropertyBag& bag, bool enabled) const {
    persisted::writeColour(bag, "BackColor", backColor, 0);
    persisted::write(bag, "Enabled", enabled, false);
    persisted::write(bag, "Appearance", appearance, int16_t(0));
    persisted::write(bag, "BackStyle", backStyle, int16_t(0));
    persisted::write(bag, "BorderStyle", borderStyle, int16_t(0));
}

void SpinLook::readLocked(const PropertyBag& bag) {
    bool locked = false;
    persisted::read(bag, "Locked", locked, false);
    setLocked(locked);
}

void SpinLook::writeLocked(PropertyBag& bag) const {
    persisted::write(bag, "Locked", text_.Locked(), false);
}

void SpinLook::readForeColor(const PropertyBag& bag) {
    uint32_t colour = kSystemWindowText;
    persisted::readColour(bag, "ForeColor", colour, kSystemWindowText);
    setForeColor(colour);
}

void SpinLook::writeForeColor(PropertyBag& bag) const {
    persisted::writeColour(bag, "ForeColor", foreColor, kSystemWindowText);
}

}  // namespace zelkit
