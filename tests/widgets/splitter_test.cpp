/*
 * Checks a splitter control through its properties, the geometry of its Qt child widgets and the
 * pixels it draws. Layout, drag and colour tests start from a fixture that puts two panes and the
 * bar into a shown window; they change a property or the host size, or send mouse events to the
 * bar itself, and compare the control's twips with Qt's pixels at 15 twips a pixel. The range and
 * persistence tests use bare controls without a window and look at errors and stored values.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/widgets/zsplitter.h>
#include "support/wait.h"

using zelkit::zSplitter;

namespace {

// A splitter 3000 by 2000 twips with bar 60 and two panes, shown in a window.
struct Fixture {
    QWidget window;
    zSplitter s;
    QWidget* one;
    QWidget* two;
    QWidget* bar;
    int resizes = 0;

    Fixture() {
        s.InitProperties();
        s.widget(&window);
        one = new QWidget(s.widget());
        two = new QWidget(s.widget());
        bar = s.widget()->findChild<QWidget*>("SplitterBar");
        s.Resized.connect([this] { ++resizes; });
        // Set before setSize, because a new bar width waits for the next layout and the size
        // change brings that layout about.
        s.setSplitterWidth(60);
        s.setChild1(one);
        s.setChild2(two);
        s.setSize(3000, 2000);
        window.resize(500, 300);
        window.show();
        EXPECT_TRUE(zktest::waitUntilExposed(window));
    }
    QColor barPixel() { return bar->grab().toImage().pixelColor(1, 1); }
};

// Twips to pixels, with each argument truncated on its own: 1470 gives 98, and 2000 gives 133
// although the quotient is 133.33.
QRect px(int l, int t, int w, int h) {
    return QRect(l / 15, t / 15, w / 15, h / 15);
}

}  // namespace

TEST(Splitter, VerticalLayoutFromTheFraction) {
    Fixture f;
    // The bar takes its 60 first and the fraction splits the rest: (3000 - 60) * 0.5 = 1470, so
    // the second pane starts at 1470 + 60 = 1530.
    EXPECT_EQ(f.one->geometry(), px(0, 0, 1470, 2000));
    EXPECT_EQ(f.bar->geometry(), px(1470, 0, 60, 2000));
    EXPECT_EQ(f.two->geometry(), px(1530, 0, 1470, 2000));
    EXPECT_EQ(f.s.barGeometry(), QRectF(1470, 0, 60, 2000));

    f.resizes = 0;
    f.s.widget()->resize(400, 133);  // the host sizes it: 6000 twips wide
    EXPECT_EQ(f.s.barGeometry().left(), 2970);
    EXPECT_EQ(f.two->geometry(), px(3030, 0, 2970, 2000));
    EXPECT_EQ(f.resizes, 1);

    // The bar's width takes effect at the next layout only.
    f.s.setSplitterWidth(90);
    EXPECT_EQ(f.s.barGeometry().width(), 60);
    // This setter lays out again and so brings in the 90 as well: (6000 - 90) * 0.3 = 1773.
    f.s.setSplitPercent(30);
    EXPECT_EQ(f.s.SplitPercent(), 30);
    EXPECT_NEAR(f.s.barGeometry().left(), (6000 - 90) * 0.3, 0.001);
    EXPECT_EQ(f.s.barGeometry().width(), 90);
    EXPECT_EQ(f.s.barGeometry().height(), 133 * 15);
}

TEST(Splitter, HorizontalLayoutStacksThePanes) {
    Fixture f;
    f.s.setOrientation(5);
    EXPECT_EQ(f.s.Orientation(), zSplitter::splitHorizontal);
    // (2000 - 60) * 0.5 = 970 twips is 64.67 pixels, rounded to 65. The 975 stands for that here,
    // because px() truncates and 970 would give 64.
    EXPECT_EQ(f.one->geometry(), px(0, 0, 3000, 975));
    EXPECT_EQ(f.s.barGeometry(), QRectF(0, 970, 3000, 60));
    EXPECT_EQ(f.two->geometry().top(), 1030 / 15 + 1);  // 68.67 to the nearest pixel
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SizeVerCursor);
}

TEST(Splitter, DragMovesTheBarAndClampsTheFraction) {
    Fixture f;
    // The panes stay put during the drag and follow at the release.
    const QRect before = f.one->geometry();
    QTest::mousePress(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 10), f.bar->mapToGlobal(QPointF(2, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.bar, &move);
    // new left = 1470 - (60 - 30) = 1440; f = 1440 / 3000
    EXPECT_EQ(f.s.barGeometry().left(), 1440);
    EXPECT_EQ(f.s.SplitPercent(), 48);
    EXPECT_EQ(f.one->geometry(), before);
    QTest::mouseRelease(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    // The drag divides by the full 3000 but the layout multiplies by 3000 - 60, so the pane ends
    // at 1411.2 twips and not at 1440: 94.08 pixels, rounded to 94.
    EXPECT_EQ(f.one->width(), int(std::nearbyint(2940 * 0.48 / 15)));

    // Far past the left edge.
    QTest::mousePress(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QMouseEvent far(QEvent::MouseMove, QPointF(-500, 10), QPointF(-500, 10), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.bar, &far);
    EXPECT_EQ(f.s.SplitPercent(), 0);
    QTest::mouseRelease(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    // The fraction stops at 0.001 and not at 0. SplitPercent reports that as 0, and the bar's left
    // edge of 2.94 twips shows the difference.
    EXPECT_NEAR(f.s.barGeometry().left(), 2940 * 0.001, 0.01);

    // Moves without the left button do nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(-500, 10), QPointF(-500, 10), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.bar, &hover);
    EXPECT_NEAR(f.s.barGeometry().left(), 2940 * 0.001, 0.01);
}

TEST(Splitter, BarColourRule) {
    Fixture f;
    const QColor face = zelkit::platformColour(zelkit::colour::kButtonFace);
    f.s.widget()->grab();  // a repaint of the splitter
    EXPECT_EQ(f.barPixel(), face);
    QTest::mousePress(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    EXPECT_EQ(f.barPixel(), QColor(0, 0, 0));  // SplitterColor 0 as it is, until a repaint
    f.s.widget()->grab();
    EXPECT_EQ(f.barPixel(), face);
    QTest::mouseRelease(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));

    f.s.setSplitterColor(0x0000FF);
    f.s.widget()->grab();
    EXPECT_EQ(f.barPixel(), QColor(255, 0, 0));
}

TEST(Splitter, SplitPercentRange) {
    zSplitter s;
    s.InitProperties();
    s.setSplitPercent(100);
    EXPECT_EQ(s.SplitPercent(), 100);
    // 101 and 255 still fit a byte and give 380; -1 and 256 below do not and give 6. A setter that
    // throws nothing reaches ADD_FAILURE.
    for (int bad : {101, 255}) {
        try {
            s.setSplitPercent(bad);
            ADD_FAILURE() << bad;
        } catch (const zelkit::Error& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    for (int bad : {-1, 256}) {
        try {
            s.setSplitPercent(bad);
            ADD_FAILURE() << bad;
        } catch (const zelkit::Error& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    EXPECT_EQ(s.SplitPercent(), 100);
}

TEST(Splitter, Persistence) {
    zSplitter s;
    s.InitProperties();
    zelkit::PropertyBag bag;
    s.WriteProperties(bag);
    // A new splitter's bar of 50 differs from the stored default of 80.
    EXPECT_EQ(bag.names(), QStringList({"SplitterWidth"}));
    zSplitter old;
    old.ReadProperties(zelkit::PropertyBag());
    EXPECT_EQ(old.SplitterWidth(), 80);
    EXPECT_EQ(old.SplitPercent(), 50);

    s.setOrientation(-1);
    s.setSplitPercent(30);
    bag.clear();
    s.WriteProperties(bag);
    bag.write("SplitterWidth", 300);  // out of range: skipped when loading
    zSplitter loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Orientation(), zSplitter::splitHorizontal);
    EXPECT_EQ(loaded.SplitPercent(), 30);
    // This control never ran InitProperties, so with the 300 skipped it keeps the 50 it was
    // constructed with; the 80 stands in for a missing entry.
    EXPECT_EQ(loaded.SplitterWidth(), 50);
}
