/*
 * Checks the widgets that wrap the controls, both as Qt widgets in layouts and as a front for the
 * control inside. Most tests make widgets from the table of everyWidgetClass, then compare what
 * the widget shows with what its control reports. Sizes cross between pixels and twips at 15 twips
 * to a pixel, and changes are followed in both directions. The last test drives a splitter with
 * real mouse events through its window.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/frame/twips.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

#include "designer/control_widgets.h"
#include "support/wait.h"

using namespace zelkit;

namespace {

// Lays `w` out alone in a vertical layout of a 500 x 700 window: whether it kept the height
// of its size hint, or grew.
bool keepsItsHeight(QWidget* w) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The layout makes the widget a child of the window, which deletes it on return. Callers must
    // pass a fresh heap object and not touch it afterwards.
    layout->addWidget(w);
    window.resize(500, 700);
    window.show();
    // Applies the layout at once instead of waiting for an event, so that the height below is the
    // final one.
    layout->activate();
    return w->height() == w->sizeHint().height();
}

}  // namespace

TEST(ControlWidgets, AreTheirOwnClassesNamedAfterTheControl) {
    for (const WidgetClass& c : everyWidgetClass()) {
        SCOPED_TRACE(c.className);
        QWidget form;
        QWidget* w = c.make(&form);
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        auto* cw = qobject_cast<ControlWidget*>(w);
        // The checks below go through this pointer, so a widget of another kind must end the test
        // here.
        ASSERT_NE(cw, nullptr);
        EXPECT_EQ(w->objectName(), cw->control().controlName());
        EXPECT_EQ(cw->control().widget(), w) << "the widget is the control's";
        const QSize designed = twipsToPixels(cw->control().designedSize());
        EXPECT_EQ(w->sizeHint().width(), designed.width()) << "the designed size";
        // The line is the exception: its hint follows the thickness of the line, 105 / 15 = 7
        // pixels, and not the designed height.
        if (qobject_cast<zLineWidget*>(w)) {
            EXPECT_EQ(w->sizeHint().height(), 7) << "a horizontal line is 105 twips high";
        } else {
            EXPECT_EQ(w->sizeHint().height(), designed.height());
        }
        EXPECT_TRUE(w->sizeHint().isValid());
    }
}

TEST(ControlWidgets, TakeTheHeightQtsOwnWidgetsOfTheirKindTake) {
    struct Row {
        const char* control;
        // Functions rather than widgets, because keepsItsHeight destroys what it is given and each
        // run needs a new one.
        std::function<QWidget*()> make;
        std::function<QWidget*()> qtWidget;
        bool keepsHeight;
    };
    // Turns a class name into a maker that searches the table when it is called. The widgets get
    // no parent, as the test window takes them over.
    const auto of = [](const char* name) {
        return [name] {
            for (const WidgetClass& c : everyWidgetClass())
                if (QByteArray(c.className) == name) return c.make(nullptr);
            // The cast is needed because both returns of the lambda must have the same type. This
            // is reached only for a name that is not in the table.
            return static_cast<QWidget*>(nullptr);
        };
    };
    const Row rows[] = {
        {.control = "zXpButton",
         .make = of("zelkit::zXpButtonWidget"),
         .qtWidget = [] { return new QPushButton("Go"); },
         .keepsHeight = true},
        {.control = "zProgressBar",
         .make = of("zelkit::zProgressBarWidget"),
         .qtWidget = [] { return new QProgressBar; },
         .keepsHeight = true},
        {.control = "zLine",
         .make = of("zelkit::zLineWidget"),
         .qtWidget =
             [] {
                 auto* f = new QFrame;
                 // The shape HLine also gives a QFrame a fixed vertical size policy, which is what
                 // keeps its height in the layout.
                 f->setFrameShape(QFrame::HLine);
                 return f;
             },
         .keepsHeight = true},
        {.control = "zFTP",
         .make = of("zelkit::zFTPWidget"),
         .qtWidget = [] { return new QLineEdit; },
         .keepsHeight = true},
        {.control = "zParser",
         .make = of("zelkit::zParserWidget"),
         .qtWidget = [] { return new QToolButton; },
         .keepsHeight = true},
        {.control = "zListbox",
         .make = of("zelkit::zListboxWidget"),
         .qtWidget = [] { return new QListWidget; },
         .keepsHeight = false},
        {.control = "zContentList",
         .make = of("zelkit::zContentListWidget"),
         .qtWidget = [] { return new QListWidget; },
         .keepsHeight = false},
        {.control = "zWebArticleGenerator",
         .make = of("zelkit::zWebArticleGeneratorWidget"),
         .qtWidget = [] { return new QListWidget; },
         .keepsHeight = false},
        {.control = "zSpinner",
         .make = of("zelkit::zSpinnerWidget"),
         .qtWidget = [] { return new QPlainTextEdit; },
         .keepsHeight = false},
        {.control = "zSpinEditor",
         .make = of("zelkit::zSpinEditorWidget"),
         .qtWidget = [] { return new QPlainTextEdit; },
         .keepsHeight = false},
        {.control = "zBrowser",
         .make = of("zelkit::zBrowserWidget"),
         .qtWidget = [] { return new QTextBrowser; },
         .keepsHeight = false},
        {.control = "zSplitter",
         .make = of("zelkit::zSplitterWidget"),
         .qtWidget = [] { return new QSplitter; },
         .keepsHeight = false},
        {.control = "zFrame",
         .make = of("zelkit::zFrameWidget"),
         .qtWidget = [] { return new QGroupBox; },
         .keepsHeight = false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        // Qt's widget is measured against the same expectation first, so a wrong assumption about
        // Qt shows up apart from a fault in the control.
        EXPECT_EQ(keepsItsHeight(r.qtWidget()), r.keepsHeight) << "Qt's own";
        EXPECT_EQ(keepsItsHeight(r.make()), r.keepsHeight);
    }
}

TEST(ControlWidgets, AButtonKeepsItsDesignedHeightBesideAListThatGrows) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new zXpButtonWidget;
    auto* list = new zListboxWidget;
    layout->addWidget(button);
    layout->addWidget(list);
    window.resize(400, 600);
    window.show();
    layout->activate();
    // 765 twips at 15 to a pixel are 51 pixels.
    EXPECT_EQ(button->height(), 765 / kTwipsPerPixel);
    EXPECT_EQ(button->control().Height(), 765) << "the control follows its widget";
    // The window is 600 high and the button takes 51, so the list gets the rest less margins and
    // spacing, well above 400.
    EXPECT_GT(list->height(), 400);
    // The layout resized only the widget, so this shows that the control takes over its widget's
    // size.
    EXPECT_EQ(list->control().Width(), pixelsToTwips(list->width()));
    EXPECT_EQ(button->control().Width(), pixelsToTwips(button->width()));
}

TEST(ControlWidgets, AWidgetMadeAloneOwnsItsControlAndKeepsTheTwipsRule) {
    QWidget host;
    host.resize(400, 400);
    host.show();
    auto* w = new zXpButtonWidget(&host);
    EXPECT_EQ(w->size(), QSize(79, 51)) << "made at the designed size";
    w->show();
    // Twips round to the nearest pixel: 1508 / 15 is 100.5 and gives 101, while the 22 in the next
    // call is 1.47 and gives 1.
    w->control().setSize(1508, 1508);
    w->control().move(1508, 22);
    EXPECT_EQ(w->geometry(), QRect(101, 1, 101, 101));
    // The other direction is exact, each pixel being 15 twips: 7, 8, 102 and 40 become 105, 120,
    // 1530 and 600.
    w->setGeometry(7, 8, 102, 40);
    EXPECT_EQ(
        QRect(w->control().Left(), w->control().Top(), w->control().Width(), w->control().Height()),
        QRect(105, 120, 1530, 600));
    // The hint keeps the size set through the control. The later setGeometry, which is also how a
    // layout resizes a widget, does not change it.
    EXPECT_EQ(w->sizeHint(), QSize(101, 101)) << "the host's size is the new design";
    delete w;  // with its control: nothing is left for the host to delete

    // A host that deletes the parent deletes the widget and its control too.
    auto parent = std::make_unique<QWidget>();
    new zListboxWidget(parent.get());
    new zBrowserWidget(parent.get());
    // Nothing is compared here; the check is that deleting the parent ends without a crash, with
    // each widget and control deleted once.
    parent.reset();
}

TEST(ControlWidgets, PropertiesSetByNameArriveInTheControl) {
    struct Row {
        const char* widgetClass;
        const char* property;
        QVariant value;
        // Reads the value through the control's own getter, so a property that merely stored it in
        // the widget would not pass.
        std::function<QVariant(ControlWidget&)> inControl;
    };
    const Row rows[] = {
        {"zelkit::zXpButtonWidget", "caption", QString("&Go"),
         [](ControlWidget& w) { return QVariant(static_cast<zXpButton&>(w.control()).Caption()); }},
        {"zelkit::zXpButtonWidget", "foreColor", QColor(255, 0, 0),
         [](ControlWidget& w) {
             // The control keeps a colour as a number with red in the lowest byte, so pure red
             // reads 0x0000FF and pure blue 0xFF0000.
             return QVariant(uint(static_cast<zXpButton&>(w.control()).ForeColor()));
         }},
        {"zelkit::zProgressBarWidget", "value", 40,
         [](ControlWidget& w) {
             return QVariant(static_cast<zProgressBar&>(w.control()).Value());
         }},
        {"zelkit::zSplitterWidget", "splitPercent", 30,
         [](ControlWidget& w) {
             return QVariant(static_cast<zSplitter&>(w.control()).SplitPercent());
         }},
        {"zelkit::zLineWidget", "horizontal", false,
         [](ControlWidget& w) { return QVariant(static_cast<zLine&>(w.control()).Horizontal()); }},
        {"zelkit::zFrameWidget", "showMenu", false,
         [](ControlWidget& w) { return QVariant(static_cast<zFrame&>(w.control()).ShowMenu()); }},
        {"zelkit::zListboxWidget", "items", QStringList{"a", "b"},
         [](ControlWidget& w) {
             auto& l = static_cast<zListbox&>(w.control());
             return QVariant(QStringList{l.List(0), l.List(1)});
         }},
        {"zelkit::zSpinnerWidget", "text", QString("{good|fine} day"),
         [](ControlWidget& w) { return QVariant(static_cast<zSpinner&>(w.control()).Text()); }},
        {"zelkit::zSpinEditorWidget", "locked", true,
         [](ControlWidget& w) {
             return QVariant(static_cast<zSpinEditor&>(w.control()).Locked());
         }},
        {"zelkit::zParserWidget", "url", QString("http://x"),
         [](ControlWidget& w) { return QVariant(static_cast<zParser&>(w.control()).URL()); }},
        {"zelkit::zBrowserWidget", "backColor", QColor(0, 0, 255),
         [](ControlWidget& w) {
             return QVariant(uint(static_cast<zBrowser&>(w.control()).BackColor()));
         }},
        {"zelkit::zFTPWidget", "remotePort", 65535,
         [](ControlWidget& w) {
             // 65535 does not fit a signed 16-bit port and reads as -1 in the control, while the
             // widget's property must still give back 65535.
             return QVariant(int(static_cast<zFTP&>(w.control()).ftp_remote_port()));
         }},
        {"zelkit::zContentListWidget", "items", QStringList{"one"},
         [](ControlWidget& w) {
             return QVariant(
                 static_cast<zContentList&>(w.control()).results().lstResults().List(0));
         }},
    };
    // Matched to the rows by position, so a new row needs its value at the same place here.
    const QVariant expected[] = {QString("&Go"),
                                 uint(0x0000FF),  // red in the lowest byte
                                 40,
                                 30,
                                 false,
                                 false,
                                 QStringList{"a", "b"},
                                 QString("{good|fine} day"),
                                 true,
                                 QString("http://x"),
                                 uint(0xFF0000),
                                 -1,  // the control's 16-bit port
                                 QString("one")};
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.widgetClass) + "." + r.property);
        QWidget form;
        QWidget* made = nullptr;
        for (const WidgetClass& c : everyWidgetClass())
            if (QByteArray(c.className) == r.widgetClass) made = c.make(&form);
        ASSERT_NE(made, nullptr);
        // setProperty returns false for a name the class does not declare, even though it then
        // stores a dynamic property. True therefore proves that the property exists.
        EXPECT_TRUE(made->setProperty(r.property, r.value)) << "a declared property";
        EXPECT_EQ(r.inControl(*qobject_cast<ControlWidget*>(made)), expected[i++]);
        EXPECT_EQ(made->property(r.property), r.value) << "read back";
    }
}

TEST(ControlWidgets, AValueTheControlRefusesLeavesThePropertyAsItWas) {
    QWidget form;
    auto* bar = new zProgressBarWidget(&form);
    bar->setMax(0);
    // An exception that escaped from the setter would fail the test, so the call needs no check of
    // its own.
    bar->setValue(5);  // the control raises; the widget reports it instead
    auto* splitter = new zSplitterWidget(&form);
    // True only says that the property exists and its setter ran, not that 300 was accepted. The
    // next line shows the percentage unchanged at 50.
    EXPECT_TRUE(splitter->setProperty("splitPercent", 300));
    EXPECT_EQ(splitter->splitPercent(), 50);
}

TEST(ControlWidgets, ASplitterBarBetweenTwoListsIsDraggedThroughTheWindow) {
    // As in the gallery: two list controls as the panes, the mouse going through the window.
    QWidget window;
    window.resize(500, 240);
    auto* splitter = new zSplitterWidget(&window);
    zSplitter& s = splitter->control();
    auto* list = new zListboxWidget(splitter);
    auto* results = new zContentListWidget(splitter);
    s.setSplitterWidth(90);
    s.setChild1(list);
    s.setChild2(results);
    // The control is measured in twips, so the pixel sizes are converted: 450 pixels become 6750
    // twips and 200 become 3000.
    s.setSize(pixelsToTwips(450), pixelsToTwips(200));
    s.setSplitPercent(45);
    window.show();
    // The mouse events go through the native window, which has to be on screen before they can
    // reach a widget.
    ASSERT_TRUE(zktest::waitUntilExposed(window));
    // The bar's rectangle is in twips within the splitter. It is turned into pixels here and into
    // window coordinates below.
    const QRect bar = twipsToPixels(s.barGeometry().toRect());
    const QPoint grab = splitter->mapTo(&window, bar.center());
    EXPECT_EQ(window.childAt(grab)->objectName(), "SplitterBar") << "nothing covers the bar";
    // Sent to the window and not to the bar, so Qt itself finds the widget under the pointer, as
    // with a real mouse.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, grab);
    // Six moves, at 1, 11 and so on up to 51 pixels; the release at 60 sets the final place.
    for (int x = 1; x <= 60; x += 10) QTest::mouseMove(window.windowHandle(), grab + QPoint(x, 0));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, grab + QPoint(60, 0));
    // 60 of 450 pixels are about 13 percent, which takes the bar from 45 to roughly 58.
    EXPECT_GT(s.SplitPercent(), 55);
    // At 45 percent the left pane is about 200 pixels wide and the drag adds 60, so 220 lies
    // safely between before and after.
    EXPECT_GT(list->width(), 220) << "the panes follow at the release";
}
