/*
 * Scales the widgets of one attached window from a snapshot of their geometry. Attach installs an
 * event filter; the first Show, or Attach itself on a visible window, fills entries and the inner
 * size they belong to, and later Resize and restore events enforce the minimum size and rescale.
 * Each rescale starts from the snapshot and not from the present geometry, so rounding does not
 * add up over many resizes. Until a snapshot exists, rescale does nothing.
 */
#include <zelkit/widgets/zautoresize.h>

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <cmath>
#include <typeinfo>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zAutoResize)

namespace {

// Takes the name from the property when set, else from the class: zelkit::zLineWidget loses the 8
// characters of its namespace and the 6 of "Widget" and becomes zLine. Classes outside the
// namespace give an empty string, which holdsControls reads as not being a control.
QString controlKind(const QWidget* w) {
    const QString kind = w->property("zelkitControl").toString();
    if (!kind.isEmpty()) return kind;
    // A control's widget class is named after it: zelkit::zLineWidget.
    QString cls = QString::fromLatin1(w->metaObject()->className());
    if (!cls.startsWith("zelkit::")) return QString();
    cls = cls.mid(8);
    if (cls.endsWith("Widget")) cls.chop(6);
    return cls;
}

bool isLine(const QWidget* w) {
    return controlKind(w) == "zLine";
}

bool placedByLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) return false;
    return parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// Whether the controls inside `w` are controls of the window too: plain
// containers only (their exact type), never the surface of a control that
// places its own parts.
bool holdsControls(const QWidget* w) {
    // Tested before the kind, because a zFrame has a kind as well and the next test would turn it
    // away although its children are to be scaled.
    if (w->property("zelkitContainer").toBool()) return true;
    if (!controlKind(w).isEmpty()) return false;
    // The exact type matters: a QLabel is a QFrame by inheritance, and a cast would let it pass as
    // a container.
    const std::type_info& t = typeid(*w);
    return t == typeid(QWidget) || t == typeid(QFrame) || t == typeid(QGroupBox);
}

struct Entry {
    QPointer<QWidget> control;
    bool line = false;
    // left or x1, top or y1, width or x2, height or y2, in twips
    float a = 0, b = 0, c = 0, e = 0;
    // 0 when the font has no point size, as with one set in pixels; rescale then leaves the font
    // alone.
    float fontSize = 0;
};

}  // namespace

// Receives the followed window's show, resize and state changes.
class AutoResizeFilter : public QObject {
  public:
    explicit AutoResizeFilter(zAutoResize::Private& d) : d(d) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    zAutoResize::Private& d;
};

struct zAutoResize::Private {
    zAutoResize& q;
    bool enabled = true;
    bool fontResizable = true;
    bool keepAspectRatio = false;
    double aspectRatioValue = 0;
    int32_t hMin = 3000;
    int32_t wMin = 4800;

    std::vector<Entry> entries;
    double scaleWidth = 0, scaleHeight = 0;  // the window's inner size when recorded
    bool recorded = false;
    // Set while rescale resizes the window itself, so that the Resize event this causes does not
    // start a second rescale inside the first.
    bool busy = false;
    QPointer<QWidget> window;
    AutoResizeFilter filter{*this};

    explicit Private(zAutoResize& owner) : q(owner) {}

    QSize outerSize() const { return pixelsToTwips(window->frameGeometry().size()); }
    void setOuterHeight(int twips) {
        // resize takes the inner size, so the frame's share comes off first: 3000 twips are 200
        // pixels, and with 30 pixels of title bar and borders the inner height becomes 170.
        const int extra = window->frameGeometry().height() - window->height();
        window->resize(window->width(), std::max(twipsToPixels(twips) - extra, 0));
    }
    void setOuterWidth(int twips) {
        const int extra = window->frameGeometry().width() - window->width();
        window->resize(std::max(twipsToPixels(twips) - extra, 0), window->height());
    }

    void record(QWidget* w) {
        Entry en;
        en.control = w;
        const QRect g = w->geometry();
        if (isLine(w)) {
            en.line = true;
            en.a = float(pixelsToTwips(g.left()));
            en.b = float(pixelsToTwips(g.top()));
            // QRect::right() is one less than left plus width, so the end point is computed from
            // the width.
            en.c = float(pixelsToTwips(g.left() + g.width()));
            en.e = float(pixelsToTwips(g.top() + g.height()));
        } else {
            en.a = float(pixelsToTwips(g.left()));
            en.b = float(pixelsToTwips(g.top()));
            en.c = float(pixelsToTwips(g.width()));
            en.e = float(pixelsToTwips(g.height()));
            const qreal pt = w->font().pointSizeF();
            en.fontSize = pt > 0 ? float(pt) : 0;
        }
        entries.push_back(en);
    }

    void collect(QWidget* container) {
        if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
            // The pages are children of a stack inside the tab widget, so they are reached by
            // index. They are not recorded themselves, as the tab widget sizes them.
            for (int i = 0; i < tabs->count(); ++i) collect(tabs->widget(i));
            return;
        }
        for (QObject* o : container->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->property("zelkitInternal").toBool()) continue;
            // Exclusion covers the widget alone: the children of an excluded container are still
            // visited and recorded.
            const bool excluded = w->property("Tag").toString() == "NO" || placedByLayout(w);
            if (!excluded) record(w);
            if (holdsControls(w) || qobject_cast<QTabWidget*>(w)) collect(w);
        }
    }

    void snapshot() {
        entries.clear();
        if (!window) return;
        scaleWidth = pixelsToTwips(window->width());
        scaleHeight = pixelsToTwips(window->height());
        collect(window);
        recorded = true;
    }

    void formResize() {
        if (!window || window->isMinimized() || !enabled) return;
        const QSize outer = outerSize();
        // The minimum applies even before a snapshot exists; rescale then returns without effect.
        if (outer.height() < hMin) setOuterHeight(hMin);
        if (outer.width() < wMin) setOuterWidth(wMin);
        rescale();
    }

    void rescale() {
        if (!window || !recorded || busy) return;
        // A window recorded with no inner area gives no ratio.
        if (scaleWidth <= 0 || scaleHeight <= 0) return;
        // The ratio is kept in the normal state only, since the system sets the size of a
        // maximised or full-screen window. At a ratio of 0.75 an outer width of 8000 twips gives a
        // height of 6000.
        if (keepAspectRatio && aspectRatioValue > 0 &&
            (window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
            busy = true;
            setOuterHeight(int(std::nearbyint(outerSize().width() * aspectRatioValue)));
            busy = false;
        }
        // Measured after the height correction above. A window recorded 6000 twips wide and now
        // 9000 gives rx 1.5, so a control at 300 with width 1200 goes to 450 with width 1800, or
        // 30 and 120 pixels.
        const float rx = float(pixelsToTwips(window->width()) / scaleWidth);
        const float ry = float(pixelsToTwips(window->height()) / scaleHeight);
        // The smaller ratio keeps text from outgrowing the tighter direction: with 1.5 and 1.2 a
        // 10-point font becomes 12 points.
        const float rf = std::min(rx, ry);
        for (const Entry& en : entries) {
            QWidget* c = en.control;
            if (!c) continue;  // gone since it was recorded
            if (en.line) {
                const float x1 = en.a * rx, y1 = en.b * ry, x2 = en.c * rx, y2 = en.e * ry;
                c->setGeometry(twipsToPixels(x1), twipsToPixels(y1), twipsToPixels(x2 - x1),
                               twipsToPixels(y2 - y1));
                continue;
            }
            if (fontResizable && en.fontSize > 0) {
                QFont f = c->font();
                f.setPointSizeF(en.fontSize * rf);
                c->setFont(f);
            }
            c->setGeometry(twipsToPixels(en.a * rx), twipsToPixels(en.b * ry),
                           twipsToPixels(en.c * rx), twipsToPixels(en.e * ry));
        }
    }
};

// Returns false throughout, so the window still handles each event itself, after this filter has
// run.
bool AutoResizeFilter::eventFilter(QObject* watched, QEvent* e) {
    if (watched == d.window) {
        switch (e->type()) {
            case QEvent::Show:
                if (!d.recorded) d.snapshot();  // the window's Load
                break;
            case QEvent::Resize:
                d.formResize();
                break;
            case QEvent::WindowStateChange: {
                const auto* s = static_cast<QWindowStateChangeEvent*>(e);
                // formResize skips a minimised window, so a restore has to catch up even if no
                // Resize follows.
                if ((s->oldState() & Qt::WindowMinimized) && !d.window->isMinimized())
                    d.formResize();  // restored
                break;
            }
            default:
                break;
        }
    }
    return false;
}

zAutoResize::zAutoResize() : Component("zAutoResize"), d(std::make_unique<Private>(*this)) {}

zAutoResize::~zAutoResize() {
    if (d->window) d->window->removeEventFilter(&d->filter);
}

bool zAutoResize::Enabled() const {
    return d->enabled;
}

// Takes effect at the next resize, which applies the whole change since the snapshot, including
// resizes that passed while this was off.
void zAutoResize::setEnabled(bool value) {
    d->enabled = value;
}

bool zAutoResize::FontResizable() const {
    return d->fontResizable;
}

void zAutoResize::setFontResizable(bool value) {
    d->fontResizable = value;
}

bool zAutoResize::KeepAspectRatio() const {
    return d->keepAspectRatio;
}

void zAutoResize::setKeepAspectRatio(bool value) {
    d->keepAspectRatio = value;
    if (!value) {
        d->aspectRatioValue = 0;
    } else if (d->window && d->window->frameGeometry().width() > 0) {
        // An outer size of 8000 by 6000 twips stores 0.75. With no window attached the old value
        // stays.
        const QSize outer = d->outerSize();
        d->aspectRatioValue = double(outer.height()) / outer.width();
    }
    propertyChanged("KeepAspectRatio");
}

double zAutoResize::AspectRatioValue() const {
    return d->aspectRatioValue;
}

void zAutoResize::setAspectRatioValue(double value) {
    d->aspectRatioValue = value;
}

int32_t zAutoResize::HMin() const {
    return d->hMin;
}

void zAutoResize::setHMin(int32_t value) {
    d->hMin = value;
}

int32_t zAutoResize::WMin() const {
    return d->wMin;
}

void zAutoResize::setWMin(int32_t value) {
    d->wMin = value;
}

void zAutoResize::InitProperties() {
    d->fontResizable = true;
    d->keepAspectRatio = false;
    d->aspectRatioValue = 0;
    d->hMin = 3000;
    d->wMin = 4800;
    d->enabled = true;
}

void zAutoResize::ReadProperties(const PropertyBag& bag) {
    skipOnError([&] { persisted::read(bag, "FontResizable", d->fontResizable, true); });
    skipOnError([&] {
        bool keep = false;
        persisted::read(bag, "KeepAspectRatio", keep, false);
        setKeepAspectRatio(keep);
    });
    // Read after KeepAspectRatio, whose setter replaces or clears the ratio, so the stored number
    // has the last word.
    skipOnError([&] { d->aspectRatioValue = variantToNumber(bag.read("AspectRatioValue", 0)); });
    skipOnError([&] { persisted::read(bag, "Enabled", d->enabled, true); });
    skipOnError([&] { d->hMin = int32_t(variantToInteger(bag.read("HMin", 3000))); });
    skipOnError([&] { d->wMin = int32_t(variantToInteger(bag.read("WMin", 4800))); });
}

void zAutoResize::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "FontResizable", d->fontResizable, true);
    persisted::write(bag, "KeepAspectRatio", d->keepAspectRatio, false);
    bag.write("AspectRatioValue", d->aspectRatioValue);  // always stored
    persisted::write(bag, "HMin", d->hMin, 3000);
    persisted::write(bag, "WMin", d->wMin, 4800);
    persisted::write(bag, "Enabled", d->enabled, true);
}

void zAutoResize::Attach(QWidget* window) {
    if (d->window) d->window->removeEventFilter(&d->filter);
    d->window = window;
    // Old entries belong to the former window and its size. Attaching the same window again makes
    // it record a new reference size.
    d->entries.clear();
    d->recorded = false;
    if (!window) return;
    window->installEventFilter(&d->filter);
    if (window->isVisible()) d->snapshot();
}

QWidget* zAutoResize::window() const {
    return d->window;
}

// Entries whose widgets have since been destroyed still count.
int zAutoResize::recordedCount() const {
    return int(d->entries.size());
}

}  // namespace zelkit
