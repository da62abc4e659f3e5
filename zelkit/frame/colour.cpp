/*
 * Converts between stored 32-bit colour values and QColor. platformColour splits the two stored
 * forms: system colours go by index to the palette or the classic scheme, plain ones are unpacked
 * byte by byte. colourValue packs a plain colour again, and colourFromVariant checks a property
 * value before it becomes a stored colour.
 */
#include <zelkit/frame/colour.h>

#include <QGuiApplication>
#include <QPalette>
#include <QVariant>

#include <zelkit/frame/error.h>
#include <zelkit/frame/variant.h>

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
        case 13:
            return p.color(QPalette::Highlight);
        case 14:
            return p.color(QPalette::HighlightedText);
        case 15:
            return p.color(QPalette::Button);
        case 17:
            return p.color(QPalette::PlaceholderText);
        case 18:
            return p.color(QPalette::ButtonText);
        case 23:
            return p.color(QPalette::ToolTipText);
        case 24:
            return p.color(QPalette::ToolTipBase);
        default:
            // An index without a palette role here takes its classic colour: 16 gives 128, 128,
            // 128 even under a dark palette.
            return classicColour(index);
    }
}
}  // namespace

QColor platformColour(uint32_t value) {
    if (value & 0x80000000u) {
        const int index = int(value & 0xFF);
        // The palette needs a GUI application; with a plain core application or none, 0x8000000F
        // becomes index 15 and gives 212, 208, 200.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? paletteColour(index)
                                                                            : classicColour(index);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t colourValue(const QColor& c) {
    // Alpha is dropped and the top byte stays zero, so the result never reads as a system colour:
    // 212, 208, 200 gives 0x00C8D0D4.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

uint32_t colourFromVariant(const QVariant& v, uint32_t fallback) {
    if (!v.isValid() || v.isNull()) return fallback;
    const qint64 n = variantToInteger(v);  // no number: the type-mismatch error
    // Checked in 64 bits, since the cast below would wrap 4294967296 to 0, which is black.
    // Negative numbers are the signed form: -2147483633 becomes 0x8000000F.
    if (n < INT32_MIN || n > qint64(UINT32_MAX)) {
        throw Error(ErrorCode::InvalidPropertyValue, "colour out of range");
    }
    return uint32_t(n);
}

}  // namespace zelkit
