#pragma once

#include <zelkit/zelkit_export.h>

#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/frame/text_search.h>
#include <zelkit/frame/visual_control.h>

class QWidget;

namespace zelkit {

/// Pulls items out of a page by four markers. The area codes delimit an area
/// of Source, the rule codes each item inside it. Assigning a marker searches
/// for it at once and publishes the outcome in its ...Found flag; Extract cuts
/// the item and moves CurrentPosition past it. Markers match ignoring case; the
/// item keeps the case of Source. Positions are 1-based.
///
/// A client walks a page as: Reset; CurrentPosition = 0; Source = page; stop if
/// ErrorFound; StartingAreaCode (stop unless found); EndingAreaCode (stop unless
/// found); then per pass: stop if EndOfArea; StartingRuleAddChars; StartingRuleCode
/// (stop unless found); EndingRuleCode (stop unless found); StartingRuleCodeIn =
/// False; Extract; use ExtractedText.
///
/// Threads: without its widget a parser may be made and used in another thread, one thread at a
/// time. No call blocks or runs the event loop: a walk over a large page runs to its end.
class ZELKIT_EXPORT zParser : public VisualControl {
  public:
    zParser();
    ~zParser() override;

    /// Repaints the surface.
    void Refresh();
    /// Always 1 (three-dimensional).
    int16_t Appearance() const { return 1; }
    /// Replace-all that raises AfterOneTextReplacement after each replacement.
    QString StrReplace(const QString& Text, const QString& SearchFor, const QString& ReplaceWith,
                       int Compare = 0);

    /// Stored values for callers.
    /// The address the walked page came from.
    QString URL() const;
    void setURL(const QString& v);  ///< Sets URL().
    /// Set by the caller when the page could not be walked.
    bool ErrorFound() const;
    void setErrorFound(bool v);  ///< Sets ErrorFound().
    /// What went wrong, in the caller's words.
    QString ErrorType() const;
    void setErrorType(const QString& v);  ///< Sets ErrorType().
    /// Set by the caller when the page holds no items.
    bool HTMLNoResults() const;
    void setHTMLNoResults(bool v);  ///< Sets HTMLNoResults().
    /// The text that marks an error page.
    QString HTMLErrorText() const;
    void setHTMLErrorText(const QString& v);  ///< Sets HTMLErrorText().
    /// The text that marks a page without items.
    QString HTMLNoResultsText() const;
    void setHTMLNoResultsText(const QString& v);  ///< Sets HTMLNoResultsText().

    /// Cuts the current item (see the class comment). Always returns an empty variant.
    /// A pass that would leave CurrentPosition where it was or before it cuts
    /// nothing and sets EndOfArea instead, so every walk ends.
    QVariant Extract();
    /// Starts a new walk: clears the positions, CurrentPosition 0, EndOfArea False.
    QVariant Reset();

    /// Where the next item search starts (1-based; 0 = the area start).
    QVariant CurrentPosition() const;
    void setCurrentPosition(const QVariant& v);  ///< Sets CurrentPosition().

    /// The marker before the area; assigning it searches Source from the start.
    QVariant StartingAreaCode() const;
    void setStartingAreaCode(const QVariant& v);  ///< Sets StartingAreaCode().
    /// The marker after the area; assigning it searches from the area start.
    QVariant EndingAreaCode() const;
    /// Raises the invalid-argument error when no area start was found since Reset.
    void setEndingAreaCode(const QVariant& v);
    /// The marker before an item; assigning it searches from CurrentPosition.
    QVariant StartingRuleCode() const;
    void setStartingRuleCode(const QVariant& v);  ///< Sets StartingRuleCode().
    /// The marker after an item; assigning it searches from the item start.
    QVariant EndingRuleCode() const;
    void setEndingRuleCode(const QVariant& v);  ///< Sets EndingRuleCode().

    ///@{
    /// Whether the last search for each marker found it.
    bool StartingAreaCodeFound() const;
    void setStartingAreaCodeFound(bool v);  ///< Sets StartingAreaCodeFound().
    bool EndingAreaCodeFound() const;
    void setEndingAreaCodeFound(bool v);  ///< Sets EndingAreaCodeFound().
    bool StartingRuleCodeFound() const;
    void setStartingRuleCodeFound(bool v);  ///< Sets StartingRuleCodeFound().
    bool EndingRuleCodeFound() const;
    void setEndingRuleCodeFound(bool v);  ///< Sets EndingRuleCodeFound().
    /// True once the walk has used up the area.
    bool EndOfArea() const;
    ///@}
    void setEndOfArea(bool v);  ///< Sets EndOfArea().

    /// True: the item starts at its start marker, not after it.
    QVariant StartingRuleCodeIn() const;
    void setStartingRuleCodeIn(const QVariant& v);  ///< Sets StartingRuleCodeIn().
    /// Characters added to the item start (negative moves it back).
    int16_t StartingRuleAddChars() const;
    void setStartingRuleAddChars(int16_t v);  ///< Sets StartingRuleAddChars().

    /// The page being walked.
    QVariant Source() const;
    void setSource(const QVariant& v);  ///< Sets Source().
    /// The item the last Extract cut.
    QVariant ExtractedText() const;
    void setExtractedText(const QVariant& v);  ///< Sets ExtractedText().

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    /// Declared and never raised.
    Event<QString&> ExtractingUrls;
    ///@{
    /// The surface's mouse and key events, raised as the user acts on it.
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&> KeyDown;  ///< KeyCode, Shift
    Event<int16_t&> KeyPress;           ///< KeyAscii
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    ///@}
    Event<QString&> WhoisReady;  ///< Declared and never raised.
    /// Raised by StrReplace after each replacement it made.
    Event<> AfterOneTextReplacement;

  protected:
    /// The surface: a box captioned "Parser".
    QWidget* createWidget(QWidget* parent) override;

  private:
    friend class ParserBytes;
    qsizetype search(qsizetype from, const QString& marker);
    const QString& sourceText();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
