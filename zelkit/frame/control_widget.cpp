#include <zelkit/frame/control_widget.h>

#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>
#include <algorithm>
#include <map>

#include <zelkit/frame/twips.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

namespace {
// What a growing axis may shrink to, in pixels: a few lines of a list or text.
constexpr int kGrowingMinimum = 40;
}  // namespace

struct ControlWidget::Signals {
    std::vector<std::function<void()>> disconnects;
    std::map<int, QVariant> seen;  // by property index: the value the receivers saw last
    bool forwarded = false;
};

ControlWidget::ControlWidget(VisualControl& control, QWidget* parent)
    : QWidget(parent), control_(&control), signals_(std::make_unique<Signals>()) {
    setObjectName(control.controlName());
    notifyOn(control.PropertyChanged);
}

ControlWidget::ControlWidget(std::unique_ptr<VisualControl> control, QWidget* parent)
    : QWidget(parent),
      control_(control.get()),
      owned_(std::move(control)),
      signals_(std::make_unique<Signals>()) {
    setObjectName(control_->controlName());
    notifyOn(control_->PropertyChanged);
}

ControlWidget::~ControlWidget() {
    // Whatever the control raises from here on reaches no signal of this widget. Its events
    // are whole unless the control's base is deleting the widget (every control deletes its
    // widget in its own destructor, before its members go).
    *alive_ = false;
    if (!control_->partsGone())
        for (const auto& disconnect : signals_->disconnects) disconnect();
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

void ControlWidget::keep(std::function<void()> disconnect) {
    signals_->disconnects.push_back(std::move(disconnect));
}

void ControlWidget::controlReady() {
    if (signals_->forwarded) return;
    signals_->forwarded = true;
    forwardEvents();
}

void ControlWidget::notifyChanges() {
    const QMetaObject* meta = metaObject();
    for (int i = staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaMethod notify = property.notifySignal();
        if (!notify.isValid() || notify.parameterCount() != 1 || !isSignalConnected(notify))
            continue;
        QVariant now = property.read(this);
        QVariant& seen = signals_->seen[i];
        if (seen == now) continue;
        seen = now;
        notify.invoke(this, Qt::DirectConnection,
                      QGenericArgument(now.typeName(), now.constData()));
    }
}

void ControlWidget::connectNotify(const QMetaMethod& signal) {
    QWidget::connectNotify(signal);
    const QMetaObject* meta = metaObject();
    for (int i = staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.notifySignalIndex() == signal.methodIndex())
            signals_->seen[i] = property.read(this);
    }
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
