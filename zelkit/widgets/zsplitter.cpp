/*
 * Splits a surface between two panes with a bar the user can drag. The geometry is kept in twips
 * in the control's Private, which the surface and the bar widgets refer to instead of holding
 * copies, so the control also works before it has a widget. Changes of orientation, percentage,
 * pane or size go straight through layout(), while width and colour are only stored and picked up
 * later. A drag moves just the bar and the stored fraction; releasing the button runs layout(),
 * which moves the panes.
 */
#include <zelkit/widgets/zsplitter.h>
#include <zelkit/widgets/zsplitterwidget.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zSplitter)

namespace {

// A value of the platform's unsigned 8-bit type.
int checkedByte(int value) {
    // Setters call this before storing, so a refused value leaves the property as it was: 255
    // passes, 256 and -1 raise Overflow.
    if (value < 0 || value > 255) throw Error(ErrorCode::Overflow);
    return value;
}

}  // namespace

// The draggable bar.
class SplitterBarWidget : public QWidget {
  public:
    SplitterBarWidget(zSplitter::Private& d, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    // A reference into the control, so the bar must be gone before the control's Private is; the
    // control's destructor sees to that order.
    zSplitter::Private& d;
};

struct zSplitter::Private {
    zSplitter& q;
    int16_t orientation = zSplitter::splitVertical;
    // The first pane's share of the length that remains beside the bar. It is not rounded, so a
    // drag can stop between whole percents.
    float fraction = 0.5f;
    int splitterWidth = 50;
    uint32_t splitterColor = 0;
    // Guarded pointers: a pane deleted elsewhere reads as null, and layout() then passes over it.
    QPointer<QWidget> child1, child2;

    QRectF bar{0, 0, 135, 2130};               // twips
    uint32_t barColour = colour::kButtonFace;  // what the bar shows now
    QPointer<zSplitterWidget> widget;
    QPointer<SplitterBarWidget> barWidget;

    explicit Private(zSplitter& owner) : q(owner) {}

    void placeBar() {
        // Without a bar widget the geometry stays in bar, and createWidget() applies it later.
        if (!barWidget) return;
        barWidget->setGeometry(twipsToPixels(bar.left()), twipsToPixels(bar.top()),
                               twipsToPixels(bar.width()), twipsToPixels(bar.height()));
        barWidget->setCursor(orientation == zSplitter::splitHorizontal ? Qt::SizeVerCursor
                                                                       : Qt::SizeHorCursor);
    }

    void colourBar(uint32_t c) {
        barColour = c;
        if (barWidget) barWidget->update();
    }

    // Moves a pane; a step that cannot be done (a negative size) is skipped.
    static void movePane(QWidget* child, double left, double top, double w, double h) {
        if (!child || w < 0 || h < 0) return;
        child->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(w),
                           twipsToPixels(h));
    }

    void layout() {
        const double W = q.Width(), H = q.Height(), S = splitterWidth, f = fraction;
        if (orientation == zSplitter::splitHorizontal) {
            // The bar's thickness comes off before the split, so both panes and the bar add up to
            // the full length. With H 3050, S 50 and f 0.5, a and b are 1500 each, the bar starts
            // at 1500 and the second pane at 1550.
            const double a = f * (H - S), b = (H - S) * (1 - f);
            movePane(child1, 0, 0, W, a);
            movePane(child2, 0, a + S, W, b);
            if (W >= 0 && S >= 0) bar = QRectF(0, a, W, S);
        } else {
            const double a = (W - S) * f, b = (W - S) * (1 - f);
            movePane(child1, 0, 0, a, H);
            movePane(child2, a + S, 0, b, H);
            if (H >= 0 && S >= 0) bar = QRectF(a, 0, S, H);
        }
        placeBar();
        if (child1) child1->update();
        if (child2) child2->update();
        // Comes last, when the panes and the bar already have their new places.
        q.Resized();
    }

    // A drag step: the mouse at `pos` (twips) within the bar.
    void drag(QPointF pos) {
        const double S = splitterWidth;
        if (orientation == zSplitter::splitHorizontal) {
            // Puts the bar's far edge at the mouse. With the top at 1500, S 50 and the mouse 80
            // into the bar, t is 1530, so the far edge is at 1580, which is 1500 + 80.
            const double t = bar.top() - (S - pos.y());
            fraction = float(t / q.Height());
            bar.moveTop(t);
        } else {
            const double l = bar.left() - (S - pos.x());
            fraction = float(l / q.Width());
            bar.moveLeft(l);
        }
        // Keeps a drag from giving either pane the whole share. Only the fraction is limited, not
        // the bar's place during the drag; the bar is placed from the limited fraction when
        // layout() runs on release.
        fraction = std::clamp(fraction, 0.001f, 0.999f);
        placeBar();
    }
};

// The splitter's surface: paints nothing itself, but every repaint sets the bar's colour.
zSplitterWidget::zSplitterWidget(zSplitter& control, QWidget* parent)
    : ControlWidget(control, parent), d(*control.d) {
    init();
}

// The base class is built first and owns the new control, so control() can already be used to bind
// d.
zSplitterWidget::zSplitterWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zSplitter>(), parent), d(*control().d) {
    init();
    adopt();
}

void zSplitterWidget::init() {
    setProperty("zelkitControl", QStringLiteral("zSplitter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

zSplitter& zSplitterWidget::control() const {
    return static_cast<zSplitter&>(ControlWidget::control());
}

bool zSplitterWidget::horizontal() const {
    return d.q.Orientation() == zSplitter::splitHorizontal;
}

void zSplitterWidget::setHorizontal(bool value) {
    d.q.setOrientation(value ? zSplitter::splitHorizontal : zSplitter::splitVertical);
}

int zSplitterWidget::splitPercent() const {
    return d.q.SplitPercent();
}

void zSplitterWidget::setSplitPercent(int value) {
    // Guarded because the control throws for a value outside 0 to 100; setHorizontal() needs no
    // guard for its value, since both of its values are accepted.
    setGuarded("splitPercent", [&] { d.q.setSplitPercent(value); });
}

int zSplitterWidget::splitterWidth() const {
    return d.q.SplitterWidth();
}

void zSplitterWidget::setSplitterWidth(int value) {
    setGuarded("splitterWidth", [&] { d.q.setSplitterWidth(value); });
}

QColor zSplitterWidget::splitterColor() const {
    return platformColour(d.q.SplitterColor());
}

void zSplitterWidget::setSplitterColor(const QColor& value) {
    d.q.setSplitterColor(colourValue(value));
}

void zSplitterWidget::paintEvent(QPaintEvent*) {
    const uint32_t c = d.splitterColor;
    // A SplitterColor of 0, the initial value, is shown as the button face colour.
    const uint32_t shown = (c == 0 || c == colour::kButtonFace) ? colour::kButtonFace : c;
    // Asks for a bar repaint only when the colour differs, so that painting the surface does not
    // keep scheduling more painting.
    if (shown != d.barColour) d.colourBar(shown);
}

SplitterBarWidget::SplitterBarWidget(zSplitter::Private& priv, QWidget* parent)
    : QWidget(parent), d(priv) {
    setObjectName("SplitterBar");
    setProperty("zelkitInternal", true);
}

void SplitterBarWidget::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), platformColour(d.barColour));
}

void SplitterBarWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    d.colourBar(d.splitterColor);
    // The panes stay put during a drag, so the bar has to be above them to remain visible as it
    // crosses them.
    raise();
}

void SplitterBarWidget::mouseMoveEvent(QMouseEvent* e) {
    // Qt reports no single button for a move, so the held buttons are tested instead.
    if (!(e->buttons() & Qt::LeftButton)) return;
    d.drag(pixelsToTwips(e->position()));
}

void SplitterBarWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    d.colourBar(d.splitterColor);
    d.layout();
}

// --- zSplitter -----------------------------------------------------------------

zSplitter::zSplitter()
    : VisualControl("zSplitter", QSize(180, 2145)), d(std::make_unique<Private>(*this)) {}

zSplitter::~zSplitter() {
    deleteWidget();  // its bar paints from d
}

zSplitter::splitterOrientation zSplitter::Orientation() const {
    return splitterOrientation(d->orientation);
}

void zSplitter::setOrientation(int value) {
    // Any value other than 0 counts as horizontal.
    storeAndAnnounce(d->orientation, value != 0 ? splitHorizontal : splitVertical, "Orientation");
    d->layout();
}

int zSplitter::SplitPercent() const {
    // Under the default rounding mode halves go to the even neighbour: a fraction of 0.125 gives
    // 12. The result can therefore differ slightly from the fraction that layout() uses.
    return int(std::nearbyint(d->fraction * 100.0f));
}

void zSplitter::setSplitPercent(int value) {
    // Two ranges give two errors: 300 raises Overflow here, while 150 passes and is refused by the
    // next check.
    checkedByte(value);
    // Above 100 the second pane's size would be negative.
    if (value > 100) throw Error(ErrorCode::InvalidPropertyValue, "SplitPercent above 100");
    storeAndAnnounce(d->fraction, float(value) / 100.0f, "SplitPercent");
    d->layout();
}

int zSplitter::SplitterWidth() const {
    return d->splitterWidth;
}

void zSplitter::setSplitterWidth(int value) {
    // Does not lay out by itself; the bar and the panes take the new width at the next layout().
    storeAndAnnounce(d->splitterWidth, checkedByte(value), "SplitterWidth");
}

uint32_t zSplitter::SplitterColor() const {
    return d->splitterColor;
}

void zSplitter::setSplitterColor(uint32_t value) {
    // Stored only. The bar takes the colour when the surface next repaints, or when the left
    // button is pressed or released on the bar.
    storeAndAnnounce(d->splitterColor, value, "SplitterColor");
}

QWidget* zSplitter::Child1() const {
    return d->child1;
}

void zSplitter::setChild1(QWidget* child) {
    // The pane keeps its parent, and layout() sets its geometry in that parent's coordinates, so
    // it lines up with the bar when the splitter's surface is its parent.
    storeAndAnnounce(d->child1, child, "Child1");
    d->layout();
}

QWidget* zSplitter::Child2() const {
    return d->child2;
}

void zSplitter::setChild2(QWidget* child) {
    storeAndAnnounce(d->child2, child, "Child2");
    d->layout();
}

void zSplitter::InitProperties() {
    d->orientation = splitVertical;
    d->fraction = 0.5f;
    d->splitterWidth = 50;
    // Keeps the bar in step with the width set above, since no layout() runs here.
    d->bar.setWidth(50);
    d->placeBar();
}

void zSplitter::ReadProperties(const PropertyBag& bag) {
    // Each property is read under its own guard, so a value that one setter refuses does not stop
    // the others from being read.
    skipOnError([&] { setOrientation(int(variantToInteger(bag.read("Orientation", 0)))); });
    skipOnError([&] { setSplitPercent(int(variantToInteger(bag.read("SplitPercent", 50)))); });
    // The fallback is 80, not the 50 of a new control; keep it equal to the default that
    // WriteProperties() passes.
    skipOnError([&] { setSplitterWidth(int(variantToInteger(bag.read("SplitterWidth", 80)))); });
}

void zSplitter::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Orientation", int32_t(d->orientation), 0);
    // Writes the rounded percentage, so a place reached by dragging comes back to the nearest
    // whole percent. The colour and the panes are not written.
    persisted::write(bag, "SplitPercent", SplitPercent(), 50);
    persisted::write(bag, "SplitterWidth", d->splitterWidth, 80);
}

void zSplitter::Resize() {
    d->layout();
}

QRectF zSplitter::barGeometry() const {
    return d->bar;
}

QWidget* zSplitter::createWidget(QWidget* parent) {
    // A widget that created this control itself is used again here; otherwise a new one is made.
    d->widget = adoptingWidget<zSplitterWidget>();
    if (!d->widget) d->widget = new zSplitterWidget(*this, parent);
    // The surface must exist first, because it is the bar's parent and so owns it.
    d->barWidget = new SplitterBarWidget(*d, d->widget);
    d->placeBar();
    return d->widget;
}

}  // namespace zelkit
