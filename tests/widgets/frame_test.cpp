#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/widgets/zframe.h>

using zelkit::zFrame;
using Side = zelkit::zFrame::Side;

namespace {

// Finds the button by its object name among the frame's children; the result is null if there is
// no such label.
QLabel* buttonOf(zFrame& f) {
    return f.widget()->findChild<QLabel*>("lblExpandCollapse");
}

void clickButton(zFrame& f) {
    QTest::mouseClick(buttonOf(f), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

}  // namespace

TEST(Frame, ButtonCollapsesAndExpandsToTheRememberedHeight) {
    QWidget host;
    zFrame f;
    f.InitProperties();
    f.widget(&host);
    host.show();
    QStringList log;
    // Height() is read inside the handler, so the log proves that the frame already has its
    // collapsed height when the event is raised. It gives the exact 400 twips, not the 405 that 27
    // pixels would make.
    f.ExpandCollapse.connect([&] { log << "ExpandCollapse " + QString::number(f.Height()); });
    f.ButtonClick.connect([&] { log << "ButtonClick"; });
    f.Resized.connect([&] { log << "Resize"; });
    ASSERT_TRUE(buttonOf(f)->isVisible());
    EXPECT_EQ(buttonOf(f)->geometry(), QRect((1590 - 300) / 15, 6, 10, 13));

    clickButton(f);
    EXPECT_EQ(log, QStringList({"Resize", "ExpandCollapse 400", "ButtonClick"}));
    EXPECT_FALSE(f.Expanded());
    EXPECT_EQ(buttonOf(f)->text(), "+");
    EXPECT_EQ(f.widget()->height(), 27);  // 400 twips to the nearest pixel
    EXPECT_EQ(f.ExpandedValue().toInt(), 1230);

    clickButton(f);
    EXPECT_EQ(f.Height(), 1230);
    EXPECT_EQ(buttonOf(f)->text(), "-");
    EXPECT_EQ(f.widget()->height(), 82);

    // A size the host sets while expanded is the one restored.
    f.widget()->resize(106, 2000 / 15 + 1);
    // 2000 / 15 + 1 is 134 in whole numbers, and 134 pixels are 2010 twips.
    EXPECT_EQ(f.Height(), 2010);
    clickButton(f);
    clickButton(f);
    EXPECT_EQ(f.Height(), 2010);
    EXPECT_EQ(buttonOf(f)->x(), (1590 - 300) / 15);
}

TEST(Frame, BorderLinesLayoutColoursAndVisibility) {
    zFrame f;
    f.InitProperties();
    f.setSize(1500, 900);
    EXPECT_EQ(f.borderLine(Side::Top).line, QLine(0, 0, 1500, 0));
    // The far lines sit one pixel, or 15 twips, inside the size: 900 - 15 = 885 and 1500 - 15 =
    // 1485. These are row 59 and column 99 of the 100 by 60 pixel picture below.
    EXPECT_EQ(f.borderLine(Side::Bottom).line, QLine(0, 885, 1500, 885));
    EXPECT_EQ(f.borderLine(Side::Left).line, QLine(0, 0, 0, 900));
    EXPECT_EQ(f.borderLine(Side::Right).line, QLine(1485, 0, 1485, 900));
    EXPECT_EQ(f.borderLine(Side::Top).colour, 0xFFFFFFu);
    EXPECT_EQ(f.borderLine(Side::Right).colour, 0xC0C0C0u);

    // Drawn one pixel wide along the edges.
    QImage img = f.widget()->grab().toImage();
    EXPECT_EQ(img.pixelColor(50, 0), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(0, 30), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(99, 30), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(50, 59), QColor(192, 192, 192));
    EXPECT_NE(img.pixelColor(50, 1), QColor(255, 255, 255));

    // Zero swaps the two colours: top and left turn grey, bottom and right turn white.
    f.setRaised(0);
    EXPECT_EQ(f.borderLine(Side::Top).colour, 0xC0C0C0u);
    EXPECT_EQ(f.borderLine(Side::Left).colour, 0xC0C0C0u);
    EXPECT_EQ(f.borderLine(Side::Bottom).colour, 0xFFFFFFu);
    img = f.widget()->grab().toImage();
    EXPECT_EQ(img.pixelColor(50, 0), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(50, 59), QColor(255, 255, 255));

    // Disabled: the value is kept, nothing recoloured or announced.
    QStringList announced;
    f.PropertyChanged.connect([&](const QString& n) { announced << n; });
    f.setEnabled(false);
    f.setRaised(1);
    EXPECT_EQ(f.Raised(), 1);
    EXPECT_EQ(f.borderLine(Side::Top).colour, 0xC0C0C0u);
    EXPECT_EQ(announced, QStringList({"Enabled"}));

    // img was grabbed before this call, so an equal pixel shows that the new colour is not
    // painted.
    f.setBackColor(0x0000FF);
    EXPECT_EQ(f.widget()->grab().toImage().pixelColor(50, 30),
              img.pixelColor(50, 30));  // the background follows the host
}

TEST(Frame, MouseMoveShowsTheLinesAgainOnlyWithShowBorderOne) {
    QWidget host;
    zFrame f;
    f.InitProperties();
    f.widget(&host);
    host.show();
    QStringList log;
    f.MouseMove.connect([&](int16_t& b, int16_t&, float& x, float& y) {
        log << QString("MouseMove %1 %2 %3").arg(b).arg(x).arg(y);
    });
    auto move = [&] {
        // No button is held, so the handler gets 0, and pixel (4, 5) arrives as 4 * 15 = 60 and 5
        // * 15 = 75.
        QMouseEvent e(QEvent::MouseMove, QPointF(4, 5), QPointF(4, 5), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(f.widget(), &e);
    };
    f.setShowBorder(0);
    EXPECT_FALSE(f.borderLine(Side::Left).visible);
    move();
    EXPECT_FALSE(f.borderLine(Side::Left).visible);
    EXPECT_EQ(log, QStringList({"MouseMove 0 60 75"}));  // twips

    // ShowBorder is 1 again before ShowLines hides the lines, so the next move brings them back.
    // With ShowBorder at 0 the same move left them hidden.
    f.setShowBorder(1);
    f.setShowLines(false);
    EXPECT_FALSE(f.borderLine(Side::Top).visible);
    move();
    EXPECT_TRUE(f.borderLine(Side::Top).visible);
    EXPECT_TRUE(f.borderLine(Side::Bottom).visible);
}

TEST(Frame, ButtonIgnoresEventsThatAreNoMouseEvents) {
    QWidget host;
    zFrame f;
    f.InitProperties();
    f.widget(&host);
    host.show();
    int clicks = 0;
    f.ButtonClick.connect([&] { ++clicks; });
    // Key, focus, hover and plain events pass the button's filter without being read as clicks
    // (Space and Return press the button, as they press a push button: a letter does not).
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QFocusEvent focus(QEvent::FocusIn);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QEvent plain(QEvent::MouseTrackingChange);
    for (QEvent* e : std::initializer_list<QEvent*>{&key, &focus, &enter, &plain}) {
        QApplication::sendEvent(buttonOf(f), e);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(f.Expanded());
    clickButton(f);
    EXPECT_EQ(clicks, 1);
}

TEST(Frame, SurfaceMouseEventsAndHostControls) {
    QWidget host;
    zFrame f;
    f.InitProperties();
    f.widget(&host);
    host.show();
    QStringList log;
    f.MouseDown.connect(
        [&](int16_t& b, int16_t&, float&, float&) { log << QString("Down %1").arg(b); });
    f.MouseUp.connect(
        [&](int16_t& b, int16_t&, float&, float&) { log << QString("Up %1").arg(b); });
    f.Click.connect([&] { log << "Click"; });
    // (20, 20) is clear of the button, which starts at x 86, so the frame's own surface gets the
    // click.
    QTest::mouseClick(f.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(log, QStringList({"Down 1", "Up 1", "Click"}));

    // A control the host places later stays under the button.
    auto* child = new QPushButton("x", f.widget());
    // Covers the whole frame, button included. It must also be shown, because childAt() skips
    // hidden widgets.
    child->setGeometry(0, 0, 106, 82);
    child->show();
    EXPECT_EQ(f.widget()->childAt(buttonOf(f)->geometry().center()), buttonOf(f));
}

TEST(Frame, PersistenceAppliesLoadedValues) {
    zFrame f;
    f.InitProperties();
    zelkit::PropertyBag bag;
    f.WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"ExpandedValue"}));  // the height it was placed with

    f.setRaised(0);
    f.setShowMenu(false);
    f.setCollapsedValue(600);
    f.setRunTimeX(7);
    // Collapses to the 600 set above, while ExpandedValue keeps the earlier height of 1230 for the
    // bag.
    f.setExpanded(false);
    bag.clear();
    f.WriteProperties(bag);
    zelkit::PropertyBag copy;
    ASSERT_TRUE(copy.fromJson(bag.toJson()));
    zFrame loaded;
    // No setter runs on this frame, so the line colours, the button's caption and its visibility
    // must all follow from the loaded values.
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.Raised(), 0);
    EXPECT_EQ(loaded.borderLine(Side::Top).colour, 0xC0C0C0u);
    EXPECT_FALSE(loaded.buttonVisible());
    EXPECT_EQ(loaded.buttonCaption(), "+");
    EXPECT_EQ(loaded.CollapsedValue().toInt(), 600);
    EXPECT_EQ(loaded.RunTimeX().toInt(), 7);
    EXPECT_EQ(loaded.ExpandedValue().toInt(), 1230);
}

TEST(Frame, StoredValueOutsideSixteenBitsIsAnOverflow) {
    zelkit::PropertyBag bag;
    // 70000 is above 32767, the largest signed 16-bit value. Reading must raise error 6 and not
    // wrap round to 70000 - 65536 = 4464.
    bag.write("Raised", 70000, 1);
    zFrame f;
    try {
        f.ReadProperties(bag);
        ADD_FAILURE() << "no error";
    } catch (const zelkit::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}
