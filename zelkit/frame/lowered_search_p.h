#pragma once

#include <QString>

namespace zelkit {

// The 1-based position of the first `needle` in `text` at or after `start`,
// or 0, with both compared as lowerSameLength lowers them: what
// find(start, lowerSameLength(text), lowerSameLength(needle)) gives, without
// lowering the text. Same rules for start and empty texts as find.
qsizetype findLowered(qsizetype start, const QString& text, const QString& needle);

}  // namespace zelkit
