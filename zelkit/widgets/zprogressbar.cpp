#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zprogressbarwidget.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <optional>

#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>

namespace zelkit {

namespace {

const QColor kBackground(224, 224, 224);
const QColor kInk(105, 105, 105);

// The figure centred on a picture of `size` (pixels), then the bar drawn over it with the
// not-xor pen: the background under the bar becomes (118, 118, 118), the figure's pixels white.
// `target` may have a device pixel ratio: the figure's place and the bar's end are then
// rounded to its device pixels, and the text is drawn at them.
void paintBar(QImage& target, QSize size, long percent) {
    const qreal ratio = target.devicePixelRatio();
    const int w = size.width();
    const int h = size.height();
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), kBackground);
    // Fonts need a GUI application; without one (the command-line tool, a server) only
    // the bar is drawn.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font;
        font.setStyleStrategy(QFont::NoAntialias);  // whole pixels: the inversion is exact
        p.setFont(font);
        const QString text = (percent == 0 ? QString() : QString::number(percent)) + "%";
        const QFontMetrics fm(font);
        const double x = w / 2.0 - fm.horizontalAdvance(text) / 2.0;
        const double y = (h - fm.height()) / 2.0;
        p.setPen(kInk);
        p.drawText(
            QPointF(std::round(x * ratio) / ratio, std::round(y * ratio) / ratio + fm.ascent()),
            text);
    }

    const double bar = std::clamp(double(percent), 0.0, 100.0) * w / 100.0;
    const long devicePixels = std::lround(bar * ratio);
    if (devicePixels > 0) {
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.fillRect(QRectF(0, 0, double(devicePixels) / ratio, h), kInk);
    }
}

}  // namespace

struct zProgressBar::Private {
    int32_t value = 1;
    int32_t max = 100;
    QImage picture;
    QPointer<QWidget> widget;  // the base's, once made
    // What the picture shows, so a screen of another density can draw it at its own pixels:
    // the figure last drawn (none: blank), the size it was drawn at and the part of it kept.
    std::optional<long> shown;
    QSize drawnSize;
    QRect kept;

    void refresh() {
        if (widget) widget->update();
    }

    void clear() {
        picture.fill(kBackground);
        shown.reset();
        refresh();
    }

    void draw(long percent) {
        paintBar(picture, picture.size(), percent);
        shown = percent;
        drawnSize = picture.size();
        kept = QRect(QPoint(0, 0), drawnSize);
        refresh();
    }

    // Keeps what was drawn where it still fits, like a persistent image being resized.
    void fitPicture(QSize twips) {
        const QSize size = twipsToPixels(twips).expandedTo(QSize(1, 1));
        if (picture.size() == size) return;
        QImage next(size, QImage::Format_RGB32);
        next.fill(kBackground);
        if (!picture.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, picture);
        }
        picture = next;
        kept &= QRect(QPoint(0, 0), size);
    }

    // The picture drawn again at `ratio` device pixels to a pixel.
    QImage atRatio(qreal ratio) const {
        const QSize size = picture.size();
        QImage image(
            QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
            QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kBackground);
        if (shown && !kept.isEmpty()) {
            QImage drawn(QSize(int(std::ceil(drawnSize.width() * ratio)),
                               int(std::ceil(drawnSize.height() * ratio))),
                         QImage::Format_RGB32);
            drawn.setDevicePixelRatio(ratio);
            paintBar(drawn, drawnSize, *shown);
            QPainter p(&image);
            p.setClipRect(kept);
            p.drawImage(0, 0, drawn);
        }
        return image;
    }
};

zProgressBar::zProgressBar()
    : VisualControl("zProgressBar", QSize(3000, 285)), d(std::make_unique<Private>()) {
    d->fitPicture(QSize(Width(), Height()));
}

zProgressBar::~zProgressBar() {
    deleteWidget();  // it shows d's picture
}

int32_t zProgressBar::Value() const {
    return d->value;
}

void zProgressBar::setValue(int32_t value) {
    storeAndAnnounce(d->value, value, "Value");
    if (d->max < d->value) {
        d->clear();
        return;
    }
    const qint64 scaled = qint64(d->value) * 100;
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
    storeAndAnnounce(d->max, max, "Max");
}

void zProgressBar::InitProperties() {
    d->value = 1;
    d->max = 100;
}

void zProgressBar::ReadProperties(const PropertyBag& bag) {
    persisted::read(bag, "Value", d->value, 1);
    persisted::read(bag, "Max", d->max, 100);
}

void zProgressBar::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Value", d->value, 1);
    persisted::write(bag, "Max", d->max, 100);
}

void zProgressBar::Resize() {
    d->fitPicture(QSize(Width(), Height()));
    d->refresh();
}

const QImage& zProgressBar::picture() const {
    return d->picture;
}

QWidget* zProgressBar::createWidget(QWidget* parent) {
    d->widget = adoptingWidget<zProgressBarWidget>();
    if (!d->widget) d->widget = new zProgressBarWidget(*this, parent);
    return d->widget;
}

// Shows the control's picture.
zProgressBarWidget::zProgressBarWidget(zProgressBar& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

zProgressBarWidget::zProgressBarWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zProgressBar>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    adopt();
}

zProgressBar& zProgressBarWidget::control() const {
    return static_cast<zProgressBar&>(ControlWidget::control());
}

int zProgressBarWidget::value() const {
    return control().Value();
}

void zProgressBarWidget::setValue(int value) {
    setGuarded("value", [&] { control().setValue(value); });
}

int zProgressBarWidget::max() const {
    return control().Max();
}

void zProgressBarWidget::setMax(int value) {
    control().setMax(value);
}

void zProgressBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1.0) {
        p.drawImage(0, 0, control().picture());
    } else {
        p.drawImage(0, 0, control().d->atRatio(ratio));  // at the screen's own pixels
    }
}

}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zProgressBar)
