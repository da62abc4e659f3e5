#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// Edits the options of one spin group one per line: Text takes a group such
/// as "{red|green|blue}" and shows "red", "green", "blue" on their own lines;
/// TextWithRules gives the lines back as one group.
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zSpinEditor : public VisualControl {
  public:
    zSpinEditor();
    ~zSpinEditor() override;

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

    /// The editor's text as it stands.
    QString Text() const;
    /// A value that starts with "{" and ends with "}" loses every brace and has
    /// each "|" turned into a line break; the editor then shows it followed by CR LF.
    void setText(const QString& v);
    /// The lines as one group: "{" + lines joined by "|" + "}", with at most two
    /// trailing "|" (from the final line breaks) dropped.
    QString TextWithRules() const;

    /// Whether the user may not edit the text.
    bool Locked() const;
    /// Whether the user may not edit the text.
    void setLocked(bool v);
    /// Always 2: a vertical scroll bar.
    int16_t ScrollBars() const;
    /// The text's font.
    QFont Font() const;
    void setFont(const QFont& v);  ///< Sets Font().
    /// The selected text.
    QString SelText() const;
    /// Replaces the selection (or inserts at the caret); the caret ends after it.
    void setSelText(const QString& v);
    /// The 0-based offset of the selection start or the caret.
    int32_t SelStart() const;
    /// Moves the caret (past the end: to the end); a negative start raises the
    /// invalid-property-value error.
    void setSelStart(int32_t v);
    /// The text's font size in points.
    float FontSize() const;
    /// Sizes above 0 only; another raises the invalid-property-value error.
    void setFontSize(float v);
    /// The text's font family.
    QString FontName() const;
    /// An empty name raises the invalid-property-value error.
    void setFontName(const QString& v);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Lays the text box over the whole surface.
    void Resize() override;

    ///@{
    /// Passed on from the text box.
    Event<int16_t&, int16_t&> KeyDown;  ///< KeyCode, Shift
    Event<int16_t&> KeyPress;           ///< KeyAscii (set it to 0 to cancel the key)
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;  ///< Button, Shift, X, Y
    ///@}
    ///@{
    /// Declared and never raised.
    Event<> Click;
    Event<> DblClick;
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
