/*
 * Holds a control's size, place and state in twips and keeps them in step with a widget that is
 * made on the first call of widget(). Until then the setters only store values, which widget()
 * applies to the new widget. Afterwards setters push pixels to the widget, while an event filter
 * brings Qt's own resizes and moves back as twips. Comparisons are made in pixels, so rounding
 * does not alter the stored twips. The designed size is kept apart from the current one and
 * ignores sizes that came from Qt.
 */
#include <zelkit/frame/visual_control.h>

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include <zelkit/frame/control_widget.h>
#include <zelkit/frame/twips.h>

namespace zelkit {

// Follows the widget's resizes and moves: one that Qt made (a host, a layout, a window that
// scales its controls) becomes the control's twips; one the control made changes nothing.
class VisualControlTracker : public QObject {
  public:
    explicit VisualControlTracker(VisualControl& control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    VisualControl& control_;
};

struct VisualControl::Private {
    QSize size;              // twips
    QSize designed;          // twips; see designedSize()
    bool following = false;  // true while the control follows a size that Qt gave
    QWidget* adopting = nullptr;
    QPoint place;
    bool sized = true;  // false until the widget gives the size of a control without one
    bool visible = true;
    bool enabled = true;
    bool partsGone = false;
    // Becomes null by itself when the widget is deleted elsewhere, for example by its Qt parent.
    QPointer<QWidget> widget;
    VisualControlTracker tracker;

    explicit Private(VisualControl& q) : tracker(q) {}
};

bool VisualControlTracker::eventFilter(QObject* watched, QEvent* e) {
    auto& d = *control_.base_;
    if (watched != d.widget) return false;
    if (e->type() == QEvent::Resize) {
        const QSize px = d.widget->size();
        // A control of 1000 twips gets a 67 pixel widget. Comparing pixels keeps the 1000;
        // converting back would turn it into 1005.
        if (px != twipsToPixels(d.size)) {
            d.size = pixelsToTwips(px);
            // While this is set, keepSize leaves the designed size alone, even if Resize stores a
            // corrected size.
            d.following = true;
            control_.Resize();
            control_.applySize();
            d.following = false;
        }
    } else if (e->type() == QEvent::Move) {
        const QPoint px = d.widget->pos();
        if (px != twipsToPixels(d.place)) d.place = pixelsToTwips(px);
    }
    // The event is only observed, so it still reaches the widget.
    return false;
}

VisualControl::VisualControl(QString controlName, QSize designedTwips, bool enabled)
    : Component(std::move(controlName)), base_(std::make_unique<Private>(*this)) {
    base_->sized = designedTwips.isValid();
    base_->size = base_->sized ? designedTwips : QSize(0, 0);
    base_->designed = base_->size;
    base_->enabled = enabled;
}

VisualControl::~VisualControl() {
    // Set before the widget is deleted, so that code run by its destruction can learn that the
    // derived control's members no longer exist.
    base_->partsGone = true;
    deleteWidget();
}

bool VisualControl::partsGone() const {
    return base_->partsGone;
}

int VisualControl::Width() const {
    return base_->size.width();
}

int VisualControl::Height() const {
    return base_->size.height();
}

int VisualControl::Left() const {
    return base_->place.x();
}

int VisualControl::Top() const {
    return base_->place.y();
}

void VisualControl::setSize(int widthTwips, int heightTwips) {
    keepSize(widthTwips, heightTwips);
    // Sizing the widget first lets Resize find it at its new size. The event filter sees matching
    // pixels and does not run Resize a second time.
    applySize();
    Resize();
    applySize();  // Resize may have changed the size (a horizontal line keeps its height)
}

void VisualControl::move(int leftTwips, int topTwips) {
    base_->place = QPoint(leftTwips, topTwips);
    if (base_->widget) base_->widget->move(twipsToPixels(base_->place));
}

bool VisualControl::Visible() const {
    return base_->visible;
}

void VisualControl::setVisible(bool visible) {
    base_->visible = visible;
    if (base_->widget) base_->widget->setVisible(visible);
    propertyChanged("Visible");
}

bool VisualControl::Enabled() const {
    return base_->enabled;
}

void VisualControl::setEnabled(bool enabled) {
    base_->enabled = enabled;
    applyEnabled();
    propertyChanged("Enabled");
}

void VisualControl::applyEnabled() {
    if (base_->widget) base_->widget->setEnabled(base_->enabled);
}

QWidget* VisualControl::widget(QWidget* parent) {
    auto& d = *base_;
    if (!d.widget) {
        QWidget* w = createWidget(parent);
        d.widget = w;
        // Without a designed size, the size the widget was made with becomes both the current and
        // the designed one.
        if (!d.sized) {
            d.size = pixelsToTwips(w->size());
            d.designed = d.size;
            d.sized = true;
        }
        w->setGeometry(QRect(twipsToPixels(d.place), twipsToPixels(d.size)));
        // Only hiding is applied: showing a widget without a parent here would open it as a
        // window.
        if (!d.visible) w->setVisible(false);
        // Installed after the geometry is set, so the first sizing is not taken for one that came
        // from Qt.
        w->installEventFilter(&d.tracker);
        applyEnabled();
        widgetReady();
        if (auto* made = qobject_cast<ControlWidget*>(w)) made->controlReady();
    } else if (parent && d.widget->parentWidget() != parent) {
        d.widget->setParent(parent);
    }
    return d.widget;
}

QSize VisualControl::designedSize() const {
    return base_->designed;
}

QWidget* VisualControl::adopting() const {
    return base_->adopting;
}

void VisualControl::adoptWidget(QWidget* w) {
    // Set only around this call, so that createWidget takes the given widget instead of making
    // one.
    base_->adopting = w;
    widget(w->parentWidget());
    base_->adopting = nullptr;
}

void VisualControl::releaseWidget() {
    if (!base_->widget) return;
    base_->widget->removeEventFilter(&base_->tracker);
    // With the pointer cleared, the control's destructor does not delete the widget a second time.
    base_->widget = nullptr;
}

QWidget* VisualControl::existingWidget() const {
    return base_->widget;
}

void VisualControl::deleteWidget() {
    if (!base_->widget) return;
    // The filter goes first, so no event during deletion reaches the control. Deleting clears the
    // QPointer, so a second call, as from the base destructor, does nothing.
    base_->widget->removeEventFilter(&base_->tracker);
    delete base_->widget.data();
}

void VisualControl::keepSize(int widthTwips, int heightTwips) {
    base_->size = QSize(std::max(widthTwips, 0), std::max(heightTwips, 0));
    // A size stored before the widget exists takes precedence over the one the widget is made
    // with.
    base_->sized = true;
    if (!base_->following && base_->designed != base_->size) {
        base_->designed = base_->size;
        if (base_->widget) base_->widget->updateGeometry();  // layouts ask for the new hint
    }
}

void VisualControl::keepEnabled(bool enabled) {
    base_->enabled = enabled;
}

void VisualControl::applySize() {
    QWidget* w = base_->widget;
    const QSize px = twipsToPixels(base_->size);
    // Sizes that round to the same pixels, such as 1000 and 1005 twips, cause no resize.
    if (w && w->size() != px) w->resize(px);
}

}  // namespace zelkit
