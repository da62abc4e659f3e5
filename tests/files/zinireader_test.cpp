/*
 * Writes small ini files to a temporary folder, opens them with zIniReader and queries the loaded
 * lines by section or by name. Opening fills the list that later lookups search, so it has to come
 * first. The size test needs no file, since it only joins two 32-bit halves into one number.
 */
#include <gtest/gtest.h>

#include <zelkit/files/zinireader.h>
#include "support/temp_dir.h"

using namespace zelkit;

TEST(zIniReader, SectionsAndValues) {
    zktest::TempDir dir;
    zIniReader ini;
    ini.OpenIniFile(dir.write("a.ini", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"));
    ListModel box;
    box.AddItem("kept");
    ini.ExtractSectionToListBox("[A]", "[B]", box);
    EXPECT_EQ(box.items(), (QStringList{"kept", "x=1"}));
    EXPECT_EQ(ini.GetPropertyValue("y"), "2");
    ListModel rest;
    ini.ExtractSectionToListBox("[B]", "[none]", rest);  // no end line: to the end of the list
    EXPECT_EQ(rest.items(), QStringList{"y=2"});
}

TEST(zIniReader, ValuesRunOverContinuationLines) {
    struct Row {
        QByteArray file;
        const char* name;
        const char* value;
    };
    // The search ignores case and matches inside a line: "name" hits "[Names]", which has no
    // equals sign and so comes back whole. A comma splits the line into two entries, and the
    // second is joined on again with CR LF.
    const Row rows[] = {
        {"x=1\r\nmore\r\n", "x", "1\r\nmore"},
        {"list=a,b\r\n", "list", "a\r\nb"},
        {"[Names]\r\nfirst=Ann\r\n", "name", "[Names]"},
        {"Key=V\r\n", "key", "V"},
        {"a=1\r\n", "missing", ""},
    };
    zktest::TempDir dir;
    for (const Row& r : rows) {
        zIniReader ini;
        ini.OpenIniFile(dir.write("v.ini", r.file));
        EXPECT_EQ(ini.GetPropertyValue(r.name), r.value) << r.file.constData();
    }
}

TEST(zIniReader, FileSizeOfTwoHalves) {
    zIniReader ini;
    int32_t high = 1, low = -1;
    // The low half counts as unsigned, so -1 adds 2^32 - 1 to the 2^32 of the high half.
    EXPECT_EQ(ini.GetFileSize(high, low), (qint64(1) << 33) - 1);
    high = 0, low = 100;
    EXPECT_EQ(ini.GetFileSize(high, low), 100);
    // A negative high half adds nothing, leaving just 5.
    high = -1, low = 5;
    EXPECT_EQ(ini.GetFileSize(high, low), 5);
}

TEST(zIniReader, AMissingFileLeavesTheListEmpty) {
    zktest::TempDir dir;
    zIniReader ini;
    ini.OpenIniFile(dir.write("a.ini", "x=1\r\n"));
    // Opening drops the earlier contents even when the new file is missing, and raises no error.
    ini.OpenIniFile(dir.file("missing.ini"));
    EXPECT_EQ(ini.lstContents().ListCount(), 0);
    EXPECT_EQ(ini.GetPropertyValue("x"), "");
}
