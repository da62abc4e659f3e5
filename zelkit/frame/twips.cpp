#include <zelkit/frame/twips.h>

#include <algorithm>
#include <cmath>

namespace zelkit {

int twipsToPixels(double twips) {
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    return int(std::nearbyint(twips / kTwipsPerPixel));
}

QSize twipsToPixels(QSize twips) {
    return {std::max(twipsToPixels(twips.width()), 0), std::max(twipsToPixels(twips.height()), 0)};
}

QPoint twipsToPixels(QPoint twips) {
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

QRect twipsToPixels(const QRect& twips) {
    return {twipsToPixels(twips.topLeft()), twipsToPixels(twips.size())};
}

}  // namespace zelkit
