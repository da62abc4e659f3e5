#include <zelkit/browser/zbrowserwidget.h>

#include <zelkit/frame/colour.h>

namespace zelkit {

zBrowserWidget::zBrowserWidget(zBrowser& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

zBrowserWidget::zBrowserWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zBrowser>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zBrowser& zBrowserWidget::control() const {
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
