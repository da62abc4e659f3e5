/*
 * Checks that ReadTag lowers the tag name it is given but matches the text as it stands, while
 * AddTagToTextBox appends names unchanged.
 */
#include <gtest/gtest.h>

#include <zelkit/extract/ztagparser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_model.h>

using namespace zelkit;

TEST(zTagParser, ReadsTheFirstLowerCaseTag) {
    zTagParser t;
    EXPECT_EQ(t.ReadTag("<name>John</name>", "Name"), "John");
    EXPECT_EQ(t.ReadTag("<NAME>John</NAME>", "name"), "");
    EXPECT_EQ(t.ReadTag("<a>1</a><a>2</a>", "a"), "1");
    EXPECT_EQ(t.ReadTag("<a></a>", "a"), "");
    EXPECT_EQ(t.ReadTag("nothing here", "a"), "");
    // A tag that is absent reads as empty, but an opened tag without its closing one throws.
    EXPECT_THROW(t.ReadTag("<a>never closed", "a"), Error);
}

TEST(zTagParser, AppendsTagsAsWritten) {
    zTagParser t;
    TextModel box;
    box.setText("x");
    t.AddTagToTextBox(box, "Name", "Ann");
    t.AddTagToTextBox(box, "age", "3");
    EXPECT_EQ(box.Text(), "x<Name>Ann</Name><age>3</age>");
    EXPECT_EQ(t.ReadTag(box.Text(), "Name"), "");  // written with capitals: not read back
    EXPECT_EQ(t.ReadTag(box.Text(), "age"), "3");
}
