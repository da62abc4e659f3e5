// The Qt signals of the spin module's widget classes: each control event is forwarded to the
// signal named after it (see each class's signals); the text the user types is checked for
// the text property's NOTIFY signal.
#include <QPlainTextEdit>

#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>

namespace zelkit {

void zSpinnerWidget::forwardEvents() {
    zSpinner& c = control();
    notifyOn(c.Change);  // textChanged, with the text as it now is
    forward(c.OnTextSelect, &zSpinnerWidget::textSelected);
    forward(c.Click, &zSpinnerWidget::clicked);
    forward(c.DblClick, &zSpinnerWidget::doubleClicked);
    forward(c.KeyDown, &zSpinnerWidget::keyPressed);
    forward(c.KeyPress, &zSpinnerWidget::keyTyped);
    forward(c.KeyUp, &zSpinnerWidget::keyReleased);
    forward(c.MouseDown, &zSpinnerWidget::mousePressed);
    forward(c.MouseMove, &zSpinnerWidget::mouseMoved);
    forward(c.MouseUp, &zSpinnerWidget::mouseReleased);
}

void zSpinEditorWidget::forwardEvents() {
    zSpinEditor& c = control();
    forward(c.KeyDown, &zSpinEditorWidget::keyPressed);
    forward(c.KeyPress, &zSpinEditorWidget::keyTyped);
    forward(c.KeyUp, &zSpinEditorWidget::keyReleased);
    forward(c.MouseDown, &zSpinEditorWidget::mousePressed);
    forward(c.MouseMove, &zSpinEditorWidget::mouseMoved);
    forward(c.Click, &zSpinEditorWidget::clicked);
    forward(c.DblClick, &zSpinEditorWidget::doubleClicked);
    forward(c.MouseUp, &zSpinEditorWidget::mouseReleased);
    // The editor raises no event of its own for typed text; its text box shows every change.
    if (const auto* box = findChild<QPlainTextEdit*>())
        connect(box, &QPlainTextEdit::textChanged, this, &zSpinEditorWidget::notifyChanges);
}

}  // namespace zelkit
