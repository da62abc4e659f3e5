#pragma once

#include <zelkit/zelkit_export.h>

#include <QWidget>
#include <memory>
#include <utility>

#include <zelkit/frame/error.h>

namespace zelkit {

class VisualControl;

/// What the widget of every visual control shares. Each control has its own class on it
/// (zXpButtonWidget for zXpButton, ...), made in one of two ways: by the control, which owns it
/// (VisualControl::widget()), or by a host, Qt Designer or uic-generated code through the
/// class's constructor that takes only a parent; that widget makes and owns a new control.
/// Layouts see the control's designed size (frame/twips.h) as the size hint.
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

  private:
    void warnRefused(const char* property, const Error& e) const;

    VisualControl* control_;
    std::unique_ptr<VisualControl> owned_;
};

}  // namespace zelkit
