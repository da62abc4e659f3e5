#include <zelkit/extract/zparser.h>
#include <zelkit/extract/zparser_bytes_p.h>
#include <zelkit/extract/zparserwidget.h>

#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/lowered_search_p.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/surface_events_p.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zParser)

struct zParser::Private {
    QString url, errorType, htmlErrorText, htmlNoResultsText;
    bool errorFound = false, htmlNoResults = false;
    QString proxy;
    bool useProxy = false;
    QVariant currentPosition, startingAreaCode, endingAreaCode, startingRuleCode, endingRuleCode,
        startingRuleCodeIn, source, extractedText;
    bool startingAreaCodeFound = false, endingAreaCodeFound = false, startingRuleCodeFound = false,
         endingRuleCodeFound = false, endOfArea = false;
    int16_t startingRuleAddChars = 0;

    // Positions of the walk (0 = none).
    qsizetype areaStart = 0, areaEnd = 0, ruleStartPos = 0, textStart = 0, ruleEndPos = 0,
              textEnd = 0;
    // Set when an item-start search found the area used up: the rest of that
    // pass must cut nothing, so every walk ends.
    bool passEndedArea = false;

    // The Source as text, read once per assignment.
    QString sourceText;
    bool sourceTextValid = false;

    // A page walked as its UTF-8 bytes (ParserBytes): positions are byte places.
    bool bytes = false;
    QByteArray sourceBytes;
    // The item the last Extract cut, kept as its place in the page it was cut from (spanText,
    // or sourceBytes) until ExtractedText is read; spanFrom -1 for the null text that a cut
    // starting past the end gives.
    bool extractedIsSpan = false;
    QString spanText;
    qsizetype spanFrom = 0, spanLength = 0;
};

// A new control takes the size its surface is made with.
zParser::zParser() : VisualControl("zParser", QSize()), d(std::make_unique<Private>()) {
    InitProperties();
}
zParser::~zParser() {
    deleteWidget();  // it raises this control's events
}

void zParser::Refresh() {
    if (QWidget* w = existingWidget()) w->update();
}

QWidget* zParser::createWidget(QWidget* parent) {
    if (auto* w = adoptingWidget<zParserWidget>()) return w;
    return new zParserWidget(*this, parent);
}

zParserWidget::zParserWidget(zParser& control, QWidget* parent) : ControlWidget(control, parent) {
    init();
}

zParserWidget::zParserWidget(QWidget* parent) : ControlWidget(std::make_unique<zParser>(), parent) {
    init();
    adopt();
}

void zParserWidget::init() {
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // a marker: nothing to grow into
    forwardSurfaceEvents(this, control());
}

zParser& zParserWidget::control() const {
    return static_cast<zParser&>(ControlWidget::control());
}

QString zParserWidget::url() const {
    return control().URL();
}

void zParserWidget::setUrl(const QString& value) {
    control().setURL(value);
}

QString zParserWidget::htmlErrorText() const {
    return control().HTMLErrorText();
}

void zParserWidget::setHtmlErrorText(const QString& value) {
    control().setHTMLErrorText(value);
}

QString zParserWidget::htmlNoResultsText() const {
    return control().HTMLNoResultsText();
}

void zParserWidget::setHtmlNoResultsText(const QString& value) {
    control().setHTMLNoResultsText(value);
}

// A one-pixel box in the text colour around the centred caption.
void zParserWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter, QStringLiteral("Parser"));
}

QString zParser::StrReplace(const QString& Text, const QString& SearchFor,
                            const QString& ReplaceWith, int Compare) {
    return ReplaceAll(Text, SearchFor, ReplaceWith, Compare == 0 ? Compare::Exact : Compare::Text,
                      [this] { AfterOneTextReplacement(); });
}

QString zParser::URL() const {
    return d->url;
}
void zParser::setURL(const QString& v) {
    storeAndAnnounce(d->url, v, QStringLiteral("Url"));
}
bool zParser::ErrorFound() const {
    return d->errorFound;
}
void zParser::setErrorFound(bool v) {
    storeAndAnnounce(d->errorFound, v, QStringLiteral("ErrorFound"));
}
QString zParser::ErrorType() const {
    return d->errorType;
}
void zParser::setErrorType(const QString& v) {
    storeAndAnnounce(d->errorType, v, QStringLiteral("ErrorType"));
}
bool zParser::HTMLNoResults() const {
    return d->htmlNoResults;
}
void zParser::setHTMLNoResults(bool v) {
    storeAndAnnounce(d->htmlNoResults, v, QStringLiteral("HTMLNoResults"));
}
QString zParser::HTMLErrorText() const {
    return d->htmlErrorText;
}
void zParser::setHTMLErrorText(const QString& v) {
    storeAndAnnounce(d->htmlErrorText, v, QStringLiteral("HTMLErrorText"));
}
QString zParser::HTMLNoResultsText() const {
    return d->htmlNoResultsText;
}
void zParser::setHTMLNoResultsText(const QString& v) {
    storeAndAnnounce(d->htmlNoResultsText, v, QStringLiteral("HTMLNoResultsText"));
}
QVariant zParser::CurrentPosition() const {
    return d->currentPosition;
}
void zParser::setCurrentPosition(const QVariant& v) {
    storeAndAnnounce(d->currentPosition, v, QStringLiteral("CurrentPosition"));
}
bool zParser::StartingAreaCodeFound() const {
    return d->startingAreaCodeFound;
}
void zParser::setStartingAreaCodeFound(bool v) {
    storeAndAnnounce(d->startingAreaCodeFound, v, QStringLiteral("StartingAreaCodeFound"));
}
bool zParser::EndingAreaCodeFound() const {
    return d->endingAreaCodeFound;
}
void zParser::setEndingAreaCodeFound(bool v) {
    storeAndAnnounce(d->endingAreaCodeFound, v, QStringLiteral("EndingAreaCodeFound"));
}
bool zParser::StartingRuleCodeFound() const {
    return d->startingRuleCodeFound;
}
void zParser::setStartingRuleCodeFound(bool v) {
    storeAndAnnounce(d->startingRuleCodeFound, v, QStringLiteral("StartingRuleCodeFound"));
}
bool zParser::EndingRuleCodeFound() const {
    return d->endingRuleCodeFound;
}
void zParser::setEndingRuleCodeFound(bool v) {
    storeAndAnnounce(d->endingRuleCodeFound, v, QStringLiteral("EndingRuleCodeFound"));
}
bool zParser::EndOfArea() const {
    return d->endOfArea;
}
void zParser::setEndOfArea(bool v) {
    storeAndAnnounce(d->endOfArea, v, QStringLiteral("EndOfArea"));
}
QVariant zParser::StartingRuleCodeIn() const {
    return d->startingRuleCodeIn;
}
void zParser::setStartingRuleCodeIn(const QVariant& v) {
    storeAndAnnounce(d->startingRuleCodeIn, v, QStringLiteral("StartingRuleCodeIn"));
}
int16_t zParser::StartingRuleAddChars() const {
    return d->startingRuleAddChars;
}
void zParser::setStartingRuleAddChars(int16_t v) {
    storeAndAnnounce(d->startingRuleAddChars, v, QStringLiteral("StartingRuleAddChars"));
}
QVariant zParser::ExtractedText() const {
    if (!d->extractedIsSpan) return d->extractedText;
    if (d->spanFrom < 0) return QString();
    if (d->bytes)
        return QString::fromUtf8(QByteArrayView(d->sourceBytes).sliced(d->spanFrom, d->spanLength));
    return d->spanText.mid(d->spanFrom, d->spanLength);
}
void zParser::setExtractedText(const QVariant& v) {
    d->extractedIsSpan = false;
    storeAndAnnounce(d->extractedText, v, QStringLiteral("ExtractedText"));
}

QVariant zParser::Source() const {
    return d->source;
}
void zParser::setSource(const QVariant& v) {
    if (d->extractedIsSpan) setExtractedText(ExtractedText());  // it was cut from the old page
    d->sourceTextValid = false;
    d->bytes = false;
    storeAndAnnounce(d->source, v, QStringLiteral("Source"));
}

const QString& zParser::sourceText() {
    if (!d->sourceTextValid) {
        d->sourceText = variantText(d->source);
        d->sourceTextValid = true;
    }
    return d->sourceText;
}

namespace {
// On UTF-8 bytes, the place `units` UTF-16 units before place `from` (both 1-based), as the
// walk on text counts them. A place inside a character of two units counts as the place after
// it: the walk only compares it with the edges of characters, which agree with it either way.
qsizetype unitsBack(const QByteArray& utf8, qsizetype from, qsizetype units) {
    qsizetype at = from - 1;  // bytes before the place
    while (units > 0 && at > 0) {
        qsizetype start = at - 1;
        while (start > 0 && (uchar(utf8[start]) & 0xC0) == 0x80) --start;
        const qsizetype width = at - start == 4 ? 2 : 1;
        if (width > units) break;
        units -= width;
        at = start;
    }
    if (at == 0) at -= units;
    return at + 1;
}
}  // namespace

// Ignoring case as lowerSameLength lowers, searched in place: no lowered copy
// of the page.
qsizetype zParser::search(qsizetype from, const QString& marker) {
    if (d->bytes) return findLoweredAscii(from, d->sourceBytes, marker.toLatin1());
    return findLowered(from, sourceText(), marker);
}

QVariant zParser::StartingAreaCode() const {
    return d->startingAreaCode;
}
void zParser::setStartingAreaCode(const QVariant& v) {
    storeAndAnnounce(d->startingAreaCode, v, QStringLiteral("StartingAreaCode"));
    const QString code = variantText(d->startingAreaCode);
    const qsizetype p = search(1, code);
    if (p == 0) {
        d->startingAreaCodeFound = false;
        d->currentPosition = 0;
        return;
    }
    d->startingAreaCodeFound = true;
    d->areaStart = p + code.size();
}

QVariant zParser::EndingAreaCode() const {
    return d->endingAreaCode;
}
void zParser::setEndingAreaCode(const QVariant& v) {
    storeAndAnnounce(d->endingAreaCode, v, QStringLiteral("EndingAreaCode"));
    const QString code = variantText(d->endingAreaCode);
    const qsizetype p = search(d->areaStart, code);  // raises when d->areaStart is 0
    if (p == 0) {
        d->endingAreaCodeFound = false;
        d->areaEnd = 0;
        return;
    }
    d->endingAreaCodeFound = true;
    const qsizetype length = code.size();
    d->areaEnd = d->bytes ? unitsBack(d->sourceBytes, p, length) : p - length;
}

QVariant zParser::StartingRuleCode() const {
    return d->startingRuleCode;
}
void zParser::setStartingRuleCode(const QVariant& v) {
    storeAndAnnounce(d->startingRuleCode, v, QStringLiteral("StartingRuleCode"));
    if (variantToInteger(d->currentPosition) == 0) setCurrentPosition(qint64(d->areaStart));
    if (variantToNumber(d->currentPosition) >= double(d->areaEnd)) {
        d->endOfArea = true;
        d->passEndedArea = true;
        return;
    }
    d->endOfArea = false;
    d->passEndedArea = false;
    const QString code = variantText(d->startingRuleCode);
    d->ruleStartPos = search(variantToInteger(d->currentPosition), code);
    if (d->ruleStartPos == 0) {
        d->startingRuleCodeFound = false;
        d->textStart = 0;
        return;
    }
    d->startingRuleCodeFound = true;
    if (variantIsTrue(d->startingRuleCodeIn)) {
        d->textStart = d->ruleStartPos + d->startingRuleAddChars;
    } else {
        d->textStart = d->ruleStartPos + code.size() + d->startingRuleAddChars;
    }
}

QVariant zParser::EndingRuleCode() const {
    return d->endingRuleCode;
}
void zParser::setEndingRuleCode(const QVariant& v) {
    storeAndAnnounce(d->endingRuleCode, v, QStringLiteral("EndingRuleCode"));
    if (d->passEndedArea) return;  // this pass cuts nothing; EndOfArea stays True
    skipOnError([&] { d->ruleEndPos = 0; });
    skipOnError([&] { d->ruleEndPos = search(d->textStart, variantText(d->endingRuleCode)); });
    skipOnError([&] {
        if (d->ruleEndPos == 0) {
            d->endingRuleCodeFound = false;
            d->textEnd = 0;
        } else {
            d->endingRuleCodeFound = true;
            d->textEnd = d->ruleEndPos;
        }
    });
    skipOnError([&] { d->endOfArea = d->textEnd >= d->areaEnd; });
}

QVariant zParser::Extract() {
    if (d->passEndedArea) {
        d->endOfArea = true;
        return {};
    }
    if (d->ruleEndPos == 0) {
        d->endingRuleCodeFound = false;
        return {};
    }
    if (d->textStart >= d->areaEnd) {
        d->endOfArea = true;
        return {};
    }
    // An item whose end lies at or before the read position (a negative
    // StartingRuleAddChars can move its start back over the previous item)
    // would leave CurrentPosition where it was or move it back, and every
    // later pass would cut the same text again: such a pass ends the area
    // instead, so that each pass that cuts moves strictly forward.
    if (double(d->textEnd + 1) <= variantToNumber(d->currentPosition)) {
        d->endOfArea = true;
        return {};
    }
    d->endOfArea = false;
    // As mid cuts the page, kept as the place of the cut until it is read.
    const qsizetype n = d->textEnd - d->textStart;
    if (d->textStart < 1 || n < 0) throw Error(ErrorCode::InvalidArgument, "mid out of range");
    if (!d->bytes) d->spanText = sourceText();
    const qsizetype size = d->bytes ? d->sourceBytes.size() : d->spanText.size();
    d->spanFrom = d->textStart > size ? -1 : d->textStart - 1;
    d->spanLength = d->spanFrom < 0 ? 0 : std::min(n, size - d->spanFrom);
    d->extractedIsSpan = true;
    d->currentPosition = qint64(d->textEnd + 1);
    return {};
}

QVariant zParser::Reset() {
    d->areaStart = d->areaEnd = d->ruleStartPos = d->ruleEndPos = d->textEnd = 0;
    d->passEndedArea = false;
    setCurrentPosition(qint64(0));
    d->endOfArea = false;
    return {};
}

namespace {
// Persisted names and defaults, in the order the control writes them.
const QVariant kZero = qint64(0);
}  // namespace

void zParser::InitProperties() {
    d->url = "0";
    d->proxy = "0";
    d->useProxy = false;
    d->errorFound = false;
    d->errorType = "0";
    d->htmlNoResults = false;
    d->htmlErrorText.clear();
    d->htmlNoResultsText.clear();
    d->currentPosition = kZero;
    d->startingAreaCode = d->endingAreaCode = d->startingRuleCode = d->endingRuleCode = kZero;
    d->startingAreaCodeFound = d->endingAreaCodeFound = false;
    d->startingRuleCodeFound = d->endingRuleCodeFound = false;
    d->endOfArea = false;
    d->startingRuleCodeIn = kZero;
    d->startingRuleAddChars = 0;
    d->source = kZero;
    d->extractedText = kZero;
    d->extractedIsSpan = false;
    d->sourceTextValid = false;
}

// The Booleans and StartingRuleAddChars keep this control's own reading: any number but 0 and
// any text but "", "0" and "false" is True, and an added count out of range wraps (the shared
// rules would read 1 as False and raise the overflow error).
void zParser::ReadProperties(const PropertyBag& bag) {
    persisted::read(bag, "Url", d->url, "0");
    persisted::read(bag, "Proxy", d->proxy, "0");
    d->useProxy = bag.read("UseProxy", false).toBool();
    d->errorFound = bag.read("ErrorFound", false).toBool();
    persisted::read(bag, "ErrorType", d->errorType, "0");
    d->htmlNoResults = bag.read("HTMLNoResults", false).toBool();
    persisted::read(bag, "HTMLErrorText", d->htmlErrorText, QString());
    persisted::read(bag, "HTMLNoResultsText", d->htmlNoResultsText, QString());
    persisted::read(bag, "CurrentPosition", d->currentPosition, kZero);
    persisted::read(bag, "StartingAreaCode", d->startingAreaCode, kZero);
    persisted::read(bag, "EndingAreaCode", d->endingAreaCode, kZero);
    d->startingAreaCodeFound = bag.read("StartingAreaCodeFound", false).toBool();
    d->endingAreaCodeFound = bag.read("EndingAreaCodeFound", false).toBool();
    persisted::read(bag, "StartingRuleCode", d->startingRuleCode, kZero);
    persisted::read(bag, "EndingRuleCode", d->endingRuleCode, kZero);
    d->startingRuleCodeFound = bag.read("StartingRuleCodeFound", false).toBool();
    d->endingRuleCodeFound = bag.read("EndingRuleCodeFound", false).toBool();
    d->endOfArea = bag.read("EndOfArea", false).toBool();
    persisted::read(bag, "StartingRuleCodeIn", d->startingRuleCodeIn, kZero);
    d->startingRuleAddChars = int16_t(variantToInteger(bag.read("StartingRuleAddChars", 0)));
    persisted::read(bag, "Source", d->source, kZero);
    persisted::read(bag, "ExtractedText", d->extractedText, kZero);
    d->sourceTextValid = false;
    d->bytes = d->extractedIsSpan = false;
}

void zParser::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Url", d->url, "0");
    persisted::write(bag, "Proxy", d->proxy, "0");
    persisted::write(bag, "UseProxy", d->useProxy, false);
    persisted::write(bag, "ErrorFound", d->errorFound, false);
    persisted::write(bag, "ErrorType", d->errorType, "0");
    persisted::write(bag, "HTMLNoResults", d->htmlNoResults, false);
    persisted::write(bag, "HTMLErrorText", d->htmlErrorText, QString());
    persisted::write(bag, "HTMLNoResultsText", d->htmlNoResultsText, QString());
    persisted::write(bag, "CurrentPosition", d->currentPosition, kZero);
    persisted::write(bag, "StartingAreaCode", d->startingAreaCode, kZero);
    persisted::write(bag, "EndingAreaCode", d->endingAreaCode, kZero);
    persisted::write(bag, "StartingAreaCodeFound", d->startingAreaCodeFound, false);
    persisted::write(bag, "EndingAreaCodeFound", d->endingAreaCodeFound, false);
    persisted::write(bag, "StartingRuleCode", d->startingRuleCode, kZero);
    persisted::write(bag, "EndingRuleCode", d->endingRuleCode, kZero);
    persisted::write(bag, "StartingRuleCodeFound", d->startingRuleCodeFound, false);
    persisted::write(bag, "EndingRuleCodeFound", d->endingRuleCodeFound, false);
    persisted::write(bag, "EndOfArea", d->endOfArea, false);
    persisted::write(bag, "StartingRuleCodeIn", d->startingRuleCodeIn, kZero);
    persisted::write(bag, "StartingRuleAddChars", d->startingRuleAddChars, int16_t(0));
    persisted::write(bag, "Appearance", Appearance(), int16_t(1));
    persisted::write(bag, "Source", d->source, kZero);
    persisted::write(bag, "ExtractedText", ExtractedText(), kZero);
}

bool ParserBytes::walkable(const QByteArray& page, const QStringList& markers, int addChars) {
    for (const QString& m : markers) {
        if (m.isEmpty()) return false;  // a place one unit past an empty match may be no edge
        for (const QChar c : m)
            if (c.unicode() >= 0x80) return false;
    }
    // Valid UTF-8, decoded piece by piece into one buffer: the pieces end before an ASCII byte,
    // so none splits a character.
    const QByteArrayView all(page);
    bool ascii = true;
    std::vector<QChar> scratch;
    for (qsizetype at = 0; at < all.size();) {
        qsizetype end = std::min(all.size(), at + (qsizetype(1) << 20));
        while (end < all.size() && (uchar(all[end]) & 0x80)) ++end;
        const QByteArrayView piece = all.sliced(at, end - at);
        if (ascii) ascii = QtPrivate::isAscii(QLatin1StringView(piece.data(), piece.size()));
        if (!ascii) {
            scratch.resize(size_t(piece.size()) + 1);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            utf8.appendToBuffer(scratch.data(), piece);
            if (utf8.hasError()) return false;
        }
        at = end;
    }
    // Characters are then bytes, or no item start moves off a marker's edge.
    return ascii || (addChars == 0 && !unitsLoweringToAscii(all));
}

void ParserBytes::setSource(zParser& p, const QByteArray& page) {
    p.setSource(page);
    p.d->bytes = true;
    p.d->sourceBytes = page;
    p.d->extractedIsSpan = false;
}

QByteArrayView ParserBytes::extracted(const zParser& p) {
    if (!p.d->extractedIsSpan || !p.d->bytes || p.d->spanFrom < 0) return {};
    return QByteArrayView(p.d->sourceBytes).sliced(p.d->spanFrom, p.d->spanLength);
}

}  // namespace zelkit
