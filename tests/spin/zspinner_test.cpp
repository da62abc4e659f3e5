/*
 * Checks a control that holds a template and returns a random variant of the selected part, or of
 * the whole text when nothing is selected. Because the choice is random, results are collected
 * over many spins and compared as a set. Reading the selection has an effect of its own: the value
 * read is kept and is what gets saved later. The tests reach the selection both through Select and
 * by replaying a mouse drag on the view inside the widget. Persistence is checked by saving,
 * loading into a second control and saving again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/spin/zspinner.h>

using zelkit::PropertyBag;
using zelkit::zSpinner;

namespace {

// Collects the names announced while the step runs. A name announced twice appears twice, so
// comparing with a one-item list checks for exactly one announcement.
QStringList announced(zSpinner& s, const std::function<void()>& step) {
    QStringList names;
    const auto id = s.PropertyChanged.connect([&](const QString& n) { names << n; });
    step();
    s.PropertyChanged.disconnect(id);
    return names;
}

// Goes through widget() so that the view exists; the result is null if the widget holds no such
// child.
zelkit::TextView* viewOf(zSpinner& s) {
    return s.widget()->findChild<zelkit::TextView*>();
}

// Presses the left button at one character offset of the view, moves to
// another with the button held and releases there, as a user selecting text.
void dragSelect(zelkit::TextView* view, int from, int to) {
    // textCursor() returns a copy, so moving it to measure a position leaves the view's own caret
    // alone. The rectangle is in viewport coordinates, which is why the events below go to the
    // viewport.
    auto pointAt = [view](int offset) {
        QTextCursor c = view->textCursor();
        c.setPosition(offset);
        return QPointF(view->cursorRect(c).center());
    };
    QWidget* target = view->viewport();
    const QPointF a = pointAt(from), b = pointAt(to);
    QMouseEvent press(QEvent::MouseButtonPress, a, target->mapToGlobal(a), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the handlers have run when it returns and the event can live
    // on the stack.
    QApplication::sendEvent(target, &press);
    // A move names no button as its cause but reports the left one as held; without that the view
    // would not extend the selection.
    QMouseEvent move(QEvent::MouseMove, b, target->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, b, target->mapToGlobal(b), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace

TEST(zSpinner, SpinsTheWholeTextOrOnlyTheSelection) {
    zSpinner s;
    s.setText("Say {hi|hello} to {Ann|Bob}");
    QSet<QString> whole, part;
    // With four results, if equally likely, the chance that 200 spins miss one is below 1 in
    // 10^24, so the exact comparison is stable.
    for (int i = 0; i < 200; ++i) whole.insert(s.Spin());
    EXPECT_EQ(whole, QSet<QString>({"Say hi to Ann", "Say hi to Bob", "Say hello to Ann",
                                    "Say hello to Bob"}));
    // Select takes a start and a length: "Say " is 4 characters and the group is 10.
    s.Select(4, 10);  // "{hi|hello}"
    for (int i = 0; i < 100; ++i) part.insert(s.Spin());
    EXPECT_EQ(part, QSet<QString>({"hi", "hello"}));
    EXPECT_EQ(s.Text(), "Say {hi|hello} to {Ann|Bob}");  // Spin changes nothing
    s.setText("{a|b");
    // A group without its closing brace empties the whole result; the text is not returned as
    // typed.
    EXPECT_EQ(s.Spin(), "");
}

TEST(zSpinner, SelectedTextReadsAndReplacesTheSelection) {
    zSpinner s;
    int changes = 0;
    s.Change.connect([&] { ++changes; });
    s.setText("one two");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.SelectedText().toLongLong(), 0) << "nothing read yet";

    s.Select(4, 3);
    EXPECT_EQ(s.SelectedText().toString(), "two");
    s.Select(0, 0);
    PropertyBag bag;
    s.WriteProperties(bag);
    // What is saved is the value from the last read, not the present selection, which Select(0, 0)
    // has already emptied.
    EXPECT_EQ(bag.read("SelectedText").toString(), "two") << "the last value read is kept";

    // with no selection the text goes in at the caret
    s.Select(3, 0);
    EXPECT_EQ(announced(s, [&] { s.setSelectedText(" and"); }), QStringList{"SelectedText"});
    EXPECT_EQ(s.Text(), "one and two");
    // The two changes are setText and the insertion; selecting, reading and saving raise none.
    EXPECT_EQ(changes, 2);
    s.Select(0, 3);
    s.setSelectedText("{x|y}");
    EXPECT_EQ(s.Text(), "{x|y} and two");
    EXPECT_EQ(s.SelectedText().toString(), "") << "the caret ends after the new text";
}

TEST(zSpinner, SettersAnnounceTheirPersistedNames) {
    zSpinner s;
    struct Row {
        std::function<void()> set;
        const char* name;
    };
    const Row rows[] = {
        {[&] { s.setBackColor(0xFF); }, "BackColor"},
        {[&] { s.setEnabled(true); }, "Enabled"},
        {[&] { s.setAppearance(1); }, "Appearance"},
        {[&] { s.setBackStyle(1); }, "BackStyle"},
        {[&] { s.setBorderStyle(1); }, "BorderStyle"},
        {[&] { s.setLocked(true); }, "Locked"},
        {[&] { s.setText("x"); }, "Text"},
        {[&] { s.setFontSize(12); }, "FontSize"},
        {[&] { s.setForeColor(0x0000FF); }, "ForeColor"},
    };
    for (const Row& r : rows) EXPECT_EQ(announced(s, r.set), QStringList{r.name}) << r.name;
    EXPECT_FLOAT_EQ(s.FontSize(), 12);
    // Zero is refused as a font size and throws.
    EXPECT_THROW(s.setFontSize(0), zelkit::Error);
    EXPECT_TRUE(s.MultiLine());
    EXPECT_EQ(s.ScrollBars(), 2);
}

TEST(zSpinner, PersistsItsPropertiesInOrderWithDefaults) {
    zSpinner fresh;
    fresh.InitProperties();
    PropertyBag empty;
    fresh.WriteProperties(empty);
    // With every property at its default the bag stays empty, unlike the editor's, which always
    // holds the font's size and name.
    EXPECT_TRUE(empty.names().isEmpty()) << empty.toJson().toStdString();

    zSpinner s;
    s.InitProperties();
    // The setters run in another order than the names expected below, so the list shows the order
    // that WriteProperties itself keeps.
    s.setForeColor(0x00FF00);
    s.setText("{a|b} c");
    s.setBorderStyle(1);
    s.setLocked(true);
    s.setBackColor(0x80000005);
    s.setEnabled(true);
    s.setAppearance(1);
    s.setBackStyle(1);
    s.Select(0, 5);
    // Called for its effect: it stores the selected "{a|b}", which is then saved as
    // "SelectedText".
    s.SelectedText();
    PropertyBag bag;
    s.WriteProperties(bag);
    EXPECT_EQ(bag.names(),
              QStringList({"BackColor", "Enabled", "Appearance", "BackStyle", "BorderStyle",
                           "Locked", "SelectedText", "Text", "ForeColor"}));

    PropertyBag reloaded;
    ASSERT_TRUE(reloaded.fromJson(bag.toJson()));
    zSpinner t;
    t.ReadProperties(reloaded);
    EXPECT_EQ(t.BackColor(), 0x80000005u);
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Appearance(), 1);
    EXPECT_EQ(t.BackStyle(), 1);
    EXPECT_EQ(t.BorderStyle(), 1);
    EXPECT_TRUE(t.Locked());
    EXPECT_EQ(t.Text(), "{a|b} c");
    EXPECT_EQ(t.ForeColor(), 0x00FF00u);
    PropertyBag again;
    t.WriteProperties(again);
    // The second control never reads its selection, yet "SelectedText" must be saved again, so
    // loading has to restore the kept value. It must not insert it into the text either, which
    // stays "{a|b} c".
    EXPECT_EQ(again.toJson(), bag.toJson());

    // a colour in its signed form, and a 16-bit value out of range
    PropertyBag odd;
    // As a signed 32-bit number this colour is -2147483630; loading must give back the same 32
    // bits as an unsigned value.
    odd.write("ForeColor", qint64(int32_t(0x80000012)));
    t.ReadProperties(odd);
    EXPECT_EQ(t.ForeColor(), 0x80000012u);
    // 40000 is above 32767, the largest signed 16-bit value, and has to throw instead of wrapping
    // to a negative style.
    odd.write("BorderStyle", 40000);
    EXPECT_THROW(t.ReadProperties(odd), zelkit::Error);
}

TEST(zSpinner, WidgetShowsTheTextAndFillsTheSurface) {
    zSpinner s;
    // Text, lock and colour are set before widget() is first called, so the new view has to take
    // over the state the control already holds.
    s.setText("first\r\nsecond");
    s.setLocked(true);
    s.setForeColor(0x0000FF);  // red
    QWidget* w = s.widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s.widget(), w) << "one widget per control";
    zelkit::TextView* view = viewOf(s);
    ASSERT_NE(view, nullptr);
    w->resize(300, 120);
    w->show();  // the surface is laid out when the host shows it, and on every resize
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 120));
    w->resize(200, 90);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 90));
    EXPECT_EQ(view->toPlainText(), "first\nsecond");
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The lowest byte of the colour is red, so 0x0000FF becomes (255, 0, 0).
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(view->font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 9.75);
    EXPECT_FALSE(QFontInfo(view->font()).family().isEmpty()) << "drawn in the nearest font";
    s.setFontSize(14);
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 14);
    s.setLocked(false);
    EXPECT_FALSE(view->isReadOnly());
    // This value is not split into red, green and blue; it stands for the text colour of the
    // application's palette.
    s.setForeColor(0x80000008);
    EXPECT_EQ(view->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
}

TEST(zSpinner, UserEditsRaiseChangeAndSelectingRaisesOnTextSelect) {
    zSpinner s;
    s.setText("{red|blue} sky");
    zelkit::TextView* view = viewOf(s);
    // The view needs a size before the drags, which turn character offsets into points on it.
    s.widget()->resize(300, 100);
    int changes = 0, selects = 0, neverRaised = 0;
    s.Change.connect([&] { ++changes; });
    s.OnTextSelect.connect([&] { ++selects; });
    s.MouseUp.connect([&](int16_t&, int16_t&, float&, float&) { ++neverRaised; });
    s.Click.connect([&] { ++neverRaised; });

    dragSelect(view, 3, 3);  // a click: no selection
    EXPECT_EQ(selects, 0);
    // Offsets 0 to 10 cover "{red|blue}" exactly, and the whole drag raises the event once.
    dragSelect(view, 0, 10);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(s.SelectedText().toString(), "{red|blue}");
    // The selection made with the mouse limits Spin just as Select does, so " sky" never appears
    // in a result.
    for (int i = 0; i < 50; ++i) {
        const QString v = s.Spin();
        EXPECT_TRUE(v == "red" || v == "blue") << v.toStdString();
    }

    view->setFocus();
    // Moving to the end also drops the selection; otherwise the typed "!" would replace the group.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "!");
    EXPECT_EQ(s.Text(), "{red|blue} sky!");
    EXPECT_GE(changes, 1);
    // The drags above include a plain click and two releases, so zero here means that neither
    // MouseUp nor Click was raised for them.
    EXPECT_EQ(neverRaised, 0);
}

TEST(zSpinner, IsRegisteredAndWorksWithoutAWidget) {
    auto c = zelkit::ComponentFactory::create("Zelkit.zSpinner");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controlName(), "zSpinner");
    // The factory's pointer keeps ownership; this one is valid only as long as "c" lives.
    auto* s = dynamic_cast<zSpinner*>(c.get());
    ASSERT_NE(s, nullptr);
    s->setText("{x}");
    // A group with one option leaves nothing to chance, so a single spin can be compared directly.
    EXPECT_EQ(s->Spin(), "x");
    s->Resize();  // nothing to lay out yet
}
