/*
 * Tests a settings store that keeps each setting as one list item, the upper-cased name between
 * triple slashes followed by the value. Reading and writing look the item up by name, and saving
 * and loading pass the items through the list file format, one item to a line.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <zelkit/files/zconfigfile.h>
#include <zelkit/frame/error.h>
#include "support/temp_dir.h"

using namespace zelkit;

TEST(zConfigFile, NamesIgnoreCaseAndValuesAreKept) {
    zConfigFile c;
    c.InitProperties();
    EXPECT_TRUE(c.WriteSetting("a", "1"));
    EXPECT_TRUE(c.WriteSetting("A", "2"));
    // The second write found the entry made under the small letter and replaced its value, so
    // there is still one item.
    EXPECT_EQ(c.entries().items(), QStringList{"///A///2"});
    EXPECT_EQ(c.ReadSetting("a"), "2");
    EXPECT_EQ(c.ReadSetting("never"), "");
    c.WriteSetting("BasicUrl", "x");
    EXPECT_EQ(c.entries().List(1), "///BASICURL///x");
    c.WriteSetting("Empty", "");
    EXPECT_EQ(c.ReadSetting("empty"), "");
    c.ClearSettings();
    EXPECT_EQ(c.entries().ListCount(), 0);
}

TEST(zConfigFile, AValueHoldingAnotherKeyLeavesThatSettingAlone) {
    zConfigFile c;
    c.WriteSetting("A", "///B///");
    // The name has to be matched at the start of an item. A search through the whole text would
    // hit the value of A and overwrite that setting.
    c.WriteSetting("B", "b-value");
    EXPECT_EQ(c.ReadSetting("A"), "///B///");
    EXPECT_EQ(c.ReadSetting("B"), "b-value");
    EXPECT_EQ(c.entries().ListCount(), 2);
    c.WriteSetting("x", "///X///twice");  // the value keeps its own text after the key
    EXPECT_EQ(c.ReadSetting("X"), "///X///twice");
}

TEST(zConfigFile, SaveAndLoadFollowTheListFileRules) {
    zktest::TempDir dir;
    zConfigFile c;
    c.WriteSetting("list", "a,b");
    c.WriteSetting("hash", "p##q");
    ASSERT_TRUE(c.SaveConfigFile(dir.file("s.cfg")));
    const QByteArray saved = dir.read("s.cfg");
    // A comma is written as ## and a ## is written as it is, so both load as a comma and the
    // second value comes back as p,q.
    EXPECT_EQ(saved, QByteArray("///LIST///a##b\r\n///HASH///p##q\r\n"));
    // A file from elsewhere with a line break in a value.
    dir.write("s.cfg", saved + "///LINES///one\r\ntwo\r\n");
    zConfigFile d;
    d.WriteSetting("gone", "x");
    ASSERT_TRUE(d.LoadConfigFile(dir.file("s.cfg")));
    EXPECT_EQ(d.ReadSetting("list"), "a,b");
    EXPECT_EQ(d.ReadSetting("hash"), "p,q");
    EXPECT_EQ(d.ReadSetting("lines"), "one");  // the part after the break is its own item
    EXPECT_EQ(d.entries().List(3), "two");
    EXPECT_EQ(d.ReadSetting("gone"), "");
    // A missing file still answers true and leaves the settings empty.
    EXPECT_TRUE(d.LoadConfigFile(dir.file("missing.cfg")));
    EXPECT_EQ(d.entries().ListCount(), 0);
}

// Items are separated by line breaks in the file, so a break inside a value would come back as a
// setting of its own, here ADMIN.
TEST(zConfigFile, ALineBreakInANameOrValueIsRefused) {
    const std::pair<QString, QString> rows[] = {
        {"note", "x\r\n///ADMIN///1"},
        {"note", "x\n///ADMIN///1"},
        {"note", "x\r///ADMIN///1"},
        {"no\nte", "x"},
        {"note\r", "x"},
    };
    zktest::TempDir dir;
    for (const auto& [name, value] : rows) {
        zConfigFile c;
        c.WriteSetting("note", "kept");
        try {
            c.WriteSetting(name, value);
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
        // The refused write leaves the earlier value untouched, also after a save and a load.
        EXPECT_EQ(c.entries().items(), QStringList{"///NOTE///kept"});
        ASSERT_TRUE(c.SaveConfigFile(dir.file("s.cfg")));
        zConfigFile d;
        d.LoadConfigFile(dir.file("s.cfg"));
        EXPECT_EQ(d.ReadSetting("admin"), "");
        EXPECT_EQ(d.ReadSetting("note"), "kept");
    }
}

TEST(zConfigFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
    zktest::TempDir dir;
    zConfigFile c;
    EXPECT_TRUE(c.SaveConfigFile(dir.file("empty.cfg")));
    EXPECT_TRUE(QFile::exists(dir.file("empty.cfg")));
    EXPECT_EQ(dir.read("empty.cfg"), "");
    c.WriteSetting("k", "v");
    EXPECT_FALSE(c.SaveConfigFile(dir.file("no/such/folder/s.cfg")));
    // A failed save is reported by the return value, not by an exception.
    EXPECT_FALSE(c.SaveConfigFile(dir.path()));  // a folder, not a file
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}
