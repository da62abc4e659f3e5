#pragma once

#include <zelkit/zelkit_export.h>

#include <QSize>
#include <memory>

#include <zelkit/frame/component.h>

class QWidget;

namespace zelkit {

/// A control that shows a surface. It keeps its size and place in twips as the host set them
/// and gives its widget the pixels of the one rule (frame/twips.h); a size or place the
/// widget gets from Qt comes back as twips by that rule. The widget is made on first use.
///
/// Threads: until its widget is made a visual control may be made and used in another thread (one
/// thread at a time) unless its class says otherwise; widget() is called in the GUI thread, and
/// from then on the control belongs there with its widget.
class ZELKIT_EXPORT VisualControl : public Component {
  public:
    ~VisualControl() override;

    ///@{
    /// The control's size and its place within its parent, in twips (a twip is 1/1440 inch;
    /// 15 to a pixel): as the host set them, or as Qt last gave the widget.
    int Width() const;
    int Height() const;
    int Left() const;
    int Top() const;
    ///@}
    /// Sizes the control (twips; below 0 taken as 0), sizes its widget and runs Resize.
    void setSize(int widthTwips, int heightTwips);
    /// Places the control within its parent (twips) and moves its widget there.
    void move(int leftTwips, int topTwips);

    /// Whether the widget shows; not persisted. Default true; announced as "Visible".
    bool Visible() const;
    void setVisible(bool visible);  ///< Sets Visible().
    /// Stored and announced ("Enabled"); what it changes is the control's (see applyEnabled).
    /// Controls that persist it say so.
    bool Enabled() const;
    void setEnabled(bool enabled);  ///< Sets Enabled().

    /// The control's widget, made on the first call (under `parent`), later moved under a
    /// new `parent`. The control deletes it with itself unless its Qt parent did so first.
    QWidget* widget(QWidget* parent = nullptr);

    /// The size the control was designed with or last given by the host or by itself (twips);
    /// sizes that Qt gives the widget leave it. Layouts take it as the widget's size hint.
    QSize designedSize() const;

  protected:
    /// A control named `controlName` ("zFrame"). `designedTwips`: the size of a new control;
    /// an invalid QSize() takes the size the widget is made with. `enabled`: Enabled's start.
    VisualControl(QString controlName, QSize designedTwips, bool enabled = true);

    /// Makes the control's widget under `parent` (called once, by widget()): the widget from
    /// adoptingWidget() when there is one, else a new one. The base then sizes and places it,
    /// hides it when Visible is false, runs applyEnabled and widgetReady. Most controls need a
    /// QApplication here.
    virtual QWidget* createWidget(QWidget* parent) = 0;
    /// Runs once the new widget has its size, place and enabled state; controls lay out their
    /// parts here (most run Resize). By default nothing.
    virtual void widgetReady() {}
    /// Applies Enabled: runs when it is set and when the widget is made. By default it enables
    /// or disables the widget (when there is one).
    virtual void applyEnabled();
    /// The widget if it has been made, else nullptr.
    QWidget* existingWidget() const;
    /// In createWidget: the widget that is becoming this control's (a ControlWidget made by a
    /// host, which owns the control), else nullptr and createWidget makes one.
    template <class W>
    W* adoptingWidget() const {
        return static_cast<W*>(adopting());
    }
    /// Deletes the widget now: for controls whose widget uses data that goes before the base.
    void deleteWidget();
    /// Stores a size (twips, below 0 taken as 0) without resizing the widget, running Resize
    /// or announcing: for loading and for layout rules (applySize gives it to the widget).
    void keepSize(int widthTwips, int heightTwips);
    /// Stores Enabled without applying or announcing it (loading a design).
    void keepEnabled(bool enabled);
    /// Gives the widget the pixels of the stored size, when it differs.
    void applySize();

  private:
    friend class VisualControlTracker;
    friend class ControlWidget;
    QWidget* adopting() const;
    /// Makes `w` this control's widget, as if createWidget had made it.
    void adoptWidget(QWidget* w);
    /// Forgets the widget without deleting it (it is being deleted).
    void releaseWidget();
    /// Whether the base's destructor runs: the derived control's members are gone.
    bool partsGone() const;

    struct Private;
    std::unique_ptr<Private> base_;
};

}  // namespace zelkit
