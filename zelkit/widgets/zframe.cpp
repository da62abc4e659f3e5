/*
 * Implements a bordered panel with a toggle button that switches it between two heights. The state
 * lives in zFrame::Private: setters change it and, where a widget exists, have it repaint or move
 * the button, while zFrameWidget paints from the same data and sends mouse input back as the
 * control's events. A click on the button flips expanded, sets the matching height and then raises
 * the events. Resize rebuilds the border lines and the button's place from the current size, and
 * while expanded it also remembers the height that a later expand returns to.
 */
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zframewidget.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>
#include <zelkit/frame/variant.h>
#include <zelkit/widgets/frame_toggle_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zFrame)

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xC0C0C0;

// Border lines and the button stay inside the panel, however small it is.
int insidePixels(int twips) {
    return twipsToPixels(std::max(twips, 0));
}

// A border line on a screen of `ratio` device pixels to a pixel: its ends and its place are the
// twips at the nearest device pixel, its width one pixel's worth of whole device pixels; it
// stays inside the panel.
void paintLineAt(QPainter& p, const QLine& twips, const QColor& c, QSizeF panel, qreal ratio) {
    // Whole device pixels, given back in logical ones: at ratio 1.5 the line is 2 device pixels or
    // 1.33 logical, at 1.25 it is 1 or 0.8.
    const qreal width = std::max(1.0, std::round(ratio)) / ratio;
    auto at = [ratio](int t) {
        return std::round(std::max(t, 0) * ratio / kTwipsPerPixel) / ratio;
    };
    // Keeps the far lines fully visible. On a panel 106 pixels wide at ratio 1.5 the right line at
    // 1575 twips rounds to 105.33, and the limit moves it to 104.67 so that its 1.33 pixels fit.
    const qreal x1 = std::min(at(twips.x1()), panel.width() - width);
    const qreal y1 = std::min(at(twips.y1()), panel.height() - width);
    const qreal x2 = at(twips.x2()), y2 = at(twips.y2());
    if (twips.y1() == twips.y2() && x2 > x1) p.fillRect(QRectF(x1, y1, x2 - x1, width), c);
    if (twips.x1() == twips.x2() && y2 > y1) p.fillRect(QRectF(x1, y1, width, y2 - y1), c);
}

// A stored 16-bit value; one outside the 16-bit range raises the overflow error.
int16_t int16Of(const QVariant& v) {
    const qint64 n = variantToInteger(v);
    // Checked before the cast, which would turn 40000 into -25536.
    if (n < INT16_MIN || n > INT16_MAX) throw Error(ErrorCode::Overflow, "not a 16-bit value");
    return int16_t(n);
}

int twipsOf(const QVariant& v) {
    return int(std::nearbyint(variantToNumber(v)));
}

}  // namespace

struct zFrame::Private {
    zFrame& q;
    int16_t backStyle = 1;
    uint32_t backColor = 0;
    int16_t showBorder = 1;
    int16_t raised = 1;
    bool showMenu = true;
    bool expanded = true;
    // Height in twips to expand to; Resize overwrites it while the frame is expanded.
    QVariant expandedValue = 0;
    QVariant collapsedValue = 400;
    bool showLines = true;
    QVariant runTimeX = 0, runTimeY = 0;

    BorderLine lines[4];  // left, top, right, bottom
    QString caption = "-";
    bool labelVisible = false;  // hidden in the design
    int labelLeft = 1590 - 300;
    QPointer<zFrameWidget> widget;

    explicit Private(zFrame& owner) : q(owner) { colourLines(true); }

    BorderLine& line(Side s) { return lines[int(s)]; }

    // A raised frame has white left and top lines and grey right and bottom ones, as if lit from
    // the top left; a sunken one swaps them.
    void colourLines(bool isRaised) {
        const uint32_t light = isRaised ? kWhite : kLightGrey;
        const uint32_t dark = isRaised ? kLightGrey : kWhite;
        line(Side::Left).colour = light;
        line(Side::Top).colour = light;
        line(Side::Right).colour = dark;
        line(Side::Bottom).colour = dark;
        if (widget) widget->update();
    }

    void showLinesAs(bool visible) {
        for (auto& l : lines) l.visible = visible;
        if (widget) widget->update();
    }

    // Does nothing without a widget; the stored caption, visibility and place are applied when
    // widgetReady calls Resize. The raise keeps the button above controls the host has put in the
    // frame.
    void applyLabel() {
        if (!widget) return;
        widget->label->setText(caption);
        widget->label->setVisible(labelVisible);
        widget->label->move(insidePixels(labelLeft), insidePixels(90));
        widget->label->raise();
    }

    // The height the control sets on itself.
    void setHeight(int twips) { q.setSize(q.Width(), twips); }

    // The state changes before the events go out, so a handler of ExpandCollapse reads the new
    // Expanded(), as the toggled signal does.
    void labelClicked() {
        q.setExpanded(!expanded);
        q.ExpandCollapse();
        q.ButtonClick();
    }

    // Derives the button, the lines and the colours from the stored properties, for callers that
    // fill the fields directly and bypass the setters. The height is left alone.
    void applyAppearance() {
        labelVisible = showMenu;
        caption = expanded ? "-" : "+";
        showLinesAs(showLines && showBorder != 0);
        colourLines(raised != 0);
        if (widget) {
            widget->setEnabled(q.Enabled());
            widget->update();
        }
        applyLabel();
    }
};

// The panel's surface: paints the background and the border lines, holds the
// "+" / "-" label and hands its input to the control.
zFrameWidget::zFrameWidget(zFrame& control, QWidget* parent)
    : ControlWidget(control, parent), d(*control.d) {
    init();
}

zFrameWidget::zFrameWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zFrame>(), parent), d(*control().d) {
    // The base is built before d, so control() is already valid in the initialiser. init has to
    // come before adopt, because applyLabel uses the label unchecked once the control knows its
    // widget.
    init();
    adopt();
}

zFrame& zFrameWidget::control() const {
    return static_cast<zFrame&>(ControlWidget::control());
}

int zFrameWidget::backStyle() const {
    return d.q.BackStyle();
}

void zFrameWidget::setBackStyle(int value) {
    d.q.setBackStyle(int16_t(value));
}

QColor zFrameWidget::backColor() const {
    return platformColour(d.q.BackColor());
}

void zFrameWidget::setBackColor(const QColor& value) {
    d.q.setBackColor(colourValue(value));
}

int zFrameWidget::showBorder() const {
    return d.q.ShowBorder();
}

void zFrameWidget::setShowBorder(int value) {
    d.q.setShowBorder(int16_t(value));
}

bool zFrameWidget::raised() const {
    return d.q.Raised() != 0;
}

void zFrameWidget::setRaised(bool value) {
    d.q.setRaised(value ? 1 : 0);
}

bool zFrameWidget::showMenu() const {
    return d.q.ShowMenu();
}

void zFrameWidget::setShowMenu(bool value) {
    d.q.setShowMenu(value);
}

bool zFrameWidget::expanded() const {
    return d.q.Expanded();
}

void zFrameWidget::setExpanded(bool value) {
    d.q.setExpanded(value);
}

bool zFrameWidget::showLines() const {
    return d.q.ShowLines();
}

void zFrameWidget::setShowLines(bool value) {
    d.q.setShowLines(value);
}

void zFrameWidget::init() {
    setProperty("zelkitControl", QStringLiteral("zFrame"));
    // Lets zAutoResize go into the frame and scale the controls it holds.
    setProperty("zelkitContainer", true);
    // Moves are reported with no button held too, so mouseMoveEvent also reacts to mere hovering.
    setMouseTracking(true);
    auto* toggle = new FrameToggle(this);
    // Keyboard activation and mouse clicks both end in labelClicked. The toggle is a child of this
    // widget and is destroyed with it, so the captured pointer stays valid.
    toggle->activated = [this] { d.labelClicked(); };
    label = toggle;
    label->setObjectName("lblExpandCollapse");
    label->setProperty("zelkitInternal", true);  // placed by the frame, never scaled
    label->setAlignment(Qt::AlignCenter);
    label->resize(twipsToPixels(QSize(150, 195)));
    label->installEventFilter(this);
    label->hide();
}

// Creating the toggle in init sends ChildAdded before label is set, hence the test of label.
bool zFrameWidget::event(QEvent* e) {
    // The host's controls go under the button; the background follows the host.
    if (e->type() == QEvent::ChildAdded && label) label->raise();
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::PaletteChange) update();
    return QWidget::event(e);
}

bool zFrameWidget::eventFilter(QObject* watched, QEvent* e) {
    // Only mouse presses and releases are mouse events: the label also sees
    // paint, show and layout events, which must not be read as one.
    const bool press = e->type() == QEvent::MouseButtonPress;
    // Left-button presses and releases are consumed here, so they do not travel on to the frame
    // and raise its mouse events; other buttons pass.
    if (watched == label && (press || e->type() == QEvent::MouseButtonRelease)) {
        const auto* me = static_cast<const QMouseEvent*>(e);
        if (press && me->button() == Qt::LeftButton) {
            labelPressed_ = true;
            return true;
        }
        if (!press && me->button() == Qt::LeftButton) {
            // A click needs both the press and the release on the label; dragging off before
            // letting go toggles nothing. The flag is cleared first because labelClicked runs
            // handlers.
            const bool click = labelPressed_ && label->rect().contains(me->position().toPoint());
            labelPressed_ = false;
            if (click) d.labelClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void zFrameWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (d.backStyle != 0) {
        // The fill takes the host's window colour, so the panel blends into its surroundings; the
        // application's palette serves when there is no host.
        const QWidget* host = parentWidget();
        p.fillRect(rect(), host ? host->palette().color(QPalette::Window)
                                : QApplication::palette().color(QPalette::Window));
    }
    const qreal ratio = devicePixelRatioF();
    for (const auto& l : d.lines) {
        if (!l.visible) continue;
        const QColor c = platformColour(l.colour);
        if (ratio != 1.0) {
            paintLineAt(p, l.line, c, size(), ratio);
            continue;
        }
        const int x1 = insidePixels(l.line.x1()), y1 = insidePixels(l.line.y1());
        const int x2 = insidePixels(l.line.x2()), y2 = insidePixels(l.line.y2());
        // One pixel wide, the end point left out.
        if (y1 == y2 && x2 > x1) p.fillRect(x1, y1, x2 - x1, 1, c);
        if (x1 == x2 && y2 > y1) p.fillRect(x1, y1, 1, y2 - y1, c);
    }
}

void zFrameWidget::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    raiseMouse(d.q.MouseDown, e, e->button());
}

void zFrameWidget::mouseMoveEvent(QMouseEvent* e) {
    // A handler may delete this widget, so d is touched afterwards only if self is still set.
    QPointer<zFrameWidget> self(this);
    raiseMouse(d.q.MouseMove, e, e->buttons());
    if (self && d.showBorder == 1) d.showLinesAs(true);
}

void zFrameWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Decided before MouseUp is raised, whose handlers may move, resize or delete the panel.
    const bool click = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    QPointer<zFrameWidget> self(this);
    raiseMouse(d.q.MouseUp, e, e->button());
    if (self && click) d.q.Click();
}

// --- zFrame ------------------------------------------------------------------

zFrame::zFrame()
    : VisualControl("zFrame", QSize(1590, 1230)), d(std::make_unique<Private>(*this)) {}

zFrame::~zFrame() {
    deleteWidget();  // it paints from d
}

int16_t zFrame::BackStyle() const {
    return d->backStyle;
}

void zFrame::setBackStyle(int16_t value) {
    d->backStyle = value;
    if (d->widget) d->widget->update();
    propertyChanged("BackStyle");
}

uint32_t zFrame::BackColor() const {
    return d->backColor;
}

void zFrame::setBackColor(uint32_t value) {
    storeAndAnnounce(d->backColor, value, "BackColor");
}

int16_t zFrame::ShowBorder() const {
    return d->showBorder;
}

void zFrame::setShowBorder(int16_t value) {
    d->showBorder = value;
    d->showLinesAs(value != 0);
    propertyChanged("ShowBorder");
}

int16_t zFrame::Raised() const {
    return d->raised;
}

void zFrame::setRaised(int16_t value) {
    d->raised = value;
    if (!Enabled()) return;
    d->colourLines(value != 0);
    propertyChanged("Raised");
}

bool zFrame::ShowMenu() const {
    return d->showMenu;
}

void zFrame::setShowMenu(bool value) {
    d->showMenu = value;
    d->labelVisible = value;
    d->applyLabel();
    propertyChanged("ShowMenu");
}

bool zFrame::Expanded() const {
    return d->expanded;
}

void zFrame::setExpanded(bool value) {
    // The flag goes first because Resize stores the height in expandedValue while expanded is
    // true; otherwise the collapsed height would replace it. A frame of 1230 twips collapses to
    // 400, keeps 1230 in expandedValue and returns to it.
    storeAndAnnounce(d->expanded, value, "Expanded");
    if (value) {
        d->setHeight(twipsOf(d->expandedValue));
        d->caption = "-";
    } else {
        d->setHeight(twipsOf(d->collapsedValue));
        d->caption = "+";
    }
    d->applyLabel();
}

QVariant zFrame::ExpandedValue() const {
    return d->expandedValue;
}

// Does not resize the frame: the value is used at the next expand, unless a Resize while expanded
// overwrites it first.
void zFrame::setExpandedValue(const QVariant& value) {
    storeAndAnnounce(d->expandedValue, value, "ExpandedValue");
}

QVariant zFrame::CollapsedValue() const {
    return d->collapsedValue;
}

void zFrame::setCollapsedValue(const QVariant& value) {
    storeAndAnnounce(d->collapsedValue, value, "CollapsedValue");
}

bool zFrame::ShowLines() const {
    return d->showLines;
}

void zFrame::setShowLines(bool value) {
    d->showLines = value;
    d->showLinesAs(value);
    propertyChanged("ShowLines");
}

QVariant zFrame::RunTimeX() const {
    return d->runTimeX;
}

void zFrame::setRunTimeX(const QVariant& value) {
    storeAndAnnounce(d->runTimeX, value, "RunTimeX");
}

QVariant zFrame::RunTimeY() const {
    return d->runTimeY;
}

void zFrame::setRunTimeY(const QVariant& value) {
    storeAndAnnounce(d->runTimeY, value, "RunTimeY");
}

void zFrame::InitProperties() {
    keepEnabled(true);
    d->backStyle = 1;
    d->backColor = 0;
    d->showBorder = 1;
    d->raised = 1;
    d->showMenu = true;
    d->expanded = true;
    // Replaced by the current height in the Resize call below, since expanded is already true.
    d->expandedValue = 0;
    d->collapsedValue = 400;
    d->showLines = true;
    d->runTimeX = 0;
    d->runTimeY = 0;
    d->applyAppearance();
    Resize();  // placed at its designed size, which expanding returns to
}

void zFrame::ReadProperties(const PropertyBag& bag) {
    bool enabled = true;
    persisted::read(bag, "Enabled", enabled, true);
    keepEnabled(enabled);
    // A value outside 16 bits throws out of here: the fields below keep what they had and
    // applyAppearance does not run.
    d->backStyle = int16Of(bag.read("BackStyle", 1));
    persisted::readColour(bag, "BackColor", d->backColor, 0);
    d->showBorder = int16Of(bag.read("ShowBorder", 1));
    d->raised = int16Of(bag.read("Raised", 1));
    persisted::read(bag, "ShowMenu", d->showMenu, true);
    // Stored without setExpanded, so loading neither changes the height nor announces the
    // property.
    persisted::read(bag, "Expanded", d->expanded, true);
    persisted::read(bag, "ExpandedValue", d->expandedValue, 0);
    persisted::read(bag, "CollapsedValue", d->collapsedValue, 400);
    persisted::read(bag, "ShowLines", d->showLines, true);
    persisted::read(bag, "RunTimeX", d->runTimeX, 0);
    persisted::read(bag, "RunTimeY", d->runTimeY, 0);
    d->applyAppearance();
}

// The defaults have to match those in ReadProperties, so that a property left out reads back as
// the same value.
void zFrame::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Enabled", Enabled(), true);
    persisted::write(bag, "BackStyle", d->backStyle, int16_t(1));
    persisted::writeColour(bag, "BackColor", d->backColor, 0);
    persisted::write(bag, "ShowBorder", d->showBorder, int16_t(1));
    persisted::write(bag, "Raised", d->raised, int16_t(1));
    persisted::write(bag, "ShowMenu", d->showMenu, true);
    persisted::write(bag, "Expanded", d->expanded, true);
    persisted::write(bag, "ExpandedValue", d->expandedValue, 0);
    persisted::write(bag, "CollapsedValue", d->collapsedValue, 400);
    persisted::write(bag, "ShowLines", d->showLines, true);
    persisted::write(bag, "RunTimeX", d->runTimeX, 0);
    persisted::write(bag, "RunTimeY", d->runTimeY, 0);
}

void zFrame::Resize() {
    Resized();
    // Read after the event, so a size changed by a handler is the one used below.
    const int w = Width(), h = Height();
    d->line(Side::Top).line = QLine(0, 0, w, 0);
    // The far lines lie one pixel, 15 twips, inside the edge: for 1590 by 1230 the bottom line is
    // at 1215, the last of 82 pixel rows, and the right one at 1575, the last of 106 columns.
    d->line(Side::Bottom).line = QLine(0, h - 15, w, h - 15);
    d->line(Side::Left).line = QLine(0, 0, 0, h);
    d->line(Side::Right).line = QLine(w - 15, 0, w - 15, h);
    d->labelLeft = w - 300;
    // The collapsed height is not remembered, or expanding would have nothing to return to.
    if (d->expanded) d->expandedValue = h;
    applySize();
    if (d->widget) d->widget->update();
    d->applyLabel();
}

zFrame::BorderLine zFrame::borderLine(Side side) const {
    return d->lines[int(side)];
}

QString zFrame::buttonCaption() const {
    return d->caption;
}

bool zFrame::buttonVisible() const {
    return d->labelVisible;
}

// In twips, and negative for a frame narrower than 300; insidePixels limits it to 0 when the label
// is moved.
int zFrame::buttonLeft() const {
    return d->labelLeft;
}

QWidget* zFrame::createWidget(QWidget* parent) {
    // A widget built on its own makes its control first and is then taken over here; otherwise a
    // new one is created.
    d->widget = adoptingWidget<zFrameWidget>();
    if (!d->widget) d->widget = new zFrameWidget(*this, parent);
    return d->widget;
}

void zFrame::widgetReady() {
    Resize();  // sited: the border, the button and the remembered height
}

}  // namespace zelkit
