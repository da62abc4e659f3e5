#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// An owner-drawn push button with a flat, rounded, gradient look: a light
/// gradient at rest, a blue inner frame with the focus, an orange one while the
/// mouse is over it, a banded face while pressed and a grey face when disabled.
/// The mouse entering and leaving is found by polling the cursor with a 1 ms
/// timer. The control works without a display; its Qt widget (made by widget()) needs a
/// QApplication. The designed size is 1185 by 765 twips.
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zXpButton : public VisualControl {
  public:
    /// `displayName` is the host's name of the instance, the caption of a new button.
    explicit zXpButton(QString displayName = QStringLiteral("zXpButton1"));
    ~zXpButton() override;

    // Persisted properties (Enabled among them: a disabled button draws a grey face).

    /// The caption's font; a new button takes its host's font.
    QFont Font() const;
    void setFont(const QFont& value);  ///< Sets Font().
    /// The text on the face; a "&" marks the character after it as the access key (see
    /// AccessKey). A new button takes its display name.
    QString Caption() const;
    void setCaption(const QString& value);  ///< Sets Caption().
    /// Text colour at rest (a stored colour: red lowest, high bit for system colours).
    uint32_t ForeColor() const;
    void setForeColor(uint32_t value);  ///< Sets ForeColor().
    /// Text colour while the mouse is over the button.
    uint32_t ForeHover() const;
    void setForeHover(uint32_t value);  ///< Sets ForeHover().

    /// The access key taken from the caption (lower case), empty when there is none.
    QString AccessKey() const;

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Reads the widget's client size (when there is a widget) and redraws.
    void Resize() override;

    /// The face as last drawn, client size in pixels (the corner pixels included).
    QImage face() const;
    /// The window shape: the client rectangle without its four corner pixels.
    QRegion cornerRegion() const;

    // Events, raised synchronously.

    /// Raised when the left mouse button is released over the button it was pressed on,
    /// when Space or Enter is released after being pressed, and for the access key.
    Event<> Click;
    ///@{
    /// The standard mouse and key events; mouse X and Y are in pixels of the button.
    /// A disabled button raises no MouseDown.
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<int16_t&> KeyPress;           ///< KeyAscii
    Event<int16_t&, int16_t&> KeyDown;  ///< KeyCode, Shift
    Event<int16_t&, int16_t&> KeyUp;    ///< KeyCode, Shift
    ///@}
    /// Raised when the mouse comes over the button with no mouse button held.
    Event<> MouseOver;
    /// Raised once the mouse has left the button after a MouseOver.
    Event<> MouseOut;

  protected:
    QWidget* createWidget(QWidget* parent) override;
    /// Enables or disables the widget and redraws the face (grey when disabled).
    void applyEnabled() override;

  private:
    friend class zXpButtonWidget;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
