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

// A container panel with a thin 3-D border of four lines and a small "+" / "-"
// button in its top right corner that collapses the panel to a fixed height and
// expands it back to the height it last had while expanded. Sizes are in twips
// (15 to a pixel). The host places its widgets on widget().
class ZELKIT_EXPORT zFrame : public VisualControl {
  public:
    // The values of ShowBorder.
    enum eShowBorder : int16_t { eAlways = 0, eOnMouseOver = 1 };
    enum class Side { Left, Top, Right, Bottom };
    // One border line: end points in twips (the end point itself is not drawn).
    struct BorderLine {
        QLine line;
        uint32_t colour = 0;
        bool visible = true;
    };

    zFrame();
    ~zFrame() override;

    // Persisted properties (Enabled among them); every setter announces its name.
    // 1 opaque (painted in the host's background colour), 0 transparent.
    int16_t BackStyle() const;
    void setBackStyle(int16_t value);
    // Stored only: the background always follows the host.
    uint32_t BackColor() const;
    void setBackColor(uint32_t value);
    // Non-zero shows the lines; 1 also shows them again on a mouse move.
    int16_t ShowBorder() const;
    void setShowBorder(int16_t value);
    // Non-zero: raised border; 0: sunken. Stored only while the frame is disabled.
    int16_t Raised() const;
    void setRaised(int16_t value);
    // Whether the "+" / "-" button shows.
    bool ShowMenu() const;
    void setShowMenu(bool value);
    // Expanding restores ExpandedValue as the height, collapsing sets CollapsedValue.
    bool Expanded() const;
    void setExpanded(bool value);
    QVariant ExpandedValue() const;
    void setExpandedValue(const QVariant& value);
    QVariant CollapsedValue() const;
    void setCollapsedValue(const QVariant& value);
    bool ShowLines() const;
    void setShowLines(bool value);
    // Stored and announced only.
    QVariant RunTimeX() const;
    void setRunTimeX(const QVariant& value);
    QVariant RunTimeY() const;
    void setRunTimeY(const QVariant& value);

    void InitProperties() override;
    // Loads the values and applies them (button, lines and their colours).
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    // Raises Resized, lays out the border and the button, and remembers the
    // height while expanded.
    void Resize() override;

    BorderLine borderLine(Side side) const;
    // The button's caption ("-" expanded, "+" collapsed), whether it shows, its left edge.
    QString buttonCaption() const;
    bool buttonVisible() const;
    int buttonLeft() const;

    // Events. Mouse X and Y are in twips.
    Event<> ExpandCollapse;
    Event<> Click;
    Event<int16_t&, int16_t&, float&, float&> MouseMove;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;
    // The frame's Resize event (Resize() itself is the lifecycle step).
    Event<> Resized;
    Event<> ButtonClick;

  protected:
    // The panel's widget (a QApplication must exist).
    QWidget* createWidget(QWidget* parent) override;
    void widgetReady() override;

  private:
    friend class zFrameWidget;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
