/*
 * Draws a percentage and its bar into an image that the control keeps, so the picture exists with
 * or without a widget. setValue() turns Value and Max into a whole percent and has Private paint
 * it; the widget just copies the image to the screen. Set Max before Value, since setMax() and
 * loading do not redraw. Sizes are kept in twips, and a resize by the host comes back through the
 * widget's callback into setSize().
 */
#include <zelkit/widgets/zprogressbar.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <cmath>
#include <functional>

#include <zelkit/frame/error.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

namespace {

constexpr int kTwipsPerPixel = 15;
const QColor kBackground(224, 224, 224);
const QColor kInk(105, 105, 105);

int toPixels(int twips) {
    return twips > 0 ? twips / kTwipsPerPixel : 0;
}

int32_t readInt32(const PropertyBag& bag, const QString& name, int32_t fallback) {
    const qint64 v = variantToInteger(bag.read(name, fallback));
    // Checked while still 64 bits wide, since narrowing first would hide the overflow: 3000000000
    // throws, with the property's name as the message.
    if (v < INT32_MIN || v > INT32_MAX) throw Error(ErrorCode::Overflow, name);
    return int32_t(v);
}

// Shows the control's picture and passes the host's sizing back to the control.
class ProgressWidget : public QWidget {
  public:
    ProgressWidget(const QImage& picture, std::function<void(QSize)> resized, QWidget* parent)
        : QWidget(parent), picture_(picture), resized_(std::move(resized)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }
    void resizeEvent(QResizeEvent* e) override { resized_(e->size()); }

  private:
    // Refers to the control's own image, so a picture replaced by fitPicture() shows at the next
    // paint. The control must delete the widget before its Private goes.
    const QImage& picture_;
    std::function<void(QSize)> resized_;
};

}  // namespace

struct zProgressBar::Private {
    int32_t value = 1;
    int32_t max = 100;
    int widthTwips = 3000;
    int heightTwips = 285;
    QImage picture;
    QPointer<QWidget> widget;

    void refresh() {
        if (widget) widget->update();
    }

    void clear() {
        picture.fill(kBackground);
        refresh();
    }

    // The figure centred on the picture, then the bar drawn over it with the not-xor pen:
    // the background under the bar becomes (118, 118, 118), the figure's pixels white.
    void draw(long percent) {
        // Each drawing needs a plain background, as not-xor over an earlier bar would invert that
        // bar again.
        picture.fill(kBackground);
        const int w = picture.width();
        const int h = picture.height();
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Fonts need a GUI application; without one (the command-line tool, a server) only
        // the bar is drawn.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QFont font;
            font.setStyleStrategy(QFont::NoAntialias);  // whole pixels: the inversion is exact
            p.setFont(font);
            // Zero shows as a bare "%" without a digit.
            const QString text = (percent == 0 ? QString() : QString::number(percent)) + "%";
            const QFontMetrics fm(font);
            const double x = w / 2.0 - fm.horizontalAdvance(text) / 2.0;
            const double y = (h - fm.height()) / 2.0;
            p.setPen(kInk);
            // drawText() takes the baseline, so the ascent is added to the top of the text.
            p.drawText(QPointF(std::round(x), std::round(y) + fm.ascent()), text);
        }

        // The bar is limited while the figure is not: Value -200 with Max -100 reads "200%" over a
        // full bar, and a negative percent gets no bar. At 200 pixels wide, 50 percent gives 100
        // pixels.
        const double bar = std::clamp(double(percent), 0.0, 100.0) * w / 100.0;
        const int barWidth = int(std::lround(bar));
        if (barWidth > 0) {
            // Per channel, 105 xor 224 is 137 and its inverse 118; 105 xor itself is 0 and its
            // inverse 255.
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            p.fillRect(QRect(0, 0, barWidth, h), kInk);
        }
        p.end();
        refresh();
    }

    // Keeps what was drawn where it still fits, like a persistent image being resized.
    void fitPicture() {
        // At least one pixel each way, because a QPainter cannot paint on an empty image.
        const QSize size(std::max(toPixels(widthTwips), 1), std::max(toPixels(heightTwips), 1));
        if (picture.size() == size) return;
        QImage next(size, QImage::Format_RGB32);
        next.fill(kBackground);
        if (!picture.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, picture);
        }
        picture = next;
    }
};

zProgressBar::zProgressBar() : Component("zProgressBar"), d(std::make_unique<Private>()) {
    // Gives draw() an image to paint on from the start: 3000 by 285 twips make 200 by 19 pixels of
    // plain background.
    d->fitPicture();
}

zProgressBar::~zProgressBar() {
    delete d->widget.data();
}

int32_t zProgressBar::Value() const {
    return d->value;
}

void zProgressBar::setValue(int32_t value) {
    // Stored and announced before the checks below, so when one of them throws, Value() already
    // returns the new number while the picture is the old one.
    d->value = value;
    propertyChanged("Value");
    if (d->max < d->value) {
        // A value above Max shows neither bar nor figure.
        d->clear();
        return;
    }
    const qint64 scaled = qint64(d->value) * 100;
    // The product must fit 32 bits whatever Max is: 21474836 passes, 21474837 throws.
    if (scaled < INT32_MIN || scaled > INT32_MAX) throw Error(ErrorCode::Overflow, "Value");
    if (d->max == 0) {
        // 0 / 0 is an overflow on the host platform, anything else / 0 a division by zero.
        throw Error(scaled == 0 ? ErrorCode::Overflow : ErrorCode::DivisionByZero, "Max");
    }
    // Halves go to the even neighbour (the default rounding mode).
    d->draw(long(std::nearbyint(double(scaled) / double(d->max))));
}

int32_t zProgressBar::Max() const {
    return d->max;
}

void zProgressBar::setMax(int32_t max) {
    d->max = max;
    propertyChanged("Max");
}

void zProgressBar::InitProperties() {
    d->value = 1;
    d->max = 100;
}

void zProgressBar::ReadProperties(const PropertyBag& bag) {
    d->value = readInt32(bag, "Value", 1);
    d->max = readInt32(bag, "Max", 100);
}

void zProgressBar::WriteProperties(PropertyBag& bag) const {
    bag.write("Value", d->value, 1);
    bag.write("Max", d->max, 100);
}

void zProgressBar::Resize() {
    // The bar is not redrawn for the new width; it keeps its pixels until the next setValue().
    d->fitPicture();
    d->refresh();
}

int zProgressBar::Width() const {
    return d->widthTwips;
}

int zProgressBar::Height() const {
    return d->heightTwips;
}

void zProgressBar::setSize(int widthTwips, int heightTwips) {
    d->widthTwips = std::max(widthTwips, 0);
    d->heightTwips = std::max(heightTwips, 0);
    if (d->widget) {
        const QSize px(toPixels(d->widthTwips), toPixels(d->heightTwips));
        if (d->widget->size() != px) d->widget->resize(px);
    }
    Resize();
}

const QImage& zProgressBar::picture() const {
    return d->picture;
}

QWidget* zProgressBar::widget(QWidget* parent) {
    if (!d->widget) {
        d->widget = new ProgressWidget(
            d->picture,
            [this](QSize px) {
                // Ends the loop when the resize came from setSize(), and keeps sizes between whole
                // pixels: 3007 twips show as 200 pixels and would otherwise become 3000.
                if (px == QSize(toPixels(d->widthTwips), toPixels(d->heightTwips))) return;
                setSize(px.width() * kTwipsPerPixel, px.height() * kTwipsPerPixel);
            },
            parent);
        d->widget->resize(toPixels(d->widthTwips), toPixels(d->heightTwips));
    } else if (parent && d->widget->parentWidget() != parent) {
        d->widget->setParent(parent);
    }
    return d->widget;
}

}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zProgressBar)
