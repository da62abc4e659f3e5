#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QStringList>
#include <memory>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/spin/spin_engine_p.h>

using zelkit::ListModel;
using zelkit::SpinText;
using zelkit::TextModel;

namespace {

// Every distinct variant of `text` seen in `runs` spins.
QSet<QString> outcomes(const QString& text, int runs = 300) {
    TextModel txtTemp;
    ListModel lstTemp;
    QSet<QString> seen;
    for (int i = 0; i < runs; ++i) seen.insert(SpinText(text, txtTemp, lstTemp));
    return seen;
}

struct Row {
    QString text;
    QStringList variants;  // every possible result, each of them reached
};

}  // namespace

TEST(SpinText, ReachesExactlyThePossibleVariants) {
    const Row rows[] = {
        {"plain text } with | stray marks", {"plain text } with | stray marks"}},
        {"", {""}},
        {"{good|fine|nice} day", {"good day", "fine day", "nice day"}},
        // every occurrence of one group gets the same choice
        {"{a|b} and {a|b}", {"a and a", "b and b"}},
        // ... compared without regard to case, the first group's choice winning
        {"{A|B} {a|b}", {"A A", "B B"}},
        {"{\u00c4|x} {\u00e4|X}", {"\u00c4 \u00c4", "x x"}},
        {"{K|x} {\u212a|X}", {"K K", "x x"}},  // the Kelvin sign folds onto "k"
        // a different group is chosen on its own
        {"{a|b}{c|d}", {"ac", "ad", "bc", "bd"}},
        // the first "}" closes the group of the first "{"
        {"{x {a|b} y|z}", {"b y|z}", "x a y", "x z"}},
        // empty options are dropped
        {"{a||b}", {"a", "b"}},
        {"{|a}", {"a"}},
        {"{a|}", {"a"}},
        // a line break separates options too; a lone CR or LF does not
        {"{one\r\ntwo}", {"one", "two"}},
        {"{one\ntwo|three}", {"one\ntwo", "three"}},
        {"{\r\n|x\r\n\r\n}", {"x"}},
        // braces a choice brings are resolved by later passes, from the start
        {"{{a|b}|c}", {"a", "c", "b|c}"}},
        {"<{p|q}> {r}", {"<p> r", "<q> r"}},
    };
    for (const Row& r : rows) {
        const QSet<QString> expected(r.variants.begin(), r.variants.end());
        EXPECT_EQ(outcomes(r.text), expected) << r.text.toStdString();
    }
}

TEST(SpinText, MalformedTextGivesTheEmptyString) {
    TextModel txtTemp;
    ListModel lstTemp;
    for (const char* text :
         {"{}", "{|}", "{\r\n}", "a}b{c}", "{a|b", "x {a} {b", "{a|b} } {c", "{{{{{a}"}) {
        EXPECT_EQ(SpinText(text, txtTemp, lstTemp), "") << text;
    }
}

TEST(SpinText, KeepsItsWorkInTheScratchStorage) {
    TextModel txtTemp;
    ListModel lstTemp;
    const QString v = SpinText("{x|y} {a||b|c}", txtTemp, lstTemp);
    EXPECT_TRUE(v.endsWith(" a") || v.endsWith(" b") || v.endsWith(" c")) << v.toStdString();
    // the last group's body with "|" as line breaks, and its options in some order
    EXPECT_EQ(txtTemp.Text(), "a\r\n\r\nb\r\nc");
    QStringList options = lstTemp.items();
    options.sort();
    EXPECT_EQ(options, QStringList({"a", "b", "c"}));
    EXPECT_EQ(lstTemp.ListIndex(), 0);
}

TEST(SpinText, VariesEvenWhenTheClockStandsStill) {
    // Reseeding mixes the clock into the generator instead of restarting it
    // from the clock, so calls within one clock tick still differ.
    const auto previous =
        zelkit::platform::setClock(std::make_shared<zelkit::platform::ManualClock>(0, 0));
    EXPECT_EQ(outcomes("{a|b|c|d}", 100).size(), 4);
    zelkit::platform::setClock(previous);
}

TEST(SpinText, ChoosesEachOptionOfAGroupOftenEnough) {
    TextModel txtTemp;
    ListModel lstTemp;
    QMap<QString, int> counts;
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) ++counts[SpinText("{a|b|c|d|e}", txtTemp, lstTemp)];
    ASSERT_EQ(counts.size(), 5);
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // five random swaps leave item 0 far from uniform, but never rare
        EXPECT_GT(it.value(), runs / 20) << it.key().toStdString();
    }
}

TEST(SpinText, LongTemplatesResolveEveryGroup) {
    QString text;
    for (int i = 0; i < 200; ++i) text += QString("{w%1|W%1|v%1} ").arg(i % 7);
    TextModel txtTemp;
    ListModel lstTemp;
    const QString v = SpinText(text, txtTemp, lstTemp);
    EXPECT_FALSE(v.contains('{'));
    EXPECT_FALSE(v.contains('|'));
    // groups that are equal ignoring case share one choice
    const QStringList words = v.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 200);
    for (int i = 7; i < 200; ++i) EXPECT_EQ(words[i], words[i % 7]);
}

TEST(SpinText, RefusesTextsPastTheStepLimit) {
    // Nested braces, many distinct groups whose options hold a brace (left to
    // the passes), many such groups that share a long prefix beyond ASCII
    // (each compared to the end) and one group of two million options: all
    // well past the limit.
    QString distinct, prefixed;
    for (int i = 0; i < 100000; ++i) distinct += QString("{a%1{b%1|c%1} ").arg(i);
    distinct += QString("}").repeated(100000);
    for (int i = 0; i < 2000; ++i) {
        prefixed += "{a{" + QString(i % 2 ? u'\u00e9' : u'\u00c9').repeated(1000) +
                    QString("|%1}").arg(i, 6, 10, QChar('0'));
    }
    const QString rows[] = {QString("{").repeated(100000) + "a" + QString("}").repeated(100000),
                            distinct, prefixed, "{" + QString("a|").repeated(2000000) + "}"};
    TextModel txtTemp;
    ListModel lstTemp;
    for (const QString& text : rows) {
        try {
            SpinText(text, txtTemp, lstTemp);
            ADD_FAILURE() << "spun a text of " << text.size() << " characters";
        } catch (const zelkit::Error& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_TRUE(e.detail().contains(QString::number(zelkit::kSpinStepLimit)));
        }
    }
}

TEST(SpinText, ThousandsOfGroupsStayWithinTheLimit) {
    QString text;
    for (int i = 0; i < 5000; ++i) text += QString("{good%1|fine%1|nice%1} {day|night} ").arg(i);
    text += QString("{").repeated(3000) + "a" + QString("}").repeated(3000);
    TextModel txtTemp;
    ListModel lstTemp;
    const QString v = SpinText(text, txtTemp, lstTemp);
    EXPECT_FALSE(v.contains('{'));
    EXPECT_FALSE(v.contains('}'));
    EXPECT_EQ(v.count(' '), 10000);
    EXPECT_TRUE(v.endsWith(" a"));
}

TEST(SpinText, TensOfThousandsOfDistinctGroupsSpinInOneReading) {
    QString text;
    for (int i = 0; i < 100000; ++i) text += QString("{a%1|b%1} ").arg(i);
    TextModel txtTemp;
    ListModel lstTemp;
    const QStringList words = SpinText(text, txtTemp, lstTemp).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 100000);
    for (int i = 0; i < 100000; i += 999) {
        EXPECT_TRUE(words[i] == QString("a%1").arg(i) || words[i] == QString("b%1").arg(i));
    }
}

TEST(SpinText, AScratchHandlerThatSpinsAgainLeavesBothVariantsWhole) {
    // The scratch storage raises its events once the variant is made, so a
    // handler may spin another text (replacing the text read last) meanwhile.
    QString outer;
    for (int i = 0; i < 300; ++i) outer += QString("{a%1|b%1} ").arg(i);
    TextModel txtTemp, innerTxt;
    ListModel lstTemp, innerLst;
    QString inner;
    txtTemp.Change.connect([&] { inner = SpinText("{x|y} {p|q|r}", innerTxt, innerLst); });
    for (int round = 0; round < 3; ++round) {
        const QStringList words = SpinText(outer, txtTemp, lstTemp).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 300);
        for (int i = 0; i < 300; ++i) {
            EXPECT_TRUE(words[i] == QString("a%1").arg(i) || words[i] == QString("b%1").arg(i));
        }
        EXPECT_EQ(inner.size(), 3) << inner.toStdString();
        txtTemp.setText({});  // so that the next spin changes it again
    }
}

TEST(SpinText, ReadsATextAgainOnceItsStringChangesInPlace) {
    // The engine keeps what it read of the last text; the same string changed
    // in place, or an equal text in a string of its own, must give what it holds.
    TextModel txtTemp;
    ListModel lstTemp;
    QString text = QStringLiteral("{x|x} and {p|p}");
    EXPECT_EQ(SpinText(text, txtTemp, lstTemp), "x and p");
    const QString equal = QString(QStringLiteral("{x|x} and ")) + QStringLiteral("{p|p}");
    EXPECT_EQ(SpinText(equal, txtTemp, lstTemp), "x and p");
    text[1] = u'y';
    text[3] = u'y';
    EXPECT_EQ(SpinText(text, txtTemp, lstTemp), "y and p");
    EXPECT_EQ(SpinText(equal, txtTemp, lstTemp), "x and p");
    QChar* units = text.data();  // a write through the string's own buffer
    units[11] = u'q';
    units[13] = u'q';
    EXPECT_EQ(SpinText(text, txtTemp, lstTemp), "y and q");
}
