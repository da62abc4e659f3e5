#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zlinewidget.h>

#include <QPainter>
#include <QWidget>

#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zLine)

namespace {

constexpr int kOffset = 45;  // the lines' distance from the control's edge
const QColor kWhite(255, 255, 255);
const QColor kGrey(192, 192, 192);
constexpr int kHorizontalHeight = 105;  // twips: a horizontal line keeps this height

void drawLine(QPainter& p, const QLine& twips, const QColor& colour, int width) {
    // End points between pixels stay where they are: the pen is what rounds.
    const QPointF a = QPointF(twips.p1()) / kTwipsPerPixel;
    const QPointF b = QPointF(twips.p2()) / kTwipsPerPixel;
    if (a == b) return;
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QLineF(a, b));  // flat caps stop the line at its end point
}

}  // namespace

struct zLine::Private {
    bool horizontal = true;
    QLine line;  // both lines share their end points
};

zLine::zLine() : VisualControl("zLine", QSize(5400, 135)), d(std::make_unique<Private>()) {}

zLine::~zLine() {
    deleteWidget();  // it draws from d
}

bool zLine::Horizontal() const {
    return d->horizontal;
}

void zLine::setHorizontal(bool horizontal) {
    d->horizontal = horizontal;
    if (horizontal) {
        keepSize(2940, 60);
    } else {
        keepSize(60, 2940);
    }
    propertyChanged("Horizontal");
    Resize();
    if (auto* w = static_cast<zLineWidget*>(existingWidget())) w->applyOrientation();
}

void zLine::InitProperties() {
    d->horizontal = true;
}

void zLine::ReadProperties(const PropertyBag& bag) {
    persisted::read(bag, "Horizontal", d->horizontal, true);
}

void zLine::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Horizontal", d->horizontal, true);
}

void zLine::Resize() {
    if (d->horizontal) {
        d->line = QLine(0, kOffset, Width(), kOffset);
        keepSize(Width(), kHorizontalHeight);
    } else {
        d->line = QLine(kOffset, 0, kOffset, Height());
    }
    applySize();
    if (QWidget* w = existingWidget()) w->update();
}

QLine zLine::Line1() const {
    return d->line;
}

QLine zLine::Line2() const {
    return d->line;
}

QWidget* zLine::createWidget(QWidget* parent) {
    if (auto* w = adoptingWidget<zLineWidget>()) return w;
    return new zLineWidget(*this, parent);
}

zLineWidget::zLineWidget(zLine& control, QWidget* parent) : ControlWidget(control, parent) {
    init();
}

zLineWidget::zLineWidget(QWidget* parent) : ControlWidget(std::make_unique<zLine>(), parent) {
    init();
    adopt();
}

void zLineWidget::init() {
    setProperty("zelkitControl", QStringLiteral("zLine"));  // zAutoResize treats lines apart
    applyOrientation();
}

void zLineWidget::applyOrientation() {
    if (control().Horizontal()) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    updateGeometry();
}

zLine& zLineWidget::control() const {
    return static_cast<zLine&>(ControlWidget::control());
}

bool zLineWidget::horizontal() const {
    return control().Horizontal();
}

void zLineWidget::setHorizontal(bool value) {
    control().setHorizontal(value);
}

QSize zLineWidget::sizeHint() const {
    QSize hint = ControlWidget::sizeHint();
    if (control().Horizontal()) hint.setHeight(twipsToPixels(kHorizontalHeight));
    return hint;
}

void zLineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawLine(p, control().Line2(), kWhite, 1);
    drawLine(p, control().Line1(), kGrey, 2);
}

}  // namespace zelkit
