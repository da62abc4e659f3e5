#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zsplitter.h>

namespace zelkit {

/// The widget of a zSplitter: it grows in a layout; the host's two panes go on it
/// (zSplitter::setChild1 and setChild2).
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zSplitterWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal NOTIFY horizontalChanged)
    Q_PROPERTY(int splitPercent READ splitPercent WRITE setSplitPercent NOTIFY splitPercentChanged)
    Q_PROPERTY(
        int splitterWidth READ splitterWidth WRITE setSplitterWidth NOTIFY splitterWidthChanged)
    Q_PROPERTY(
        QColor splitterColor READ splitterColor WRITE setSplitterColor NOTIFY splitterColorChanged)
  public:
    /// A widget with a new splitter of its own.
    explicit zSplitterWidget(QWidget* parent = nullptr);

    /// The splitter this widget shows.
    zSplitter& control() const;
    /// True: the panes stacked (splitHorizontal); false: side by side.
    bool horizontal() const;
    void setHorizontal(bool value);  ///< Sets horizontal().
    /// Values the splitter refuses are reported as warnings.
    int splitPercent() const;
    void setSplitPercent(int value);  ///< Sets splitPercent().
    /// The control's SplitterWidth: the bar's thickness in twips (0 to 255); a value the
    /// splitter refuses is reported as a warning.
    int splitterWidth() const;
    void setSplitterWidth(int value);  ///< Sets splitterWidth().
    /// The control's SplitterColor: the bar's colour.
    QColor splitterColor() const;
    void setSplitterColor(const QColor& value);  ///< Sets splitterColor().

  signals:
    void resized();  ///< Resized: after every layout of the panes.
    ///@{
    /// The property changed (splitPercent also when the user dragged the bar).
    void horizontalChanged(bool horizontal);
    void splitPercentChanged(int percent);
    void splitterWidthChanged(int width);
    void splitterColorChanged(const QColor& color);
    ///@}

  protected:
    /// Gives the bar the colour SplitterColor paints as (the button face for 0).
    void paintEvent(QPaintEvent*) override;

  private:
    void forwardEvents() override;
    friend class zSplitter;
    zSplitterWidget(zSplitter& control, QWidget* parent);
    void init();

    zSplitter::Private& d;
};

}  // namespace zelkit
