#pragma once

#include <zelkit/zelkit_export.h>

#include <QVariant>

namespace zelkit {

/// Booleans as the host platform passes them: True = -1, False = 0.
constexpr int kTrue = -1;
constexpr int kFalse = 0;

/// The text form of a variant: "True"/"False" for Booleans, "" when unset.
ZELKIT_EXPORT QString variantText(const QVariant& v);
/// True when the variant compares equal to the Boolean True (true, -1, "True", "-1").
ZELKIT_EXPORT bool variantIsTrue(const QVariant& v);
/// The variant as a whole number; raises the type-mismatch error when it is not one.
ZELKIT_EXPORT qint64 variantToInteger(const QVariant& v);
/// The variant as a number; raises the type-mismatch error when it is not one.
ZELKIT_EXPORT double variantToNumber(const QVariant& v);
/// A 16-bit value; outside -32768 to 32767 raises the overflow error.
ZELKIT_EXPORT int16_t variantToInt16(const QVariant& v);
/// Whether two variants hold the same value (numbers by value, others by text).
ZELKIT_EXPORT bool sameValue(const QVariant& a, const QVariant& b);

}  // namespace zelkit
