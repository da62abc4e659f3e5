#include <zelkit/extract/zparser.h>

#include <QLabel>

#include <zelkit/frame/error.h>
#include <zelkit/frame/surface_events_p.h>
#include <zelkit/frame/text_helpers_p.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zParser)

zParser::zParser() : Component("zParser") {
    InitProperties();
}
zParser::~zParser() {
    delete widget_.data();
}

void zParser::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (widget_) widget_->setEnabled(enabled);
    propertyChanged("Enabled");
}

void zParser::Refresh() {
    if (widget_) widget_->update();
}

QWidget* zParser::widget(QWidget* parent) {
    if (!widget_) {
        auto* label = new QLabel("Parser", parent);
        QFont f("MS Sans Serif");
        f.setPointSizeF(8.25);
        f.setBold(true);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setEnabled(enabled_);
        label->setFocusPolicy(Qt::StrongFocus);
        forwardSurfaceEvents(label, *this);
        widget_ = label;
    }
    return widget_;
}

QString zParser::StrReplace(const QString& Text, const QString& SearchFor,
                            const QString& ReplaceWith, int Compare) {
    return ReplaceAll(Text, SearchFor, ReplaceWith, Compare == 0 ? Compare::Exact : Compare::Text,
                      [this] { AfterOneTextReplacement(); });
}

#define ZK_SETTER(Setter, member, Type, Name) \
    void zParser::Setter(Type v) {            \
        member = v;                           \
        propertyChanged(Name);                \
    }

ZK_SETTER(setURL, url_, const QString&, "Url")
ZK_SETTER(setErrorFound, errorFound_, bool, "ErrorFound")
ZK_SETTER(setErrorType, errorType_, const QString&, "ErrorType")
ZK_SETTER(setHTMLNoResults, htmlNoResults_, bool, "HTMLNoResults")
ZK_SETTER(setHTMLErrorText, htmlErrorText_, const QString&, "HTMLErrorText")
ZK_SETTER(setHTMLNoResultsText, htmlNoResultsText_, const QString&, "HTMLNoResultsText")
ZK_SETTER(setCurrentPosition, currentPosition_, const QVariant&, "CurrentPosition")
ZK_SETTER(setStartingAreaCodeFound, startingAreaCodeFound_, bool, "StartingAreaCodeFound")
ZK_SETTER(setEndingAreaCodeFound, endingAreaCodeFound_, bool, "EndingAreaCodeFound")
ZK_SETTER(setStartingRuleCodeFound, startingRuleCodeFound_, bool, "StartingRuleCodeFound")
ZK_SETTER(setEndingRuleCodeFound, endingRuleCodeFound_, bool, "EndingRuleCodeFound")
ZK_SETTER(setEndOfArea, endOfArea_, bool, "EndOfArea")
ZK_SETTER(setStartingRuleCodeIn, startingRuleCodeIn_, const QVariant&, "StartingRuleCodeIn")
ZK_SETTER(setStartingRuleAddChars, startingRuleAddChars_, int16_t, "StartingRuleAddChars")
ZK_SETTER(setExtractedText, extractedText_, const QVariant&, "ExtractedText")
#undef ZK_SETTER

void zParser::setSource(const QVariant& v) {
    source_ = v;
    loweredValid_ = false;
    propertyChanged("Source");
}

const QString& zParser::lowerSource() {
    // Lower-cased once per assignment, so a walk costs time linear in the page.
    if (!loweredValid_) {
        lowered_ = lowerSameLength(variantText(source_));
        loweredValid_ = true;
    }
    return lowered_;
}

qsizetype zParser::search(qsizetype from, const QVariant& marker) {
    return find(from, lowerSource(), lowerSameLength(variantText(marker)), Compare::Exact);
}

void zParser::setStartingAreaCode(const QVariant& v) {
    startingAreaCode_ = v;
    propertyChanged("StartingAreaCode");
    const qsizetype p = search(1, startingAreaCode_);
    if (p == 0) {
        startingAreaCodeFound_ = false;
        currentPosition_ = 0;
        return;
    }
    startingAreaCodeFound_ = true;
    areaStart_ = p + variantText(startingAreaCode_).size();
}

void zParser::setEndingAreaCode(const QVariant& v) {
    endingAreaCode_ = v;
    propertyChanged("EndingAreaCode");
    const qsizetype p = search(areaStart_, endingAreaCode_);  // raises when areaStart_ is 0
    if (p == 0) {
        endingAreaCodeFound_ = false;
        areaEnd_ = 0;
        return;
    }
    endingAreaCodeFound_ = true;
    areaEnd_ = p - variantText(endingAreaCode_).size();
}

void zParser::setStartingRuleCode(const QVariant& v) {
    startingRuleCode_ = v;
    propertyChanged("StartingRuleCode");
    if (variantToInteger(currentPosition_) == 0) setCurrentPosition(qint64(areaStart_));
    if (variantToNumber(currentPosition_) >= double(areaEnd_)) {
        endOfArea_ = true;
        passEndedArea_ = true;
        return;
    }
    endOfArea_ = false;
    passEndedArea_ = false;
    ruleStartPos_ = search(variantToInteger(currentPosition_), startingRuleCode_);
    if (ruleStartPos_ == 0) {
        startingRuleCodeFound_ = false;
        textStart_ = 0;
        return;
    }
    startingRuleCodeFound_ = true;
    if (variantIsTrue(startingRuleCodeIn_)) {
        textStart_ = ruleStartPos_ + startingRuleAddChars_;
    } else {
        textStart_ = ruleStartPos_ + variantText(startingRuleCode_).size() + startingRuleAddChars_;
    }
}

void zParser::setEndingRuleCode(const QVariant& v) {
    endingRuleCode_ = v;
    propertyChanged("EndingRuleCode");
    if (passEndedArea_) return;  // this pass cuts nothing; EndOfArea stays True
    skipOnError([&] { ruleEndPos_ = 0; });
    skipOnError([&] { ruleEndPos_ = search(textStart_, endingRuleCode_); });
    skipOnError([&] {
        if (ruleEndPos_ == 0) {
            endingRuleCodeFound_ = false;
            textEnd_ = 0;
        } else {
            endingRuleCodeFound_ = true;
            textEnd_ = ruleEndPos_;
        }
    });
    skipOnError([&] { endOfArea_ = textEnd_ >= areaEnd_; });
}

QVariant zParser::Extract() {
    if (passEndedArea_) {
        endOfArea_ = true;
        return {};
    }
    if (ruleEndPos_ == 0) {
        endingRuleCodeFound_ = false;
        return {};
    }
    if (textStart_ >= areaEnd_) {
        endOfArea_ = true;
        return {};
    }
    // An item whose end lies at or before the read position (a negative
    // StartingRuleAddChars can move its start back over the previous item)
    // would leave CurrentPosition where it was or move it back, and every
    // later pass would cut the same text again: such a pass ends the area
    // instead, so that each pass that cuts moves strictly forward.
    if (double(textEnd_ + 1) <= variantToNumber(currentPosition_)) {
        endOfArea_ = true;
        return {};
    }
    endOfArea_ = false;
    const QString source = variantText(source_);
    extractedText_ = mid(source, textStart_, textEnd_ - textStart_);
    currentPosition_ = qint64(textEnd_ + 1);
    return {};
}

QVariant zParser::Reset() {
    areaStart_ = areaEnd_ = ruleStartPos_ = ruleEndPos_ = textEnd_ = 0;
    passEndedArea_ = false;
    setCurrentPosition(qint64(0));
    endOfArea_ = false;
    return {};
}

namespace {
// Persisted names and defaults, in the order the control writes them.
const QVariant kZero = qint64(0);
}  // namespace

void zParser::InitProperties() {
    url_ = "0";
    proxy_ = "0";
    useProxy_ = false;
    errorFound_ = false;
    errorType_ = "0";
    htmlNoResults_ = false;
    htmlErrorText_.clear();
    htmlNoResultsText_.clear();
    currentPosition_ = kZero;
    startingAreaCode_ = endingAreaCode_ = startingRuleCode_ = endingRuleCode_ = kZero;
    startingAreaCodeFound_ = endingAreaCodeFound_ = false;
    startingRuleCodeFound_ = endingRuleCodeFound_ = false;
    endOfArea_ = false;
    startingRuleCodeIn_ = kZero;
    startingRuleAddChars_ = 0;
    source_ = kZero;
    extractedText_ = kZero;
    loweredValid_ = false;
}

void zParser::ReadProperties(const PropertyBag& bag) {
    url_ = variantText(bag.read("Url", "0"));
    proxy_ = variantText(bag.read("Proxy", "0"));
    useProxy_ = bag.read("UseProxy", false).toBool();
    errorFound_ = bag.read("ErrorFound", false).toBool();
    errorType_ = variantText(bag.read("ErrorType", "0"));
    htmlNoResults_ = bag.read("HTMLNoResults", false).toBool();
    htmlErrorText_ = variantText(bag.read("HTMLErrorText", QString()));
    htmlNoResultsText_ = variantText(bag.read("HTMLNoResultsText", QString()));
    currentPosition_ = bag.read("CurrentPosition", kZero);
    startingAreaCode_ = bag.read("StartingAreaCode", kZero);
    endingAreaCode_ = bag.read("EndingAreaCode", kZero);
    startingAreaCodeFound_ = bag.read("StartingAreaCodeFound", false).toBool();
    endingAreaCodeFound_ = bag.read("EndingAreaCodeFound", false).toBool();
    startingRuleCode_ = bag.read("StartingRuleCode", kZero);
    endingRuleCode_ = bag.read("EndingRuleCode", kZero);
    startingRuleCodeFound_ = bag.read("StartingRuleCodeFound", false).toBool();
    endingRuleCodeFound_ = bag.read("EndingRuleCodeFound", false).toBool();
    endOfArea_ = bag.read("EndOfArea", false).toBool();
    startingRuleCodeIn_ = bag.read("StartingRuleCodeIn", kZero);
    startingRuleAddChars_ = int16_t(variantToInteger(bag.read("StartingRuleAddChars", 0)));
    source_ = bag.read("Source", kZero);
    extractedText_ = bag.read("ExtractedText", kZero);
    loweredValid_ = false;
}

void zParser::WriteProperties(PropertyBag& bag) const {
    bag.write("Url", url_, "0");
    bag.write("Proxy", proxy_, "0");
    bag.write("UseProxy", useProxy_, false);
    bag.write("ErrorFound", errorFound_, false);
    bag.write("ErrorType", errorType_, "0");
    bag.write("HTMLNoResults", htmlNoResults_, false);
    bag.write("HTMLErrorText", htmlErrorText_, QString());
    bag.write("HTMLNoResultsText", htmlNoResultsText_, QString());
    bag.write("CurrentPosition", currentPosition_, kZero);
    bag.write("StartingAreaCode", startingAreaCode_, kZero);
    bag.write("EndingAreaCode", endingAreaCode_, kZero);
    bag.write("StartingAreaCodeFound", startingAreaCodeFound_, false);
    bag.write("EndingAreaCodeFound", endingAreaCodeFound_, false);
    bag.write("StartingRuleCode", startingRuleCode_, kZero);
    bag.write("EndingRuleCode", endingRuleCode_, kZero);
    bag.write("StartingRuleCodeFound", startingRuleCodeFound_, false);
    bag.write("EndingRuleCodeFound", endingRuleCodeFound_, false);
    bag.write("EndOfArea", endOfArea_, false);
    bag.write("StartingRuleCodeIn", startingRuleCodeIn_, kZero);
    bag.write("StartingRuleAddChars", startingRuleAddChars_, 0);
    bag.write("Appearance", Appearance(), 1);
    bag.write("Source", source_, kZero);
    bag.write("ExtractedText", extractedText_, kZero);
}

}  // namespace zelkit
