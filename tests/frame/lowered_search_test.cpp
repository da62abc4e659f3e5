// The search that ignores case in place against what it replaces: the plain
// search in lowered copies of both texts, on random texts over an alphabet of
// letters whose lowering is special (onto ASCII from beyond it, surrogate
// halves, letters without a one-unit lower case).
#include <gtest/gtest.h>

#include <QStringList>
#include <random>

#include <zelkit/frame/error.h>
#include <zelkit/frame/lowered_search_p.h>
#include <zelkit/frame/text_search.h>

using namespace zelkit;

namespace {

qsizetype lowerCopySearch(qsizetype start, const QString& text, const QString& needle) {
    return find(start, lowerSameLength(text), lowerSameLength(needle), Compare::Exact);
}

}  // namespace

TEST(FindLowered, GivesWhatTheSearchInLoweredCopiesGives) {
    // clang-format off
    const QStringList units = {
        "a", "A", "b", "B", "k", "K", "i", "I", "<", "l", "L", "/", " ",
        "\u212a",          // Kelvin sign: lowers to "k"
        "\u0130",          // I with dot above: lowers to "i"
        "\u00df", "\u1e9e", // sharp s and its capital
        "\u03a3", "\u03c3", "\u03c2", // sigma forms
        "\u00c9", "\u00e9", "\u0149",  // n preceded by apostrophe: no one-unit upper case
        "\U00010400", "\U00010428", // Deseret capital and small long i (surrogate pairs)
        QString(QChar(char16_t(0xd801))), QString(QChar(char16_t(0xdc00)))};  // lone halves
    // clang-format on
    std::mt19937 gen(20261225);
    std::uniform_int_distribution<int> pick(0, int(units.size()) - 1), textLength(0, 90),
        needleLength(0, 4);
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text, needle;
        for (int n = textLength(gen); n > 0; --n) text += units[pick(gen)];
        for (int n = needleLength(gen); n > 0; --n) needle += units[pick(gen)];
        if (round % 3 == 0 && text.size() > 4) {  // a needle taken from the text, in other case
            const qsizetype at = gen() % (text.size() - 2);
            needle = text.mid(at, 1 + gen() % 3);
            needle = round % 2 ? needle.toUpper() : needle;
        }
        const qsizetype start = 1 + qsizetype(gen() % (text.size() + 2));
        const qsizetype expected = lowerCopySearch(start, text, needle);
        ASSERT_EQ(findLowered(start, text, needle), expected)
            << "start " << start << " in " << text.toStdString() << " for " << needle.toStdString();
        if (expected > 0) ++found;
    }
    EXPECT_GT(found, 5000);
}

TEST(FindLowered, LongPagesAndEveryUnitAsTheNeedle) {
    // Matches at every offset of the vector blocks, and units all over the
    // BMP as one-unit needles in a text holding every unit.
    QString page = QString("x").repeated(1000);
    for (int offset = 0; offset < 40; ++offset) {
        QString t = page;
        t.replace(500 + offset, 5, "<LI a");
        EXPECT_EQ(findLowered(1, t, "<li A"), lowerCopySearch(1, t, "<li A"));
        EXPECT_EQ(findLowered(502 + offset, t, "<li"), 0);
    }
    QString all;
    for (char32_t u = 1; u < 0x10000; ++u) all += QChar(char16_t(u));
    const QString lowered = lowerSameLength(all);
    for (char32_t u = 1; u < 0x10000; u += 97) {
        const QString needle{QChar(char16_t(u))};
        ASSERT_EQ(findLowered(1, all, needle), find(1, lowered, lowerSameLength(needle))) << int(u);
    }
}

TEST(FindLowered, KeepsTheRulesOfTheSearch) {
    EXPECT_THROW(findLowered(0, "abc", "a"), Error);
    EXPECT_EQ(findLowered(1, "", "a"), 0);
    EXPECT_EQ(findLowered(4, "abc", "a"), 0);
    EXPECT_EQ(findLowered(2, "abc", ""), 2);
    EXPECT_EQ(findLowered(1, "ab", "abc"), 0);
    EXPECT_EQ(findLowered(2, "aBcAbC", "ABC"), 4);
}
