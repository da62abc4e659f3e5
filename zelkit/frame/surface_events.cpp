/*
 * Watches a widget through an event filter and calls the matching handlers with converted codes
 * and positions. Handlers are empty when attach returns and are filled in by the caller; empty
 * ones are skipped. The filter runs before the widget's own handling of an event, and what
 * handlers write to their reference arguments stays in local copies and does not alter the event.
 */
#include <zelkit/frame/surface_events_p.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/twips.h>

namespace zelkit {

SurfaceEvents* SurfaceEvents::attach(QWidget* surface) {
    // The surface becomes the QObject parent, which deletes this object along with the widget.
    auto* s = new SurfaceEvents(surface);
    surface->installEventFilter(s);
    surface->setMouseTracking(true);
    return s;
}

namespace {
void mouse(const SurfaceEvents::Mouse& handler, const QMouseEvent* e, Qt::MouseButtons buttons) {
    if (!handler) return;
    int16_t button = mouseButtonCode(buttons), shift = shiftCode(e->modifiers());
    const QPointF twips = pixelsToTwips(e->position());
    float x = float(twips.x()), y = float(twips.y());
    handler(button, shift, x, y);
}
}  // namespace

bool SurfaceEvents::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            mouse(mouseDown, e, e->button());
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A move has no button of its own (button() gives NoButton), so the set of held
            // buttons is passed instead.
            mouse(mouseMove, e, e->buttons());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            mouse(mouseUp, e, e->button());
            // Click follows mouseUp, and only for the left button.
            if (click && e->button() == Qt::LeftButton) click();
            break;
        }
        // Qt sends this in place of the second press, so mouseDown is not called for it; the
        // release that follows still calls mouseUp.
        case QEvent::MouseButtonDblClick:
            if (dblClick) dblClick();
            break;
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            int16_t code = int16_t(e->key() & 0xFFFF), shift = shiftCode(e->modifiers());
            if (keyDown) keyDown(code, shift);
            // Keys without text, such as the arrows, call keyDown only. For longer texts just the
            // first UTF-16 unit is passed.
            if (keyPress && !e->text().isEmpty()) {
                int16_t ascii = int16_t(e->text()[0].unicode());
                keyPress(ascii);
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            int16_t code = int16_t(e->key() & 0xFFFF), shift = shiftCode(e->modifiers());
            if (keyUp) keyUp(code, shift);
            break;
        }
        default:
            break;
    }
    // The base filter returns false, so the event still reaches the widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace zelkit
