#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// A text area holding spin text ("{good|fine} day"); Spin returns one random
/// variant of it, or of its selected part when something is selected.
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zSpinner : public VisualControl {
  public:
    zSpinner();
    ~zSpinner() override;

    /// One random variant of the selected text, or of the whole text when
    /// nothing is selected; "" for malformed spin text. The text is not changed.
    QString Spin();

    ///@{
    /// Stored, persisted and announced; they change nothing else (Enabled too).
    uint32_t BackColor() const;
    void setBackColor(uint32_t v);  ///< Sets BackColor().
    int16_t Appearance() const;
    void setAppearance(int16_t v);  ///< Sets Appearance().
    int16_t BackStyle() const;
    void setBackStyle(int16_t v);  ///< Sets BackStyle().
    int16_t BorderStyle() const;
    void setBorderStyle(int16_t v);  ///< Sets BorderStyle().
    /// Does nothing.
    void Refresh() {}
    ///@}

    /// The text box is always multi-line with a vertical scroll bar (2).
    bool MultiLine() const;
    /// Whether the user may not edit the text.
    bool Locked() const;
    /// Whether the user may not edit the text.
    void setLocked(bool v);
    /// Takes the current selected text, keeps it as the last selected text and returns it.
    QVariant SelectedText();
    /// Keeps the value and replaces the current selection (or inserts at the caret) by its text.
    void setSelectedText(const QVariant& v);
    /// Always 2: a vertical scroll bar.
    int16_t ScrollBars() const;
    /// The spin text.
    QString Text() const;
    void setText(const QString& v);  ///< Sets Text().
    /// The text's font size in points.
    float FontSize() const;
    /// Sizes above 0 only; another raises the invalid-property-value error.
    void setFontSize(float v);
    /// The text colour (stored form: red lowest, high bit for a system colour).
    uint32_t ForeColor() const;
    void setForeColor(uint32_t v);  ///< Sets ForeColor().
    /// The text's font (see FontSize for its size).
    QFont Font() const;

    /// Selects `length` characters from the 0-based `start` (both clamped to the
    /// text), as a user would with the mouse; for hosts without a display.
    void Select(int start, int length);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Lays the text box over the whole surface.
    void Resize() override;

    /// Raised whenever the text changes, by the user or by Text and SelectedText.
    Event<> Change;
    /// Raised when the user releases a mouse button over the text and something is selected.
    Event<> OnTextSelect;
    ///@{
    /// Declared and never raised.
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&> KeyDown;  ///< KeyCode, Shift
    Event<int16_t&> KeyPress;           ///< KeyAscii
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    ///@}

  protected:
    /// A surface that the text box fills; its first size is the control's.
    QWidget* createWidget(QWidget* parent) override;
    void widgetReady() override;
    void applyEnabled() override {}

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
