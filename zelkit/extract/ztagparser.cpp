/*
 * Appends values to a text box wrapped in named tags and cuts such a value back out of a string,
 * with no state carried between calls.
 */
#include <zelkit/extract/ztagparser.h>

#include <zelkit/frame/text_model.h>
#include <zelkit/frame/text_search.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zTagParser)

// Empty today: it keeps room for state a later release adds.
struct zTagParser::Private {};

zTagParser::zTagParser() : Component("zTagParser"), d(std::make_unique<Private>()) {}
zTagParser::~zTagParser() = default;

QVariant zTagParser::AddTagToTextBox(TextModel& txtObj, const QString& sTagToBeApplied,
                                     const QString& sValue) {
    txtObj.setText(txtObj.Text() + "<" + sTagToBeApplied + ">" + sValue + "</" + sTagToBeApplied +
                   ">");
    return {};
}

QString zTagParser::ReadTag(const QString& sString, const QString& sTagName) {
    const QString name = lowerSameLength(sTagName);
    const QString open = "<" + name + ">";
    const QString close = "</" + name + ">";
    // Positions count from 1 and 0 means not found. In "a<x>hi</x>" the name "X" gives p = 2, q =
    // 7 and start = 5, so two characters, "hi", are cut.
    const qsizetype p = find(1, sString, open);
    if (p == 0) return {};
    const qsizetype q = find(p + 1, sString, close);
    const qsizetype start = p + open.size();
    return mid(sString, start, q - start);  // no closing tag: negative length, an error
}

}  // namespace zelkit
