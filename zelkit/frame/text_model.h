#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <cstdint>

#include <zelkit/frame/event.h>

namespace zelkit {

/// What a text box holds: the text (CR LF between lines) with a selection.
/// Hidden working text boxes are plain TextModels; a visible one is a Qt view
/// bound to one (TextView).
///
/// Threads: the thread of the control or host that holds it, one thread at a time; a text shown in
/// a widget is changed in the GUI thread only, as the view follows it. No call blocks.
class ZELKIT_EXPORT TextModel {
  public:
    /// The whole text.
    const QString& Text() const { return text_; }
    /// Replaces the text (the caret goes to the start) and raises Change when it differs.
    void setText(const QString& text);

    /// 0-based offset of the selection start or the caret.
    int SelStart() const { return selStart_; }
    /// Moves the caret (clamped to the text) and empties the selection.
    void setSelStart(int start);
    /// The selection's length (0 for a caret).
    int SelLength() const { return selLength_; }
    /// Sets the selection's length (clamped to the text after SelStart).
    void setSelLength(int length);
    /// The selected text.
    QString SelText() const { return text_.mid(selStart_, selLength_); }
    /// Replaces the selection; the caret ends after the new text.
    void setSelText(const QString& text);

    /// Whether the user may not edit the text (code still may).
    bool Locked() const { return locked_; }
    void setLocked(bool locked);  ///< Sets Locked().
    /// Whether the box holds several lines (line breaks are kept).
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool multiLine) { multiLine_ = multiLine; }  ///< Sets MultiLine().
    /// Which scroll bars the box shows: 0 none, 1 horizontal, 2 vertical, 3 both (the
    /// spin controls' boxes use 2).
    int ScrollBars() const { return scrollBars_; }
    void setScrollBars(int scrollBars) { scrollBars_ = scrollBars; }  ///< Sets ScrollBars().

    /// Raised after the text changed, from code or by the user.
    Event<> Change;
    Event<int16_t&, int16_t&> KeyDown;                    ///< KeyCode, Shift
    Event<int16_t&> KeyPress;                             ///< KeyAscii
    Event<int16_t&, int16_t&> KeyUp;                      ///< KeyCode, Shift
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseUp;    ///< Button, Shift, X, Y

    /// For views: raised after the selection moved or Locked changed, without a text change.
    Event<> SelectionChanged;

  private:
    QString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    int scrollBars_ = 0;
};

}  // namespace zelkit
