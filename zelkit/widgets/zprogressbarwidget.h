#pragma once

#include <zelkit/zelkit_export.h>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zprogressbar.h>

namespace zelkit {

/// The widget of a zProgressBar: it keeps its height in a layout, as a progress bar does.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zProgressBarWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int max READ max WRITE setMax NOTIFY maxChanged)
  public:
    /// A widget with a new bar of its own.
    explicit zProgressBarWidget(QWidget* parent = nullptr);

    /// The bar this widget shows.
    zProgressBar& control() const;
    /// The control's Value: the current amount, max() being 100 percent.
    int value() const;
    /// A value the bar refuses (see zProgressBar::setValue) is reported as a warning.
    void setValue(int value);
    /// The control's Max: the amount that means 100 percent.
    int max() const;
    void setMax(int value);  ///< Sets max().

  signals:
    void valueChanged(int value);  ///< The value changed.
    void maxChanged(int max);      ///< The maximum changed.

  protected:
    /// Shows the control's picture().
    void paintEvent(QPaintEvent*) override;

  private:
    friend class zProgressBar;
    zProgressBarWidget(zProgressBar& control, QWidget* parent);
};

}  // namespace zelkit
