#pragma once

#include <QFont>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace zelkit {

class TextModel;
class TextView;

// The visible surface of a spin control: a plain widget holding one multi-line
// TextView (vertical scroll bar, words wrapped) bound to the control's text.
// Every resize of the surface calls `onResize`, where the control lays the view out.
class SpinSurface : public QWidget {
    Q_OBJECT
  public:
    SpinSurface(TextModel& model, std::function<void()> onResize, QWidget* parent = nullptr);
    TextView* view() const { return view_; }
    // Shows the text in a stored colour (see spinColour).
    void setTextColour(uint32_t colour);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    TextView* view_;
    std::function<void()> onResize_;
};

// The font the spin controls' text boxes are designed with: "MS Sans Serif"
// 9.75 points; where that family is not installed Qt draws the nearest one.
QFont spinDesignFont();
// The colour of the system window text, the default text colour of the spin controls.
constexpr uint32_t kSystemWindowText = 0x80000008;

}  // namespace zelkit
