// What assistive technology reads from the widgets of this folder's controls.
#include <QKeySequence>
#include <cmath>

#include <zelkit/frame/accessible_p.h>
#include <zelkit/widgets/frame_toggle_p.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbutton.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

namespace zelkit {

namespace {

// A caption as a reader says it: "&&" is one "&", a single "&" marks the access key.
QString withoutMnemonic(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == '&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == '&') out += '&', ++i;
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

// A push button: the caption is its name, Alt and the access key its shortcut.
class ButtonAccessible : public ControlAccessible {
  public:
    explicit ButtonAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.pressed = widget()->property("zelkitDown").toBool();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Accelerator && isValid() && widget()->accessibleName().isEmpty())
            return shortcut();
        return ControlAccessible::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return ControlAccessible::doAction(action);
        if (!isValid() || !widget()->isEnabled()) return;
        QShortcutEvent e(QKeySequence(), 0);  // a click, as the access key gives one
        QCoreApplication::sendEvent(widget(), &e);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && isValid() && !shortcut().isEmpty()) return {shortcut()};
        return ControlAccessible::keyBindingsForAction(action);
    }
    void propertyChanged(const QString& name) override {
        if (name == QLatin1String("Caption")) raise(QAccessible::NameChanged);
    }

  protected:
    QString name() const override { return withoutMnemonic(button().Caption()); }

  private:
    zXpButton& button() const { return static_cast<zXpButtonWidget*>(widget())->control(); }
    QString shortcut() const {
        const QString key = button().AccessKey();
        if (key.isEmpty()) return QString();
        return QKeySequence(
                   QKeyCombination(Qt::AltModifier, Qt::Key(key.at(0).toUpper().unicode())))
            .toString(QKeySequence::NativeText);
    }
};

// A progress bar: Value of 0 to Max, the figure it shows as text.
class ProgressAccessible : public ControlAccessible, public QAccessibleValueInterface {
  public:
    explicit ProgressAccessible(QWidget* w) : ControlAccessible(w, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }
    QVariant currentValue() const override { return isValid() ? bar().Value() : QVariant(); }
    void setCurrentValue(const QVariant&) override {}  // read only, as a progress bar is
    QVariant maximumValue() const override { return isValid() ? bar().Max() : QVariant(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }
    void propertyChanged(const QString& name) override {
        if (name != QLatin1String("Value") && name != QLatin1String("Max")) return;
        QAccessibleValueChangeEvent e(object(), bar().Value());
        QAccessible::updateAccessibility(&e);
    }

  protected:
    // The figure the bar shows; none when it shows none (above Max, Max 0).
    QString value() const override {
        const zProgressBar& b = bar();
        if (b.Max() <= 0 || b.Value() > b.Max()) return QString();
        return QString::number(std::nearbyint(double(b.Value()) * 100.0 / double(b.Max()))) + "%";
    }

  private:
    zProgressBar& bar() const { return static_cast<zProgressBarWidget*>(widget())->control(); }
};

// An etched line between groups of controls.
class SeparatorAccessible : public ControlAccessible {
  public:
    explicit SeparatorAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Separator) {}
};

QAccessible::State expandedState(bool expanded) {
    QAccessible::State s;
    s.expandable = true;
    s.expanded = expanded;
    s.collapsed = !expanded;
    return s;
}

// A group of the host's controls; with its button shown it can be collapsed and expanded.
class FrameAccessible : public ControlAccessible {
  public:
    explicit FrameAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Grouping) {}

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        if (isValid() && frame().ShowMenu()) {
            const QAccessible::State e = expandedState(frame().Expanded());
            s.expandable = e.expandable, s.expanded = e.expanded, s.collapsed = e.collapsed;
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = ControlAccessible::actionNames();
        if (isValid() && frame().ShowMenu()) names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action != toggleAction()) return ControlAccessible::doAction(action);
        if (!isValid()) return;
        if (auto* toggle = widget()->findChild<FrameToggle*>(); toggle && frame().ShowMenu())
            toggle->activate();
    }
    void propertyChanged(const QString& name) override {
        if (name != QLatin1String("Expanded")) return;
        QAccessible::State changed;
        changed.expanded = changed.collapsed = true;
        raiseState(changed);
        if (auto* toggle = widget()->findChild<FrameToggle*>())
            announceAccessibleState(toggle, changed);
    }

  private:
    zFrame& frame() const { return static_cast<zFrameWidget*>(widget())->control(); }
};

// The frame's "+" / "-" button.
class FrameToggleAccessible : public ControlAccessible {
  public:
    explicit FrameToggleAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        const QAccessible::State e = expandedState(toggle().expanded());
        s.expandable = e.expandable, s.expanded = e.expanded, s.collapsed = e.collapsed;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction(), toggleAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) return toggle().activate();
        ControlAccessible::doAction(action);
    }

  protected:
    QString name() const override { return toggle().expanded() ? "Collapse" : "Expand"; }

  private:
    FrameToggle& toggle() const { return *static_cast<FrameToggle*>(widget()); }
};

// Two panes and the bar between them.
class SplitterAccessible : public ControlAccessible {
  public:
    explicit SplitterAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Splitter) {}
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zXpButtonWidget, ButtonAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zProgressBarWidget, ProgressAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zLineWidget, SeparatorAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zFrameWidget, FrameAccessible)
ZELKIT_REGISTER_ACCESSIBLE(FrameToggle, FrameToggleAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zSplitterWidget, SplitterAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zListboxWidget, ListAccessible)

}  // namespace zelkit
