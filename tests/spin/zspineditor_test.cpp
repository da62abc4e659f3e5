/*
 * Drives the editor control through its public calls and its Qt view, and compares the text it
 * holds with the braced group it gives back. Text goes in by two routes: setText converts a group
 * into CR LF lines, while ReadProperties puts stored text in as it is, so tests that need exact
 * line endings load a property bag. The persistence tests pass one editor's saved bag to another
 * editor and compare the two. Announcements are gathered by connecting to PropertyChanged around a
 * single step. The last test sends real key and mouse events to the view inside the widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/spin/zspineditor.h>

using zelkit::PropertyBag;
using zelkit::zSpinEditor;

namespace {

// An editor whose text is exactly `lines` (loaded as a stored design is).
void loadLines(zSpinEditor& e, const QString& lines) {
    // setText would end the text with a CR LF of its own, so a text such as "a" with no final line
    // break has to come in through a bag.
    PropertyBag bag;
    bag.write("Text", lines, QString());
    e.ReadProperties(bag);
}

QStringList announced(zSpinEditor& e, const std::function<void()>& step) {
    QStringList names;
    const auto id = e.PropertyChanged.connect([&](const QString& n) { names << n; });
    step();
    // The handler writes to the local list by reference and the editor outlives this call, so it
    // has to be disconnected before the list goes away.
    e.PropertyChanged.disconnect(id);
    return names;
}

}  // namespace

TEST(zSpinEditor, TextTurnsAGroupIntoLines) {
    // Outer braces count only as a pair; with one missing, the whole text stays a single line.
    // Inner braces are dropped. Each option ends in CR LF, so "{a||b|}" becomes "a", "", "b", ""
    // with four breaks. Reading back drops the last two, which gives "{a||b}" without the final
    // empty option.
    const struct {
        QString group, lines, rules;
    } rows[] = {
        {"{red|green|blue}", "red\r\ngreen\r\nblue\r\n", "{red|green|blue}"},
        {"plain", "plain\r\n", "{plain}"},
        {"{a {b} c|d}", "a b c\r\nd\r\n", "{a b c|d}"},
        {"a|b", "a|b\r\n", "{a|b}"},  // no braces around it: kept as one line
        {"{a|b", "{a|b\r\n", "{{a|b}"},
        {"{}", "\r\n", "{}"},
        {"", "\r\n", "{}"},
        {"{", "{\r\n", "{{}"},
        {"{a||b|}", "a\r\n\r\nb\r\n\r\n", "{a||b}"},
    };
    zSpinEditor e;
    // One editor serves all rows, so each setText has to replace the whole text. The rows "{}" and
    // "" both leave a single line break, which shows that setting a text equal to the present one
    // is still announced.
    for (const auto& r : rows) {
        EXPECT_EQ(announced(e, [&] { e.setText(r.group); }), QStringList{"Text"});
        EXPECT_EQ(e.Text(), r.lines) << r.group.toStdString();
        EXPECT_EQ(e.TextWithRules(), r.rules) << r.group.toStdString();
    }
}

TEST(zSpinEditor, TextWithRulesDropsAtMostTwoTrailingSeparators) {
    // Three breaks after "b" would read "a|b|||"; taking two off leaves "{a|b|}". With one or two
    // breaks nothing remains after "b". Separators at the start are kept, as the last row shows.
    const struct {
        QString lines, rules;
    } rows[] = {
        {"", "{}"},
        {"a", "{a}"},
        {"a\r\nb", "{a|b}"},
        {"a\r\nb\r\n", "{a|b}"},
        {"a\r\nb\r\n\r\n", "{a|b}"},
        {"a\r\nb\r\n\r\n\r\n", "{a|b|}"},
        {"a\r\nb\r\n\r\n\r\n\r\n", "{a|b||}"},
        {"a\nb\r\n", "{a\nb}"},  // only CR LF separates lines
        {"\r\n\r\nx\r\n", "{||x}"},
    };
    zSpinEditor e;
    for (const auto& r : rows) {
        loadLines(e, r.lines);
        EXPECT_EQ(e.Text(), r.lines) << "loading puts the stored text in unconverted";
        EXPECT_EQ(e.TextWithRules(), r.rules) << r.lines.toStdString();
    }
}

TEST(zSpinEditor, PersistsInOrderAndSavingTwiceKeepsTheText) {
    zSpinEditor fresh;
    fresh.InitProperties();
    PropertyBag bag;
    fresh.WriteProperties(bag);
    // the font's size and name are always written (their defaults are 0 and "");
    // the font itself too, unless the host's font is the design font
    QStringList expected{"FontSize", "FontName"};
    if (bag.contains("Font")) expected.prepend("Font");
    EXPECT_EQ(bag.names(), expected);
    EXPECT_DOUBLE_EQ(bag.read("FontSize").toDouble(), 9.75);
    EXPECT_EQ(bag.read("FontName").toString(), "MS Sans Serif");

    // Each value set here differs from its default, since a property equal to its default is left
    // out of the bag and would be missing from the list of names below.
    zSpinEditor e;
    e.InitProperties();
    e.setBackColor(0xC0C0C0);
    e.setEnabled(true);
    e.setAppearance(1);
    e.setBackStyle(1);
    e.setBorderStyle(1);
    e.setText("{red|green|blue}");
    e.setLocked(true);
    QFont f("DejaVu Sans");
    f.setPointSizeF(11);
    f.setBold(true);
    f.setItalic(true);
    f.setStrikeOut(true);
    e.setFont(f);
    // The caret is set after the text because it is clamped to the text's length. Offset 4 falls
    // between the CR and the LF after "red" and is expected back unchanged.
    e.setSelStart(4);
    PropertyBag saved;
    e.WriteProperties(saved);
    // "SelText" is absent from this list because nothing is selected, only the caret is placed.
    EXPECT_EQ(saved.names(),
              QStringList({"BackColor", "Enabled", "Appearance", "BackStyle", "BorderStyle", "Text",
                           "Locked", "Font", "SelStart", "FontStrikethru", "FontSize", "FontName",
                           "FontItalic", "FontBold"}));

    // a selection is written as "SelText" too; loading does not insert it
    // again, so saving and loading any number of times keeps the text
    QString lines = "ab\r\ncd\r\n";
    for (int round = 0; round < 3; ++round) {
        zSpinEditor h;
        loadLines(h, lines);
        auto* view = h.widget()->findChild<zelkit::TextView*>();
        QTextCursor c = view->textCursor();
        c.setPosition(3);  // the view counts one character per line break
        c.setPosition(5, QTextCursor::KeepAnchor);
        view->setTextCursor(c);  // "cd" selected as a user would
        ASSERT_EQ(h.SelText(), "cd");
        PropertyBag design;
        h.WriteProperties(design);
        EXPECT_EQ(design.read("SelText").toString(), "cd");
        // Text() counts a line break as two characters, so position 3 in the view is offset 4
        // here: "ab" plus CR and LF.
        EXPECT_EQ(design.read("SelStart").toInt(), 4);
        zSpinEditor loaded;
        loaded.ReadProperties(design);
        EXPECT_EQ(loaded.Text(), "ab\r\ncd\r\n") << "round " << round;
        EXPECT_EQ(loaded.SelStart(), 4);
        EXPECT_EQ(loaded.SelText(), "");
        // The next round starts from this result, so a selection inserted again on loading would
        // turn "cd" into "cdcd" and go on growing.
        lines = loaded.Text();
    }

    PropertyBag reloaded;
    ASSERT_TRUE(reloaded.fromJson(saved.toJson()));
    zSpinEditor t;
    t.ReadProperties(reloaded);
    EXPECT_EQ(t.BackColor(), 0xC0C0C0u);
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Appearance(), 1);
    EXPECT_EQ(t.BackStyle(), 1);
    EXPECT_EQ(t.BorderStyle(), 1);
    EXPECT_EQ(t.Text(), "red\r\ngreen\r\nblue\r\n");
    EXPECT_TRUE(t.Locked());
    EXPECT_EQ(t.FontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(t.FontSize(), 11);
    EXPECT_TRUE(t.Font().bold() && t.Font().italic() && t.Font().strikeOut());
    EXPECT_EQ(t.SelStart(), 4);
    PropertyBag again;
    t.WriteProperties(again);
    // A property lost on loading, or read back as another value, would make the second save differ
    // from the first.
    EXPECT_EQ(again.toJson(), saved.toJson());
}

TEST(zSpinEditor, LoadingAppliesTheFontThroughItsSetterAndClampsTheCaret) {
    zSpinEditor e;
    PropertyBag bag;
    // The bag has no "Font" entry, so the font falls back to the host's and "Courier" has no
    // effect.
    bag.write("Text", "ab", QString());
    bag.write("SelStart", 99, 0);
    bag.write("FontName", "Courier", QString());  // written, never read back
    QStringList names;
    e.PropertyChanged.connect([&](const QString& n) { names << n; });
    e.ReadProperties(bag);
    // Only the font is announced; the text and the caret go in silently. This is checked before
    // the loads below, which run with the same handler connected.
    EXPECT_EQ(names, QStringList{"Font"});
    EXPECT_EQ(e.Font().family(), QApplication::font().family()) << "the host's font";
    EXPECT_EQ(e.SelStart(), 2);

    // A "Font" entry that is present but holds no font, here a number and an empty string, throws
    // instead of falling back as a missing entry does.
    for (const QVariant& bad : {QVariant(42), QVariant(QString())}) {
        bag.write("Font", bad);
        EXPECT_THROW(e.ReadProperties(bag), zelkit::Error);
    }
}

TEST(zSpinEditor, SettersAnnounceAndRejectBadValues) {
    zSpinEditor e;
    e.setText("{one|two}");
    // The rows depend on their order. The text is "one", "two" on two lines, so caret 5 is the
    // start of "two"; inserting "2" there gives "2two" and moves the caret to 6. The size and name
    // are set after setFont, which would replace them.
    const struct {
        std::function<void()> set;
        const char* name;
    } rows[] = {
        {[&] { e.setSelStart(5); }, "SelStart"},
        {[&] { e.setSelText("2"); }, "SelText"},
        {[&] { e.setLocked(true); }, "Locked"},
        {[&] { e.setFont(QFont("DejaVu Sans")); }, "Font"},
        {[&] { e.setFontSize(14); }, "FontSize"},
        {[&] { e.setFontName("DejaVu Serif"); }, "FontName"},
        {[&] { e.setBackColor(1); }, "BackColor"},
        {[&] { e.setEnabled(true); }, "Enabled"},
        {[&] { e.setAppearance(1); }, "Appearance"},
        {[&] { e.setBackStyle(1); }, "BackStyle"},
        {[&] { e.setBorderStyle(1); }, "BorderStyle"},
    };
    // Comparing with a one-item list also proves that no setter announces a second name, such as
    // "Font" along with "FontSize".
    for (const auto& r : rows) EXPECT_EQ(announced(e, r.set), QStringList{r.name}) << r.name;
    EXPECT_EQ(e.Text(), "one\r\n2two\r\n");
    EXPECT_EQ(e.SelStart(), 6);
    EXPECT_EQ(e.FontName(), "DejaVu Serif");
    EXPECT_FLOAT_EQ(e.FontSize(), 14);
    EXPECT_EQ(e.ScrollBars(), 2);

    // An offset past the end is clamped, here from 99 to 11, the length of the text with its CR LF
    // pairs. A negative one is an error, as the next loop shows.
    e.setSelStart(99);
    EXPECT_EQ(e.SelStart(), int(e.Text().size()));
    for (const auto& bad : std::vector<std::function<void()>>{
             [&] { e.setSelStart(-1); }, [&] { e.setFontSize(-2); }, [&] { e.setFontName(" "); }}) {
        try {
            bad();
            ADD_FAILURE() << "accepted";
        } catch (const zelkit::Error& err) {
            EXPECT_EQ(err.number(), 380);
        }
    }
}

TEST(zSpinEditor, WidgetPassesOnKeysAndMouse) {
    zSpinEditor e;
    e.setText("{a|b}");
    QWidget* w = e.widget();
    w->resize(200, 100);
    w->show();
    auto* view = w->findChild<zelkit::TextView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(view->toPlainText(), "a\nb\n");
    EXPECT_EQ(view->font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 9.75);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QStringList seen;
    e.KeyDown.connect([&](int16_t&, int16_t&) { seen << "KeyDown"; });
    e.KeyUp.connect([&](int16_t&, int16_t&) { seen << "KeyUp"; });
    // The key code comes by reference, so a handler can change it; setting it to 0 keeps the
    // character out of the text.
    e.KeyPress.connect([&](int16_t& ascii) {
        seen << "KeyPress";
        if (ascii == 'x') ascii = 0;  // the host refuses this key
    });
    e.MouseDown.connect([&](int16_t&, int16_t&, float&, float&) { seen << "MouseDown"; });
    e.MouseMove.connect([&](int16_t&, int16_t&, float&, float&) { seen << "MouseMove"; });
    e.MouseUp.connect([&](int16_t&, int16_t&, float&, float&) { seen << "MouseUp"; });
    e.Click.connect([&] { seen << "Click"; });

    view->setFocus();
    // Moves the caret behind the last line break, so that typed characters form a new line. This
    // key raises events as well, hence the clear that follows.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    seen.clear();
    QTest::keyClicks(view, "cx");
    // The refused "x" still raises all three events; only its insertion is stopped.
    EXPECT_EQ(seen, QStringList({"KeyDown", "KeyPress", "KeyUp", "KeyDown", "KeyPress", "KeyUp"}));
    EXPECT_EQ(e.Text(), "a\r\nb\r\nc");
    // The text now ends in "c" without a line break, so there is no trailing separator to drop.
    EXPECT_EQ(e.TextWithRules(), "{a|b|c}");

    seen.clear();
    // A scroll area receives its mouse input on the viewport, so the events are sent there and not
    // to the view itself.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view->viewport(), QPoint(20, 8));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(seen.contains("MouseDown"));
    EXPECT_TRUE(seen.contains("MouseMove"));
    EXPECT_FALSE(seen.contains("MouseUp")) << "declared, never raised";
    EXPECT_FALSE(seen.contains("Click"));

    e.setLocked(true);
    EXPECT_TRUE(view->isReadOnly());
    e.setFontName("DejaVu Serif");
    e.setFontSize(12);
    EXPECT_EQ(view->font().family(), "DejaVu Serif");
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 12);
    w->resize(150, 60);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 150, 60));
    EXPECT_NE(zelkit::ComponentFactory::create("Zelkit.zSpinEditor"), nullptr);
}
