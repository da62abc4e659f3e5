/*
 * Puts a zBrowser into Qt's terms: colours are converted on their way to and from the control, and
 * its events are re-emitted as signals. The widget keeps no copy of the state here, so control()
 * is the path to it. Signals carry values outward only.
 */
#include <zelkit/browser/zbrowserwidget.h>

#include <zelkit/frame/colour.h>

namespace zelkit {

zBrowserWidget::zBrowserWidget(zBrowser& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Only here is the control a new one, handed to the base as a unique_ptr, and only here does the
// constructor end with adopt().
zBrowserWidget::zBrowserWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zBrowser>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zBrowser& zBrowserWidget::control() const {
    // The cast is unchecked; it holds because both constructors give the base a zBrowser.
    return static_cast<zBrowser&>(ControlWidget::control());
}

QColor zBrowserWidget::backColor() const {
    return platformColour(control().BackColor());
}

void zBrowserWidget::setBackColor(const QColor& value) {
    control().setBackColor(colourValue(value));
}

QColor zBrowserWidget::foreColor() const {
    return platformColour(control().ForeColor());
}

void zBrowserWidget::setForeColor(const QColor& value) {
    control().setForeColor(colourValue(value));
}

}  // namespace zelkit

namespace zelkit {

void zBrowserWidget::forwardEvents() {
    zBrowser& c = control();
    forward(c.Click, &zBrowserWidget::clicked);
    forward(c.DblClick, &zBrowserWidget::doubleClicked);
    // Numeric arguments widen on the way, int16_t to int and float to double.
    forward(c.KeyDown, &zBrowserWidget::keyPressed);
    forward(c.KeyUp, &zBrowserWidget::keyReleased);
    forward(c.KeyPress, &zBrowserWidget::keyTyped);
    forward(c.MouseDown, &zBrowserWidget::mousePressed);
    forward(c.MouseMove, &zBrowserWidget::mouseMoved);
    forward(c.MouseUp, &zBrowserWidget::mouseReleased);
    forward(c.DocumentComplete, [this](platform::BrowserObject, QVariant& url) {
        emit documentCompleted(url.toString());
    });
    forward(c.NavigateError,
            [this](platform::BrowserObject, QVariant& url, QVariant& frame, QVariant& status,
                   bool&) { emit navigationFailed(url, frame, status); });
    // newValue is dropped, so a slot sees the saved value but cannot answer through the signal;
    // that takes the control's event or setReplacementValue.
    forward(c.ReadingSavedValues, [this](QString& value, QString&) { emit savedValueRead(value); });
    forward(c.BatchStarted, &zBrowserWidget::batchStarted);
    forward(c.BatchComplete, &zBrowserWidget::batchFinished);
    forward(c.BeforeAddingLinkToListBox, &zBrowserWidget::linkFound);
    forward(c.TextExtractedComplete, &zBrowserWidget::textExtracted);
    forward(c.Msg, &zBrowserWidget::message);
    forward(c.NavigatingFirstUrlOfBatch, &zBrowserWidget::firstSiteOpening);
    forward(c.SkipButtonClicked, &zBrowserWidget::skipClicked);
    forward(c.ReadingCombo, &zBrowserWidget::comboRequested);
    forward(c.PageTimeout, &zBrowserWidget::pageTimedOut);
    forward(c.SiteFailed, &zBrowserWidget::siteFailed);
    // Fail is left as it came, so this handler never makes the site fail.
    forward(c.FormValuesFileMissing,
            [this](int line, QString file, bool&) { emit formValuesFileMissing(line, file); });
}

}  // namespace zelkit
