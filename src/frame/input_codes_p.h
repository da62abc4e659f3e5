#pragma once

#include <QMouseEvent>
#include <cstdint>

namespace zelkit {

// Button and shift numbers of the host platform (1 left, 2 right, 4 middle;
// 1 Shift, 2 Ctrl, 4 Alt) for Qt's values.
int16_t mouseButtonCode(Qt::MouseButtons buttons);
int16_t shiftCode(Qt::KeyboardModifiers modifiers);

// Raises a mouse event (Button, Shift, X, Y with X and Y in twips) for a Qt mouse event.
template <class MouseEvent>
void raiseMouse(MouseEvent& event, const QMouseEvent* e, Qt::MouseButtons buttons) {
    int16_t button = mouseButtonCode(buttons), shift = shiftCode(e->modifiers());
    float x = float(e->position().x() * 15), y = float(e->position().y() * 15);
    event(button, shift, x, y);
}

}  // namespace zelkit
