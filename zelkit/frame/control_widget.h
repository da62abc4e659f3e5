#pragma once

#include <zelkit/zelkit_export.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/event.h>

namespace zelkit {

class VisualControl;

/// What the widget of every visual control shares. Each control has its own class on it
/// (zXpButtonWidget for zXpButton, ...), made in one of two ways: by the control, which owns it
/// (VisualControl::widget()), or by a host, Qt Designer or uic-generated code through the
/// class's constructor that takes only a parent; that widget makes and owns a new control.
/// Layouts see the control's designed size (frame/twips.h) as the size hint.
///
/// Each widget class speaks Qt as well: a Qt signal for each event of its control, emitted
/// as the control raises the event and named as Qt names such signals (Click is clicked(),
/// MouseDown mousePressed(), ...; each signal's comment names its event), and a NOTIFY signal
/// for each Qt property, emitted when the value differs from the one its receivers saw last,
/// whether it changed through the widget, the control or the user. A signal carries the
/// event's arguments as values: a handler that changes a by-reference argument (a key to
/// cancel, a replacement) connects to the control's event, which stays as it is.
///
/// Threads: a widget and its control belong to the thread of the QApplication, as every
/// QWidget does; the signals are emitted there, so a receiver in another thread gets them
/// queued.
class ZELKIT_EXPORT ControlWidget : public QWidget {
    Q_OBJECT
  public:
    ~ControlWidget() override;

    /// The control this widget shows.
    VisualControl& control() const { return *control_; }

    /// The designed size in pixels.
    QSize sizeHint() const override;
    /// The designed size, less on an axis whose size policy lets the widget grow.
    QSize minimumSizeHint() const override;

  protected:
    /// The widget a control makes for itself; the control owns it.
    ControlWidget(VisualControl& control, QWidget* parent);
    /// A widget that owns `control`: the derived class calls adopt() at the end of its
    /// constructor, which makes this the control's widget and runs the control's
    /// InitProperties (a new control).
    ControlWidget(std::unique_ptr<VisualControl> control, QWidget* parent);
    /// Makes this widget the owned control's widget (as if its createWidget had made it:
    /// sized, placed, enabled, widgetReady run) and runs the control's InitProperties.
    void adopt();
    /// Runs a property setter for Designer, a .ui file or a Qt property write: a value the
    /// control refuses leaves the property as it was and is reported as a Qt warning.
    template <class F>
    void setGuarded(const char* property, F&& setter) {
        try {
            std::forward<F>(setter)();
        } catch (const Error& e) {
            warnRefused(property, e);
        }
    }

    /// Connects the control's events to this widget's signals (forward(), notifyOn()); runs
    /// once, when the widget has become the control's. Each widget class lists its own.
    virtual void forwardEvents() {}
    /// Emits `signal` with the event's arguments each time the control raises `event`, for
    /// as long as this widget lives.
    template <class W, class... A, class... S>
    void forward(Event<A...>& event, void (W::*signal)(S...)) {
        W* self = static_cast<W*>(this);
        forward(event, [self, signal](A... args) { (self->*signal)(args...); });
    }
    /// Runs `handler` each time the control raises `event`, for as long as this widget lives.
    template <class... A, class F>
    void forward(Event<A...>& event, F handler) {
        const auto id = event.connect([alive = alive_, handler = std::move(handler)](A... args) {
            if (*alive) handler(args...);
        });
        keep([&event, id] { event.disconnect(id); });
    }
    /// Checks the properties for changes (notifyChanges()) each time `event` is raised: for
    /// values that change without the control announcing them (the user's typing, a drag).
    template <class... A>
    void notifyOn(Event<A...>& event) {
        forward(event, [this](A...) { notifyChanges(); });
    }
    /// Emits the NOTIFY signal of each property (with the new value) whose value differs from
    /// the one last seen. Runs after every property the control announces; a property whose
    /// NOTIFY signal has no argument is the class's to signal.
    void notifyChanges();
    /// Remembers the value a NOTIFY signal's new receiver starts from.
    void connectNotify(const QMetaMethod& signal) override;

  private:
    friend class VisualControl;
    void warnRefused(const char* property, const Error& e) const;
    void keep(std::function<void()> disconnect);
    /// Runs forwardEvents() once.
    void controlReady();

    VisualControl* control_;
    std::unique_ptr<VisualControl> owned_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    struct Signals;
    std::unique_ptr<Signals> signals_;
};

}  // namespace zelkit
