/*
 * Checks a push button by comparing single pixels of its drawn face and by reading a log of the
 * events it raises. The fixture shows the button in a window and connects its events to that log;
 * tests then send mouse and key events straight to the widget, clear the log between steps and
 * compare its order. Hover needs more than events: the control polls the real cursor, so those
 * tests place the cursor first, send a move and then wait for the poll to notice that it has left.
 * Tests of drawing, captions and stored properties work on a bare button without a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/widgets/zxpbutton.h>
#include "support/wait.h"

using zelkit::zXpButton;

namespace {

QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// Every pixel of row y from x1 to x2 has colour c.
::testing::AssertionResult rowIs(const QImage& img, int y, int x1, int x2, QColor c) {
    for (int x = x1; x <= x2; ++x) {
        if (img.pixelColor(x, y) != c)
            return ::testing::AssertionFailure() << "row " << y << " x " << x << " is "
                                                 << img.pixelColor(x, y).name().toStdString()
                                                 << ", expected " << c.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The match is exact, so blended pixels at the edge of a glyph do not count; a caption is found by
// a pixel that its colour covers fully.
bool hasPixel(const QImage& img, QColor c) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) return true;
    return false;
}

// A shown top-level window holding one button of 80 by 23 pixels, with the
// button's events written to a log.
struct Fixture {
    QWidget window;
    // Declared after the window and so destroyed before it, while the parent of its widget still
    // exists.
    zXpButton button;
    QWidget* w;
    QStringList log;
    QImage faceAtMouseDown;

    explicit Fixture(QString caption = "OK") {
        button.InitProperties();
        w = button.widget(&window);
        w->setGeometry(10, 10, 80, 23);
        // Has to follow InitProperties, which sets the caption to the control's name and would
        // overwrite this one.
        button.setCaption(caption);
        window.resize(200, 100);
        window.move(0, 0);
        button.Click.connect([this] { log << "Click"; });
        button.MouseDown.connect([this](int16_t& b, int16_t& s, float& x, float& y) {
            log << QString("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
            // Drawn while the event is still being handled, so a test can see the look at that
            // moment even after the button has been released.
            faceAtMouseDown = button.face();
        });
        button.MouseUp.connect(
            [this](int16_t& b, int16_t&, float&, float&) { log << QString("MouseUp %1").arg(b); });
        button.MouseMove.connect(
            [this](int16_t&, int16_t&, float&, float&) { log << "MouseMove"; });
        button.KeyDown.connect(
            [this](int16_t& k, int16_t&) { log << QString("KeyDown %1").arg(k); });
        button.KeyUp.connect([this](int16_t& k, int16_t&) { log << QString("KeyUp %1").arg(k); });
        button.KeyPress.connect([this](int16_t& a) { log << QString("KeyPress %1").arg(a); });
        button.MouseOver.connect([this] { log << "MouseOver"; });
        button.MouseOut.connect([this] { log << "MouseOut"; });
        window.show();
        // Without an active window a widget can take setFocus() and still report hasFocus() as
        // false, and the focus and shortcut tests would fail.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(zktest::waitUntilExposed(window));
        w->clearFocus();  // the window gives its first control the focus
        log.clear();
    }
    // Delivers the move at once and leaves the real cursor where it is. A test that depends on
    // hovering has to call QCursor::setPos as well, since the control asks the cursor for its
    // position.
    void move(QPoint local, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

}  // namespace

TEST(XpButton, RestingFaceRowsAndCornerShape) {
    Fixture f;
    const QImage img = f.button.face();
    // Fatal, because the fixed coordinates below would otherwise read outside the image.
    ASSERT_EQ(img.size(), QSize(80, 23));
    const QColor window = zelkit::platformColour(zelkit::colour::kWindow);
    // Rows 1 and 2 keep the background; the border covers row 0 and the outer columns.
    EXPECT_TRUE(rowIs(img, 1, 2, 77, window));
    // The gradient starts at row 3 and loses 1 in each channel from this row to the next. Rows 19
    // to 21 leave that series for three darker bands: by the series row 19 would be 239, 239, 237.
    EXPECT_TRUE(rowIs(img, 3, 1, 78, rgb(255, 255, 253)));
    EXPECT_TRUE(rowIs(img, 4, 1, 78, rgb(254, 254, 252)));
    EXPECT_TRUE(rowIs(img, 19, 1, 78, rgb(236, 235, 230)));
    EXPECT_TRUE(rowIs(img, 20, 1, 78, rgb(226, 223, 214)));
    // Starts at column 2 and ends at 77, because columns 1 and 78 belong to the rounded corner
    // here, as the check of pixel (78, 21) below shows.
    EXPECT_TRUE(rowIs(img, 21, 2, 77, rgb(214, 208, 197)));
    EXPECT_TRUE(rowIs(img, 0, 2, 77, rgb(0, 60, 116)));
    EXPECT_EQ(img.pixelColor(1, 1), rgb(37, 87, 131));
    EXPECT_EQ(img.pixelColor(0, 1), rgb(122, 149, 168));
    EXPECT_EQ(img.pixelColor(78, 21), rgb(37, 87, 131));
    // The four corner pixels are cut out of the window's shape.
    for (QPoint c : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 22), QPoint(79, 22)}) {
        EXPECT_FALSE(f.button.cornerRegion().contains(c));
        EXPECT_FALSE(f.w->mask().contains(c));
    }
    EXPECT_TRUE(f.w->mask().contains(QPoint(1, 0)));
    EXPECT_TRUE(f.w->mask().contains(QPoint(40, 11)));
}

TEST(XpButton, GradientStopsAfterTwentyFourRows) {
    zXpButton b;
    b.InitProperties();
    b.setCaption("");
    b.setSize(80 * 15, 40 * 15);
    const QImage img = b.face();
    // Row 26 is 23 steps below row 3: 255 - 23 = 232. Row 27 takes the 24th step to 231, and row
    // 35 still has that colour.
    EXPECT_TRUE(rowIs(img, 26, 1, 78, rgb(232, 232, 230)));
    EXPECT_TRUE(rowIs(img, 27, 1, 78, rgb(231, 231, 229)));
    EXPECT_TRUE(rowIs(img, 35, 1, 78, rgb(231, 231, 229)));
}

TEST(XpButton, FocusHoverPressedAndDisabledLooks) {
    Fixture f;
    f.w->setFocus();
    QImage img = f.button.face();
    // The focus frame fills rows 1 and 2, which are background and gradient-free at rest, and runs
    // down the sides in columns of its own shades, darker from row to row: 186 in row 3, 182 in
    // row 4.
    EXPECT_TRUE(rowIs(img, 1, 2, 77, rgb(206, 231, 251)));
    EXPECT_TRUE(rowIs(img, 2, 1, 78, rgb(188, 212, 246)));
    EXPECT_EQ(img.pixelColor(1, 3), rgb(186, 211, 246));
    EXPECT_EQ(img.pixelColor(2, 3), rgb(186, 211, 246));
    EXPECT_EQ(img.pixelColor(77, 3), rgb(186, 211, 246));
    EXPECT_EQ(img.pixelColor(2, 4), rgb(182, 208, 245));
    EXPECT_EQ(img.pixelColor(2, 21), rgb(77, 125, 193));
    // Narrower than the other rows, since column 2 has the side's own last shade, checked just
    // above.
    EXPECT_TRUE(rowIs(img, 21, 3, 76, rgb(97, 125, 229)));

    // The left button held: the banded face.
    QTest::mousePress(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    img = f.button.face();
    // The button still has the focus here, so the pressed look takes precedence over the focus
    // frame in these rows.
    EXPECT_TRUE(rowIs(img, 1, 2, 77, rgb(209, 204, 192)));
    EXPECT_TRUE(rowIs(img, 2, 1, 78, rgb(220, 216, 207)));
    EXPECT_TRUE(rowIs(img, 3, 1, 78, rgb(239, 238, 231)));
    EXPECT_TRUE(rowIs(img, 5, 1, 78, rgb(238, 237, 230)));
    EXPECT_TRUE(rowIs(img, 20, 1, 78, rgb(234, 233, 227)));
    EXPECT_TRUE(rowIs(img, 21, 2, 77, rgb(242, 241, 238)));
    QTest::mouseRelease(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    f.button.setEnabled(false);
    img = f.button.face();
    EXPECT_TRUE(rowIs(img, 0, 2, 77, rgb(201, 199, 186)));
    EXPECT_EQ(img.pixelColor(1, 1), rgb(216, 213, 199));
    EXPECT_EQ(img.pixelColor(2, 1), rgb(234, 233, 222));
    EXPECT_EQ(img.pixelColor(10, 3), rgb(245, 244, 234));
    EXPECT_TRUE(hasPixel(img, rgb(161, 161, 146)));  // the caption
    EXPECT_FALSE(f.w->mask().contains(QPoint(0, 0)));
    // The press and release above have left entries, which would hide whether the disabled button
    // raises events of its own.
    f.log.clear();
    QTest::mousePress(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(f.log.isEmpty()) << f.log.join(", ").toStdString();
}

TEST(XpButton, CaptionColourFollowsForeColor) {
    zXpButton b;
    b.InitProperties();
    b.setSize(80 * 15, 23 * 15);
    b.setCaption("WWW");
    b.setForeColor(0x0000FF);  // red, red in the lowest byte
    EXPECT_TRUE(hasPixel(b.face(), rgb(255, 0, 0)));
    b.setForeColor(0xFF0000);
    // Setting the colour replaces the old one in the drawing: 0xFF0000 has its high byte set,
    // which is blue, and no red pixel may remain.
    EXPECT_FALSE(hasPixel(b.face(), rgb(255, 0, 0)));
    EXPECT_TRUE(hasPixel(b.face(), rgb(0, 0, 255)));
}

TEST(XpButton, AccessKeyFromCaption) {
    // A doubled "&" is a literal character and marks nothing, so "a&&&b" reads as "&&" followed by
    // "&b" and gives "b", while "a&&b&&c" gives no key. A "&" at the end has nothing to mark. The
    // key comes back in lower case: "&Save" gives "s".
    const struct {
        const char* caption;
        const char* key;
    } cases[] = {{"&Save", "s"}, {"Save && Exit", ""}, {"a&&b&c", "c"}, {"&", ""},      {"S", ""},
                 {"Save&", ""},  {"E&xit", "x"},       {"a&&&b", "b"},  {"a&&b&&c", ""}};
    for (const auto& c : cases) {
        zXpButton b;
        b.setCaption(c.caption);
        EXPECT_EQ(b.AccessKey(), c.key) << c.caption;
    }
}

TEST(XpButton, AmpersandUnderlinesTheNextCharacter) {
    zXpButton plain, marked, doubled;
    for (zXpButton* b : {&plain, &marked, &doubled}) b->setSize(80 * 15, 23 * 15);
    plain.setCaption("Save");
    marked.setCaption("&Save");
    doubled.setCaption("Save&&");
    EXPECT_NE(plain.face(), marked.face());  // the underline under the S
    // The same glyphs: only rows under the text differ.
    int firstDifferentRow = -1;
    for (int y = 0; y < 23 && firstDifferentRow < 0; ++y)
        for (int x = 0; x < 80; ++x)
            if (plain.face().pixel(x, y) != marked.face().pixel(x, y)) {
                firstDifferentRow = y;
                break;
            }
    // Row 11 is the middle of the 23 rows. A drawn "&" or shifted letters would already differ
    // further up.
    EXPECT_GT(firstDifferentRow, 11);
    EXPECT_NE(plain.face(), doubled.face());  // "&&" draws one "&"
}

TEST(XpButton, MouseClicksRaiseTheirEventsInOrder) {
    Fixture f;
    QTest::mousePress(f.w, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    // No pressed look: the focus frame that came with the press.
    EXPECT_TRUE(rowIs(f.faceAtMouseDown, 1, 2, 77, rgb(206, 231, 251)));
    QTest::mouseRelease(f.w, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    // The log holds button, shift state and position: the right button is 2, and its release
    // raises no Click.
    EXPECT_EQ(f.log, QStringList({"MouseDown 2 0 5 6", "MouseUp 2"}));

    f.log.clear();
    QTest::mousePress(f.w, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 8));
    EXPECT_TRUE(rowIs(f.faceAtMouseDown, 1, 2, 77, rgb(209, 204, 192)));
    QTest::mouseRelease(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(f.log, QStringList({"MouseDown 1 1 7 8", "MouseUp 1", "Click"}));
    // Columns 1, 2, 77 and 78 are left out, because the button keeps the focus after the click and
    // its frame covers the sides.
    EXPECT_TRUE(rowIs(f.button.face(), 3, 3, 76, rgb(255, 255, 253)));

    // A double click: the second press comes back as a plain mouse down, no second click.
    f.log.clear();
    QTest::mouseClick(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    // Qt sends this event in place of the second press, so it is built by hand to follow the first
    // click. The control reports it at 0, 0 and not at 7, 8, and the release after it ends without
    // a Click.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(7, 8), f.w->mapToGlobal(QPointF(7, 8)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.w, &dbl);
    QTest::mouseRelease(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(f.log, QStringList({"MouseDown 1 0 7 8", "MouseUp 1", "Click", "MouseDown 1 0 0 0",
                                  "MouseUp 1"}));

    // Released outside the button: no click.
    f.log.clear();
    QTest::mousePress(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    // The button is 80 pixels wide, so 120 lies beyond its right edge.
    QTest::mouseRelease(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(120, 8));
    EXPECT_FALSE(f.log.contains("Click"));
}

TEST(XpButton, EnterAndSpaceClickOnRelease) {
    Fixture f;
    f.w->setFocus();
    QTest::keyClick(f.w, Qt::Key_Return);
    // Click comes with the release, after KeyPress and before KeyUp.
    EXPECT_EQ(f.log, QStringList({"KeyDown 13", "KeyPress 13", "Click", "KeyUp 13"}));

    // After a click by key the pressed look shows while the key is held.
    f.log.clear();
    QTest::keyPress(f.w, Qt::Key_Space);
    EXPECT_TRUE(rowIs(f.button.face(), 1, 2, 77, rgb(209, 204, 192)));
    QTest::keyRelease(f.w, Qt::Key_Space);
    EXPECT_EQ(f.log, QStringList({"KeyDown 32", "KeyPress 32", "Click", "KeyUp 32"}));

    // Enter pressed, Space released; a key pressed before the other's release.
    for (auto [down, up] :
         {std::pair{Qt::Key_Return, Qt::Key_Space}, std::pair{Qt::Key_Space, Qt::Key_Return}}) {
        f.log.clear();
        QTest::keyPress(f.w, down);
        QTest::keyRelease(f.w, up);
        EXPECT_FALSE(f.log.contains("Click")) << f.log.join(", ").toStdString();
    }
    f.log.clear();
    QTest::keyPress(f.w, Qt::Key_Return);
    // The second key going down while Enter is held cancels the click that Enter's release would
    // have brought.
    QTest::keyPress(f.w, Qt::Key_Space);
    QTest::keyRelease(f.w, Qt::Key_Return);
    EXPECT_FALSE(f.log.contains("Click")) << f.log.join(", ").toStdString();
}

TEST(XpButton, ArrowKeysMoveTheFocus) {
    Fixture f;
    // A child of the window that lives on the stack. It has to be declared after the fixture, so
    // that it is destroyed first and leaves the window's children before the window deletes them.
    QWidget other(&f.window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(100, 10, 20, 20);
    other.show();
    f.w->setFocus();
    ASSERT_TRUE(f.w->hasFocus());
    QTest::keyClick(f.w, Qt::Key_Right);
    EXPECT_EQ(f.log.first(), "KeyDown 39");
    // Runs pending events first, so that a focus change that was queued also counts.
    QApplication::processEvents();
    EXPECT_TRUE(other.hasFocus());
    EXPECT_TRUE(rowIs(f.button.face(), 1, 2, 77, zelkit::platformColour(zelkit::colour::kWindow)));
}

TEST(XpButton, AccessKeyClicks) {
    Fixture f("&Go");
    // Sent to the window and not to the button, which does not have the focus: the key has to be
    // found as a shortcut.
    QTest::keyClick(&f.window, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(f.log.contains("Click")) << f.log.join(", ").toStdString();
    f.log.clear();
    f.button.setCaption("Stop");  // the old key is released
    QTest::keyClick(&f.window, Qt::Key_G, Qt::AltModifier);
    EXPECT_FALSE(f.log.contains("Click"));
}

TEST(XpButton, HoverFoundByPollingTheCursor) {
    Fixture f;
    QCursor::setPos(f.w->mapToGlobal(QPoint(40, 11)));
    for (int i = 0; i < 4; ++i) f.move(QPoint(40 + i, 11));
    // Four moves leave three entries: entering raises MouseOver, and two of the moves raise no
    // MouseMove.
    EXPECT_EQ(f.log, QStringList({"MouseOver", "MouseMove", "MouseMove"}));
    EXPECT_TRUE(rowIs(f.button.face(), 21, 2, 77, rgb(229, 151, 0)));
    // A few polls of the cursor (the control's hover timer) while it stays over the button.
    auto* poll = f.w->findChild<QTimer*>();
    ASSERT_NE(poll, nullptr);
    int polls = 0;
    const auto counting = QObject::connect(poll, &QTimer::timeout, [&polls] { ++polls; });
    EXPECT_TRUE(zktest::waitUntil([&polls] { return polls >= 3; }));
    // The lambda refers to the local counter, which is destroyed before the fixture and its timer,
    // so the connection must not outlast this use.
    QObject::disconnect(counting);
    EXPECT_FALSE(f.log.contains("MouseOut"));  // still over it

    QCursor::setPos(f.window.mapToGlobal(QPoint(150, 80)));
    // No move event is sent here; the timer alone has to find that the cursor has left. The button
    // covers x 10 to 89 and y 10 to 32 of the window, so (150, 80) is well outside.
    ASSERT_TRUE(zktest::waitUntil([&f] { return f.log.contains("MouseOut"); }));
    EXPECT_TRUE(rowIs(f.button.face(), 3, 1, 78, rgb(255, 255, 253)));
    EXPECT_TRUE(rowIs(f.button.face(), 21, 2, 77, rgb(214, 208, 197)));
    // The shape's corner pixel does not count as the button.
    f.log.clear();
    QCursor::setPos(f.w->mapToGlobal(QPoint(0, 0)));
    f.move(QPoint(0, 0));
    EXPECT_FALSE(f.log.contains("MouseOver"));
}

TEST(XpButton, HoverColourUsedForTheCaption) {
    Fixture f("WWW");
    f.button.setForeHover(0x00FF00);
    EXPECT_FALSE(hasPixel(f.button.face(), rgb(0, 255, 0)));
    QCursor::setPos(f.w->mapToGlobal(QPoint(40, 11)));
    f.move(QPoint(40, 11));
    EXPECT_TRUE(hasPixel(f.button.face(), rgb(0, 255, 0)));
    QCursor::setPos(f.window.mapToGlobal(QPoint(150, 80)));
    // The cursor is shared by the tests and the fixture puts its window at the same place each
    // time, so it is moved off the button before the next test starts.
    ASSERT_TRUE(zktest::waitUntil([&f] { return f.log.contains("MouseOut"); }));
}

TEST(XpButton, PersistedProperties) {
    zXpButton b("cmdGo");
    b.InitProperties();
    EXPECT_EQ(b.Caption(), "cmdGo");
    EXPECT_EQ(b.ForeColor(), 0x80000006u);
    EXPECT_EQ(b.ForeHover(), 0u);
    zelkit::PropertyBag bag;
    b.WriteProperties(bag);
    // Caption is left out because it still equals the control's name, and Enabled because it has
    // not been changed.
    EXPECT_EQ(bag.names(), QStringList({"ForeColor", "ForeHover"}));  // the colours always

    QStringList announced;
    b.PropertyChanged.connect([&](const QString& n) { announced << n; });
    b.setCaption("&Next");
    // Three different bytes, so an exchange of channels on the way through JSON would show.
    b.setForeHover(0x123456);
    b.setEnabled(false);
    EXPECT_EQ(announced, QStringList({"Caption", "ForeHover", "Enabled"}));
    bag.clear();
    b.WriteProperties(bag);
    zelkit::PropertyBag copy;
    ASSERT_TRUE(copy.fromJson(bag.toJson()));
    zXpButton loaded("cmdGo");
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.Caption(), "&Next");
    // The access key is not stored under a name of its own; it follows from the caption that was
    // read.
    EXPECT_EQ(loaded.AccessKey(), "n");
    EXPECT_EQ(loaded.ForeHover(), 0x123456u);
    EXPECT_EQ(loaded.ForeColor(), 0x80000006u);
    EXPECT_FALSE(loaded.Enabled());

    // A design without the colours: ForeColor from the host, ForeHover as ForeColor.
    zXpButton bare;
    bare.ReadProperties(zelkit::PropertyBag());
    EXPECT_EQ(bare.ForeHover(), bare.ForeColor());
    // With no caption stored, the control falls back to its name, here the default one.
    EXPECT_EQ(bare.Caption(), "zXpButton1");
}

TEST(XpButton, FontGivenToTheWidgetDrawsTheCaption) {
    zXpButton b;
    b.InitProperties();
    QWidget* w = b.widget();
    b.setSize(80 * 15, 23 * 15);
    b.setCaption("Go");
    const QImage small = b.face();
    QFont big = b.Font();
    big.setPointSizeF(big.pointSizeF() * 2);
    w->setFont(big);  // as a window that scales its controls does
    // The widget's font and the control's Font property have to stay one value, whichever side
    // sets it.
    EXPECT_EQ(b.Font().pointSizeF(), big.pointSizeF());
    EXPECT_NE(b.face(), small);
}

TEST(XpButton, DraggingInWithTheLeftButtonShowsThePressedLook) {
    Fixture f;
    // The drag below depends on this click, because the control remembers which button was used
    // last. It also leaves entries, hence the clear before the move.
    QTest::mouseClick(f.w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // the last button: left
    QCursor::setPos(f.w->mapToGlobal(QPoint(40, 11)));
    f.log.clear();
    f.move(QPoint(40, 11), Qt::LeftButton);
    EXPECT_TRUE(rowIs(f.button.face(), 1, 2, 77, rgb(209, 204, 192)));
    EXPECT_EQ(f.log, QStringList({"MouseMove"}));  // no MouseOver while dragging
    f.move(QPoint(41, 11), Qt::LeftButton);
    EXPECT_EQ(f.log.size(), 1);  // handled once
    // Dragged out again: the resting look, and a move event each time.
    QCursor::setPos(f.window.mapToGlobal(QPoint(150, 80)));
    // With the widget at (10, 10), this local point is the same place as the cursor's (150, 80) in
    // the window, so the event and the polled position agree.
    f.move(QPoint(140, 70), Qt::LeftButton);
    EXPECT_EQ(f.log.size(), 2);
    EXPECT_FALSE(rowIs(f.button.face(), 1, 2, 77, rgb(209, 204, 192)));
}
