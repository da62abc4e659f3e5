#pragma once

#include <QFont>
#include <cstdint>

class QWidget;

namespace zelkit {

class TextModel;
class TextView;

// The text box of a spin control's surface: one multi-line TextView (vertical scroll bar,
// words wrapped) bound to the control's text, made on `surface`.
TextView* makeSpinView(TextModel& model, QWidget* surface);
// Shows the text in a stored colour (see spinColour).
void setSpinTextColour(TextView& view, uint32_t colour);

// The font the spin controls' text boxes are designed with: "MS Sans Serif"
// 9.75 points; where that family is not installed Qt draws the nearest one.
QFont spinDesignFont();
// The colour of the system window text, the default text colour of the spin controls.
constexpr uint32_t kSystemWindowText = 0x80000008;

}  // namespace zelkit
