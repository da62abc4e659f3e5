/*
 * Turns 32-bit colour values into QColor and back, where a value is either plain red, green and
 * blue bytes or, with its top bit set, an index into the system colours that is looked up at the
 * moment of conversion.
 */
#include "widgets/platform_colour.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariant>

#include "frame/error.h"
#include "frame/variant.h"

namespace zelkit {

namespace {
// The classic desktop scheme, by system colour index.
QColor classicColour(int index) {
    switch (index) {
        case 5:
            return QColor(255, 255, 255);  // window
        case 6:
            return QColor(0, 0, 0);  // window frame
        case 8:
            return QColor(0, 0, 0);  // window text
        case 15:
            return QColor(212, 208, 200);  // button face
        case 16:
            return QColor(128, 128, 128);  // button shadow
        case 18:
            return QColor(0, 0, 0);  // button text
        case 20:
            return QColor(255, 255, 255);  // button highlight
        default:
            return QColor(0, 0, 0);
    }
}

QColor paletteColour(int index) {
    const QPalette p = QGuiApplication::palette();
    switch (index) {
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        case 15:
            return p.color(QPalette::Button);
        case 18:
            return p.color(QPalette::ButtonText);
        default:
            // Indexes without a case above, such as 16, fall back to the fixed scheme.
            return classicColour(index);
    }
}
}  // namespace

QColor platformColour(uint32_t value) {
    if (value & 0x80000000u) {
        const int index = int(value & 0xFF);
        // Without a running QGuiApplication there is no palette to ask, so the fixed table
        // answers.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? paletteColour(index)
                                                                            : classicColour(index);
    }
    // Red is the low byte: 0x0080FF gives red 255, green 128 and blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t colourValue(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

uint32_t colour::colourFromVariant(const QVariant& v, uint32_t fallback) {
    try {
        // The mask keeps the bit pattern of a negative number: -2147483633 becomes 0x8000000F,
        // system index 15.
        return uint32_t(variantToInteger(v) & 0xFFFFFFFF);
    } catch (const Error&) {
        return fallback;
    }
}

}  // namespace zelkit
