/*
 * Drives the list and text models directly, then through their Qt views, and counts Click and
 * Change signals to settle which calls notify. The model tests need no widget, while the view
 * tests bind a view to a model in the same scope and check that a change on one side reaches the
 * other. The view is declared after its model there, so it is destroyed first.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/frame/text_view_p.h>

using namespace zelkit;

TEST(ListModel, SettingTheCurrentItemFromCodeRaisesClick) {
    ListModel list;
    list.AddItem("a");
    list.AddItem("b");
    int clicks = 0;
    list.Click.connect([&] { ++clicks; });
    list.setListIndex(1);
    // Setting the index it already has still raises Click, so two equal calls count 2.
    list.setListIndex(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list.Text(), "b");
    list.AddItem("first", 0);  // inserting before the current item keeps it current
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.Text(), "b");
    EXPECT_EQ(clicks, 2);  // adding, removing and clearing notify nothing
    // Index 2 is the current item, moved up from 1 by the insertion; removing it leaves nothing
    // current.
    list.RemoveItem(2);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.Text(), "");
}

TEST(ListModel, IndicesOutsideTheListAreInvalidArguments) {
    ListModel list;
    list.AddItem("a");
    for (auto op : std::vector<std::function<void()>>{
             [&] { list.RemoveItem(1); }, [&] { list.RemoveItem(-1); },
             [&] { list.AddItem("x", 3); }, [&] { list.setListIndex(5); },
             [&] { list.setList(1, "x"); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
    EXPECT_EQ(list.ListCount(), 1);
    // Reading outside the list gives an empty text, where writing raises the error.
    EXPECT_EQ(list.List(7), "");
}

TEST(TextModel, ChangeOnEveryTextChangeAndSelectionReplacement) {
    TextModel t;
    int changes = 0;
    t.Change.connect([&] { ++changes; });
    t.setText("hello world");
    t.setText("hello world");
    EXPECT_EQ(changes, 1);
    t.setSelStart(6);
    t.setSelLength(5);
    EXPECT_EQ(t.SelText(), "world");
    // The caret ends up after the inserted text: 6 + 5 = 11.
    t.setSelText("there");
    EXPECT_EQ(t.Text(), "hello there");
    EXPECT_EQ(t.SelStart(), 11);
    EXPECT_EQ(changes, 2);
    // A start beyond the text is cut to its length, 11.
    t.setSelStart(100);
    EXPECT_EQ(t.SelStart(), 11);
}

TEST(Views, AClickInTheListViewMakesTheItemCurrent) {
    ListModel list;
    list.setItems({"one", "two", "three"});
    ListView view(list);
    view.resize(200, 200);
    view.show();
    int clicks = 0;
    list.Click.connect([&] { ++clicks; });
    const QRect r = view.visualRect(view.model()->index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    list.AddItem("four");
    EXPECT_EQ(view.model()->rowCount(), 4);
}

TEST(Views, TextViewAndModelStayInStep) {
    TextModel t;
    t.setText("a\r\nb");
    TextView view(t);
    EXPECT_EQ(view.toPlainText(), "a\nb");
    view.setPlainText("x\ny\nz");
    EXPECT_EQ(t.Text(), "x\r\ny\r\nz");
    QTextCursor c = view.textCursor();
    // The view counts a line break as one position and the model as two, so view position 2 ("y")
    // is model position 3.
    c.setPosition(2);
    c.setPosition(3, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    EXPECT_EQ(t.SelStart(), 3);  // after "x" CR LF
    EXPECT_EQ(t.SelText(), "y");
}
