/*
 * Checks how zAutoResize scales a window's child controls when the window changes size. A typical
 * test places the controls, attaches the resizer, shows the window so that the starting layout is
 * recorded, then resizes and lets events run before it reads geometry. New places follow from the
 * ratio of the present inner size to the recorded one. Widget geometry is in pixels, while limits
 * and control sizes are in twips, at 15 twips to a pixel. The minimum size and the aspect ratio
 * are measured on the outer frame instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <zelkit/frame/property_bag.h>
#include <zelkit/widgets/zautoresize.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zsplitter.h>
#include "support/wait.h"

using zelkit::zAutoResize;

namespace {

// A window with an inner size of 6000 by 4500 twips and a button at left 600,
// top 450, 1200 wide and 450 high with an 8-point font.
struct Form {
    QWidget window;
    QPushButton* button;
    // Declared after window, so it is destroyed first, while the window it is attached to still
    // exists.
    zAutoResize resizer;

    Form() {
        window.resize(400, 300);
        button = new QPushButton("Go", &window);
        button->setGeometry(40, 30, 80, 30);
        QFont f = button->font();
        f.setPointSizeF(8);
        button->setFont(f);
        resizer.InitProperties();
        resizer.Attach(&window);
    }
    void show() {
        window.show();
        EXPECT_TRUE(zktest::waitUntilExposed(window));
    }
    // Sets the inner size, without borders, and runs pending events so that the resizer has
    // reacted before geometry is read.
    void innerTo(int w, int h) {
        window.resize(w, h);
        QApplication::processEvents();
    }
};

}  // namespace

TEST(AutoResize, ScalesPlacesSizesAndFonts) {
    Form f;
    f.show();
    EXPECT_EQ(f.resizer.recordedCount(), 1);
    f.innerTo(800, 450);  // 12000 by 6750: rx 2, ry 1.5
    EXPECT_EQ(f.button->geometry(), QRect(80, 45, 160, 45));
    // The font takes the height factor: 8 * 1.5 = 12, where the width factor of 2 would give 16.
    EXPECT_DOUBLE_EQ(f.button->font().pointSizeF(), 12);

    f.innerTo(400, 300);
    EXPECT_EQ(f.button->geometry(), QRect(40, 30, 80, 30));
    EXPECT_DOUBLE_EQ(f.button->font().pointSizeF(), 8);

    f.resizer.setFontResizable(false);
    f.innerTo(800, 450);
    EXPECT_EQ(f.button->width(), 160);
    EXPECT_DOUBLE_EQ(f.button->font().pointSizeF(), 8);
}

TEST(AutoResize, LeavesOutTaggedAndLaidOutWidgetsAndInnerParts) {
    QMainWindow window;
    window.resize(500, 400);
    auto* central = new QWidget;
    window.setCentralWidget(central);
    window.statusBar()->showMessage("ready");
    auto* kept = new QPushButton("kept", central);
    kept->setGeometry(10, 10, 50, 20);
    kept->setProperty("Tag", "NO");
    auto* scaled = new QPushButton("scaled", central);
    scaled->setGeometry(100, 10, 50, 20);
    auto* tabs = new QTabWidget(central);
    tabs->setGeometry(10, 50, 300, 200);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    // Page 2 is not the current tab, so this button has to be recorded and scaled while hidden.
    auto* hiddenPage = new QPushButton("on page 2", page2);
    hiddenPage->setGeometry(20, 20, 60, 20);
    tabs->addTab(page1, "one");
    tabs->addTab(page2, "two");
    zelkit::zFrame frame;
    frame.InitProperties();
    frame.widget(central)->move(320, 50);
    auto* onFrame = new QPushButton("in frame", frame.widget());
    onFrame->setGeometry(5, 20, 40, 20);
    // A splitter places its own panes: recorded itself, its panes are not.
    zelkit::zSplitter split;
    split.InitProperties();
    split.widget(central)->move(320, 200);
    split.setChild1(new QPushButton("pane", split.widget()));

    zAutoResize r;
    r.InitProperties();
    r.Attach(&window);
    window.show();
    ASSERT_TRUE(zktest::waitUntilExposed(window));
    // scaled, tabs, the button on the hidden page, the frame, the button on it, the splitter
    EXPECT_EQ(r.recordedCount(), 6);

    const int centralWidth = central->width();
    // The height expression reduces to the present height, so only the width changes: the
    // horizontal factor is 1000 / 500 = 2.
    window.resize(1000, 400 + (window.height() - 400));
    QApplication::processEvents();
    const double rx = 1000.0 / 500;
    EXPECT_EQ(kept->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(scaled->x(), 200);
    EXPECT_EQ(hiddenPage->x(), 40);
    EXPECT_EQ(onFrame->x(), 10);
    EXPECT_EQ(frame.Width(), int(106 * rx) * 15);
    EXPECT_EQ(central->width(), centralWidth * 2);  // placed by the window's layout
    EXPECT_EQ(window.statusBar()->width(), 1000);
}

TEST(AutoResize, MinimumSizeSnapsBack) {
    Form f;
    f.show();
    // The minimum applies to the outer frame, so the borders' width is taken off to get the
    // expected inner width.
    const int extraW = f.window.frameGeometry().width() - f.window.width();
    // 200 pixels is below the minimum of 4800 twips, or 320 pixels, so the window is widened
    // again.
    f.innerTo(200, 300);
    EXPECT_EQ(f.window.frameGeometry().width(), 4800 / 15);
    EXPECT_EQ(f.window.width(), 320 - extraW);
    f.resizer.setHMin(6000);
    f.innerTo(400, 300);
    EXPECT_EQ(f.window.frameGeometry().height(), 400);
    // The controls follow the snapped size.
    EXPECT_EQ(f.button->height(), int(std::nearbyint(30.0 * f.window.height() / 300)));
}

TEST(AutoResize, KeepAspectRatioSetsTheHeightFromTheWidth) {
    Form f;
    f.show();
    // resize() takes the inner size, so subtracting the borders makes the outer frame 600 by 400
    // pixels, or 9000 by 6000 twips.
    f.window.resize(600 - (f.window.frameGeometry().width() - f.window.width()),
                    400 - (f.window.frameGeometry().height() - f.window.height()));
    QApplication::processEvents();
    QStringList announced;
    f.resizer.PropertyChanged.connect([&](const QString& n) { announced << n; });
    f.resizer.setKeepAspectRatio(true);
    // The ratio is height over width, taken from the frame when the property is turned on. The
    // ratio changes too, but only KeepAspectRatio is announced.
    EXPECT_NEAR(f.resizer.AspectRatioValue(), 6000.0 / 9000, 1e-9);
    EXPECT_EQ(announced, QStringList({"KeepAspectRatio"}));
    f.window.resize(800 - (f.window.frameGeometry().width() - f.window.width()), f.window.height());
    QApplication::processEvents();
    EXPECT_EQ(f.window.frameGeometry().height(), 533);  // 8000 twips to the nearest pixel
    f.resizer.setKeepAspectRatio(false);
    EXPECT_EQ(f.resizer.AspectRatioValue(), 0);
}

TEST(AutoResize, MinimizedOrDisabledDoesNotRescale) {
    Form f;
    f.show();
    f.window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    if (!f.window.isMinimized()) GTEST_SKIP() << "this platform does not minimize";
    // A size set while minimized moves nothing yet; the button doubles once the window is
    // restored.
    f.innerTo(800, 600);
    EXPECT_EQ(f.button->width(), 80);
    f.window.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(f.button->width(), 160);

    f.resizer.setEnabled(false);
    f.innerTo(400, 300);
    EXPECT_EQ(f.button->width(), 160);
}

// Form has already attached the resizer, so this shows that attaching to a hidden window takes no
// record.
TEST(AutoResize, NothingRecordedBeforeTheWindowShows) {
    Form f;
    f.innerTo(800, 600);  // not shown yet: no record, nothing moves
    EXPECT_EQ(f.resizer.recordedCount(), 0);
    EXPECT_EQ(f.button->width(), 80);
}

TEST(AutoResize, Persistence) {
    zAutoResize r;
    r.InitProperties();
    zelkit::PropertyBag bag;
    r.WriteProperties(bag);
    // AspectRatioValue is written even when nothing was changed, unlike the other properties.
    EXPECT_EQ(bag.names(), QStringList({"AspectRatioValue"}));
    r.setHMin(100);
    r.setFontResizable(false);
    r.setAspectRatioValue(0.5);
    bag.clear();
    r.WriteProperties(bag);
    // Going through the bag bypasses the setter, which would work out a new ratio. Loading the
    // flag must leave the stored 0.5 alone.
    bag.write("KeepAspectRatio", true, false);
    zAutoResize loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.HMin(), 100);
    EXPECT_FALSE(loaded.FontResizable());
    EXPECT_TRUE(loaded.KeepAspectRatio());
    EXPECT_DOUBLE_EQ(loaded.AspectRatioValue(), 0.5);  // the stored ratio wins
}

TEST(AutoResize, RecordedEmptyAreaGivesNoRescale) {
    QWidget top;
    top.resize(300, 300);
    auto* form = new QWidget(&top);  // a surface with no inner area when recorded
    form->resize(0, 0);
    auto* button = new QPushButton("b", form);
    button->setGeometry(0, 0, 30, 20);
    top.show();
    ASSERT_TRUE(zktest::waitUntilExposed(top));
    zAutoResize r;
    r.InitProperties();
    r.setWMin(0);
    r.setHMin(0);
    // The window is already showing, so Attach records at once. The recorded area is 0 by 0, so a
    // factor would be 200 / 0; the button has to stay put.
    r.Attach(form);
    EXPECT_EQ(r.recordedCount(), 1);
    form->resize(200, 100);
    EXPECT_EQ(button->geometry(), QRect(0, 0, 30, 20));
}

TEST(AutoResize, LinesScaleByTheirEndPoints) {
    Form f;
    zelkit::zLine line;
    line.InitProperties();
    line.widget(&f.window)->setProperty("zelkitControl", "zLine");
    line.widget()->move(20, 150);
    line.setSize(3000, 105);  // 200 by 7 pixels
    f.show();
    EXPECT_EQ(f.resizer.recordedCount(), 2);
    f.innerTo(800, 450);
    // Factors 2 and 1.5 move the start from (20, 150) to (40, 225) and double the width, but do
    // not touch the height.
    EXPECT_EQ(line.widget()->geometry().topLeft(), QPoint(40, 225));
    EXPECT_EQ(line.Width(), 6000);
    EXPECT_EQ(line.Height(), 105);  // a horizontal line keeps its height
}
