#pragma once

#include <zelkit/zelkit_export.h>

#include <QRectF>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

class QWidget;

namespace zelkit {

/// A container that divides its area between two widgets the host places on it
/// (Child1 left or top, Child2 right or bottom) with a draggable bar between
/// them. The split is kept as a fraction, so the panes keep their proportions
/// when the splitter is resized. Sizes are in twips (15 to a pixel).
///
/// Threads: the GUI thread once it has its widget or panes (widgets); without them it may be made
/// and used in another thread, one thread at a time. No call blocks.
class ZELKIT_EXPORT zSplitter : public VisualControl {
  public:
    /// The values of Orientation.
    enum splitterOrientation : int16_t { splitVertical = 0, splitHorizontal = -1 };

    /// A splitter with the panes side by side, split half and half.
    zSplitter();
    ~zSplitter() override;

    /// splitVertical: panes side by side; splitHorizontal: stacked. Any non-zero value
    /// is stored as splitHorizontal. Lays the panes out again.
    splitterOrientation Orientation() const;
    void setOrientation(int value);  ///< Sets Orientation().
    /// The bar's position as a percentage (0 to 100; above 100 raises the
    /// invalid-property-value error, outside 0 to 255 the overflow error).
    int SplitPercent() const;
    void setSplitPercent(int value);  ///< Sets SplitPercent().
    /// The bar's thickness in twips (0 to 255); used at the next layout.
    int SplitterWidth() const;
    void setSplitterWidth(int value);  ///< Sets SplitterWidth().
    /// The bar's colour (a stored colour); 0 or the button-face colour paints as button face.
    uint32_t SplitterColor() const;
    void setSplitterColor(uint32_t value);  ///< Sets SplitterColor().
    ///@{
    /// The panes: widgets placed on widget(), moved and sized by the layout (nullptr: none).
    /// Not persisted; setting one announces it and lays the panes out again.
    QWidget* Child1() const;
    void setChild1(QWidget* child);  ///< Sets Child1().
    QWidget* Child2() const;
    void setChild2(QWidget* child);  ///< Sets Child2().
    ///@}

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Lays out both panes and the bar, then raises Resized.
    void Resize() override;

    /// The bar's place in twips.
    QRectF barGeometry() const;

    /// The splitter's Resize event, raised after every layout (Resize() itself is
    /// the lifecycle step).
    Event<> Resized;

  protected:
    /// The splitter's widget (a QApplication must exist); the bar is its child "SplitterBar".
    QWidget* createWidget(QWidget* parent) override;

  private:
    friend class zSplitterWidget;
    friend class SplitterBarWidget;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
