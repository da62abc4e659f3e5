/*
 * Checks that a bag stores only values that differ from the default passed with them, keeps names
 * in write order, and survives a trip through JSON.
 */
#include <gtest/gtest.h>

#include <zelkit/frame/property_bag.h>

using zelkit::PropertyBag;

TEST(PropertyBag, ValuesEqualToTheirDefaultAreNotStored) {
    PropertyBag bag;
    bag.write("Url", "0", "0");
    bag.write("Count", 0, 0);
    bag.write("Flag", false, false);
    bag.write("Marker", "0", 0);  // the text form of an unset variant default
    EXPECT_TRUE(bag.names().isEmpty());
    EXPECT_EQ(bag.read("Url", "0").toString(), "0");
}

TEST(PropertyBag, KeepsWriteOrderAndDropsAValueSetBackToItsDefault) {
    PropertyBag bag;
    bag.write("B", "x", "");
    bag.write("A", 5, 0);
    bag.write("C", true, false);
    EXPECT_EQ(bag.names(), (QStringList{"B", "A", "C"}));
    bag.write("A", 0, 0);
    EXPECT_EQ(bag.names(), (QStringList{"B", "C"}));
    // A name that was dropped answers with the default of this read, 7, and not with the 0 that
    // removed it.
    EXPECT_EQ(bag.read("A", 7).toInt(), 7);
}

TEST(PropertyBag, RoundTripsThroughJson) {
    PropertyBag bag;
    bag.write("Text", QString::fromUtf8("caf\xc3\xa9, \"q\""), "");
    bag.write("Num", 42, 0);
    bag.write("Frac", 9.75, 0.0);
    bag.write("Flag", true, false);
    // The second bag starts empty, so what it returns can only come from the JSON: the accent, the
    // quotes, and the number and boolean values.
    PropertyBag back;
    ASSERT_TRUE(back.fromJson(bag.toJson()));
    EXPECT_EQ(back.names(), bag.names());
    EXPECT_EQ(back.read("Text").toString(), QString::fromUtf8("caf\xc3\xa9, \"q\""));
    EXPECT_EQ(back.read("Num").toInt(), 42);
    EXPECT_EQ(back.read("Frac").toDouble(), 9.75);
    EXPECT_TRUE(back.read("Flag").toBool());
    EXPECT_FALSE(back.fromJson("{not json"));
    EXPECT_EQ(back.names(), bag.names());  // a bad document changes nothing
}
