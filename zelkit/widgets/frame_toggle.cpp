/*
 * Draws a text label that takes the focus from Tab and passes Space, Return and Enter to the
 * callback its owner sets. Focus changes just ask for a repaint, and paintEvent then draws or
 * omits the focus frame.
 */
#include <zelkit/widgets/frame_toggle_p.h>

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace zelkit {

FrameToggle::FrameToggle(QWidget* parent) : QLabel(QStringLiteral("-"), parent) {
    setFocusPolicy(Qt::TabFocus);  // a click toggles the frame and leaves the focus where it is
}

void FrameToggle::activate() {
    if (activated) activated();
}

void FrameToggle::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

void FrameToggle::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activate();
            break;
        default:
            // Other keys go to the base class, so that those it ignores can still reach the
            // parent.
            QLabel::keyPressEvent(e);
    }
}

void FrameToggle::focusInEvent(QFocusEvent* e) {
    QLabel::focusInEvent(e);
    update();
}

void FrameToggle::focusOutEvent(QFocusEvent* e) {
    QLabel::focusOutEvent(e);
    update();
}

}  // namespace zelkit
