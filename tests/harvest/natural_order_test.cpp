#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include <zelkit/harvest/natural_order_p.h>

using namespace zelkit;

TEST(NaturalOrder, ComparesLettersWithoutCaseAndDigitRunsByValue) {
    struct Row {
        const char *a, *b;
        int expected;
    } rows[] = {
        {"item2", "item10", -1},  // digit runs by value
        {"item10", "item2", 1},
        {"B2", "b10", -1},
        {"a", "B2", -1},
        {"ABC", "abc", 0},  // case is ignored
        {"a01", "a1", 0},   // equal values are equal, whatever their zeros
        {"x9", "x0010", -1},
        {"file", "file1", -1},  // a prefix comes first
        {"", "a", -1},
        {"", "", 0},
        {"a-b", "a1", -1},                                      // punctuation before digits
        {"a1", "ab", -1},                                       // digits before letters
        {"99999999999999999999", "100000000000000000000", -1},  // runs longer than any integer
        {"v1.10", "v1.9", 1},
        {"\u00e9t\u00e9", "\u00c9T\u00c9", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(naturalCompare(QString::fromUtf8(r.a), QString::fromUtf8(r.b)), r.expected)
            << r.a << " vs " << r.b;
        EXPECT_EQ(naturalCompare(QString::fromUtf8(r.b), QString::fromUtf8(r.a)), -r.expected)
            << r.b << " vs " << r.a;
    }
}

TEST(NaturalOrder, IsAConsistentOrderForSorting) {
    // A stable sort must give one answer: every pair agrees with the sorted order.
    QStringList items = {"b10", "B2", "a", "a01", "A1", "x", "", "10", "9", "a-1", "z", "Z"};
    std::stable_sort(items.begin(), items.end(), naturalLess);
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j) {
            EXPECT_LE(naturalCompare(items[i], items[j]), 0)
                << items[i].toStdString() << " " << items[j].toStdString();
        }
    }
    EXPECT_EQ(items.indexOf("a01") + 1, items.indexOf("A1"));  // equal items keep their order
}
