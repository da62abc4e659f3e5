/*
 * Presents a control's widget to assistive technology and turns its changes into accessible
 * events. ControlAccessible forwards to the Qt child that content() names and falls back on the
 * widget itself when there is none; the list and text classes supply that child and its value. A
 * property change travels from the control's PropertyChanged through followControl to
 * propertyChanged of the widget's interface. A flag shared with that handler turns isValid() false
 * once the control is gone.
 */
#include <zelkit/frame/accessible_p.h>

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <zelkit/frame/control_widget.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

namespace {

// Turns its flag false when it goes: with the control's handler, that is with the control.
class ControlSentinel {
  public:
    explicit ControlSentinel(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    ~ControlSentinel() { *alive_ = false; }
    // A copy would clear the flag in its own destructor while the control still lives.
    ControlSentinel(const ControlSentinel&) = delete;
    ControlSentinel& operator=(const ControlSentinel&) = delete;

  private:
    std::shared_ptr<bool> alive_;
};

// The control's property changes become accessible events for as long as the widget lives;
// nothing is raised while no assistive technology listens. Returns a flag that stays true
// while the control lives.
std::shared_ptr<const bool> followControl(ControlWidget* widget) {
    auto alive = std::make_shared<bool>(true);
    // Held by shared pointer so that copies of the handler share one sentinel: the flag turns
    // false only when the last copy is destroyed.
    auto sentinel = std::make_shared<ControlSentinel>(alive);
    QPointer<ControlWidget> guard(widget);
    widget->control().PropertyChanged.connect([guard, sentinel](const QString& name) {
        // The control may outlive its widget with this handler still connected; the guard is null
        // from then on.
        if (!guard || !QAccessible::isActive()) return;
        // Looked up at each change because QAccessible owns the interface; the cast passes over
        // one that is missing or of another class.
        if (auto* iface = dynamic_cast<ControlAccessible*>(
                QAccessible::queryAccessibleInterface(guard.data())))
            iface->propertyChanged(name);
    });
    return alive;
}

}  // namespace

void announceAccessibleState(QWidget* widget, const QAccessible::State& changed) {
    if (!widget || !QAccessible::isActive()) return;
    QAccessibleStateChangeEvent e(widget, changed);
    QAccessible::updateAccessibility(&e);
}

void announceAccessible(QWidget* widget, QAccessible::Event event) {
    if (!widget || !QAccessible::isActive()) return;
    // A value change needs its own event type, which carries the new value; without an interface
    // that value is an empty string.
    if (event == QAccessible::ValueChanged) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QAccessibleValueChangeEvent e(widget, iface ? iface->text(QAccessible::Value) : QString());
        QAccessible::updateAccessibility(&e);
        return;
    }
    QAccessibleEvent e(widget, event);
    QAccessible::updateAccessibility(&e);
}

ControlAccessible::ControlAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {
    // For any other widget the flag stays null, which isValid() takes as having no control to wait
    // for.
    if (auto* control = qobject_cast<ControlWidget*>(widget))
        controlAlive_ = followControl(control);
}

bool ControlAccessible::isValid() const {
    return QAccessibleWidget::isValid() && (!controlAlive_ || *controlAlive_);
}

QAccessibleInterface* ControlAccessible::contentInterface() const {
    QWidget* c = content();
    return c ? QAccessible::queryAccessibleInterface(c) : nullptr;
}

int ControlAccessible::childCount() const {
    // Tested before the content child is looked up, so a widget whose control is gone reports no
    // children.
    if (!isValid()) return 0;
    if (QAccessibleInterface* c = contentInterface()) return c->childCount();
    return QAccessibleWidget::childCount();
}

QAccessibleInterface* ControlAccessible::child(int index) const {
    if (QAccessibleInterface* c = contentInterface()) return c->child(index);
    return QAccessibleWidget::child(index);
}

int ControlAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (QAccessibleInterface* c = contentInterface()) return c->indexOfChild(child);
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* ControlAccessible::focusChild() const {
    if (QAccessibleInterface* c = contentInterface()) {
        // A content child without a focused child of its own leaves the answer to the widget.
        if (QAccessibleInterface* f = c->focusChild()) return f;
    }
    return QAccessibleWidget::focusChild();
}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (QAccessibleInterface* c = contentInterface()) {
        const QAccessible::State inner = c->state();
        // Focus counts whether the widget or its content child has it: own 0 and inner 1 give 1.
        s.focusable |= inner.focusable;
        s.focused |= inner.focused;
        // These describe the content, so the child's value replaces the widget's: own 1 and inner
        // 0 give 0.
        s.readOnly = inner.readOnly;
        s.editable = inner.editable;
        s.multiLine = inner.multiLine;
        s.selectable = inner.selectable;
    }
    return s;
}

QString ControlAccessible::text(QAccessible::Text t) const {
    if (!isValid()) return QString();
    QString own = QAccessibleWidget::text(t);  // what the host set on the widget comes first
    if (!own.isEmpty()) return own;
    // Reached only when the widget has no text of its own; kinds other than Name and Value return
    // that empty string.
    if (t == QAccessible::Name) return name();
    if (t == QAccessible::Value) return value();
    return own;
}

void* ControlAccessible::interface_cast(QAccessible::InterfaceType t) {
    // These interfaces act on the content, so the child's is handed out, or null when there is no
    // child or it lacks the interface. Other types are answered by the widget.
    if (t == QAccessible::TextInterface || t == QAccessible::EditableTextInterface ||
        t == QAccessible::TableInterface) {
        QAccessibleInterface* c = contentInterface();
        return c ? c->interface_cast(t) : nullptr;
    }
    return QAccessibleWidget::interface_cast(t);
}

void ControlAccessible::raise(QAccessible::Event event) const {
    QAccessibleEvent e(object(), event);
    QAccessible::updateAccessibility(&e);
}

void ControlAccessible::raiseState(const QAccessible::State& changed) const {
    QAccessibleStateChangeEvent e(object(), changed);
    QAccessible::updateAccessibility(&e);
}

ListAccessible::ListAccessible(QWidget* widget) : ControlAccessible(widget, QAccessible::List) {
    // In this constructor the virtual call reaches ListAccessible::content(); from the base
    // constructor it would get the default nullptr. The cast holds because content() searches for
    // this very type.
    auto* view = static_cast<QAbstractItemView*>(content());
    if (!view || !view->selectionModel()) return;
    QPointer<QWidget> guard(widget);
    // The widget is the context object, so Qt drops the connection when it is destroyed, even if
    // the selection model lives on.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, widget,
                     [guard] { announceAccessible(guard, QAccessible::ValueChanged); });
}

QWidget* ListAccessible::content() const {
    return widget()->findChild<QAbstractItemView*>();
}

QString ListAccessible::value() const {
    const auto* view = static_cast<QAbstractItemView*>(content());
    if (!view || !view->selectionModel()) return QString();
    // The selected item: with no item chosen the view may still hold a current index.
    const QModelIndexList chosen = view->selectionModel()->selectedIndexes();
    // With several items selected, the first index in the list gives the value.
    return chosen.isEmpty() ? QString() : chosen.first().data().toString();
}

QWidget* TextAccessible::content() const {
    return widget()->findChild<QPlainTextEdit*>();
}

QString TextAccessible::value() const {
    const auto* box = static_cast<QPlainTextEdit*>(content());
    return box ? box->toPlainText() : QString();
}

}  // namespace zelkit
