/*
 * Loads the designer plugin through QUiLoader and checks that .ui files using the controls work at
 * run time. The loader is set up once, with this build's plugin directory, and the tests share it.
 * Each test loads a fixture form, finds the children by object name and then looks at the controls
 * behind the widgets. One test checks the properties a form sets, another drives the senders and
 * reads the receivers of the form's connections.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QUiLoader>
#include <memory>

#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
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

using namespace zelkit;

namespace {

// Made on first use and kept by a plain pointer, so no destructor runs for it at exit. Q
// application object must exist before the first call.
QUiLoader& loader() {
    static QUiLoader* l = [] {
        // This build's plugin only: the system's Qt has Designer plugins of its own (Qt
        // WebEngine's among them) that the loader would load from the library paths.
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* made = new QUiLoader;
        made->clearPluginPaths();
        made->addPluginPath(ZK_DESIGNER_PLUGIN_DIR);
        made->availableWidgets();  // loads the plugins now
        // The library paths belong to the whole application, so they are put back, but not before
        // the plugins are loaded.
        QCoreApplication::setLibraryPaths(libraryPaths);
        return made;
    }();
    return *l;
}

// Gives null both when the file cannot be opened and when the loader fails. The form has no
// parent, so the caller owns it together with its children.
std::unique_ptr<QWidget> load(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return std::unique_ptr<QWidget>(loader().load(&f));
}

template <class W>
W& child(QWidget& form, const char* name) {
    // Throws for a missing child, which makes the test fail with the name instead of following a
    // null pointer. The form keeps ownership of the child.
    auto* w = form.findChild<W*>(name);
    if (!w) throw std::runtime_error(std::string("no ") + name);
    return *w;
}

}  // namespace

TEST(DesignerPlugin, OffersEveryWidgetClass) {
    const QStringList offered = loader().availableWidgets();
    for (const WidgetClass& c : everyWidgetClass())
        EXPECT_TRUE(offered.contains(c.className))
            << c.className << " " << loader().errorString().toStdString();
}

TEST(DesignerPlugin, AFormWithEveryControlLoadsWithItsProperties) {
    const auto form = load(ZK_FIXTURES "/designer/every_control.ui");
    ASSERT_NE(form, nullptr) << loader().errorString().toStdString();
    form->show();
    EXPECT_EQ(child<zXpButtonWidget>(*form, "button").control().Caption(), "&Start");
    EXPECT_EQ(child<zXpButtonWidget>(*form, "button").control().ForeColor(), 0x0000FFu);
    EXPECT_FALSE(child<zFrameWidget>(*form, "frame").control().ShowMenu());
    auto& line = child<zLineWidget>(*form, "line");
    EXPECT_EQ(line.parentWidget(), &child<zFrameWidget>(*form, "frame")) << "a container";
    // At 15 twips to the pixel, 1500 is a width of 100 pixels.
    EXPECT_EQ(line.control().Width(), 1500) << "its geometry, in twips";
    auto& list = child<zListboxWidget>(*form, "listbox").control();
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1), "green");
    EXPECT_EQ(child<zProgressBarWidget>(*form, "progress").control().Value(), 40);
    EXPECT_EQ(child<zSplitterWidget>(*form, "splitter").control().SplitPercent(), 30);
    EXPECT_EQ(child<zSpinnerWidget>(*form, "spinner").control().Text(), "{good|fine} day");
    // Asked through TextWithRules because Text-style reading of the editor gives the choices as
    // lines, not as a group.
    EXPECT_EQ(child<zSpinEditorWidget>(*form, "spinEditor").control().TextWithRules(),
              "{red|green}");
    EXPECT_EQ(child<zParserWidget>(*form, "parser").control().URL(), "http://example.test/");
    EXPECT_EQ(child<zContentListWidget>(*form, "contentList").items(), QStringList{"first result"});
    auto& ftp = child<zFTPWidget>(*form, "ftp").control();
    EXPECT_EQ(ftp.ftp_remote_address(), "ftp.example.test");
    EXPECT_EQ(ftp.ftp_remote_port(), 2121);
    EXPECT_NE(form->findChild<zBrowserWidget*>("browser"), nullptr);
    // Looked up by the base class, as this test does not include the header of the article
    // generator's widget.
    EXPECT_NE(form->findChild<ControlWidget*>("articles"), nullptr);
    EXPECT_EQ(child<zXpButtonWidget>(*form, "button").height(), 51) << "kept in the layout";
}

// The connections themselves are in the .ui file. The test acts on each sender and reads the
// result from a standard Qt widget at the other end.
TEST(DesignerPlugin, ConnectionsOfAFormReachTheirSlots) {
    const auto form = load(ZK_FIXTURES "/designer/connections.ui");
    ASSERT_NE(form, nullptr) << loader().errorString().toStdString();
    form->show();
    auto& button = child<zXpButtonWidget>(*form, "button");
    auto& clickedBox = child<QCheckBox>(*form, "clickedBox");
    QTest::mouseClick(&button, Qt::LeftButton);  // as the user clicks it
    EXPECT_TRUE(clickedBox.isChecked());

    // The value is set on the control, not on the widget, so it has to pass through the widget's
    // signal to reach the spin box.
    child<zProgressBarWidget>(*form, "progress").control().setValue(40);
    EXPECT_EQ(child<QSpinBox>(*form, "valueBox").value(), 40);

    child<zSpinnerWidget>(*form, "spinner").setProperty("text", "{a|b} c");
    EXPECT_EQ(child<QLineEdit>(*form, "textEcho").text(), "{a|b} c");

    zListbox& list = child<zListboxWidget>(*form, "list").control();
    list.AddItem("first");
    list.AddItem("second");
    // Rows count from zero, so the second item arrives as 1.
    list.setListIndex(1);
    EXPECT_EQ(child<QSpinBox>(*form, "rowBox").value(), 1);
}
