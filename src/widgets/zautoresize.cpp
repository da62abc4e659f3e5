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
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zAutoResize)

namespace {

constexpr int kTwipsPerPixel = 15;

int toPixels(double twips) {
    return int(std::nearbyint(twips / kTwipsPerPixel));
}

QString controlKind(const QWidget* w) {
    const QString kind = w->property("zelkitControl").toString();
    if (!kind.isEmpty()) return kind;
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return cls.startsWith("zelkit::") ? cls.mid(8) : QString();
}

bool isLine(const QWidget* w) {
    return controlKind(w) == "zLine";
}

// indexOf gives -1 for a widget the layout does not manage. A managed one is left unrecorded
// because the layout would override any geometry set here.
bool placedByLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) return false;
    return parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// Whether the controls inside `w` are controls of the window too: plain
// containers only (their exact type), never the surface of a control that
// places its own parts.
bool holdsControls(const QWidget* w) {
    // Asked before the kind, because a zFrame has both this property and a kind, and the next test
    // would turn it away.
    if (w->property("zelkitContainer").toBool()) return true;
    if (!controlKind(w).isEmpty()) return false;
    // QLabel, for one, derives from QFrame, so a cast would let it in; comparing exact types keeps
    // it out.
    const std::type_info& t = typeid(*w);
    return t == typeid(QWidget) || t == typeid(QFrame) || t == typeid(QGroupBox);
}

struct Entry {
    QPointer<QWidget> control;
    bool line = false;
    // left or x1, top or y1, width or x2, height or y2, in twips
    float a = 0, b = 0, c = 0, e = 0;
    // 0 means the font has no point size (it was set in pixels) and is left alone.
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
    // Set while rescale changes the height itself, so that the Resize event this causes does not
    // start a second rescale inside the first.
    bool busy = false;
    QPointer<QWidget> window;
    AutoResizeFilter filter{*this};

    explicit Private(zAutoResize& owner) : q(owner) {}

    QSize outerSize() const { return window->frameGeometry().size() * kTwipsPerPixel; }
    void setOuterHeight(int twips) {
        const int extra = window->frameGeometry().height() - window->height();
        window->resize(window->width(), std::max(toPixels(twips) - extra, 0));
    }
    void setOuterWidth(int twips) {
        const int extra = window->frameGeometry().width() - window->width();
        window->resize(std::max(toPixels(twips) - extra, 0), window->height());
    }

    void record(QWidget* w) {
        Entry en;
        en.control = w;
        const QRect g = w->geometry();
        if (isLine(w)) {
            en.line = true;
            en.a = float(g.left() * kTwipsPerPixel);
            en.b = float(g.top() * kTwipsPerPixel);
            en.c = float((g.left() + g.width()) * kTwipsPerPixel);
            en.e = float((g.top() + g.height()) * kTwipsPerPixel);
        } else {
            en.a = float(g.left() * kTwipsPerPixel);
            en.b = float(g.top() * kTwipsPerPixel);
            en.c = float(g.width() * kTwipsPerPixel);
            en.e = float(g.height() * kTwipsPerPixel);
            const qreal pt = w->font().pointSizeF();
            en.fontSize = pt > 0 ? float(pt) : 0;
        }
        entries.push_back(en);
    }

    void collect(QWidget* container) {
        if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
            // Pages are walked but not recorded, because the tab widget sizes them itself.
            for (int i = 0; i < tabs->count(); ++i) collect(tabs->widget(i));
            return;
        }
        for (QObject* o : container->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->property("zelkitInternal").toBool()) continue;
            const bool excluded = w->property("Tag").toString() == "NO" || placedByLayout(w);
            // Leaving a container out does not leave out its children: the next test still
            // descends into it.
            if (!excluded) record(w);
            if (holdsControls(w) || qobject_cast<QTabWidget*>(w)) collect(w);
        }
    }

    void snapshot() {
        entries.clear();
        if (!window) return;
        scaleWidth = window->width() * kTwipsPerPixel;
        scaleHeight = window->height() * kTwipsPerPixel;
        collect(window);
        recorded = true;
    }

    // May run before the snapshot exists: the minimums are enforced even then, while rescale
    // returns at once.
    void formResize() {
        if (!window || window->isMinimized() || !enabled) return;
        const QSize outer = outerSize();
        if (outer.height() < hMin) setOuterHeight(hMin);
        if (outer.width() < wMin) setOuterWidth(wMin);
        rescale();
    }

    void rescale() {
        if (!window || !recorded || busy) return;
        // A window recorded with no inner area gives no ratio.
        if (scaleWidth <= 0 || scaleHeight <= 0) return;
        if (keepAspectRatio && aspectRatioValue > 0 &&
            (window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
            busy = true;
            setOuterHeight(int(std::nearbyint(outerSize().width() * aspectRatioValue)));
            busy = false;
        }
        const float rx = float(window->width() * kTwipsPerPixel / scaleWidth);
        const float ry = float(window->height() * kTwipsPerPixel / scaleHeight);
        const float rf = std::min(rx, ry);
        for (const Entry& en : entries) {
            QWidget* c = en.control;
            if (!c) continue;  // gone since it was recorded
            if (en.line) {
                const float x1 = en.a * rx, y1 = en.b * ry, x2 = en.c * rx, y2 = en.e * ry;
                c->setGeometry(toPixels(x1), toPixels(y1), toPixels(x2 - x1), toPixels(y2 - y1));
                continue;
            }
            if (fontResizable && en.fontSize > 0) {
                QFont f = c->font();
                f.setPointSizeF(en.fontSize * rf);
                c->setFont(f);
            }
            c->setGeometry(toPixels(en.a * rx), toPixels(en.b * ry), toPixels(en.c * rx),
                           toPixels(en.e * ry));
        }
    }
};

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
                // formResize ignores a minimized window, so leaving that state runs the pass that
                // was skipped.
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
    // The filter is a member of d, and the window may outlive it.
    if (d->window) d->window->removeEventFilter(&d->filter);
}

bool zAutoResize::Enabled() const {
    return d->enabled;
}

// Does not rescale by itself. The next resize does, and as it works from the snapshot it also
// makes up for resizes missed while disabled.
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

// Needs an attached window to measure: 6000 twips wide and 4500 high gives 0.75. Attach does not
// measure later, and rescale takes a ratio of 0 as nothing to keep.
void zAutoResize::setKeepAspectRatio(bool value) {
    d->keepAspectRatio = value;
    if (!value) {
        d->aspectRatioValue = 0;
    } else if (d->window && d->window->frameGeometry().width() > 0) {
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
    skipOnError([&] { d->fontResizable = variantIsTrue(bag.read("FontResizable", true)); });
    skipOnError([&] { setKeepAspectRatio(variantIsTrue(bag.read("KeepAspectRatio", false))); });
    skipOnError([&] { d->aspectRatioValue = variantToNumber(bag.read("AspectRatioValue", 0)); });
    skipOnError([&] { d->enabled = variantIsTrue(bag.read("Enabled", true)); });
    skipOnError([&] { d->hMin = int32_t(variantToInteger(bag.read("HMin", 3000))); });
    skipOnError([&] { d->wMin = int32_t(variantToInteger(bag.read("WMin", 4800))); });
}

void zAutoResize::WriteProperties(PropertyBag& bag) const {
    bag.write("FontResizable", d->fontResizable, true);
    bag.write("KeepAspectRatio", d->keepAspectRatio, false);
    bag.write("AspectRatioValue", d->aspectRatioValue);  // always stored
    bag.write("HMin", d->hMin, 3000);
    bag.write("WMin", d->wMin, 4800);
    bag.write("Enabled", d->enabled, true);
}

void zAutoResize::Attach(QWidget* window) {
    if (d->window) d->window->removeEventFilter(&d->filter);
    d->window = window;
    // The old record belongs to the previous window and must not be applied to the new one.
    d->entries.clear();
    d->recorded = false;
    if (!window) return;
    window->installEventFilter(&d->filter);
    if (window->isVisible()) d->snapshot();
}

QWidget* zAutoResize::window() const {
    return d->window;
}

int zAutoResize::recordedCount() const {
    // Controls deleted since the snapshot still count, as their entries stay with a null pointer.
    return int(d->entries.size());
}

}  // namespace zelkit
