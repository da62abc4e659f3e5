// The key-based natural sort against a stable sort with the pairwise comparison.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <random>

#include <zelkit/harvest/natural_order_p.h>
#include <zelkit/harvest/natural_sort_p.h>

namespace {

// Texts that meet every rule of the order: digit runs with and without leading zeros, long
// runs, case pairs, letters and symbols beyond ASCII, surrogate pairs and empty texts.
QStringList generatedTexts(unsigned seed, int count) {
    // Pieces are joined without a separator, so neighbouring digits merge into one run: "00" and
    // "7" together read as "007", and the long runs can grow longer still.
    const QString pieces[] = {"0",
                              "00",
                              "7",
                              "007",
                              "12",
                              "9",
                              "1234567890123456789012",
                              "a",
                              "A",
                              "b",
                              "Z",
                              "z",
                              " ",
                              "-",
                              ".",
                              "_",
                              "~",
                              "é",
                              "É",
                              "ß",
                              "Σ",
                              "σ",
                              "ς",
                              "ı",
                              "İ",
                              "€",
                              "٣",
                              QString::fromUtf8("😀"),
                              "\t",
                              "x1",
                              "X01",
                              QString(300, u'9'),
                              "1" + QString(260, u'0'),
                              QString(254, u'5'),
                              "\u007f",
                              "\u212a"};
    // The bounds are inclusive, hence the size minus 1. A length of 0 gives an empty text, about
    // one in eight. The same seed repeats the same texts with the same standard library, so a
    // failing seed can be run again.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, 7), piece(0, int(std::size(pieces)) - 1);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QString t;
        for (int k = length(random); k > 0; --k) t += pieces[piece(random)];
        texts << t;
    }
    return texts;
}

TEST(NaturalSort, GivesTheOrderOfAStableSortWithTheComparison) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Both lists must start in the same order, so the copy is taken before sorting. Texts that
        // compare equal, such as "7" and "007", still differ as strings, so a sort that swapped
        // them would fail the comparison.
        QStringList expected = generatedTexts(seed, 2000);
        QStringList sorted = expected;
        std::stable_sort(expected.begin(), expected.end(), zelkit::naturalLess);
        zelkit::naturalSort(sorted);
        ASSERT_EQ(sorted, expected) << "seed " << seed;
    }
}

TEST(NaturalSort, KeepsTheOrderOfEqualTexts) {
    // "item10", "Item010" and "ITEM10" are equal in this order, as are "A" and "a", so each group
    // must come out as it went in.
    QStringList items{"b", "item10", "Item010", "A", "item2", "a", "ITEM10", "", "#"};
    zelkit::naturalSort(items);
    EXPECT_EQ(items, (QStringList{"", "#", "A", "a", "b", "item2", "item10", "Item010", "ITEM10"}));
}

}  // namespace
