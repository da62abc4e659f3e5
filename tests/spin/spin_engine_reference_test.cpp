// The engine against the plain form of the algorithm, step by step with the
// frame's own helpers, on generated templates. With the clock and the random
// source fixed, both draw the same numbers, so their results must be equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/spin/spin_engine_p.h>
#include <zelkit/spin/spin_first_p.h>
#include <zelkit/spin/spin_fold_p.h>

using namespace zelkit;

namespace {

QString referenceSpin(QString text, TextModel& txtTemp, ListModel& lstTemp) {
    try {
        for (;;) {
            const qsizetype open = find(1, text, "{");
            if (open == 0) return text;
            const qsizetype close = find(1, text, "}");
            const QString body = mid(text, open + 1, close - open - 1);
            const QString group = "{" + body + "}";
            lstTemp.Clear();
            txtTemp.setText(ReplaceAll(body, "|", "\r\n", Compare::Text));
            SplitIntoList(txtTemp.Text(), "\r\n", lstTemp);
            ShuffleList(lstTemp);
            lstTemp.setListIndex(0);
            text = ReplaceAll(text, group, lstTemp.Text(), Compare::Text);
        }
    } catch (const Error&) {
        return {};
    }
}

// Runs `spin` from a fixed state of the clock and the random source.
template <class F>
QString fromFixedState(uint64_t seed, F spin) {
    platform::Random::setSeed(seed);  // first: the source's first use reads the clock
    const auto previous = platform::setClock(std::make_shared<platform::ManualClock>());
    QString out = spin();
    platform::setClock(previous);
    return out;
}

// A template built from pieces that make groups, nested and repeated groups,
// case twins, line breaks, empty options and stray braces.
QString makeTemplate(std::mt19937& gen) {
    // clang-format off
    static const QStringList pieces = {
        "{a|b}", "{A|B}", "{a|b|c}", " ", "x", "Y", "{", "}", "|", "||", "\r\n", "\n",
        "{one\r\ntwo}", "{|z}", "{q|}", "{}", "{\u00e9|\u00c9}", "{\u00c9|\u00e9}", "{k|K}",
        "{\u212a|k}", "{{a|b}|c}", "{x {a|b} y|z}", "{long option text|short}"};
    // clang-format on
    std::uniform_int_distribution<int> count(0, 12), pick(0, int(pieces.size()) - 1);
    QString t;
    for (int n = count(gen); n > 0; --n) t += pieces[pick(gen)];
    return t;
}

std::string shown(QString t) {
    return t.replace("\r", "\\r").replace("\n", "\\n").toStdString();
}

}  // namespace

TEST(SpinTextReference, GivesWhatThePlainAlgorithmGives) {
    std::mt19937 gen(20261222);
    TextModel txtA, txtB;
    ListModel lstA, lstB;
    int nonEmpty = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString t = makeTemplate(gen);
        const uint64_t seed = gen();
        const QString expected = fromFixedState(seed, [&] { return referenceSpin(t, txtA, lstA); });
        const QString got = fromFixedState(seed, [&] { return SpinText(t, txtB, lstB); });
        ASSERT_EQ(shown(got), shown(expected)) << "template: " << shown(t);
        ASSERT_EQ(shown(txtB.Text()), shown(txtA.Text())) << "template: " << shown(t);
        ASSERT_EQ(shown(lstB.items().join('/')), shown(lstA.items().join('/')))
            << "template: " << shown(t);
        if (!got.isEmpty()) ++nonEmpty;
    }
    EXPECT_GT(nonEmpty, 1000) << "the generator should make many well-formed templates";
}

TEST(SpinTextReference, LeavingTheScratchUnreadGivesTheSameVariants) {
    // zSpinner's hidden boxes are not filled where the plan finishes the text: the draws and
    // so the variants stay those of the plain algorithm.
    std::mt19937 gen(20270104);
    TextModel txtA, txtB;
    ListModel lstA, lstB;
    for (int i = 0; i < 3000; ++i) {
        const QString t = makeTemplate(gen);
        const uint64_t seed = gen();
        const QString expected = fromFixedState(seed, [&] { return referenceSpin(t, txtA, lstA); });
        const QString got =
            fromFixedState(seed, [&] { return SpinTextScratchUnread(t, txtB, lstB); });
        ASSERT_EQ(shown(got), shown(expected)) << "template: " << shown(t);
    }
}

TEST(SpinTextReference, LargeTemplatesWithinTheLimitGiveThePlainResult) {
    // Thousands of groups, repeated ones, case twins and nested ones, so that
    // many groups share a length and a prefix with the one being replaced.
    // clang-format off
    static const QStringList pieces = {
        "{a%1|b%1} ", "{A%1|B%1} ", "{{{a%1}}} ", "{\u00e9%1|\u00c9%1}",
        "{\u00c9%1|\u00e9%1} ", "{one%1\r\ntwo}", "{q%1|}", "text %1 "};
    // clang-format on
    std::mt19937 gen(20261224);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1), number(0, 999);
    TextModel txtA, txtB;
    ListModel lstA, lstB;
    for (int round = 0; round < 3; ++round) {
        QString t;
        for (int i = 0; i < 3000; ++i) t += pieces[pick(gen)].arg(number(gen));
        const uint64_t seed = gen();
        const QString expected = fromFixedState(seed, [&] { return referenceSpin(t, txtA, lstA); });
        const QString got = fromFixedState(seed, [&] { return SpinText(t, txtB, lstB); });
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_EQ(shown(got), shown(expected)) << "round " << round;
        ASSERT_EQ(shown(txtB.Text()), shown(txtA.Text()));
    }
}

TEST(SpinTextReference, GroupsOfAnySizeGiveThePlainResultBothWays) {
    // Distinct groups of 1 to 40 options, in templates short and long (past the runs of some
    // thousands of options drawn at once), followed group by group and, where the processor
    // has AVX-512, in windows of 16 swaps on 16 lanes.
    std::mt19937 gen(20270105);
    std::uniform_int_distribution<int> options(1, 40), small(1, 4), groups(1, 400);
    TextModel txtA, txtB;
    ListModel lstA, lstB;
    for (int i = 0; i < 60; ++i) {
        QString t;
        const bool smallOnes = i % 2 == 0;
        for (int g = groups(gen); g > 0; --g) {
            QStringList o;
            for (int n = smallOnes ? small(gen) : options(gen); n > 0; --n) {
                o << QString("o%1_%2").arg(g).arg(n);
            }
            t += "{" + o.join('|') + "} w ";
        }
        const uint64_t seed = gen();
        const QString expected = fromFixedState(seed, [&] { return referenceSpin(t, txtA, lstA); });
        for (const bool wide : {false, true}) {
            allowWideFollowing(wide);
            const QString got = fromFixedState(seed, [&] { return SpinText(t, txtB, lstB); });
            allowWideFollowing(true);
            ASSERT_EQ(got, expected) << "wide " << wide << ", template: " << shown(t);
        }
    }
}

TEST(SpinTextReference, FlatRunsBesideBraceHoldingGroupsGiveThePlainResult) {
    // Long runs of flat groups (read once) before, between and after groups
    // whose options hold braces, stray braces and case twins beyond ASCII
    // (surrogate pairs, the sharp s, the Kelvin sign), spun twice each so
    // that the second spin uses the template read by the first.
    // clang-format off
    static const QStringList flat = {
        "{a|b} ", "{A|B} ", "{c|d|e} ", "{\U00010400|\U00010428} ", "{\U00010428|\U00010400} ",
        "{\u00df|\u1e9e} ", "{\u1e9e|\u00df} ", "{k|\u212a} ", "{K|k} ", "{one\r\ntwo} ", "text "};
    static const QStringList odd = {
        "{x {a|b} y|z}", "{{a|b}|c}", "{a|{b}", "}", "{", "{}", "{|}", "{a{c|d} e}"};
    // clang-format on
    std::mt19937 gen(20261225);
    std::uniform_int_distribution<int> run(0, 30), pickFlat(0, int(flat.size()) - 1),
        pickOdd(0, int(odd.size()) - 1), parts(1, 4);
    TextModel txtA, txtB;
    ListModel lstA, lstB;
    for (int i = 0; i < 1500; ++i) {
        QString t;
        for (int p = parts(gen); p > 0; --p) {
            for (int n = run(gen); n > 0; --n) t += flat[pickFlat(gen)];
            if (gen() % 3 != 0) t += odd[pickOdd(gen)];
        }
        for (int again = 0; again < 2; ++again) {
            const uint64_t seed = gen();
            const QString expected =
                fromFixedState(seed, [&] { return referenceSpin(t, txtA, lstA); });
            const QString got = fromFixedState(seed, [&] { return SpinText(t, txtB, lstB); });
            ASSERT_EQ(shown(got), shown(expected)) << "template: " << shown(t);
            ASSERT_EQ(shown(txtB.Text()), shown(txtA.Text())) << "template: " << shown(t);
            ASSERT_EQ(shown(lstB.items().join('/')), shown(lstA.items().join('/')))
                << "template: " << shown(t);
        }
    }
}

TEST(SpinTextReference, FoldingMatchesTheComparisonOnEveryCharacter) {
    // Groups are told apart by their folded text; that must agree with the
    // comparison ignoring case for every UTF-16 unit.
    std::vector<char16_t> fixed;
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u)) continue;
        const QString one{QChar(char16_t(u))};
        const QString folded = foldedForCompare(one);
        ASSERT_EQ(one.compare(folded, Qt::CaseInsensitive), 0) << int(u);
        ASSERT_EQ(foldedForCompare(folded), folded) << int(u);
        if (folded == one) fixed.push_back(char16_t(u));
    }
    // Characters that fold to themselves are all different to the comparison.
    std::sort(fixed.begin(), fixed.end(), [](char16_t a, char16_t b) {
        return QString(QChar(a)).compare(QString(QChar(b)), Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 1; i < fixed.size(); ++i) {
        ASSERT_NE(
            QString(QChar(fixed[i - 1])).compare(QString(QChar(fixed[i])), Qt::CaseInsensitive), 0)
            << int(fixed[i - 1]) << " " << int(fixed[i]);
    }
}
