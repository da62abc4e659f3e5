#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QPointer>
#include <cstdint>

#include <zelkit/frame/component.h>
#include <zelkit/frame/text_model.h>

class QWidget;

namespace zelkit {

class SpinSurface;

// Edits the options of one spin group one per line: Text takes a group such
// as "{red|green|blue}" and shows "red", "green", "blue" on their own lines;
// TextWithRules gives the lines back as one group.
class ZELKIT_EXPORT zSpinEditor : public Component {
  public:
    zSpinEditor();
    ~zSpinEditor() override;

    // Stored, persisted and announced; they change nothing else.
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    int16_t Appearance() const { return appearance_; }
    void setAppearance(int16_t v);
    int16_t BackStyle() const { return backStyle_; }
    void setBackStyle(int16_t v);
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t v);
    // Does nothing.
    void Refresh() {}

    // The editor's text as it stands.
    QString Text() const { return txtEditor_.Text(); }
    // A value that starts with "{" and ends with "}" loses every brace and has
    // each "|" turned into a line break; the editor then shows it followed by CR LF.
    void setText(const QString& v);
    // The lines as one group: "{" + lines joined by "|" + "}", with at most two
    // trailing "|" (from the final line breaks) dropped.
    QString TextWithRules() const;

    bool Locked() const { return txtEditor_.Locked(); }
    // Whether the user may not edit the text.
    void setLocked(bool v);
    // Always 2: a vertical scroll bar.
    int16_t ScrollBars() const { return int16_t(txtEditor_.ScrollBars()); }
    QFont Font() const { return font_; }
    void setFont(const QFont& v);
    QString SelText() const { return txtEditor_.SelText(); }
    // Replaces the selection (or inserts at the caret); the caret ends after it.
    void setSelText(const QString& v);
    int32_t SelStart() const { return txtEditor_.SelStart(); }
    // Moves the caret (past the end: to the end); a negative start raises the
    // invalid-property-value error.
    void setSelStart(int32_t v);
    float FontSize() const { return float(font_.pointSizeF()); }
    // Sizes above 0 only; another raises the invalid-property-value error.
    void setFontSize(float v);
    QString FontName() const { return font_.family(); }
    // An empty name raises the invalid-property-value error.
    void setFontName(const QString& v);

    // The visible control, created on the first call: a surface that the text box fills.
    QWidget* widget(QWidget* parent = nullptr);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    // Lays the text box over the whole surface.
    void Resize() override;

    // Passed on from the text box.
    Event<int16_t&, int16_t&> KeyDown;  // KeyCode, Shift
    Event<int16_t&> KeyPress;           // KeyAscii (set it to 0 to cancel the key)
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    // Declared and never raised.
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;

  private:
    void applyFont();

    TextModel txtEditor_;
    uint32_t backColor_ = 0;
    bool enabled_ = false;
    int16_t appearance_ = 0, backStyle_ = 0, borderStyle_ = 0;
    uint32_t foreColor_;
    QFont font_;
    QPointer<SpinSurface> surface_;
};

}  // namespace zelkit
