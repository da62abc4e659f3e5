#pragma once

// Reading and writing a control's persisted properties: one rule per value type for how a
// stored value is read back and when a value is left out (when it equals its default).
#include <QString>
#include <QVariant>
#include <cstdint>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/frame/variant.h>

namespace zelkit::persisted {

// Booleans: stored as true/false, read back with the host platform's rules ("True", -1).
inline void read(const PropertyBag& bag, const QString& name, bool& value, bool defaultValue) {
    value = variantIsTrue(bag.read(name, defaultValue));
}
inline void write(PropertyBag& bag, const QString& name, bool value, bool defaultValue) {
    bag.write(name, value, defaultValue);
}

// 16-bit values: stored as numbers; one out of range raises the overflow error.
inline void read(const PropertyBag& bag, const QString& name, int16_t& value,
                 int16_t defaultValue) {
    value = variantToInt16(bag.read(name, qint64(defaultValue)));
}
inline void write(PropertyBag& bag, const QString& name, int16_t value, int16_t defaultValue) {
    bag.write(name, qint64(value), qint64(defaultValue));
}

// 32-bit values: stored as numbers; one out of range raises the overflow error naming the
// property.
inline void read(const PropertyBag& bag, const QString& name, int32_t& value,
                 int32_t defaultValue) {
    const qint64 v = variantToInteger(bag.read(name, defaultValue));
    if (v < INT32_MIN || v > INT32_MAX) throw Error(ErrorCode::Overflow, name);
    value = int32_t(v);
}
inline void write(PropertyBag& bag, const QString& name, int32_t value, int32_t defaultValue) {
    bag.write(name, value, defaultValue);
}

// Texts: anything stored is read back as its text form.
inline void read(const PropertyBag& bag, const QString& name, QString& value,
                 const QString& defaultValue) {
    value = variantText(bag.read(name, defaultValue));
}
inline void write(PropertyBag& bag, const QString& name, const QString& value,
                  const QString& defaultValue) {
    bag.write(name, value, defaultValue);
}

// Variants: kept as they were stored.
inline void read(const PropertyBag& bag, const QString& name, QVariant& value,
                 const QVariant& defaultValue) {
    value = bag.read(name, defaultValue);
}
inline void write(PropertyBag& bag, const QString& name, const QVariant& value,
                  const QVariant& defaultValue) {
    bag.write(name, value, defaultValue);
}

// Colours (platform colour values): stored as numbers; a stored value that is no colour
// reads back as the default.
inline void readColour(const PropertyBag& bag, const QString& name, uint32_t& value,
                       uint32_t defaultValue) {
    value = colourFromVariant(bag.read(name, qint64(defaultValue)), defaultValue);
}
inline void writeColour(PropertyBag& bag, const QString& name, uint32_t value,
                        uint32_t defaultValue) {
    bag.write(name, qint64(value), qint64(defaultValue));
}

}  // namespace zelkit::persisted
