#pragma once

#include <QByteArrayView>
#include <QString>

namespace zelkit {

// The 1-based position of the first `needle` in `text` at or after `start`,
// or 0, with both compared as lowerSameLength lowers them: what
// find(start, lowerSameLength(text), lowerSameLength(needle)) gives, without
// lowering the text. Same rules for start and empty texts as find.
qsizetype findLowered(qsizetype start, const QString& text, const QString& needle);

// The same on bytes for a needle of ASCII characters, ignoring the case of ASCII letters:
// positions are byte places. On UTF-8 text it finds what findLowered finds in the decoded text
// (at the byte place of that unit place) unless the text holds a unit past ASCII that lowers
// into it: unitsLoweringToAscii tells.
qsizetype findLoweredAscii(qsizetype start, QByteArrayView text, QByteArrayView needle);
// True when UTF-8 text holds a character past ASCII that lowerSameLength lowers to ASCII.
bool unitsLoweringToAscii(QByteArrayView utf8);

}  // namespace zelkit
