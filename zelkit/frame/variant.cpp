/*
 * Converts QVariant values to text, numbers and truth values under one set of rules, in which True
 * counts as -1. The integer conversions build on one another: variantToInt16 narrows
 * variantToInteger, which falls back on variantToNumber. Values that cannot be converted raise an
 * Error instead of giving a default, except that an unset variant counts as 0.
 */
#include <zelkit/frame/variant.h>

#include <cmath>
#include <cstdlib>

#include <zelkit/frame/error.h>

namespace zelkit {

namespace {
bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}
}  // namespace

QString variantText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "True" : "False";
    return v.toString();
}

bool variantIsTrue(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // Only -1 counts as True here; 1 and other nonzero numbers do not.
    if (isNumeric(v)) return v.toDouble() == -1.0;
    const QString t = v.toString().trimmed();
    return t.compare("True", Qt::CaseInsensitive) == 0 || t == "-1";
}

namespace {
// Reads the stored bytes directly, so the caller must first check that the variant's type is
// exactly T.
template <class T>
T held(const QVariant& v) {
    return *static_cast<const T*>(v.constData());
}
}  // namespace

double variantToNumber(const QVariant& v) {
    // The types controls keep their numbers in, read without Qt's conversion (numbers are never
    // null).
    switch (v.typeId()) {
        case QMetaType::LongLong:
            return double(held<qlonglong>(v));
        case QMetaType::Int:
            return held<int>(v);
        case QMetaType::Double:
            return held<double>(v);
        default:
            break;
    }
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (isNumeric(v)) return v.toDouble();
    const QString t = v.toString().trimmed();
    // Blank text is an error, unlike an unset variant, which gave 0 above.
    if (t.isEmpty()) throw Error(ErrorCode::TypeMismatch, "not a number");
    if (t.compare("True", Qt::CaseInsensitive) == 0) return -1;
    if (t.compare("False", Qt::CaseInsensitive) == 0) return 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) throw Error(ErrorCode::TypeMismatch, "not a number: " + t);
    return d;
}

qint64 variantToInteger(const QVariant& v) {
    // An integer that a double holds exactly is itself, as it is through the double.
    constexpr qlonglong kExact = qlonglong(1) << 53;
    if (v.typeId() == QMetaType::LongLong && std::llabs(held<qlonglong>(v)) <= kExact)
        return held<qlonglong>(v);
    if (v.typeId() == QMetaType::Int) return held<int>(v);
    const double d = variantToNumber(v);
    // The bound lies just under the 64-bit limit of about 9.223e18, so the cast below stays in
    // range.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw Error(ErrorCode::Overflow);
    // 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(d));  // halves to even, as the platform rounds
}

int16_t variantToInt16(const QVariant& v) {
    const qint64 n = variantToInteger(v);
    // The range is checked after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768
    // and raises the error.
    if (n < INT16_MIN || n > INT16_MAX) throw Error(ErrorCode::Overflow);
    return int16_t(n);
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // Numbers compare as doubles, so a Boolean true equals the integer -1.
    if (isNumeric(a) && isNumeric(b)) return variantToNumber(a) == variantToNumber(b);
    // An unset variant therefore differs from an empty string, though both have the text "".
    if (a.isValid() != b.isValid()) return false;
    return a.typeId() == b.typeId() ? a == b : variantText(a) == variantText(b);
}

}  // namespace zelkit
