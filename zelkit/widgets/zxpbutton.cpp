/*
 * Draws a push button's face into an image and turns Qt input into the control's events. Private
 * holds the state that the control and its widget share: the widget's Qt handlers translate each
 * event and call Private, which updates that state, redraws the face and raises the event. Every
 * visible change goes through redraw or drawFace, and paintEvent copies the finished image to the
 * screen. The control also works with no widget, in which case drawing the resting face waits
 * until face() asks for it. Handlers run synchronously and may destroy the widget, so code that
 * goes on after raising an event checks a QPointer first.
 */
#include <zelkit/widgets/zxpbutton.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include <zelkit/frame/accessible_p.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/twips.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zXpButton)

namespace {

// False both when there is no application object and when it is a plain QCoreApplication, because
// qobject_cast returns null in either case.
bool haveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The host platform's key code for a Qt key (letters and digits are their
// upper-case character codes).
int16_t keyCode(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            break;
    }
    // Qt numbers the function keys consecutively, so F5 gives 112 + 4 = 116.
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F24)
        return int16_t(112 + e->key() - Qt::Key_F1);
    // Qt's key values in this range are the character codes themselves. Any key not covered by now
    // yields 0, and keyDown and keyUp still raise their events with that 0.
    if (e->key() >= 0x20 && e->key() < 0x7F) return int16_t(QChar(e->key()).toUpper().unicode());
    return 0;
}

// The size needs setPointSizeF because 8.25 points is not a whole number.
QFont designerFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

// The state shared by zXpButton, which owns it, and zXpButtonWidget, which keeps a plain reference
// to it. It must therefore outlive the widget.
struct zXpButton::Private {
    zXpButton& q;
    QString displayName;

    QFont font = designerFont();
    QString caption;
    uint32_t foreColor = colour::kWindowFrame;
    uint32_t foreHover = 0;
    QString accessKey;

    bool hovering = false;
    bool hasFocus = false;
    // The last mouse button pressed while enabled, 0 before the first. Both the pressed face and
    // click() require it to be 1, so the keyboard and access key paths set it to 1 themselves.
    int16_t lastButton = 0;
    // 1 once a move over the button needs no more handling; mouseMove then returns early until
    // hoverTick clears it.
    int16_t moveHandled = 0;
    int16_t lastKeyCode = 0;
    int w = 0, h = 0;  // the face's size, pixels
    QImage face;
    QImage screenFace;   // the face at the widget's device pixels, when they are not 1 to 1
    int shownPress = 0;  // what the face was last drawn for (redraw's argument)
    QRegion region;
    bool faceStale = false;  // the normal face is drawn when next asked for

    // Becomes null by itself when Qt deletes the widget, for example along with its parent, so the
    // methods here test it before use.
    QPointer<zXpButtonWidget> widget;
    QTimer* hoverTimer = nullptr;  // child of the widget
    // The id Qt gave for the grabbed access key, 0 while none is grabbed.
    int shortcutId = 0;
    bool pressedHere = false;    // a press on the surface waits for its release
    bool suppressClick = false;  // the release after a double click is no click

    Private(zXpButton& owner, QString name) : q(owner), displayName(std::move(name)) {
        caption = displayName;
        // Reading q's size here relies on the VisualControl base being built before d. The
        // designed 1185 by 765 twips give 79 by 51 pixels.
        const QSize px = twipsToPixels(QSize(q.Width(), q.Height()));
        w = px.width();
        h = px.height();
    }

    QFont ambientFont() const {
        // The qualified name is needed: inside this member a bare ambientFont would find the
        // member itself.
        return zelkit::ambientFont(widget ? widget->parentWidget() : nullptr);
    }
    uint32_t ambientForeColor() const {
        if (widget && widget->parentWidget())
            return colourValue(widget->parentWidget()->palette().color(QPalette::WindowText));
        return colour::kButtonText;
    }

    // --- drawing -----------------------------------------------------------

    static void row(QPainter& p, int y, int x1, int x2, const QColor& c) {
        // Both ends are included, hence the + 1. On a very narrow button x2 can fall below x1, and
        // then nothing is drawn.
        if (x2 >= x1) p.fillRect(x1, y, x2 - x1 + 1, 1, c);
    }
    void pixel(QPainter& p, int x, int y, const QColor& c) {
        // The bounds test lets the corner drawing use offsets such as w - 3 without caring how
        // small the button is.
        if (x >= 0 && y >= 0 && x < w && y < h) p.fillRect(x, y, 1, 1, c);
    }
    void clear(QPainter& p) { p.fillRect(0, 0, w, h, platformColour(colour::kWindow)); }

    void drawNormal(QPainter& p) {
        clear(p);
        int r = 255, g = 255, b = 253;
        for (int y = 3; y <= h - 3; ++y) {
            row(p, y, 0, w - 2, QColor(r, g, b));
            // The shade falls by one a row until blue reaches 229, which happens after row 26;
            // lower rows all keep (231, 231, 229). The height thus changes how long the flat part
            // is, not how steep the gradient is.
            if (b >= 230) --r, --g, --b;
        }
        // These three rows darken the bottom edge. They overwrite gradient rows, so they must
        // follow the loop.
        row(p, h - 2, 0, w - 2, QColor(214, 208, 197));
        row(p, h - 3, 0, w - 2, QColor(226, 223, 214));
        row(p, h - 4, 0, w - 2, QColor(236, 235, 230));
    }

    void drawFocusFrame(QPainter& p) {
        row(p, 1, 2, w - 3, QColor(206, 231, 251));
        row(p, 2, 1, w - 2, QColor(188, 212, 246));
        int r = 186, g = 211, b = 246;
        for (int y = 3; y <= h - 4; ++y) {
            // A 2-pixel pen centred on a column covers that column and the one before it.
            p.fillRect(1, y, 2, 1, QColor(r, g, b));
            p.fillRect(w - 3, y, 2, 1, QColor(r, g, b));
            // Stops after 19 rows at (110, 154, 227). The bottom row below uses whatever colour
            // the sides ended on, so the frame joins up on short buttons too.
            if (b >= 228) r -= 4, g -= 3, b -= 1;
        }
        row(p, h - 3, 1, w - 3, QColor(r, g, b));
        pixel(p, 2, h - 2, QColor(77, 125, 193));
        row(p, h - 2, 3, w - 4, QColor(97, 125, 229));
        pixel(p, w - 3, h - 2, QColor(77, 125, 193));
    }

    void drawHoverFrame(QPainter& p) {
        row(p, 1, 2, w - 3, QColor(255, 240, 207));
        row(p, 2, 1, w - 2, QColor(253, 216, 137));
        // The frame's sides are two columns wide, each with its own gradient. The outer column
        // runs from blue 154 down to 42 in 16 steps, and the inner one below from 121 down to 49
        // in 9.
        int r = 254, g = 223, b = 154;
        for (int y = 2; y <= h - 3; ++y) {
            pixel(p, 1, y, QColor(r, g, b));
            pixel(p, w - 2, y, QColor(r, g, b));
            if (b >= 49) r -= 1, g -= 3, b -= 7;
        }
        r = 252, g = 210, b = 121;
        for (int y = 3; y <= h - 3; ++y) {
            pixel(p, 2, y, QColor(r, g, b));
            pixel(p, w - 3, y, QColor(r, g, b));
            if (b >= 57) r -= 1, g -= 4, b -= 8;
        }
        // Uses the colour the inner columns ended on, so the bottom edge continues them.
        row(p, h - 3, 3, w - 2, QColor(r, g, b));
        row(p, h - 2, 2, w - 3, QColor(229, 151, 0));
    }

    void drawPressed(QPainter& p) {
        clear(p);
        int r = 239, g = 238, b = 231;
        // Bands four rows high, each one shade darker: y = 3 fills rows 1 to 4, y = 7 fills rows 5
        // to 8. At a height of 51 there are 12 bands, the last at blue 220, so the limit of 218
        // only matters on taller buttons.
        for (int y = 3; y <= h - 2; y += 4) {
            // A 4-pixel pen centred on row y covers rows y - 2 to y + 1; the end point is left out.
            p.fillRect(0, y - 2, w - 1, 4, QColor(r, g, b));
            if (b >= 218) --r, --g, --b;
        }
        row(p, 1, 0, w - 2, QColor(209, 204, 192));
        row(p, 2, 0, w - 2, QColor(220, 216, 207));
        row(p, h - 3, 0, w - 2, QColor(234, 233, 227));
        row(p, h - 2, 0, w - 2, QColor(242, 241, 238));
    }

    void frame(QPainter& p, const QColor& c) {
        row(p, 0, 0, w - 1, c);
        row(p, h - 1, 0, w - 1, c);
        p.fillRect(0, 0, 1, h, c);
        p.fillRect(w - 1, 0, 1, h, c);
    }

    // Rounds the outline by lightening the pixels beside each corner and darkening the one
    // diagonally inside it. The corner pixels themselves are cut off by applyCornerRegion. It has
    // to run after the inner frames, since it overwrites some of their pixels.
    void drawBorder(QPainter& p) {
        frame(p, QColor(0, 60, 116));
        const QColor e(122, 149, 168), dk(37, 87, 131);
        pixel(p, 0, 1, e), pixel(p, 1, 1, dk), pixel(p, 1, 0, e);
        pixel(p, w - 2, 0, e), pixel(p, w - 2, 1, dk), pixel(p, w - 1, 1, e);
        pixel(p, 0, h - 2, e), pixel(p, 1, h - 2, dk), pixel(p, 1, h - 1, e);
        pixel(p, w - 1, h - 2, e), pixel(p, w - 2, h - 2, dk), pixel(p, w - 2, h - 1, e);
    }

    void drawDisabled(QPainter& p) {
        clear(p);
        p.fillRect(0, 0, w, h, QColor(245, 244, 234));
        frame(p, QColor(201, 199, 186));
        const QColor pc(216, 213, 199), qc(234, 233, 222);
        pixel(p, 0, 1, pc), pixel(p, 1, 1, pc), pixel(p, 1, 0, pc);
        pixel(p, 1, 2, qc), pixel(p, 2, 1, qc);
        pixel(p, w - 2, 0, pc), pixel(p, w - 2, 1, pc), pixel(p, w - 1, 1, pc);
        pixel(p, w - 3, 1, qc), pixel(p, w - 2, 2, qc);
        pixel(p, 0, h - 2, pc), pixel(p, 1, h - 2, pc), pixel(p, 1, h - 1, pc);
        pixel(p, 1, h - 3, qc), pixel(p, 2, h - 2, qc);
        pixel(p, w - 1, h - 2, pc), pixel(p, w - 2, h - 2, pc), pixel(p, w - 2, h - 1, pc);
        pixel(p, w - 2, h - 3, qc), pixel(p, w - 3, h - 2, qc);
    }

    void drawCaption(QPainter& p) {
        if (!haveGui()) return;  // text needs the font system
        QColor c =
            !q.Enabled() ? QColor(161, 161, 146) : platformColour(hovering ? foreHover : foreColor);
        p.setPen(c);
        p.setFont(font);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        // Measures the wrapped text in a rectangle tall enough not to limit it, so th is the full
        // height of all lines at this width.
        const int th = p.boundingRect(QRect(0, 0, w, 1 << 20), flags, caption).height();
        // Centres the text block. With h = 51 and th = 13 this gives rows 19 to 32. Text taller
        // than the face makes top negative, so it is cut by about the same amount above and below.
        // nearbyint rounds halves to even by default: with th = 14, 18.5 becomes 18 and 32.5
        // becomes 32, which keeps the height at 14.
        const int top = int(std::nearbyint(h / 2.0 - th / 2.0));
        const int bottom = int(std::nearbyint(th / 2.0 + h / 2.0));
        p.setClipRect(QRect(0, top, w, bottom - top));
        p.drawText(QRect(0, top, w, bottom - top), flags, caption);
        p.setClipping(false);
    }

    // Works out the window shape from w and h, so it has to run again after each size change. With
    // a widget it also sets the mask and schedules the repaint that brings a newly drawn face to
    // the screen.
    void applyCornerRegion() {
        region = QRegion(0, 0, w, h);
        for (QPoint c : {QPoint(0, 0), QPoint(0, h - 1), QPoint(w - 1, 0), QPoint(w - 1, h - 1)})
            region -= QRegion(c.x(), c.y(), 1, 1);
        if (widget) {
            widget->setMask(region);
            widget->update();
        }
    }

    // Draws the face for the state the control is in. Without a widget nobody sees the
    // normal face until face() asks for it, so it is drawn then, once, rather than after
    // every property a host sets.
    void redraw(int pressRequested) {
        if (!widget && pressRequested == 0) {
            faceStale = true;
            // The region is brought up to date even though the drawing waits, so cornerRegion()
            // already matches the new size.
            applyCornerRegion();
            return;
        }
        drawFace(pressRequested);
    }

    // The face at rest (face(), one pixel per 15 twips) and, for a screen of another density,
    // the same face drawn at that screen's device pixels.
    void drawFace(int pressRequested) {
        // Cleared before the size check below, so an empty button does not stay marked as stale.
        faceStale = false;
        shownPress = pressRequested;
        if (face.size() != QSize(w, h))
            face = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
        // The image is at least 1 by 1 so that it is never null, but there is nothing to paint on
        // a button without area.
        if (w <= 0 || h <= 0) return;
        paintFace(face, pressRequested);
        const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
        if (ratio != 1.0) {
            drawScreenFace(ratio);
        } else {
            screenFace = QImage();
        }
        applyCornerRegion();
        // This condition repeats the one paintFace uses for the pressed face; the two must stay
        // the same, or the announced state would differ from the picture.
        showDown(q.Enabled() && pressRequested == 1 && lastButton == 1);
    }

    void drawScreenFace(qreal ratio) {
        // Rounded up so that a fractional ratio leaves no uncovered edge: 79 by 51 at a ratio of
        // 1.25 becomes 99 by 64 device pixels.
        screenFace = QImage(int(std::ceil(std::max(w, 1) * ratio)),
                            int(std::ceil(std::max(h, 1) * ratio)), QImage::Format_RGB32);
        // Must be set before a painter is opened on the image. The painter then scales, and the
        // drawing code can go on using w and h.
        screenFace.setDevicePixelRatio(ratio);
        if (w > 0 && h > 0) paintFace(screenFace, shownPress);
    }

    // The face the widget shows: drawn at its device pixels when it has a ratio other than 1.
    const QImage& shownFace(qreal ratio) {
        if (ratio == 1.0) return face;
        // A mismatch means that the widget has come to a screen of another density since the last
        // drawing. The image is then made again with shownPress, so a pressed face stays pressed.
        if (screenFace.devicePixelRatio() != ratio || screenFace.isNull()) drawScreenFace(ratio);
        return screenFace;
    }

    // Tells assistive technology when the face shows pressed or no longer does.
    void showDown(bool down) {
        // The widget's own property remembers the last announced state and reads as false until it
        // is first set. Redraws that do not change the state are therefore not announced again.
        if (!widget || widget->property("zelkitDown").toBool() == down) return;
        widget->setProperty("zelkitDown", down);
        QAccessible::State changed;
        changed.pressed = true;
        announceAccessibleState(widget, changed);
    }

    // Picks one look in order of precedence: disabled, pressed, hovering, focused, at rest. The
    // fill comes first, then the inner frame, the border and the caption, since each step paints
    // over the one before.
    void paintFace(QImage& target, int pressRequested) {
        QPainter p(&target);
        if (!q.Enabled()) {
            drawDisabled(p);
        } else if (pressRequested == 1 && lastButton == 1) {
            drawPressed(p);
            drawBorder(p);
        } else {
            drawNormal(p);
            if (hovering) {
                drawHoverFrame(p);
            } else if (hasFocus) {
                drawFocusFrame(p);
            }
            drawBorder(p);
        }
        drawCaption(p);
    }

    void refresh() {
        if (widget) widget->update();
    }

    // --- the access key ------------------------------------------------------

    void updateAccessKey() {
        // Drops the old key before any of the early returns below, so a caption without a usable
        // "&" leaves neither a key nor a grabbed shortcut.
        accessKey.clear();
        if (widget && shortcutId) widget->releaseShortcut(shortcutId);
        shortcutId = 0;
        const qsizetype n = caption.size();
        if (n < 2) return;
        // Positions count from 1 here and 0 means not found, hence the at(k - 1). In "&Save" p is
        // 1, k becomes 2 and the key is "s".
        const qsizetype p = find(1, caption, "&");
        if (p == 0 || p == n) return;
        qsizetype k = p + 1;
        // A doubled "&" is a literal one, so the search goes on behind the pair. In "Save &&
        // &Quit" p is 6, the next "&" is found at 9 and the key is "q". Only one pair is skipped:
        // if the second find is doubled as well, there is no key.
        if (caption.at(k - 1) == '&') {
            const qsizetype next = find(p + 2, caption, "&");
            if (next == 0) return;
            k = next + 1;
            if (k <= n && caption.at(k - 1) == '&') return;
        }
        if (k <= n) accessKey = caption.at(k - 1).toLower();
        grabAccessKey();
    }

    // Also called from createWidget, because a caption set before the widget existed had nothing
    // to grab the shortcut on. Qt's codes for letter keys are the upper-case characters, so the
    // lower-case key is converted back.
    void grabAccessKey() {
        if (!widget || accessKey.isEmpty()) return;
        const QChar upper = accessKey.at(0).toUpper();
        shortcutId = widget->grabShortcut(
            QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(upper.unicode()))));
    }

    // --- input ---------------------------------------------------------------

    bool cursorOverButton() const {
        if (!widget || !haveGui()) return false;
        return QApplication::widgetAt(QCursor::pos()) == widget.data();
    }

    void mouseDown(int16_t button, int16_t shift, float x, float y) {
        // A disabled button leaves lastButton untouched as well as raising no event.
        if (!q.Enabled()) return;
        lastButton = button;
        refresh();
        if (button != 2) redraw(1);
        q.MouseDown(button, shift, x, y);
    }

    void mouseMove(int16_t button, int16_t shift, float x, float y) {
        // With no button held, the first move over the button raises MouseOver and MouseMove, the
        // second only MouseMove, and later ones return early until hoverTick has seen the cursor
        // leave. Moves with other buttons held skip this block and raise MouseMove each time.
        if (button == 0 || button == 1) {
            if (cursorOverButton()) {
                if (moveHandled == 1) return;
                moveHandled = 1;
                if (button == 0 && !hovering) {
                    if (hoverTimer) hoverTimer->start();
                    hovering = true;
                    moveHandled = 0;
                    redraw(0);
                    q.MouseOver();
                } else if (button == 1) {
                    // hovering is true just for this drawing, so that the caption takes the hover
                    // colour on the pressed face.
                    hovering = true;
                    redraw(1);
                    hovering = false;
                }
            } else {
                if (moveHandled == 0) return;
                redraw(0);
            }
        }
        q.MouseMove(button, shift, x, y);
    }

    // Runs on each timeout while the hover timer is active and does nothing as long as the cursor
    // is over the button. Once it has left, the timer is stopped before MouseOut is raised, so
    // each MouseOver is followed by at most one MouseOut.
    void hoverTick() {
        if (cursorOverButton()) return;
        if (hoverTimer) hoverTimer->stop();
        hovering = false;
        moveHandled = 0;
        redraw(0);
        q.MouseOut();
    }

    void mouseUp(int16_t button, int16_t shift, float x, float y) {
        redraw(0);
        refresh();
        q.MouseUp(button, shift, x, y);
    }

    void click() {
        // Releasing the right or middle button also gets here, and this test keeps it from raising
        // Click.
        if (lastButton != 1) return;
        redraw(0);
        refresh();
        q.Click();
    }

    void doubleClick() {
        if (lastButton != 1) return;
        // The release reaches the button through the grab Qt holds from this press on.
        mouseDown(1, 0, 0, 0);
    }

    void keyDown(int16_t code, int16_t shift) {
        lastKeyCode = code;
        int focusMove = 0;
        if (code == 32 || code == 13) redraw(1);
        if (code == 37 || code == 39) focusMove = 1;
        if (code == 40 || code == 38) focusMove = -1;
        if (focusMove != 0 && widget) {
            // Like a keystroke sent to the window: the focus moves once this key is handled.
            QPointer<zXpButtonWidget> target = widget;
            // The timer is bound to the widget, so it is dropped if the widget is destroyed before
            // the event loop gets to it.
            QTimer::singleShot(0, widget, [target, focusMove] {
                if (target) target->moveFocus(focusMove > 0);
            });
        }
        q.KeyDown(code, shift);
    }

    void keyUp(int16_t code, int16_t shift) {
        // Clicks only if the key released is also the last one pressed here. Pressing Space, then
        // an arrow key, then releasing Space raises no Click, because lastKeyCode is by then the
        // arrow's. Click comes before KeyUp.
        if ((code == 13 && lastKeyCode == 13) || (code == 32 && lastKeyCode == 32)) {
            redraw(0);
            lastButton = 1;
            refresh();
            q.Click();
        }
        q.KeyUp(code, shift);
    }

    void accessKeyPressed() {
        // Needed because click() ignores the call unless the last button was the left one; without
        // it the access key would do nothing after a right click.
        lastButton = 1;
        click();
    }
};

// The surface shows the face as last drawn and hands its input to the control.
zXpButtonWidget::zXpButtonWidget(zXpButton& control, QWidget* parent)
    : ControlWidget(control, parent), d(*control.d) {
    init();
}

// Here the widget comes first and creates its control, which the base class takes over. d can be
// bound to that control's state because the base is constructed before the members.
zXpButtonWidget::zXpButtonWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zXpButton>(), parent), d(*control().d) {
    init();
    adopt();
}

zXpButton& zXpButtonWidget::control() const {
    return static_cast<zXpButton&>(ControlWidget::control());
}

QString zXpButtonWidget::caption() const {
    return d.q.Caption();
}

void zXpButtonWidget::setCaption(const QString& value) {
    d.q.setCaption(value);
}

QColor zXpButtonWidget::foreColor() const {
    return platformColour(d.q.ForeColor());
}

void zXpButtonWidget::setForeColor(const QColor& value) {
    d.q.setForeColor(colourValue(value));
}

QColor zXpButtonWidget::foreHover() const {
    return platformColour(d.q.ForeHover());
}

void zXpButtonWidget::setForeHover(const QColor& value) {
    d.q.setForeHover(colourValue(value));
}

void zXpButtonWidget::init() {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);  // as a push button
    setProperty("zelkitControl", QStringLiteral("zXpButton"));
    // Without tracking, Qt reports moves only while a button is held, and hovering would never
    // start.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The face image covers the whole client area, so Qt need not erase the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool zXpButtonWidget::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        d.accessKeyPressed();
        return true;
    }
    // A font the host gives the widget (a window that scales its controls) is the caption's font.
    if (e->type() == QEvent::FontChange && font() != d.font) d.q.setFont(font());
    return QWidget::event(e);
}

void zXpButtonWidget::paintEvent(QPaintEvent*) {
    if (d.faceStale) d.drawFace(0);
    QPainter p(this);
    p.drawImage(0, 0, d.shownFace(devicePixelRatioF()));
}

void zXpButtonWidget::resizeEvent(QResizeEvent*) {
    d.q.Resize();
}

void zXpButtonWidget::showEvent(QShowEvent*) {
    d.redraw(0);
}

void zXpButtonWidget::mousePressEvent(QMouseEvent* e) {
    d.pressedHere = true;
    d.suppressClick = false;
    d.mouseDown(mouseButtonCode(e->button()), shiftCode(e->modifiers()), float(e->position().x()),
                float(e->position().y()));
}

void zXpButtonWidget::mouseMoveEvent(QMouseEvent* e) {
    // Uses buttons(), the buttons held, because button() is always Qt::NoButton for a move.
    d.mouseMove(mouseButtonCode(e->buttons()), shiftCode(e->modifiers()), float(e->position().x()),
                float(e->position().y()));
}

void zXpButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Worked out before mouseUp runs, since the flags are reset just below. A release outside the
    // button or after a double click still raises MouseUp, but no Click.
    const bool isClick =
        d.pressedHere && !d.suppressClick && rect().contains(e->position().toPoint());
    d.pressedHere = false;
    d.suppressClick = false;
    QPointer<zXpButtonWidget> self(this);
    d.mouseUp(mouseButtonCode(e->button()), shiftCode(e->modifiers()), float(e->position().x()),
              float(e->position().y()));
    // A MouseUp handler may have destroyed the widget, and its control with it, so d must not be
    // touched before this check.
    if (self && isClick) d.click();
}

void zXpButtonWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click: its release is no second click.
    d.pressedHere = true;
    d.suppressClick = true;
    if (e->button() == Qt::LeftButton) d.doubleClick();
}

// The base handler is not called, so the event stays accepted and Qt does not pass the key on to
// the parent.
void zXpButtonWidget::keyPressEvent(QKeyEvent* e) {
    QPointer<zXpButtonWidget> self(this);
    d.keyDown(keyCode(e), shiftCode(e->modifiers()));
    // Keys without text, such as the arrows, raise KeyDown but no KeyPress. The first check covers
    // a KeyDown handler that destroyed the widget.
    if (self && !e->text().isEmpty()) {
        int16_t ascii = int16_t(e->text().at(0).unicode());
        d.q.KeyPress(ascii);
    }
}

void zXpButtonWidget::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;  // one key up at the end of a held key
    d.keyUp(keyCode(e), shiftCode(e->modifiers()));
}

void zXpButtonWidget::focusInEvent(QFocusEvent*) {
    d.hasFocus = true;
    d.redraw(1);
}

void zXpButtonWidget::focusOutEvent(QFocusEvent*) {
    d.hasFocus = false;
    d.redraw(0);
}

// --- zXpButton ---------------------------------------------------------------

zXpButton::zXpButton(QString displayName)
    : VisualControl("zXpButton", QSize(1185, 765)),
      d(std::make_unique<Private>(*this, std::move(displayName))) {}

zXpButton::~zXpButton() {
    // Must come first, while d still exists: the widget holds a reference to it, and the hover
    // timer's callback a raw pointer.
    deleteWidget();  // it draws from d
}

void zXpButton::applyEnabled() {
    VisualControl::applyEnabled();
    d->redraw(0);
}

QFont zXpButton::Font() const {
    return d->font;
}

void zXpButton::setFont(const QFont& value) {
    d->font = value;
    if (d->widget) d->widget->setFont(value);
    d->redraw(0);
    propertyChanged("Font");
}

QString zXpButton::Caption() const {
    return d->caption;
}

void zXpButton::setCaption(const QString& value) {
    d->caption = value;
    d->redraw(0);
    d->updateAccessKey();
    propertyChanged("Caption");
}

uint32_t zXpButton::ForeColor() const {
    return d->foreColor;
}

void zXpButton::setForeColor(uint32_t value) {
    d->foreColor = value;
    d->redraw(0);
    propertyChanged("ForeColor");
}

uint32_t zXpButton::ForeHover() const {
    return d->foreHover;
}

// Does not ask for a redraw itself. The hover colour is picked up when hovering next redraws the
// face.
void zXpButton::setForeHover(uint32_t value) {
    storeAndAnnounce(d->foreHover, value, "ForeHover");
}

QString zXpButton::AccessKey() const {
    return d->accessKey;
}

// The font is stored before it is given to the widget, for the same reason as in setFont: the
// FontChange event compares the two.
void zXpButton::InitProperties() {
    d->font = d->ambientFont();
    d->caption = d->displayName;
    keepEnabled(true);
    if (d->widget) {
        d->widget->setFont(d->font);
        d->widget->setEnabled(true);
    }
    d->updateAccessKey();
    d->redraw(0);
}

void zXpButton::ReadProperties(const PropertyBag& bag) {
    bool enabled = true;
    persisted::read(bag, "Enabled", enabled, true);
    keepEnabled(enabled);
    const QVariant font = bag.read("Font");
    // A bag without a font leaves the host's current font in place.
    QFont loaded = d->ambientFont();
    if (font.isValid()) loaded.fromString(font.toString());
    d->font = loaded;
    d->caption = bag.read("Caption", d->displayName).toString();
    d->foreColor = colourFromVariant(bag.read("ForeColor", d->ambientForeColor()), d->foreColor);
    // Has to follow the line that loads ForeColor, which is the default here. A design that stores
    // only ForeColor gets the same text colour with and without the mouse over it.
    d->foreHover = colourFromVariant(bag.read("ForeHover", d->foreColor), d->foreColor);
    if (d->widget) {
        d->widget->setEnabled(enabled);
        d->widget->setFont(d->font);
    }
    d->updateAccessKey();
    d->redraw(0);
}

void zXpButton::WriteProperties(PropertyBag& bag) const {
    // The last argument of each call is the default that ReadProperties falls back to. Change both
    // together, or a saved design will load with different values.
    persisted::write(bag, "Enabled", Enabled(), true);
    persisted::write(bag, "Font", d->font.toString(), d->ambientFont().toString());
    persisted::write(bag, "Caption", d->caption, d->displayName);
    // Both colours are always stored, so a saved design keeps them exactly.
    bag.write("ForeColor", d->foreColor);
    bag.write("ForeHover", d->foreHover);
}

void zXpButton::Resize() {
    // The face is drawn at the widget's client size, or the control's without a widget.
    const QSize px = d->widget ? d->widget->size() : twipsToPixels(QSize(Width(), Height()));
    d->w = px.width();
    d->h = px.height();
    d->redraw(0);
}

QWidget* zXpButton::createWidget(QWidget* parent) {
    // Two routes lead here: a zXpButtonWidget that made its own control is taken over, otherwise a
    // new one is created for this control.
    d->widget = adoptingWidget<zXpButtonWidget>();
    if (!d->widget) d->widget = new zXpButtonWidget(*this, parent);
    d->widget->setFont(d->font);
    // As a child of the widget, the timer is deleted with it and cannot fire afterwards.
    d->hoverTimer = new QTimer(d->widget);
    d->hoverTimer->setInterval(1);
    Private* priv = d.get();
    QObject::connect(d->hoverTimer, &QTimer::timeout, d->widget, [priv] { priv->hoverTick(); });
    d->grabAccessKey();
    return d->widget;  // the base sizes it, then applyEnabled draws the face
}

QImage zXpButton::face() const {
    // The method is const but may draw: the image lives behind d. The null check covers a new
    // control that nothing has redrawn yet.
    if (d->face.isNull() || d->faceStale) d->drawFace(0);
    return d->face;
}

QRegion zXpButton::cornerRegion() const {
    // Empty until the first redraw has worked it out.
    return d->region;
}

}  // namespace zelkit
