#pragma once

#include <zelkit/zelkit_export.h>

#include <QImage>
#include <cstdint>
#include <memory>

#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// A percentage shown as a filled bar with the figure centred on it; the part of the figure
/// under the bar shows in inverted colours. Sizes are in twips (15 to a pixel).
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zProgressBar : public VisualControl {
  public:
    zProgressBar();
    ~zProgressBar() override;

    /// The current amount; setting it redraws the picture (blank when above Max).
    int32_t Value() const;
    /// Raises the overflow error when Value x 100 leaves the 32-bit range and the arithmetic
    /// error when Max is 0; the value is kept and the picture left as it was.
    void setValue(int32_t value);
    /// The amount that means 100 percent; the picture changes at the next Value set.
    int32_t Max() const;
    void setMax(int32_t max);  ///< Sets Max().

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Makes the picture cover the whole control again.
    void Resize() override;

    /// The picture's persistent image, one pixel per 15 twips.
    const QImage& picture() const;

  protected:
    QWidget* createWidget(QWidget* parent) override;

  private:
    friend class zProgressBarWidget;  // draws the picture again at the screen's density
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
