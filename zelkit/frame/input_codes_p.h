#pragma once

#include <QMouseEvent>
#include <cstdint>

#include <zelkit/frame/twips.h>

namespace zelkit {

// Button and shift numbers of the host platform (1 left, 2 right, 4 middle;
// 1 Shift, 2 Ctrl, 4 Alt) for Qt's values.
int16_t mouseButtonCode(Qt::MouseButtons buttons);
int16_t shiftCode(Qt::KeyboardModifiers modifiers);

// Raises a mouse event (Button, Shift, X, Y with X and Y in twips) for a Qt mouse event.
template <class MouseEvent>
void raiseMouse(MouseEvent& event, const QMouseEvent* e, Qt::MouseButtons buttons) {
    int16_t button = mouseButtonCode(buttons), shift = shiftCode(e->modifiers());
    const QPointF twips = pixelsToTwips(e->position());
    float x = float(twips.x()), y = float(twips.y());
    event(button, shift, x, y);
}

}  // namespace zelkit
