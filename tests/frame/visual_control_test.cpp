/*
 * Checks the conversion between twips and pixels, then a control that keeps its geometry in twips
 * while its widget works in whole pixels. Sizes are pushed from the control to the widget and from
 * Qt back to the control. A small subclass writes Resize calls and property changes into one log,
 * so their order can be compared. Until widget() makes the widget, the control itself holds size,
 * place and state.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include <zelkit/frame/twips.h>
#include <zelkit/frame/visual_control.h>

using namespace zelkit;

TEST(Twips, RoundToTheNearestPixel) {
    struct Row {
        double twips;
        int pixels;
    };
    // A pixel is 15 twips, and exact halves go to the even pixel: 7.5 is 0.5 and gives 0, 22.5 is
    // 1.5 and gives 2, 37.5 is 2.5 and gives 2.
    const Row rows[] = {{0, 0},      {7, 0},      {8, 1},      {15, 1},      {1500, 100},
                        {1507, 100}, {1508, 101}, {1515, 101}, {-8, -1},     {-7, 0},
                        {7.5, 0},    {22.5, 2},   {37.5, 2},   {1507.4, 100}};
    for (const Row& r : rows) EXPECT_EQ(twipsToPixels(r.twips), r.pixels) << r.twips;
    EXPECT_EQ(twipsToPixels(QSize(1508, -30)), QSize(101, 0)) << "a size is never below 0";
    EXPECT_EQ(twipsToPixels(QPoint(-1508, 22)), QPoint(-101, 1)) << "a place keeps its sign";
    EXPECT_EQ(twipsToPixels(QRect(15, 30, 1508, 1500)), QRect(1, 2, 101, 100));
    EXPECT_EQ(pixelsToTwips(101), 1515);
    EXPECT_EQ(pixelsToTwips(QRect(1, 2, 3, 4)), QRect(15, 30, 45, 60));
    EXPECT_EQ(pixelsToTwips(QPointF(0.5, 2)), QPointF(7.5, 30));
}

namespace {
// The smallest control on the base: it logs its Resize calls.
class Sample : public VisualControl {
  public:
    explicit Sample(QSize designed = QSize(300, 150)) : VisualControl("zSample", designed) {
        PropertyChanged.connect([this](const QString& name) { log << name; });
    }
    void Resize() override { log << QString("Resize %1x%2").arg(Width()).arg(Height()); }
    QStringList log;

  protected:
    QWidget* createWidget(QWidget* parent) override { return new QWidget(parent); }
};
}  // namespace

TEST(VisualControl, KeepsTheTwipsTheHostSetAndGivesTheWidgetThePixelsOfTheRule) {
    QWidget host;
    Sample c;
    EXPECT_EQ(QSize(c.Width(), c.Height()), QSize(300, 150)) << "the designed size";
    c.setSize(1508, 1508);
    c.move(22, 1508);
    QWidget* w = c.widget(&host);
    EXPECT_EQ(w->geometry(), QRect(1, 101, 101, 101));
    EXPECT_EQ(QRect(c.Left(), c.Top(), c.Width(), c.Height()), QRect(22, 1508, 1508, 1508));
    c.setSize(-15, 750);
    EXPECT_EQ(QSize(c.Width(), c.Height()), QSize(0, 750)) << "a size below 0 is 0";
    EXPECT_EQ(w->size(), QSize(0, 50));
    // Neither the move nor the making of the widget shows up in the log, and the negative width is
    // already 0 when Resize runs.
    EXPECT_EQ(c.log, QStringList({"Resize 1508x1508", "Resize 0x750"}));
}

TEST(VisualControl, ASizeOrPlaceFromQtBecomesTwips) {
    QWidget host;
    host.show();
    Sample c;
    QWidget* w = c.widget(&host);
    w->show();
    c.setSize(1508, 1508);
    c.log.clear();
    // 1508 twips are shown as 101 pixels, so getting 101 back must not turn them into 1515. The
    // place did change: 3 * 15 = 45 and 4 * 15 = 60.
    w->setGeometry(3, 4, 101, 101);  // the pixels of the size it has: nothing changes
    EXPECT_EQ(c.Width(), 1508);
    EXPECT_TRUE(c.log.isEmpty());
    EXPECT_EQ(QPoint(c.Left(), c.Top()), QPoint(45, 60));
    w->resize(102, 7);
    EXPECT_EQ(QSize(c.Width(), c.Height()), QSize(1530, 105));
    EXPECT_EQ(c.log, QStringList({"Resize 1530x105"}));
}

TEST(VisualControl, WithoutADesignedSizeTakesTheWidgetsFirstSize) {
    QWidget host;
    // The braces matter: with parentheses this line would declare a function.
    Sample c{QSize()};
    EXPECT_EQ(c.Width(), 0);
    // The expected size is read from another new child widget instead of being written as a
    // number.
    const QSize made = QWidget(&host).size();
    c.widget(&host);
    EXPECT_EQ(QSize(c.Width(), c.Height()), pixelsToTwips(made));
}

TEST(VisualControl, VisibleEnabledAndTheWidgetsOwner) {
    Sample c;
    c.setVisible(false);
    c.setEnabled(false);
    // No widget exists yet; the control remembers both states and applies them when it makes one.
    EXPECT_EQ(c.log, QStringList({"Visible", "Enabled"}));
    auto host = std::make_unique<QWidget>();
    host->show();
    QWidget* w = c.widget(host.get());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isEnabled());
    c.setVisible(true);
    c.setEnabled(true);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(c.widget(), w) << "made once";
    QWidget other;
    EXPECT_EQ(c.widget(&other)->parentWidget(), &other);
    host.reset();
    EXPECT_EQ(c.widget(), w) << "a new parent keeps it";
    other.setParent(nullptr);
    {
        QWidget parent;
        c.widget(&parent);
    }  // the parent deleted it: the control makes a new one on its next call
    // The old pointer w dangles by now and a new widget may get the same address, so only non-null
    // is checked.
    EXPECT_NE(c.widget(), nullptr);
}
