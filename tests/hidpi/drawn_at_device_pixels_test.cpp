// Every control's widget on a screen of two device pixels to a pixel (as a 4K laptop screen
// shows it): what it draws in text or lines has detail finer than 2 x 2 blocks, so it is drawn
// at the screen's pixels and not as the one-to-one picture scaled up. The program sets the
// scale before its application starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitter.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

using namespace zelkit;

namespace {

const bool scaled = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// The 2 x 2 blocks of device pixels (on the even grid) that are not of one colour.
int finerBlocks(const QImage& image) {
    int count = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c)
                ++count;
        }
    }
    return count;
}

QImage grabbed(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Row {
    const char* name;
    // Makes the widget on `host`, showing some text or lines.
    std::function<QWidget*(QWidget* host)> make;
};

const Row kRows[] = {
    {"zXpButton",
     [](QWidget* host) {
         auto* w = new zXpButtonWidget(host);
         w->setCaption("&Start");
         return w;
     }},
    {"zProgressBar",
     [](QWidget* host) {
         auto* w = new zProgressBarWidget(host);
         w->setValue(42);
         return w;
     }},
    {"zLine",
     [](QWidget* host) {
         auto* w = new zLineWidget(host);
         w->control().setSize(2950, 105);  // the line ends between two pixels
         return w;
     }},
    {"zFrame",
     [](QWidget* host) {
         auto* w = new zFrameWidget(host);
         w->setShowMenu(true);  // the "-" button's text
         return w;
     }},
    {"zListbox",
     [](QWidget* host) {
         auto* w = new zListboxWidget(host);
         w->setItems({"Alpha", "Beta"});
         return w;
     }},
    {"zParser", [](QWidget* host) { return new zParserWidget(host); }},
    {"zSpinner",
     [](QWidget* host) {
         auto* w = new zSpinnerWidget(host);
         w->setText("Hello {world|everyone}");
         return w;
     }},
    {"zSpinEditor",
     [](QWidget* host) {
         auto* w = new zSpinEditorWidget(host);
         w->setText("Hello {world|everyone}");
         return w;
     }},
    {"zContentList",
     [](QWidget* host) {
         auto* w = new zContentListWidget(host);
         w->setItems({"First result", "Second result"});
         return w;
     }},
    {"zWebArticleGenerator",
     [](QWidget* host) {
         auto* w = new zWebArticleGeneratorWidget(host);
         w->setItems({"First article", "Second article"});
         return w;
     }},
    {"zFTP",
     [](QWidget* host) {
         auto* w = new zFTPWidget(host);
         w->setCancelButtonText("Cancel");
         w->control().pbTransferStatus().setValue(30);
         return w;
     }},
    {"zBrowser",
     [](QWidget* host) {
         auto* w = new zBrowserWidget(host);
         w->control().setButtonVisible(w->control().zbtnSkip(), true);
         return w;
     }},
};

class DrawnAtDevicePixels : public ::testing::TestWithParam<Row> {};

TEST_P(DrawnAtDevicePixels, TextAndLinesHaveDetailFinerThanTwoByTwoBlocks) {
    QWidget host;
    host.resize(400, 300);
    QWidget* w = GetParam().make(&host);
    host.show();
    ASSERT_EQ(w->devicePixelRatioF(), 2.0);
    const QImage image = grabbed(w);
    ASSERT_EQ(image.size(), w->size() * 2);
    const int finer = finerBlocks(image);
    EXPECT_GT(finer, 0);
    RecordProperty("finerBlocks", finer);
}

INSTANTIATE_TEST_SUITE_P(EveryDrawnWidget, DrawnAtDevicePixels, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The pictures hosts read stay one pixel per 15 twips whatever the screen.
TEST(DrawnAtDevicePixels, PicturesForHostsKeepOnePixelPerFifteenTwips) {
    QWidget host;
    auto* button = new zXpButtonWidget(&host);
    auto* bar = new zProgressBarWidget(&host);
    bar->setValue(42);
    host.show();
    const QImage face = button->control().face();
    EXPECT_EQ(face.devicePixelRatio(), 1.0);
    EXPECT_EQ(face.size(), button->size());
    const QImage& picture = bar->control().picture();
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    EXPECT_EQ(picture.size(), bar->size());
}

// Made wider, the bar keeps what it showed where it still fits and is blank beyond, as its
// picture is; it is drawn at the screen's pixels all the same.
TEST(DrawnAtDevicePixels, AWiderBarKeepsWhatItShowedAsItsPictureDoes) {
    QWidget host;
    auto* bar = new zProgressBarWidget(&host);
    bar->control().setSize(3000, 285);  // 200 pixels
    bar->setValue(50);
    bar->control().setSize(4500, 285);  // 300 pixels: the new third is blank
    host.show();
    const QImage image = grabbed(bar);
    const QImage& picture = bar->control().picture();
    ASSERT_EQ(image.size(), picture.size() * 2);
    const int y = image.height() - 2;  // below the figure
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, y), picture.pixel(x / 2, y / 2)) << x;
    EXPECT_GT(finerBlocks(image), 0);
}

// A Qt push button at the same ratio, for comparison: its caption is drawn at device pixels.
TEST(DrawnAtDevicePixels, QtPushButtonForComparison) {
    QWidget host;
    auto* b = new QPushButton("Start", &host);
    host.show();
    const int finer = finerBlocks(grabbed(b));
    EXPECT_GT(finer, 0);
    RecordProperty("finerBlocks", finer);
}

// The splitter draws no text and no line: its bar is one flat colour, painted over whole
// device pixels with nothing blended at its edges.
TEST(DrawnAtDevicePixels, SplitterBarIsCrisp) {
    QWidget host;
    host.resize(400, 300);
    auto* w = new zSplitterWidget(&host);
    w->setSplitterColor(QColor(200, 0, 0));
    w->control().setSize(3000, 2145);
    auto* left = new QWidget(w);
    auto* right = new QWidget(w);
    for (QWidget* pane : {left, right}) {
        pane->setAutoFillBackground(true);
        QPalette p = pane->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 200));
        pane->setPalette(p);
    }
    w->control().setChild1(left);
    w->control().setChild2(right);
    host.show();
    const QImage image = grabbed(w);
    const QRectF bar = w->control().barGeometry();
    const int middle = int(bar.center().y() / 15 * 2);
    const QColor window = host.palette().color(QPalette::Window);  // between a pane and the bar
    int barPixels = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, middle);
        if (c == QColor(200, 0, 0)) ++barPixels;
        EXPECT_TRUE(c == QColor(200, 0, 0) || c == QColor(0, 0, 200) || c == window) << x;
    }
    EXPECT_GT(barPixels, 0);
}

}  // namespace
