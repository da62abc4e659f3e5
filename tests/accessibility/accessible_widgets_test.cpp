// Every control's widget read through QAccessible as a screen reader reads it (AT-SPI on Linux
// asks exactly these interfaces), beside the Qt widget it stands for.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <functional>
#include <vector>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbutton.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

using namespace zelkit;

namespace {

QAccessibleInterface* read(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

QListWidget* qtList(QWidget* host, const QStringList& items, int current) {
    auto* l = new QListWidget(host);
    l->addItems(items);
    l->setCurrentRow(current);
    return l;
}

struct Row {
    const char* name;
    std::function<QWidget*(QWidget* host)> make;
    // The Qt widget it stands for, made alike; nullptr where Qt has none.
    std::function<QWidget*(QWidget* host)> counterpart;
    QAccessible::Role role;
    QString accessibleName;
    QString value;  // text(Value)
    int children;   // -1: not compared
    // Whether the Qt widget answers the same role: a QFrame line answers Border, where a line
    // between groups of controls is a Separator (as Qt's menus and tool bars answer).
    bool sameRole = true;
};

const QStringList kItems{"Alpha", "Beta", "Gamma"};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"zXpButton",
         [](QWidget* h) {
             auto* w = new zXpButtonWidget(h);
             w->setCaption("&Start");
             return w;
         },
         [](QWidget* h) { return new QPushButton("&Start", h); }, QAccessible::Button, "Start", "",
         0},
        {"zProgressBar",
         [](QWidget* h) {
             auto* w = new zProgressBarWidget(h);
             w->setValue(42);
             return w;
         },
         [](QWidget* h) {
             auto* b = new QProgressBar(h);
             b->setRange(0, 100);
             b->setValue(42);
             return b;
         },
         QAccessible::ProgressBar, "", "42%", 0},
        {"zLine", [](QWidget* h) { return new zLineWidget(h); },
         [](QWidget* h) {
             auto* f = new QFrame(h);
             f->setFrameShape(QFrame::HLine);
             f->setFrameShadow(QFrame::Sunken);
             return f;
         },
         QAccessible::Separator, "", "", 0, false},
        {"zFrame", [](QWidget* h) { return new zFrameWidget(h); },
         [](QWidget* h) { return new QGroupBox(h); }, QAccessible::Grouping, "", "", -1},
        {"zListbox",
         [](QWidget* h) {
             auto* w = new zListboxWidget(h);
             w->setItems(kItems);
             w->control().setListIndex(1);
             return w;
         },
         [](QWidget* h) { return qtList(h, kItems, 1); }, QAccessible::List, "", "Beta", 3},
        {"zParser", [](QWidget* h) { return new zParserWidget(h); },
         [](QWidget* h) { return new QGroupBox("Parser", h); }, QAccessible::Grouping, "Parser", "",
         0},
        {"zSpinner",
         [](QWidget* h) {
             auto* w = new zSpinnerWidget(h);
             w->setText("Hello {world|everyone}");
             return w;
         },
         [](QWidget* h) { return new QPlainTextEdit("Hello {world|everyone}", h); },
         QAccessible::EditableText, "", "Hello {world|everyone}", -1},
        {"zSpinEditor",
         [](QWidget* h) {
             auto* w = new zSpinEditorWidget(h);
             w->setText("{Good day|Fine day}");  // one option a line
             return w;
         },
         [](QWidget* h) { return new QPlainTextEdit("Good day\nFine day\n", h); },
         QAccessible::EditableText, "", "Good day\nFine day\n", -1},
        {"zContentList",
         [](QWidget* h) {
             auto* w = new zContentListWidget(h);
             w->setItems(kItems);
             w->control().ListIndex(2);
             return w;
         },
         [](QWidget* h) { return qtList(h, kItems, 2); }, QAccessible::List, "", "Gamma", 3},
        {"zWebArticleGenerator",
         [](QWidget* h) {
             auto* w = new zWebArticleGeneratorWidget(h);
             w->setItems(kItems);
             return w;
         },
         [](QWidget* h) { return qtList(h, kItems, -1); }, QAccessible::List, "", "", 3},
        {"zSplitter", [](QWidget* h) { return new zSplitterWidget(h); },
         [](QWidget* h) { return new QSplitter(h); }, QAccessible::Splitter, "", "", -1},
        {"zFTP", [](QWidget* h) { return new zFTPWidget(h); },
         [](QWidget* h) { return new QGroupBox("Status: Idle.", h); }, QAccessible::Grouping,
         "Status: Idle.", "", -1},
        {"zBrowser", [](QWidget* h) { return new zBrowserWidget(h); }, nullptr,
         QAccessible::Document, "", "", -1},
    };
    return all;
}

class AccessibleWidgets : public ::testing::TestWithParam<Row> {};

TEST_P(AccessibleWidgets, ReadAsTheirQtCounterpartsAre) {
    const Row& row = GetParam();
    QWidget host;
    QWidget* w = row.make(&host);
    host.show();
    QAccessibleInterface* a = read(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), row.role);
    EXPECT_EQ(a->text(QAccessible::Name), row.accessibleName);
    EXPECT_EQ(a->text(QAccessible::Value), row.value);
    EXPECT_FALSE(a->state().invisible);
    EXPECT_FALSE(a->state().disabled);
    if (row.children >= 0) {
        EXPECT_EQ(a->childCount(), row.children);
    }
    if (!row.counterpart) return;
    QAccessibleInterface* qt = read(row.counterpart(&host));
    ASSERT_NE(qt, nullptr);
    if (row.sameRole) {
        EXPECT_EQ(qt->role(), a->role());
    }
    EXPECT_EQ(qt->text(QAccessible::Name), a->text(QAccessible::Name));
    if (row.children >= 0) {
        EXPECT_EQ(qt->childCount(), a->childCount());
    }
    for (int i = 0; i < std::min(qt->childCount(), a->childCount()); ++i) {
        EXPECT_EQ(a->child(i)->role(), qt->child(i)->role()) << i;
        EXPECT_EQ(a->child(i)->text(QAccessible::Name), qt->child(i)->text(QAccessible::Name)) << i;
    }
    // A value the Qt widget reports through its value interface is reported alike.
    if (auto* qv = qt->valueInterface()) {
        ASSERT_NE(a->valueInterface(), nullptr);
        EXPECT_EQ(a->valueInterface()->currentValue(), qv->currentValue());
        EXPECT_EQ(a->valueInterface()->maximumValue(), qv->maximumValue());
        EXPECT_EQ(a->valueInterface()->minimumValue(), qv->minimumValue());
    }
    // Text a Qt text box gives through its text interface is given alike.
    if (auto* qtext = qt->textInterface()) {
        ASSERT_NE(a->textInterface(), nullptr);
        EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()),
                  qtext->text(0, qtext->characterCount()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWidgetClass, AccessibleWidgets, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
