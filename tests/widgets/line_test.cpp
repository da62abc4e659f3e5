/*
 * Checks the size rules and the drawing of zLine, a separator made of two lines, Line1 and Line2.
 * Orientation drives the size: a turn sets new measures, and a horizontal line is held at 105
 * twips high. Drawing is tested by rendering the widget onto a transparent image and looking for
 * rows of an exact colour.
 */
#include <zelkit/widgets/zline.h>

#include <gtest/gtest.h>

#include <QWidget>

#include <zelkit/frame/property_bag.h>

using zelkit::zLine;

namespace {

// The rows (or columns) of a rendered line that hold a colour other than the transparent ground.
QList<int> paintedRows(const QImage& img, QRgb colour) {
    // Rows come out top down and once each, since the break leaves a row at its first match. The
    // match includes alpha, and qRgb() colours are fully opaque.
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour) {
                rows << y;
                break;
            }
    return rows;
}

QImage render(zLine& line) {
    QWidget* w = line.widget();
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels that the line does not paint
    // stay transparent.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

TEST(Line, TurningSetsTheDesignedSizesAndLaysBothLines) {
    zLine line;
    EXPECT_EQ(line.Width(), 5400);
    EXPECT_EQ(line.Height(), 135);
    QStringList announced;
    line.PropertyChanged.connect([&](const QString& n) { announced << n; });

    line.setHorizontal(false);
    EXPECT_EQ(line.Width(), 60);
    EXPECT_EQ(line.Height(), 2940);
    EXPECT_EQ(line.Line1(), QLine(45, 0, 45, 2940));
    EXPECT_EQ(line.Line2(), line.Line1());

    line.setHorizontal(true);
    // The width is now 2940, the length the line had while vertical, and not the 5400 it began
    // with.
    EXPECT_EQ(line.Width(), 2940);
    EXPECT_EQ(line.Height(), 105);
    EXPECT_EQ(line.Line1(), QLine(0, 45, 2940, 45));
    EXPECT_EQ(announced, QStringList({"Horizontal", "Horizontal"}));
}

TEST(Line, HorizontalAlwaysEndsUp105HighVerticalKeepsItsWidth) {
    zLine h;
    h.setSize(3000, 900);
    EXPECT_EQ(h.Height(), 105);
    EXPECT_EQ(h.Line1(), QLine(0, 45, 3000, 45));

    zLine v;
    v.setHorizontal(false);
    v.setSize(300, 1500);
    EXPECT_EQ(v.Width(), 300);
    EXPECT_EQ(v.Height(), 1500);
    // The line stays 45 twips from the left edge and is not centred in the 300.
    EXPECT_EQ(v.Line1(), QLine(45, 0, 45, 1500));
}

TEST(Line, DrawsGreyOverWhiteAlongTheWholeLength) {
    zLine line;
    line.setSize(1500, 105);  // 100 by 7 pixels
    const QImage img = render(line);
    ASSERT_EQ(img.size(), QSize(100, 7));
    const QList<int> grey = paintedRows(img, qRgb(192, 192, 192));
    ASSERT_EQ(grey.size(), 2) << "the grey line is two pixels wide";
    EXPECT_TRUE(grey.contains(3) || grey.contains(2));
    // The colour is checked in each column, so a line that stops short of either end fails.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(img.pixel(x, grey.first()), qRgb(192, 192, 192)) << x;
    for (int y = 0; y < 7; ++y) {
        if (!grey.contains(y) && img.pixel(0, y) != qRgb(255, 255, 255)) {
            EXPECT_EQ(qAlpha(img.pixel(0, y)), 0) << "only the lines are painted, row " << y;
        }
    }

    zLine vertical;
    vertical.setHorizontal(false);
    vertical.setSize(105, 750);
    // Rotating by 90 degrees turns columns into rows, so paintedRows() can count the vertical
    // line's thickness too.
    const QImage turned = render(vertical).transformed(QTransform().rotate(90));
    EXPECT_EQ(paintedRows(turned, qRgb(192, 192, 192)).size(), 2);
}

TEST(Line, PersistsOrientation) {
    zLine line;
    zelkit::PropertyBag bag;
    line.WriteProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty());
    line.setHorizontal(false);
    line.WriteProperties(bag);
    zLine loaded;
    loaded.ReadProperties(bag);
    EXPECT_FALSE(loaded.Horizontal());
    EXPECT_EQ(loaded.Width(), 5400) << "reading restores the value without resizing";
}

}  // namespace
