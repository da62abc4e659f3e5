/*
 * Draws a separator made of two lines and keeps its size in twips, while the widget that shows it
 * works in pixels. Size and orientation live in Private; Resize() derives the line's end points
 * from them and pushes the pixel size to the widget. Sizing by the host travels the other way,
 * from the widget's resizeEvent through a callback into setSize(). The widget is created on the
 * first call of widget(), and the control works without one.
 */
#include <zelkit/widgets/zline.h>

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <functional>

#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zLine)

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kOffset = 45;  // the lines' distance from the control's edge
const QColor kWhite(255, 255, 255);
const QColor kGrey(192, 192, 192);

int toPixels(int twips) {
    return twips > 0 ? twips / kTwipsPerPixel : 0;
}

// Draws both lines; the end point is left out, as a line shape does.
class LineWidget : public QWidget {
  public:
    LineWidget(const zLine& line, std::function<void(QSize)> resized, QWidget* parent)
        : QWidget(parent), line_(line), resized_(std::move(resized)) {
        setProperty("zelkitControl", QStringLiteral("zLine"));  // zAutoResize treats lines apart
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        drawLine(p, line_.Line2(), kWhite, 1);
        drawLine(p, line_.Line1(), kGrey, 2);
    }
    void resizeEvent(QResizeEvent* e) override { resized_(e->size()); }

  private:
    static void drawLine(QPainter& p, const QLine& twips, const QColor& colour, int width) {
        // The division keeps fractions, unlike toPixels(): 100 twips are 6.67 here but 6 there.
        const QPointF a(twips.x1() / double(kTwipsPerPixel), twips.y1() / double(kTwipsPerPixel));
        const QPointF b(twips.x2() / double(kTwipsPerPixel), twips.y2() / double(kTwipsPerPixel));
        // A horizontal line of width 0 has equal end points and leaves nothing to draw.
        if (a == b) return;
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QLineF(a, b));  // flat caps stop the line at its end point
    }

    // Read at paint time, so the zLine must outlive this widget; its destructor deletes the widget
    // first.
    const zLine& line_;
    std::function<void(QSize)> resized_;
};

}  // namespace

struct zLine::Private {
    bool horizontal = true;
    int widthTwips = 5400;  // the designed size
    int heightTwips = 135;
    QLine line;  // both lines share their end points
    QPointer<QWidget> widget;
};

zLine::zLine() : Component("zLine"), d(std::make_unique<Private>()) {}

zLine::~zLine() {
    // The QPointer is null if a parent has already deleted the widget, and deleting null does
    // nothing.
    delete d->widget.data();
}

bool zLine::Horizontal() const {
    return d->horizontal;
}

// Resets both dimensions even when the orientation stays the same, so a length of one's own has to
// be set after this call.
void zLine::setHorizontal(bool horizontal) {
    d->horizontal = horizontal;
    if (horizontal) {
        d->widthTwips = 2940;
        d->heightTwips = 60;
    } else {
        d->widthTwips = 60;
        d->heightTwips = 2940;
    }
    propertyChanged("Horizontal");
    Resize();
}

void zLine::InitProperties() {
    d->horizontal = true;
}

void zLine::ReadProperties(const PropertyBag& bag) {
    // Loads the flag alone; the end points follow at the next Resize().
    d->horizontal = variantIsTrue(bag.read("Horizontal", true));
}

void zLine::WriteProperties(PropertyBag& bag) const {
    bag.write("Horizontal", d->horizontal, true);
}

void zLine::Resize() {
    if (d->horizontal) {
        d->line = QLine(0, kOffset, d->widthTwips, kOffset);
        // A horizontal line has a fixed height: after setSize(3000, 600), Height() is 105, which
        // is 7 pixels.
        d->heightTwips = 105;
    } else {
        d->line = QLine(kOffset, 0, kOffset, d->heightTwips);
    }
    if (d->widget) {
        const QSize px(toPixels(d->widthTwips), toPixels(d->heightTwips));
        if (d->widget->size() != px) d->widget->resize(px);
        d->widget->update();
    }
}

int zLine::Width() const {
    return d->widthTwips;
}

int zLine::Height() const {
    return d->heightTwips;
}

void zLine::setSize(int widthTwips, int heightTwips) {
    d->widthTwips = std::max(widthTwips, 0);
    d->heightTwips = std::max(heightTwips, 0);
    Resize();
}

QLine zLine::Line1() const {
    return d->line;
}

QLine zLine::Line2() const {
    return d->line;
}

QWidget* zLine::widget(QWidget* parent) {
    if (!d->widget) {
        d->widget = new LineWidget(
            *this,
            [this](QSize px) {
                // Stops the echo of Resize()'s own resize. It also protects sizes that are not
                // whole pixels: a width of 100 twips shows as 6 pixels and would otherwise come
                // back as 90.
                if (px == QSize(toPixels(d->widthTwips), toPixels(d->heightTwips))) return;
                setSize(px.width() * kTwipsPerPixel, px.height() * kTwipsPerPixel);
            },
            parent);
        d->widget->resize(toPixels(d->widthTwips), toPixels(d->heightTwips));
    } else if (parent && d->widget->parentWidget() != parent) {
        // Qt hides a widget when its parent changes, so the caller has to show it again.
        d->widget->setParent(parent);
    }
    return d->widget;
}

}  // namespace zelkit
