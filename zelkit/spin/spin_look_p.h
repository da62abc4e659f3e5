#pragma once

#include <QFont>
#include <QPointer>
#include <cstdint>
#include <functional>

#include <zelkit/frame/property_bag.h>
#include <zelkit/spin/spin_surface_p.h>

class QWidget;

namespace zelkit {

class TextModel;
class TextView;

// What the spinner and the spin editor share: the surface their one multi-line text box
// fills, its font, text colour and locked state, and the properties that are only stored.
class SpinLook {
  public:
    explicit SpinLook(TextModel& text) : text_(text) {}

    // Stored, persisted and announced by the control; they change nothing else.
    uint32_t backColor = 0;
    int16_t appearance = 0, backStyle = 0, borderStyle = 0;
    // The text colour (a stored colour) and the font of the text box.
    uint32_t foreColor = kSystemWindowText;
    QFont font = spinDesignFont();

    // Puts the text box bound to the text on the control's surface (its widget).
    void fillSurface(QWidget* surface);
    // Lays the text box over the whole surface.
    void layout();
    // Whether the user may not edit the text.
    void setLocked(bool locked);
    void setForeColor(uint32_t colour);
    void setFont(const QFont& font);
    // Sizes above 0 only; another raises the invalid-property-value error.
    void setFontSize(float size);

    // The stored-only properties and Enabled (the control's, kept through `keepEnabled`), in
    // their persisted order.
    void resetStored();
    void readStored(const PropertyBag& bag, const std::function<void(bool)>& keepEnabled);
    void writeStored(PropertyBag& bag, bool enabled) const;
    void readLocked(const PropertyBag& bag);
    void writeLocked(PropertyBag& bag) const;
    void readForeColor(const PropertyBag& bag);
    void writeForeColor(PropertyBag& bag) const;

  private:
    void applyFont();

    TextModel& text_;
    QPointer<QWidget> surface_;
    QPointer<TextView> view_;
};

}  // namespace zelkit
