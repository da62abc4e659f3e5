#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QVariant>
#include <cstdint>

namespace zelkit {

// Colours as the controls store them: red in the lowest byte, green, blue;
// a value with the highest bit set names a system colour by its low byte.
namespace colour {
constexpr uint32_t kWindow = 0x80000005;
constexpr uint32_t kWindowFrame = 0x80000006;
constexpr uint32_t kWindowText = 0x80000008;
constexpr uint32_t kButtonFace = 0x8000000F;
constexpr uint32_t kButtonText = 0x80000012;
}  // namespace colour

/// The colour to paint for a stored colour value. System colours come from the
/// application's palette when there is one, else from the classic desktop scheme.
ZELKIT_EXPORT QColor platformColour(uint32_t value);

/// The stored form (red lowest) of a plain colour.
ZELKIT_EXPORT uint32_t colourValue(const QColor& c);

/// A stored colour read from a property value (signed or unsigned 32-bit form);
/// `fallback` when the value is unset. No number raises the type-mismatch error,
/// a number outside 32 bits the invalid-property-value error.
ZELKIT_EXPORT uint32_t colourFromVariant(const QVariant& v, uint32_t fallback);

}  // namespace zelkit
