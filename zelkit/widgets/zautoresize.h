#pragma once

#include <zelkit/zelkit_export.h>

#include <cstdint>
#include <memory>

#include <zelkit/frame/component.h>

class QWidget;

namespace zelkit {

/// Makes a whole window scalable: when the window is first shown it records the
/// place, size and font size of every control on it, and whenever the window is
/// resized it scales them all by the ratio of the window's new inner size to the
/// recorded one. It can keep the window's outer proportions and enforces a
/// minimum window size. Sizes are in twips (15 to a pixel).
///
/// The controls of a window are its child widgets and, below them, the children
/// of plain container widgets (QWidget, QFrame, QGroupBox, the pages of a
/// QTabWidget, a zFrame). Left out: widgets whose dynamic property "Tag" is "NO",
/// widgets placed by a layout (a QMainWindow's docked status bar among them) and
/// the inner parts of the library's controls. A line (a widget whose property
/// "zelkitControl" is "zLine", or whose class is zelkit::zLineWidget) is scaled by its
/// end points and keeps its font. Controls on hidden tab pages keep their true place in Qt,
/// so they need no correction.
///
/// Threads: the GUI thread, with the window whose widgets it scales. No call blocks.
class ZELKIT_EXPORT zAutoResize : public Component {
  public:
    /// A resizer attached to no window, with the defaults InitProperties gives.
    zAutoResize();
    ~zAutoResize() override;

    /// Resizing is active. Default true.
    bool Enabled() const;
    void setEnabled(bool value);  ///< Sets Enabled().
    /// Font sizes are scaled too (by the smaller of the two ratios). Default true.
    bool FontResizable() const;
    void setFontResizable(bool value);  ///< Sets FontResizable().
    /// The window's outer height follows its width. Setting it takes the ratio from
    /// the window (True) or clears it (False) and announces the change.
    bool KeepAspectRatio() const;
    void setKeepAspectRatio(bool value);  ///< Sets KeepAspectRatio().
    /// Outer height / outer width to keep.
    double AspectRatioValue() const;
    void setAspectRatioValue(double value);  ///< Sets AspectRatioValue().
    /// Minimum outer height of the window, twips. Default 3000.
    int32_t HMin() const;
    void setHMin(int32_t value);  ///< Sets HMin().
    /// Minimum outer width of the window, twips. Default 4800.
    int32_t WMin() const;
    void setWMin(int32_t value);  ///< Sets WMin().

    void InitProperties() override;
    /// Reads the persisted properties; a stored value that cannot be read leaves its property
    /// as it was.
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    /// Follows `window` (nullptr detaches): its controls are recorded when it is first
    /// shown, or at once when it already shows; its resizes rescale them.
    void Attach(QWidget* window);
    /// The window attached with Attach, or nullptr.
    QWidget* window() const;
    /// The number of controls recorded.
    int recordedCount() const;

  private:
    friend class AutoResizeFilter;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
