#pragma once

#include <zelkit/zelkit_export.h>

#include <QPointer>
#include <QVariant>
#include <cstdint>

#include <zelkit/frame/component.h>
#include <zelkit/frame/text_search.h>

class QWidget;

namespace zelkit {

// Pulls items out of a page by four markers. The area codes delimit an area
// of Source, the rule codes each item inside it. Assigning a marker searches
// for it at once and publishes the outcome in its ...Found flag; Extract cuts
// the item and moves CurrentPosition past it. Markers match ignoring case; the
// item keeps the case of Source. Positions are 1-based.
//
// A client walks a page as: Reset; CurrentPosition = 0; Source = page; stop if
// ErrorFound; StartingAreaCode (stop unless found); EndingAreaCode (stop unless
// found); then per pass: stop if EndOfArea; StartingRuleAddChars; StartingRuleCode
// (stop unless found); EndingRuleCode (stop unless found); StartingRuleCodeIn =
// False; Extract; use ExtractedText.
class ZELKIT_EXPORT zParser : public Component {
  public:
    zParser();
    ~zParser() override;

    // Surface.
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void Refresh();
    int16_t Appearance() const { return 1; }
    // The control's surface (a box captioned "Parser"), created on first call.
    QWidget* widget(QWidget* parent = nullptr);

    // Replace-all that raises AfterOneTextReplacement after each replacement.
    QString StrReplace(const QString& Text, const QString& SearchFor, const QString& ReplaceWith,
                       int Compare = 0);

    // Plain stored values for callers.
    QString URL() const { return url_; }
    void setURL(const QString& v);
    bool ErrorFound() const { return errorFound_; }
    void setErrorFound(bool v);
    QString ErrorType() const { return errorType_; }
    void setErrorType(const QString& v);
    bool HTMLNoResults() const { return htmlNoResults_; }
    void setHTMLNoResults(bool v);
    QString HTMLErrorText() const { return htmlErrorText_; }
    void setHTMLErrorText(const QString& v);
    QString HTMLNoResultsText() const { return htmlNoResultsText_; }
    void setHTMLNoResultsText(const QString& v);

    // Cuts the current item (see the class comment). Always returns an empty variant.
    // A pass that would leave CurrentPosition where it was or before it cuts
    // nothing and sets EndOfArea instead, so every walk ends.
    QVariant Extract();
    // Starts a new walk: clears the positions, CurrentPosition 0, EndOfArea False.
    QVariant Reset();

    QVariant CurrentPosition() const { return currentPosition_; }
    void setCurrentPosition(const QVariant& v);

    QVariant StartingAreaCode() const { return startingAreaCode_; }
    void setStartingAreaCode(const QVariant& v);
    QVariant EndingAreaCode() const { return endingAreaCode_; }
    // Raises the invalid-argument error when no area start was found since Reset.
    void setEndingAreaCode(const QVariant& v);
    QVariant StartingRuleCode() const { return startingRuleCode_; }
    void setStartingRuleCode(const QVariant& v);
    QVariant EndingRuleCode() const { return endingRuleCode_; }
    void setEndingRuleCode(const QVariant& v);

    bool StartingAreaCodeFound() const { return startingAreaCodeFound_; }
    void setStartingAreaCodeFound(bool v);
    bool EndingAreaCodeFound() const { return endingAreaCodeFound_; }
    void setEndingAreaCodeFound(bool v);
    bool StartingRuleCodeFound() const { return startingRuleCodeFound_; }
    void setStartingRuleCodeFound(bool v);
    bool EndingRuleCodeFound() const { return endingRuleCodeFound_; }
    void setEndingRuleCodeFound(bool v);
    bool EndOfArea() const { return endOfArea_; }
    void setEndOfArea(bool v);

    QVariant StartingRuleCodeIn() const { return startingRuleCodeIn_; }
    void setStartingRuleCodeIn(const QVariant& v);
    int16_t StartingRuleAddChars() const { return startingRuleAddChars_; }
    void setStartingRuleAddChars(int16_t v);

    QVariant Source() const { return source_; }
    void setSource(const QVariant& v);
    QVariant ExtractedText() const { return extractedText_; }
    void setExtractedText(const QVariant& v);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // Events. ExtractingUrls and WhoisReady are declared and never raised.
    Event<QString&> ExtractingUrls;
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&> KeyDown;  // KeyCode, Shift
    Event<int16_t&> KeyPress;           // KeyAscii
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<QString&> WhoisReady;
    Event<> AfterOneTextReplacement;

  private:
    qsizetype search(qsizetype from, const QVariant& marker);
    const QString& lowerSource();

    bool enabled_ = true;
    QString url_, errorType_, htmlErrorText_, htmlNoResultsText_;
    bool errorFound_ = false, htmlNoResults_ = false;
    QString proxy_;
    bool useProxy_ = false;
    QVariant currentPosition_, startingAreaCode_, endingAreaCode_, startingRuleCode_,
        endingRuleCode_, startingRuleCodeIn_, source_, extractedText_;
    bool startingAreaCodeFound_ = false, endingAreaCodeFound_ = false,
         startingRuleCodeFound_ = false, endingRuleCodeFound_ = false, endOfArea_ = false;
    int16_t startingRuleAddChars_ = 0;

    // Positions of the walk (0 = none).
    qsizetype areaStart_ = 0, areaEnd_ = 0, ruleStartPos_ = 0, textStart_ = 0, ruleEndPos_ = 0,
              textEnd_ = 0;
    // Set when an item-start search found the area used up: the rest of that
    // pass must cut nothing, so every walk ends.
    bool passEndedArea_ = false;

    QString lowered_;
    bool loweredValid_ = false;
    QPointer<QWidget> widget_;
};

}  // namespace zelkit
