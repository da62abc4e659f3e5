/*
 * Checks zProgressBar by reading its drawn picture pixel by pixel. The control draws a percentage
 * figure in the middle and a bar from the left that inverts whatever it covers, so four colours
 * are enough to tell bar, figure and ground apart. read() turns a picture into a Reading, and
 * sized() gives bars a known pixel size so that a percentage maps to an exact width. Setting Value
 * draws the picture, while setting Max or loading properties does not.
 */
#include <zelkit/widgets/zprogressbar.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <cmath>

#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>

using zelkit::zProgressBar;

namespace {

// The two colours under the bar are the plain ones XOR 150 in each channel: 224 becomes 118 and
// 105 becomes 255.
const QRgb kBackground = qRgb(224, 224, 224);
const QRgb kInk = qRgb(105, 105, 105);
const QRgb kUnderBar = qRgb(118, 118, 118);
const QRgb kInkUnderBar = qRgb(255, 255, 255);

// What a drawn picture shows: where the bar ends and where the figure's pixels lie.
struct Reading {
    int barWidth = 0;  // columns whose top pixel is under the bar
    QRect figure;      // bounding box of the figure's pixels (ink, on or under the bar)
    bool onlyKnownColours = true;
    bool barIsSolid = true;  // every pixel left of barWidth is bar (or figure under it)
};

Reading read(const QImage& img) {
    Reading r;
    while (r.barWidth < img.width() && img.pixel(r.barWidth, 0) == kUnderBar) ++r.barWidth;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000;
            const bool under = x < r.barWidth;
            if (c == kInk || c == kInkUnderBar) r.figure |= QRect(x, y, 1, 1);
            if (c != kBackground && c != kInk && c != kUnderBar && c != kInkUnderBar)
                r.onlyKnownColours = false;
            // Works both ways: a pixel left of the edge without a bar colour fails, and so does a
            // bar colour right of it.
            if (under != (c == kUnderBar || c == kInkUnderBar)) r.barIsSolid = false;
        }
    }
    return r;
}

// Takes pixels and sets twips, at 15 to a pixel. At the default width of 200 each percent is 2
// pixels.
zProgressBar& sized(zProgressBar& bar, int widthPx = 200, int heightPx = 20) {
    bar.setSize(widthPx * 15, heightPx * 15);
    return bar;
}

TEST(ProgressBar, DrawsTheFigureCentredWithTheBarInvertingIt) {
    struct Case {
        int max, value, percent;
    };
    const Case cases[] = {
        {100, 0, 0}, {100, 7, 7}, {100, 50, 50},    {100, 100, 100},
        {200, 1, 0}, {200, 3, 2}, {200, 5, 2},      {200, 7, 4},  // halves go to the even side
        {3, 1, 33},  {3, 2, 67},  {1000, 999, 100},
    };
    for (const Case& c : cases) {
        zProgressBar bar;
        sized(bar);
        bar.setMax(c.max);
        bar.setValue(c.value);
        const Reading r = read(bar.picture());
        const std::string label = std::to_string(c.max) + "/" + std::to_string(c.value);
        EXPECT_TRUE(r.onlyKnownColours) << label;
        EXPECT_TRUE(r.barIsSolid) << label;
        // The bar follows the rounded percentage, not the raw value: 999 of 1000 is 99.9, rounds
        // to 100 and fills all 200 pixels.
        EXPECT_EQ(r.barWidth, c.percent * 2) << label;
        ASSERT_FALSE(r.figure.isEmpty()) << label;
        // Centred both ways (to the pixel the font's rounding allows).
        EXPECT_LE(std::abs(r.figure.left() - (199 - r.figure.right())), 2) << label;
        EXPECT_LE(std::abs(r.figure.top() - (19 - r.figure.bottom())), 4) << label;
    }
}

TEST(ProgressBar, FigureTextFollowsThePercentage) {
    auto figureWidth = [](int value) {
        zProgressBar bar;
        sized(bar, 300, 30);
        bar.setValue(value);
        return read(bar.picture()).figure.width();
    };
    // "%" alone for 0, then one, two and three digits before it.
    const int zero = figureWidth(0), seven = figureWidth(7), fifty = figureWidth(50),
              hundred = figureWidth(100);
    EXPECT_LT(zero, seven);
    EXPECT_LT(seven, fifty);
    EXPECT_LT(fifty, hundred);

    zProgressBar full;
    sized(full);
    full.setValue(100);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb c = full.picture().pixel(x, y) | 0xFF000000;
            ASSERT_TRUE(c == kUnderBar || c == kInkUnderBar) << x << "," << y;
        }
}

TEST(ProgressBar, ValueAboveMaxBlanksAndMaxAloneChangesNothing) {
    zProgressBar bar;
    sized(bar);
    bar.setValue(40);
    // A deep copy, so later drawing in the bar cannot change the picture compared against.
    const QImage forty = bar.picture().copy();
    bar.setMax(50);
    EXPECT_EQ(bar.picture(), forty);
    bar.setValue(51);
    const Reading r = read(bar.picture());
    EXPECT_EQ(r.barWidth, 0);
    EXPECT_TRUE(r.figure.isEmpty());
    EXPECT_EQ(bar.Value(), 51);
}

TEST(ProgressBar, ArithmeticErrorsKeepTheValueAndThePicture) {
    struct Case {
        int max, value, error;
    };
    // The limit fits value * 100 in 32 bits: 21474837 * 100 = 2147483700 is above INT32_MAX,
    // 2147483647. With Max at 0, a value of 0 gives error 6 and -3 gives error 11.
    const Case cases[] = {
        {INT32_MAX, 21474837, 6},
        {INT32_MAX, INT32_MAX, 6},
        {0, 0, 6},
        {0, -3, 11},
    };
    for (const Case& c : cases) {
        zProgressBar bar;
        sized(bar);
        bar.setValue(30);
        const QImage before = bar.picture().copy();
        bar.setMax(c.max);
        try {
            bar.setValue(c.value);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const zelkit::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.value;
        }
        // The new value is stored although the setter threw; only the picture stays as it was.
        EXPECT_EQ(bar.Value(), c.value);
        EXPECT_EQ(bar.picture(), before);
    }
    zProgressBar edge;
    sized(edge);
    edge.setMax(INT32_MAX);
    // The largest value that still fits: 21474836 * 100 = 2147483600.
    EXPECT_NO_THROW(edge.setValue(21474836));
}

TEST(ProgressBar, AnnouncesAndPersistsWithoutDrawingOnLoad) {
    zProgressBar bar;
    QStringList announced;
    bar.PropertyChanged.connect([&](const QString& n) { announced << n; });
    bar.setMax(100);
    bar.setValue(1);
    EXPECT_EQ(announced, QStringList({"Max", "Value"}));

    zelkit::PropertyBag bag;
    bar.WriteProperties(bag);
    // Max 100 and Value 1 are the defaults, so both are announced when set but neither is stored.
    EXPECT_TRUE(bag.names().isEmpty());
    bar.setMax(400);
    bar.setValue(80);
    bar.WriteProperties(bag);

    zProgressBar loaded;
    sized(loaded);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Value(), 80);
    EXPECT_EQ(loaded.Max(), 400);
    EXPECT_EQ(read(loaded.picture()).figure, QRect()) << "a loaded bar stays blank";

    zelkit::PropertyBag stored;
    // Numbers stored as text have to load as numbers, here over values the bar already holds.
    stored.write("Value", "7");
    stored.write("Max", "10");
    loaded.ReadProperties(stored);
    EXPECT_EQ(loaded.Value(), 7);
    EXPECT_EQ(loaded.Max(), 10);
}

TEST(ProgressBar, WidgetShowsThePictureAndFollowsTheHostsSize) {
    zProgressBar bar;
    sized(bar, 120, 18);
    bar.setValue(25);
    QWidget* w = bar.widget();
    EXPECT_EQ(w->size(), QSize(120, 18));
    QImage shown(w->size(), QImage::Format_RGB32);
    w->render(&shown);
    // Both images need the same format, since images of different formats can compare as unequal.
    EXPECT_EQ(shown, bar.picture().convertToFormat(QImage::Format_RGB32));

    w->show();
    w->resize(240, 30);
    EXPECT_EQ(bar.Width(), 240 * 15);
    EXPECT_EQ(bar.picture().size(), QSize(240, 30));
    // Setting the same value again still draws, now at the new width: 25 percent of 240 is 60
    // pixels.
    bar.setValue(25);
    EXPECT_EQ(read(bar.picture()).barWidth, 60);
}

}  // namespace
