#pragma once

#include <QString>

namespace zelkit {

// Natural-order comparison of two strings, as list sorting uses it: letters
// compare ignoring case, each run of ASCII digits compares by its numeric value
// (so "item2" comes before "item10"), and a digit run sorts after punctuation
// and before letters. Runs of equal value ("01" and "1") and texts that differ
// only in case compare equal, so a stable sort keeps their order.
// Returns -1, 0 or 1.
int naturalCompare(const QString& a, const QString& b);

// naturalCompare(a, b) < 0, for sorting.
inline bool naturalLess(const QString& a, const QString& b) {
    return naturalCompare(a, b) < 0;
}

}  // namespace zelkit
