#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <memory>

class QWidget;

namespace zelkit {

class ControlWidget;

// How assistive technology (a screen reader through AT-SPI, say) sees a control's widget: the
// role of the Qt widget it stands for, with that widget's name, value, states and actions.
// A widget whose control shows its content in a Qt child (a list view, a text box, a page)
// answers for that child too: its children, focus and text are the child's.
class ControlAccessible : public QAccessibleWidget {
  public:
    ControlAccessible(QWidget* widget, QAccessible::Role role);

    // False once the widget or its control is gone (a widget that owns its control deletes
    // the control before Qt forgets the widget): nothing is read from the control then.
    bool isValid() const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // Raises the accessible events for a control property that changed (its persisted name).
    virtual void propertyChanged(const QString& name) { (void)name; }

  protected:
    // The Qt child that shows the content, or nullptr (the default): the widget is its own.
    virtual QWidget* content() const { return nullptr; }
    // The name, when the host gave the widget no accessible name of its own.
    virtual QString name() const { return QString(); }
    // What text(Value) answers.
    virtual QString value() const { return QString(); }
    // Raises `event` for this widget.
    void raise(QAccessible::Event event) const;
    // Raises a state change for the states set in `changed`.
    void raiseState(const QAccessible::State& changed) const;

  private:
    QAccessibleInterface* contentInterface() const;

    std::shared_ptr<const bool> controlAlive_;  // null for a widget that shows no control
};

// A list box: its items are the list view's; its value is the current item's text.
class ListAccessible : public ControlAccessible {
  public:
    // Raises the value change when another item is chosen (the view raises the selection's).
    explicit ListAccessible(QWidget* widget);

  protected:
    QWidget* content() const override;
    QString value() const override;
};

// A text box: its text, caret and selection are the text box's.
class TextAccessible : public ControlAccessible {
  public:
    explicit TextAccessible(QWidget* widget)
        : ControlAccessible(widget, QAccessible::EditableText) {}

  protected:
    QWidget* content() const override;
    QString value() const override;
};

// Raises a state change for `widget` (one that changed without a Qt property telling Qt).
void announceAccessibleState(QWidget* widget, const QAccessible::State& changed);
// Raises `event` (NameChanged, say) for `widget`, or the value change with the interface's
// new value for ValueChanged; nothing while no assistive technology listens.
void announceAccessible(QWidget* widget, QAccessible::Event event);

// Makes the interface of a widget class; registered by the module of the class.
using AccessibleMaker = QAccessibleInterface* (*)(QObject* object);
// Registers `maker` for the widgets whose class is `className` ("zelkit::zXpButtonWidget");
// the first registration installs the one factory through which QAccessible asks.
bool registerAccessible(const char* className, AccessibleMaker maker);

// In a module's accessible_*.cpp: ZELKIT_REGISTER_ACCESSIBLE(zXpButtonWidget, ButtonAccessible).
#define ZELKIT_REGISTER_ACCESSIBLE(Widget, Interface)                                             \
    namespace {                                                                                   \
    const bool accessible_##Widget = ::zelkit::registerAccessible(                                \
        ::zelkit::Widget::staticMetaObject.className(), [](QObject* o) -> QAccessibleInterface* { \
            return new Interface(static_cast<QWidget*>(o));                                       \
        });                                                                                       \
    }

}  // namespace zelkit
