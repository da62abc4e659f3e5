#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>

namespace zelkit {

/// Comparison modes of the searches: 0 exact, 1 case-insensitive.
enum class Compare : int { Exact = 0, Text = 1 };

/// The 1-based search: the position of the first `needle` in `text` at or after
/// `start`, or 0. An empty needle is found at `start`; an empty text contains
/// nothing; a start past the end finds nothing. A start below 1 raises the
/// invalid-argument error.
ZELKIT_EXPORT qsizetype find(qsizetype start, const QString& text, const QString& needle,
                             Compare mode = Compare::Exact);

/// The `n` characters of `text` from the 1-based `start` (fewer at the end).
/// A start below 1 or a negative n raises the invalid-argument error.
ZELKIT_EXPORT QString mid(const QString& text, qsizetype start, qsizetype n);
/// The rest of `text` from the 1-based `start`.
ZELKIT_EXPORT QString mid(const QString& text, qsizetype start);

/// Lower case, one character to one character, so positions found in the
/// lower-cased copy are positions in the original.
ZELKIT_EXPORT QString lowerSameLength(const QString& text);
/// Upper case, one character to one character.
ZELKIT_EXPORT QString upperSameLength(const QString& text);

}  // namespace zelkit
