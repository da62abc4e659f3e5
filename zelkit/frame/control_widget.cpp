#include <zelkit/frame/control_widget.h>

#include <QDebug>
#include <algorithm>

#include <zelkit/frame/twips.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

namespace {
// What a growing axis may shrink to, in pixels: a few lines of a list or text.
constexpr int kGrowingMinimum = 40;
}  // namespace

ControlWidget::ControlWidget(VisualControl& control, QWidget* parent)
    : QWidget(parent), control_(&control) {
    setObjectName(control.controlName());
}

ControlWidget::ControlWidget(std::unique_ptr<VisualControl> control, QWidget* parent)
    : QWidget(parent), control_(control.get()), owned_(std::move(control)) {
    setObjectName(control_->controlName());
}

ControlWidget::~ControlWidget() {
    if (!owned_) return;
    // As when the control deletes its widget: the widget and its parts go first, while the
    // control they show is whole; the control must not delete the widget once more.
    owned_->releaseWidget();
    while (!children().isEmpty()) delete children().constFirst();
}

void ControlWidget::adopt() {
    control_->adoptWidget(this);
    control_->InitProperties();  // a new control, as a host starts one it places
}

void ControlWidget::warnRefused(const char* property, const Error& e) const {
    qWarning().noquote() << objectName() << "refused the value of" << property << "-" << e.what();
}

QSize ControlWidget::sizeHint() const {
    return twipsToPixels(control_->designedSize());
}

QSize ControlWidget::minimumSizeHint() const {
    QSize hint = sizeHint();
    const QSizePolicy policy = sizePolicy();
    if (policy.horizontalPolicy() & QSizePolicy::ExpandFlag)
        hint.setWidth(std::min(hint.width(), kGrowingMinimum));
    if (policy.verticalPolicy() & QSizePolicy::ExpandFlag)
        hint.setHeight(std::min(hint.height(), kGrowingMinimum));
    return hint;
}

}  // namespace zelkit
