#pragma once

#include <zelkit/zelkit_export.h>

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace zelkit {

/// Controls keep sizes and places in twips; their widgets are in pixels, 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;

/// Twips to pixels: to the nearest pixel, halves to the even one (only fractional twips
/// have halves). Sizes below 0 give 0; places keep their sign.
ZELKIT_EXPORT int twipsToPixels(double twips);
ZELKIT_EXPORT QSize twipsToPixels(QSize twips);
ZELKIT_EXPORT QPoint twipsToPixels(QPoint twips);
/// The place and the size each by the rule above.
ZELKIT_EXPORT QRect twipsToPixels(const QRect& twips);

/// Pixels to twips: exact.
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
constexpr QSize pixelsToTwips(QSize pixels) {
    return pixels * kTwipsPerPixel;
}
constexpr QPoint pixelsToTwips(QPoint pixels) {
    return pixels * kTwipsPerPixel;
}
constexpr QPointF pixelsToTwips(QPointF pixels) {
    return pixels * kTwipsPerPixel;
}
inline QRect pixelsToTwips(const QRect& pixels) {
    return {pixelsToTwips(pixels.topLeft()), pixelsToTwips(pixels.size())};
}

}  // namespace zelkit
