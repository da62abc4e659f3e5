// The states, actions and events a screen reader follows on the controls' widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <vector>

#include <zelkit/frame/text_model.h>
#include <zelkit/net/zftp.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/frame_toggle_p.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zxpbutton.h>
#include <zelkit/widgets/zxpbuttonwidget.h>
#include "accessibility_on.h"

using namespace zelkit;

namespace {

QAccessibleInterface* read(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// The events raised while it lives, as an assistive technology receives them.
class EventLog {
  public:
    struct Entry {
        QObject* object;
        QAccessible::Event type;
        QAccessible::State changed;
    };
    EventLog() {
        log_ = &entries;
        previous_ = QAccessible::installUpdateHandler(&EventLog::record);
        setAccessibilityActive(true);
    }
    ~EventLog() {
        QAccessible::installUpdateHandler(previous_);
        setAccessibilityActive(false);
        log_ = nullptr;
    }
    bool has(QObject* o, QAccessible::Event type) const {
        for (const Entry& e : entries)
            if (e.object == o && e.type == type) return true;
        return false;
    }
    std::vector<Entry> entries;

  private:
    static void record(QAccessibleEvent* e) {
        if (!log_) return;
        Entry entry{e->object(), e->type(), {}};
        if (e->type() == QAccessible::StateChanged)
            entry.changed = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
        log_->push_back(entry);
    }
    static inline std::vector<Entry>* log_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

void press(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void release(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Shown {
    QWidget host;
    Shown() {
        host.resize(300, 200);
        host.show();
        host.activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&host);
    }
};

TEST(AccessibleStates, ButtonDisabledFocusedAndPressedAsAPushButton) {
    Shown s;
    auto* w = new zXpButtonWidget(&s.host);
    auto* qt = new QPushButton("Start", &s.host);
    w->show();
    qt->show();
    for (QWidget* b : {static_cast<QWidget*>(w), static_cast<QWidget*>(qt)}) {
        SCOPED_TRACE(b->metaObject()->className());
        b->setFocus();
        EXPECT_TRUE(read(b)->state().focusable);
        EXPECT_TRUE(read(b)->state().focused);
        press(b);
        EXPECT_TRUE(read(b)->state().pressed);
        release(b);
        EXPECT_FALSE(read(b)->state().pressed);
        b->setEnabled(false);
        EXPECT_TRUE(read(b)->state().disabled);
    }
    w->control().setEnabled(true);
    EXPECT_FALSE(read(w)->state().disabled);
}

TEST(AccessibleStates, FrameCollapsesAndExpandsThroughItsToggle) {
    Shown s;
    auto* w = new zFrameWidget(&s.host);
    w->show();
    w->setShowMenu(false);
    QAccessibleInterface* a = read(w);
    EXPECT_FALSE(a->state().expandable);  // no button shown: nothing to toggle
    EXPECT_FALSE(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    w->setShowMenu(true);
    EXPECT_TRUE(a->state().expandable);
    EXPECT_TRUE(a->state().expanded);
    int toggles = 0;
    w->control().ExpandCollapse.connect([&] { ++toggles; });
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(w->control().Expanded());
    EXPECT_TRUE(a->state().collapsed);
    EXPECT_EQ(toggles, 1);

    // The toggle itself is a button named by what it does.
    auto* toggle = w->findChild<FrameToggle*>();
    ASSERT_NE(toggle, nullptr);
    QAccessibleInterface* t = read(toggle);
    EXPECT_EQ(t->role(), QAccessible::Button);
    EXPECT_EQ(t->text(QAccessible::Name), "Expand");
    EXPECT_TRUE(t->state().collapsed);
    EXPECT_TRUE(t->state().focusable);
    t->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(w->control().Expanded());
    EXPECT_EQ(t->text(QAccessible::Name), "Collapse");
    EXPECT_EQ(toggles, 2);
}

TEST(AccessibleStates, ButtonPressActionClicksAndNamesItsAccessKey) {
    Shown s;
    auto* w = new zXpButtonWidget(&s.host);
    w->setCaption("&Start");
    int clicks = 0;
    w->control().Click.connect([&] { ++clicks; });
    QAccessibleActionInterface* actions = read(w)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    QPushButton qt("&Start", &s.host);
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              read(&qt)->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()));
    w->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);  // a disabled button takes no press
}

TEST(AccessibleStates, ListItemsShowWhichIsChosen) {
    Shown s;
    auto* w = new zListboxWidget(&s.host);
    w->setItems({"Alpha", "Beta"});
    w->control().setListIndex(1);
    QAccessibleInterface* a = read(w);
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_TRUE(a->child(1)->state().selected);
    EXPECT_FALSE(a->child(0)->state().selected);
    EXPECT_EQ(a->child(0)->role(), QAccessible::ListItem);
    // A zListbox item's check box is its Selected flag.
    w->control().setSelected(0, true);
    EXPECT_TRUE(a->child(0)->state().checkable);
    EXPECT_TRUE(a->child(0)->state().checked);
    EXPECT_FALSE(a->child(1)->state().checked);
}

TEST(AccessibleStates, ALockedSpinTextIsReadOnly) {
    Shown s;
    auto* w = new zSpinnerWidget(&s.host);
    w->show();
    EXPECT_TRUE(read(w)->state().editable);
    EXPECT_FALSE(read(w)->state().readOnly);
    EXPECT_TRUE(read(w)->state().multiLine);
    w->setLocked(true);
    EXPECT_TRUE(read(w)->state().readOnly);
}

TEST(AccessibleEvents, ChangesAreAnnounced) {
    Shown s;
    auto* button = new zXpButtonWidget(&s.host);
    auto* bar = new zProgressBarWidget(&s.host);
    auto* frame = new zFrameWidget(&s.host);
    auto* list = new zListboxWidget(&s.host);
    list->setItems({"Alpha", "Beta"});
    frame->setShowMenu(true);
    for (QWidget* w : std::initializer_list<QWidget*>{button, bar, frame, list}) {
        w->show();
        read(w);  // an assistive technology has met it
    }
    EventLog log;
    ASSERT_TRUE(QAccessible::isActive());

    button->setCaption("Stop");
    EXPECT_TRUE(log.has(button, QAccessible::NameChanged));
    press(button);
    EXPECT_TRUE(log.has(button, QAccessible::StateChanged));
    release(button);
    bar->setValue(70);
    EXPECT_TRUE(log.has(bar, QAccessible::ValueChanged));
    bar->setMax(200);
    frame->setExpanded(false);
    bool collapsed = false;
    for (const auto& e : log.entries)
        if (e.object == frame && e.type == QAccessible::StateChanged && e.changed.collapsed)
            collapsed = true;
    EXPECT_TRUE(collapsed);
    list->control().setListIndex(1);
    EXPECT_TRUE(log.has(list, QAccessible::ValueChanged));
    EXPECT_EQ(read(list)->text(QAccessible::Value), "Beta");
    button->setEnabled(false);
    EXPECT_TRUE(log.has(button, QAccessible::StateChanged));
}

TEST(AccessibleEvents, TheFtpGroupIsRenamedByEveryStatus) {
    Shown s;
    auto* ftp = new zFTPWidget(&s.host);
    ftp->show();
    read(ftp);
    EventLog log;
    ftp->control().lblStatus().setText("Status: Connecting.");
    EXPECT_TRUE(log.has(ftp, QAccessible::NameChanged));
    EXPECT_EQ(read(ftp)->text(QAccessible::Name), "Status: Connecting.");
}

// A widget that owns its control deletes the control before Qt forgets the widget; what an
// assistive technology asks in between is answered without the control.
TEST(AccessibleEvents, AWidgetGoesWithItsControlWhileAReaderListens) {
    Shown s;
    EventLog log;
    for (int i = 0; i < 2; ++i) {
        auto* frame = new zFrameWidget(&s.host);
        auto* button = new zXpButtonWidget(&s.host);
        frame->setShowMenu(true);
        frame->show();
        button->show();
        QAccessibleInterface* a = read(frame);
        read(button);
        frame->findChild<FrameToggle*>()->setFocus();
        EXPECT_TRUE(a->isValid());
        delete frame;
        delete button;
    }
}

}  // namespace
