// Every control that takes input is reached with Tab in the order it was placed and works
// from the keyboard as the Qt widget it stands for does.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/net/zftp.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditor.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinner.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/frame_toggle_p.h>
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

// A window with controls placed one under the other, shown and active.
struct Window {
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    template <class W>
    W* place(W* w) {
        layout->addWidget(w);
        return w;
    }
    void show() {
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
};

void tab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

TEST(Keyboard, TabReachesEveryInputControlInTheOrderPlaced) {
    Window win;
    auto* button = win.place(new zXpButtonWidget);
    win.place(new zLineWidget);         // takes no input
    win.place(new zProgressBarWidget);  // takes no input
    auto* list = win.place(new zListboxWidget);
    auto* frame = win.place(new zFrameWidget);
    frame->setShowMenu(true);
    auto* spinner = win.place(new zSpinnerWidget);
    auto* editor = win.place(new zSpinEditorWidget);
    auto* results = win.place(new zContentListWidget);
    auto* ftp = win.place(new zFTPWidget);
    auto* browser = win.place(new zBrowserWidget);
    win.place(new zSplitterWidget);  // as a QSplitter: its bar takes no focus
    auto* last = win.place(new QPushButton("Last"));
    win.show();

    const std::vector<std::pair<const char*, QWidget*>> order = {
        {"button", button},
        {"list", list->findChild<QAbstractItemView*>()},
        {"frame toggle", frame->findChild<FrameToggle*>()},
        {"spinner", spinner->findChild<QPlainTextEdit*>()},
        {"spin editor", editor->findChild<QPlainTextEdit*>()},
        {"results", results->findChild<QAbstractItemView*>()},
        {"ftp cancel", ftp->findChild<QPushButton*>()},
        {"page", browser->findChild<QTextEdit*>()},
        {"after them", last},
    };
    button->setFocus();
    for (const auto& [name, expected] : order) {
        ASSERT_NE(expected, nullptr) << name;
        EXPECT_EQ(QApplication::focusWidget(), expected) << name;
        tab();
    }
    EXPECT_EQ(QApplication::focusWidget(), button);  // round to the first again
}

// The keys each control answers with the focus on it, and what they do.
struct KeyRow {
    const char* name;
    // Places the control, gives it the focus, presses its keys and says whether it acted.
    std::function<void(Window& win)> run;
};

const KeyRow kKeyRows[] = {
    {"button: Space and Return click",
     [](Window& win) {
         auto* w = win.place(new zXpButtonWidget);
         int clicks = 0;
         w->control().Click.connect([&] { ++clicks; });
         win.show();
         w->setFocus();
         QTest::keyClick(w, Qt::Key_Space);
         QTest::keyClick(w, Qt::Key_Return);
         EXPECT_EQ(clicks, 2);
     }},
    {"list: arrows, Home and End choose the item",
     [](Window& win) {
         auto* w = win.place(new zListboxWidget);
         w->setItems({"Alpha", "Beta", "Gamma"});
         int clicks = 0;
         w->control().Click.connect([&](bool&) { ++clicks; });
         win.show();
         QWidget* view = w->findChild<QAbstractItemView*>();
         view->setFocus();
         w->control().setListIndex(0);
         clicks = 0;
         QTest::keyClick(view, Qt::Key_Down);
         EXPECT_EQ(w->control().ListIndex(), 1);
         QTest::keyClick(view, Qt::Key_End);
         EXPECT_EQ(w->control().ListIndex(), 2);
         QTest::keyClick(view, Qt::Key_Home);
         EXPECT_EQ(w->control().ListIndex(), 0);
         QTest::keyClick(view, Qt::Key_Up);  // already the first: nothing chosen again
         EXPECT_EQ(clicks, 3);
         // Space checks the item, as a click on its box does, and Click reports the check.
         bool reported = false;
         w->control().Click.connect([&](bool& selected) { reported = selected; });
         QTest::keyClick(view, Qt::Key_Space);
         EXPECT_TRUE(w->control().Selected(0));
         EXPECT_TRUE(reported);
     }},
    {"results list: arrows choose the result",
     [](Window& win) {
         auto* w = win.place(new zContentListWidget);
         w->setItems({"First", "Second"});
         win.show();
         QWidget* view = w->findChild<QAbstractItemView*>();
         view->setFocus();
         QTest::keyClick(view, Qt::Key_Down);
         QTest::keyClick(view, Qt::Key_Down);
         EXPECT_EQ(w->control().results().lstResults().ListIndex(), 1);
         EXPECT_EQ(w->control().results().Text(), "Second");
     }},
    {"frame toggle: Space and Return collapse and expand",
     [](Window& win) {
         auto* w = win.place(new zFrameWidget);
         w->setShowMenu(true);
         int toggles = 0;
         w->control().ExpandCollapse.connect([&] { ++toggles; });
         win.show();
         auto* toggle = w->findChild<FrameToggle*>();
         toggle->setFocus();
         QTest::keyClick(toggle, Qt::Key_Space);
         EXPECT_FALSE(w->control().Expanded());
         QTest::keyClick(toggle, Qt::Key_Return);
         EXPECT_TRUE(w->control().Expanded());
         QTest::keyClick(toggle, Qt::Key_A);  // a letter does nothing
         EXPECT_EQ(toggles, 2);
     }},
    {"spinner: typing edits the text",
     [](Window& win) {
         auto* w = win.place(new zSpinnerWidget);
         win.show();
         auto* box = w->findChild<QPlainTextEdit*>();
         box->setFocus();
         QTest::keyClicks(box, "Hi {a|b}");
         EXPECT_EQ(w->control().Text(), "Hi {a|b}");
     }},
    {"spin editor: typing edits the options",
     [](Window& win) {
         auto* w = win.place(new zSpinEditorWidget);
         win.show();
         auto* box = w->findChild<QPlainTextEdit*>();
         box->setFocus();
         QTest::keyClicks(box, "one");
         QTest::keyClick(box, Qt::Key_Return);
         QTest::keyClicks(box, "two");
         EXPECT_EQ(w->control().TextWithRules(), "{one|two}");
     }},
    {"ftp: Space presses the Cancel button",
     [](Window& win) {
         auto* w = win.place(new zFTPWidget);
         win.show();
         auto* cancel = w->findChild<QPushButton*>();
         int pressed = 0;
         QObject::connect(cancel, &QPushButton::clicked, [&] { ++pressed; });
         cancel->setFocus();
         QTest::keyClick(cancel, Qt::Key_Space);
         EXPECT_EQ(pressed, 1);
     }},
    {"splitter: no keys, as a QSplitter",
     [](Window& win) {
         auto* w = win.place(new zSplitterWidget);
         auto* qt = win.place(new QSplitter);
         qt->addWidget(new QWidget);
         qt->addWidget(new QWidget);
         win.show();
         for (QWidget* bar : w->findChildren<QWidget*>())
             EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
         EXPECT_EQ(qt->handle(1)->focusPolicy(), Qt::NoFocus);
         EXPECT_EQ(w->focusPolicy(), qt->focusPolicy());
     }},
};

class KeyboardOperable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyboardOperable, AsItsQtCounterpart) {
    Window win;
    GetParam().run(win);
}

INSTANTIATE_TEST_SUITE_P(EveryInputControl, KeyboardOperable, ::testing::ValuesIn(kKeyRows),
                         [](const auto& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c && *c != ':'; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

}  // namespace
