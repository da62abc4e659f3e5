#pragma once

#include <zelkit/zelkit_export.h>

#include <QLine>
#include <memory>

#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// An etched separator: a 1-pixel white line under a 2-pixel light grey one, horizontal or
/// vertical. Sizes and line end points are in twips (15 to a pixel).
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zLine : public VisualControl {
  public:
    /// A horizontal line, 5400 by 135 twips.
    zLine();
    ~zLine() override;

    /// Whether the line runs left to right (else top to bottom); persisted, default true.
    bool Horizontal() const;
    /// Turns the control (2940 twips long, 60 across), announces the change and runs Resize.
    void setHorizontal(bool horizontal);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Lays both lines along the control 45 twips from its edge; a horizontal line is 105 high.
    void Resize() override;

    ///@{
    /// The grey line (drawn last, 2 pixels wide) and the white line (1 pixel), from start to
    /// end point, in twips; both share their end points.
    QLine Line1() const;
    QLine Line2() const;
    ///@}

  protected:
    QWidget* createWidget(QWidget* parent) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
