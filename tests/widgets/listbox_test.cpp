/*
 * Tests zListbox, a list of items with check boxes, through its properties, its events and the
 * view it shows. Many tests attach a Recorder, which turns events into short text lines so that
 * order and arguments can be compared in one step. The retrieval methods walk the list by making
 * each item current, so Click events are mixed with the reported items. Other tests fill the list
 * from a folder or a list file, and save and load the properties. The last one clicks in the real
 * view.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QListView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/widgets/zlistbox.h>
#include "support/temp_dir.h"

using namespace zelkit;

namespace {

// Everything a zListbox tells its host, in order, as short lines.
struct Recorder {
    QStringList log;
    // The handlers hold a pointer to this Recorder, so it must stay where it is for as long as the
    // list box can raise events.
    explicit Recorder(zListbox& b) {
        b.Click.connect([this](bool& sel) { log << QString("Click %1").arg(sel); });
        b.RetrievingAllItems.connect(
            [this](bool sel, const QString& t) { log << QString("All %1 %2").arg(sel).arg(t); });
        b.RetrievingSelectedItems.connect([this](int16_t i, const QString& t) {
            log << QString("Selected %1 %2").arg(i).arg(t);
        });
        b.RetrievingAllItemsComplete.connect([this] { log << "AllComplete"; });
        b.RetrievingSelectedItemsComplete.connect([this] { log << "SelectedComplete"; });
    }
};

void fill(zListbox& b, const QStringList& items) {
    for (const QString& s : items) b.AddItem(s);
}

}  // namespace

TEST(zListbox, RetrieveSelectedItemsOnlyVisitsEveryItemAndReportsTheChecked) {
    zListbox b;
    fill(b, {"one", "two", "three"});
    // Checked before the Recorder is attached, so this change leaves nothing in the log.
    b.setSelected(1, true);
    Recorder r(b);
    b.RetrieveSelectedItemsOnly();
    // Each item becomes current in turn and raises Click with its check. Only the checked one,
    // index 1, is then reported, straight after its own Click, and the last item stays current.
    EXPECT_EQ(r.log,
              (QStringList{"Click 0", "Click 1", "Selected 1 two", "Click 0", "SelectedComplete"}));
    EXPECT_EQ(b.ListIndex(), 2);
}

TEST(zListbox, RetrieveAllItemsReportsEachItemWithItsCheck) {
    zListbox b;
    Recorder r(b);
    b.RetrieveAllItems();
    // An empty list still raises the completion event, and nothing else.
    EXPECT_EQ(r.log, QStringList{"AllComplete"});
    fill(b, {"a", "b"});
    b.CheckAll();
    b.setSelected(0, false);
    r.log.clear();
    b.RetrieveAllItems();
    EXPECT_EQ(r.log, (QStringList{"Click 0", "All 0 a", "Click 1", "All 1 b", "AllComplete"}));
    EXPECT_EQ(b.Text(), "b");
}

TEST(zListbox, ChecksAndTheCurrentItem) {
    zListbox b;
    EXPECT_THROW(b.IsCurrentItemSelected(), Error);  // no current item
    fill(b, {"a", "b", "c"});
    b.setListIndex(1);
    EXPECT_FALSE(b.IsCurrentItemSelected());
    b.CheckAll();
    EXPECT_TRUE(b.IsCurrentItemSelected());
    EXPECT_EQ(b.ListIndex(), 1);  // bulk checks leave the current item
    b.UnCheckAll();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(b.Selected(i));
    EXPECT_THROW(b.setListIndex(-1), Error);  // Click with no current item
    b.Clear();
    EXPECT_EQ(b.ListCount(), 0);
    EXPECT_EQ(b.Style(), 1);
}

TEST(zListbox, LoadFolderContentsListsPlainFilesAsAsked) {
    zktest::TempDir dir;
    QDir().mkpath(dir.file("with.dot"));
    // Written out of order to show that the list gets sorted. The hidden file must not appear, nor
    // must the folder sub.txt created below, although its name fits the pattern.
    for (const char* n : {"with.dot/b.txt", "with.dot/a.txt", "with.dot/c.log", "with.dot/README",
                          "with.dot/.hidden.txt"}) {
        dir.write(n, "x");
    }
    QDir().mkpath(dir.file("with.dot/sub.txt"));
    const QString folder = dir.file("with.dot");
    struct Case {
        QString pattern;
        bool hidePath, hideExtension;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {.pattern = "*.txt", .hidePath = true, .hideExtension = true, .items = {"a", "b"}},
        {.pattern = "*.txt", .hidePath = true, .hideExtension = false, .items = {"a.txt", "b.txt"}},
        {.pattern = "*.txt",
         .hidePath = false,
         .hideExtension = false,
         .items = {folder + "/a.txt", folder + "/b.txt"}},
        {.pattern = "*.txt",
         .hidePath = false,
         .hideExtension = true,
         .items = {folder + "/a", folder + "/b"}},
        {.pattern = "",
         .hidePath = true,
         .hideExtension = true,
         .items = {"a", "b", "c", "README"}},
        // The path shown: the cut is in the file's own name, never at the folder's dot, and a
        // name without a dot stays whole.
        {.pattern = "",
         .hidePath = false,
         .hideExtension = true,
         .items = {folder + "/a", folder + "/b", folder + "/c", folder + "/README"}},
    };
    for (const Case& c : cases) {
        zListbox b;
        b.AddItem("kept");
        b.LoadFolderContents(folder, c.pattern, c.hidePath, c.hideExtension);
        EXPECT_EQ(b.ListCount(), 1 + c.items.size()) << c.pattern.toStdString();
        // Loading appends, so index 0 is still "kept" and the loaded files start at index 1.
        for (int i = 0; i < c.items.size(); ++i) EXPECT_EQ(b.List(i + 1), c.items[i]);
    }
    zListbox b;
    EXPECT_THROW(b.LoadFolderContents(dir.file("nowhere"), "", true, false), Error);
    b.LoadFolderContents("", "", true, false);  // the application folder
    EXPECT_GT(b.ListCount(), 0);
}

TEST(zListbox, LoadFileContentsAppendsAListFile) {
    zktest::TempDir dir;
    zListbox b;
    b.AddItem("first");
    // The doubled # is read as a comma, and the final line break adds no empty item.
    b.LoadFileContents(dir.write("l.txt", "x##y\r\nz\r\n"));
    // A missing file adds nothing and raises no error, unlike the missing folder in the test
    // above.
    b.LoadFileContents(dir.file("missing.txt"));
    EXPECT_EQ(b.ListCount(), 3);
    EXPECT_EQ(b.List(1), "x,y");
    EXPECT_EQ(b.List(2), "z");
}

TEST(zListbox, PropertiesPersistWithTheirDefaults) {
    zListbox b;
    b.InitProperties();
    PropertyBag bag;
    b.WriteProperties(bag);
    // An untouched list box may store only its font's name and size; other properties are left out
    // at their defaults.
    for (const QString& n : bag.names()) {
        EXPECT_TRUE(n == "FontName" || n == "FontSize") << n.toStdString();  // always written
    }
    QStringList announced;
    b.PropertyChanged.connect([&](const QString& n) { announced << n; });
    b.setBackColor(0x00112233);
    b.setForeColor(0x000000FF);
    b.setEnabled(false);
    b.setFontBold(true);
    b.setToolTipText("tip");
    EXPECT_EQ(announced,
              (QStringList{"BackColor", "ForeColor", "Enabled", "FontBold", "ToolTipText"}));
    fill(b, {"alpha", "beta"});
    // Setting the text picks the item that matches without regard to case. The bag then holds
    // "beta", the item's own spelling, not the text given here.
    b.setText("BETA");
    EXPECT_EQ(b.ListIndex(), 1);
    b.WriteProperties(bag);
    EXPECT_EQ(bag.read("List0").toString(), "alpha");
    EXPECT_EQ(bag.read("Text").toString(), "beta");

    PropertyBag copy;
    ASSERT_TRUE(copy.fromJson(bag.toJson()));
    zListbox c;
    c.ReadProperties(copy);
    EXPECT_EQ(c.BackColor(), 0x00112233u);
    EXPECT_EQ(c.ForeColor(), 0x000000FFu);
    EXPECT_FALSE(c.Enabled());
    EXPECT_TRUE(c.FontBold());
    EXPECT_FALSE(c.FontItalic());
    EXPECT_EQ(c.ToolTipText(), "tip");
    // List0 is in the bag, but loading does not rebuild the items from it.
    EXPECT_EQ(c.ListCount(), 0);  // the first item's text has no item to land on
}

TEST(zListbox, TheViewShowsChecksAndPassesClicksOn) {
    zListbox b;
    fill(b, {"a", "b"});
    b.setSize(1500, 900);
    QWidget* w = b.widget();
    w->show();
    auto* view = w->findChild<QListView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 100, 60));
    b.setSelected(1, true);
    // The check was set through the control, so reading it from the view's model shows that both
    // work on the same state.
    EXPECT_EQ(view->model()->data(view->model()->index(1, 0), Qt::CheckStateRole).toInt(),
              int(Qt::Checked));

    Recorder r(b);
    int downs = 0;
    b.MouseDown.connect([&](int16_t&, int16_t&, float&, float&) { ++downs; });
    const QRect second = view->visualRect(view->model()->index(1, 0));
    // The centre of the row is outside the check box, so the click makes the item current without
    // changing its check. Click therefore reports the 1 set earlier.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(b.ListIndex(), 1);
    EXPECT_EQ(r.log, QStringList{"Click 1"});
    EXPECT_EQ(downs, 1);

    // A click on the first item's check box checks it, and Click reports the new check.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(view->model()->index(0, 0));
    // Without this flag the style would reserve no room for a check box and give no usable
    // rectangle. Asking the style avoids fixed pixel positions, which differ between platforms.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(b.Selected(0));
    EXPECT_EQ(b.ListIndex(), 0);
    // One click on the box adds one Click line, and its 1 shows that the check changed before the
    // event was raised.
    EXPECT_EQ(r.log, (QStringList{"Click 1", "Click 1"}));
    b.setSize(3000, 1500);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 100));
}
