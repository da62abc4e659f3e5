#pragma once

#include <zelkit/zelkit_export.h>

#include <QLine>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// A container panel with a thin 3-D border of four lines and a small "+" / "-"
/// button in its top right corner that collapses the panel to a fixed height and
/// expands it back to the height it last had while expanded. Sizes are in twips
/// (15 to a pixel). The host places its widgets on widget().
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zFrame : public VisualControl {
  public:
    /// The values of ShowBorder.
    enum eShowBorder : int16_t { eAlways = 0, eOnMouseOver = 1 };
    /// The four border lines, as borderLine() names them.
    enum class Side { Left, Top, Right, Bottom };
    /// One border line: end points in twips (the end point itself is not drawn).
    struct BorderLine {
        QLine line;           ///< The end points, in twips from the frame's top left corner.
        uint32_t colour = 0;  ///< Stored colour form (red lowest): white or light grey.
        bool visible = true;  ///< Whether the line is painted.
    };

    /// A new frame, 1590 by 1230 twips, expanded, with a raised border.
    zFrame();
    ~zFrame() override;

    // Persisted properties (Enabled among them); every setter announces its name.

    /// 1 opaque (painted in the host's background colour), 0 transparent. Default 1.
    int16_t BackStyle() const;
    void setBackStyle(int16_t value);  ///< Sets BackStyle().
    /// Stored only: the background always follows the host.
    uint32_t BackColor() const;
    void setBackColor(uint32_t value);  ///< Sets BackColor().
    /// Non-zero shows the lines; 1 (eOnMouseOver) also shows them again on a mouse move.
    /// Default 1.
    int16_t ShowBorder() const;
    void setShowBorder(int16_t value);  ///< Sets ShowBorder().
    /// Non-zero: raised border (light top and left lines); 0: sunken. Default 1. While the
    /// frame is disabled the value is only stored, and not announced.
    int16_t Raised() const;
    void setRaised(int16_t value);  ///< Sets Raised().
    /// Whether the "+" / "-" button shows. Default true.
    bool ShowMenu() const;
    void setShowMenu(bool value);  ///< Sets ShowMenu().
    /// Expanding restores ExpandedValue as the height, collapsing sets CollapsedValue.
    /// Default true.
    bool Expanded() const;
    void setExpanded(bool value);  ///< Sets Expanded().
    /// The height (twips) expanding restores; Resize keeps it at the height while expanded.
    QVariant ExpandedValue() const;
    void setExpandedValue(const QVariant& value);  ///< Sets ExpandedValue().
    /// The height (twips) collapsing sets. Default 400.
    QVariant CollapsedValue() const;
    void setCollapsedValue(const QVariant& value);  ///< Sets CollapsedValue().
    /// Setting it shows or hides the border lines now; a loaded design shows them only
    /// when ShowLines is true and ShowBorder non-zero. Default true.
    bool ShowLines() const;
    void setShowLines(bool value);  ///< Sets ShowLines().
    ///@{
    /// Stored and announced only.
    QVariant RunTimeX() const;
    void setRunTimeX(const QVariant& value);  ///< Sets RunTimeX().
    QVariant RunTimeY() const;
    void setRunTimeY(const QVariant& value);  ///< Sets RunTimeY().
    ///@}

    void InitProperties() override;
    /// Loads the values and applies them (button, lines and their colours).
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Raises Resized, lays out the border and the button, and remembers the
    /// height while expanded.
    void Resize() override;

    /// The border line on `side`, as Resize last laid it out.
    BorderLine borderLine(Side side) const;
    /// The button's caption: "-" expanded, "+" collapsed.
    QString buttonCaption() const;
    /// Whether the button shows (ShowMenu).
    bool buttonVisible() const;
    /// The button's left edge in twips (300 from the frame's right edge).
    int buttonLeft() const;

    /// Raised when the user clicks the button, after Expanded was toggled.
    Event<> ExpandCollapse;
    /// Raised when a mouse button is pressed and released over the panel.
    Event<> Click;
    ///@{
    /// The standard mouse events over the panel; X and Y are in twips.
    Event<int16_t&, int16_t&, float&, float&> MouseMove;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;
    ///@}
    /// The frame's Resize event, raised first thing in Resize() (the lifecycle step).
    Event<> Resized;
    /// Raised after ExpandCollapse when the user clicks the button.
    Event<> ButtonClick;

  protected:
    /// The panel's widget (a QApplication must exist).
    QWidget* createWidget(QWidget* parent) override;
    /// Runs Resize: lays out the border and the button and remembers the height.
    void widgetReady() override;

  private:
    friend class zFrameWidget;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
