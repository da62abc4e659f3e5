#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zprogressbarwidget.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>

#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>

namespace zelkit {

namespace {

const QColor kBackground(224, 224, 224);
const QColor kInk(105, 105, 105);

}  // namespace

struct zProgressBar::Private {
    int32_t value = 1;
    int32_t max = 100;
    QImage picture;
    QPointer<QWidget> widget;  // the base's, once made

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
            const QString text = (percent == 0 ? QString() : QString::number(percent)) + "%";
            const QFontMetrics fm(font);
            const double x = w / 2.0 - fm.horizontalAdvance(text) / 2.0;
            const double y = (h - fm.height()) / 2.0;
            p.setPen(kInk);
            p.drawText(QPointF(std::round(x), std::round(y) + fm.ascent()), text);
        }

        const double bar = std::clamp(double(percent), 0.0, 100.0) * w / 100.0;
        const int barWidth = int(std::lround(bar));
        if (barWidth > 0) {
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            p.fillRect(QRect(0, 0, barWidth, h), kInk);
        }
        p.end();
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
    p.drawImage(0, 0, control().picture());
}

}  // namespace zelkit

ZELKIT_REGISTER_COMPONENT(zProgressBar)
