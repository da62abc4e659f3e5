#pragma once

#include <zelkit/zelkit_export.h>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zline.h>

namespace zelkit {

/// The widget of a zLine: it keeps its thickness in a layout and grows along the line.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zLineWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal NOTIFY horizontalChanged)
  public:
    /// A widget with a new line of its own.
    explicit zLineWidget(QWidget* parent = nullptr);

    /// The line this widget shows.
    zLine& control() const;
    /// The control's Horizontal; the size policy grows along the line only.
    bool horizontal() const;
    void setHorizontal(bool value);  ///< Sets horizontal().
    /// The designed length; across, the thickness the line keeps (105 twips when horizontal).
    QSize sizeHint() const override;

  signals:
    void horizontalChanged(bool horizontal);  ///< The orientation changed.

  protected:
    /// Draws the white line, then the grey one over it.
    void paintEvent(QPaintEvent*) override;

  private:
    friend class zLine;
    zLineWidget(zLine& control, QWidget* parent);
    void init();
    void applyOrientation();
};

}  // namespace zelkit
