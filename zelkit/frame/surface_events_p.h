#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

namespace zelkit {

// Passes a widget's clicks, keys and mouse events on as a control's events,
// with the host platform's codes (buttons, shift state, key codes, twips).
// Handlers left empty are not called. Lives as long as the widget.
class SurfaceEvents : public QObject {
    Q_OBJECT
  public:
    using Mouse = std::function<void(int16_t& button, int16_t& shift, float& x, float& y)>;
    using Key = std::function<void(int16_t& keyCode, int16_t& shift)>;

    std::function<void()> click, dblClick;
    Key keyDown, keyUp;
    std::function<void(int16_t& keyAscii)> keyPress;
    Mouse mouseDown, mouseMove, mouseUp;

    // Starts watching `surface`; the object is owned by the widget.
    static SurfaceEvents* attach(QWidget* surface);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit SurfaceEvents(QObject* parent) : QObject(parent) {}
};

// Connects the surface's events to a control's Event members of the usual names.
template <class Control>
void forwardSurfaceEvents(QWidget* surface, Control& c) {
    SurfaceEvents* s = SurfaceEvents::attach(surface);
    s->click = [&c] { c.Click(); };
    s->dblClick = [&c] { c.DblClick(); };
    s->keyDown = [&c](int16_t& k, int16_t& sh) { c.KeyDown(k, sh); };
    s->keyUp = [&c](int16_t& k, int16_t& sh) { c.KeyUp(k, sh); };
    s->keyPress = [&c](int16_t& a) { c.KeyPress(a); };
    s->mouseDown = [&c](int16_t& b, int16_t& sh, float& x, float& y) { c.MouseDown(b, sh, x, y); };
    s->mouseMove = [&c](int16_t& b, int16_t& sh, float& x, float& y) { c.MouseMove(b, sh, x, y); };
    s->mouseUp = [&c](int16_t& b, int16_t& sh, float& x, float& y) { c.MouseUp(b, sh, x, y); };
}

}  // namespace zelkit
