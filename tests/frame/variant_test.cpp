// Reading numbers from the values controls keep: the kinds read directly give what the
// conversion through a double gives.
#include <gtest/gtest.h>

#include <QVariant>
#include <limits>

#include <zelkit/frame/error.h>
#include <zelkit/frame/variant.h>

namespace {

TEST(VariantNumbers, EveryKindGivesWhatTheDoubleGives) {
    struct Row {
        QVariant value;
        double number;
        qint64 integer;
    };
    const qint64 exact = qint64(1) << 53;
    const Row rows[] = {
        {QVariant(int(-7)), -7, -7},
        {QVariant(qlonglong(123456789012)), 123456789012.0, 123456789012},
        {QVariant(qlonglong(exact)), double(exact), exact},
        {QVariant(qlonglong(-exact)), -double(exact), -exact},
        // Past 2^53 the double rounds: 2^53 + 1 becomes 2^53.
        {QVariant(qlonglong(exact + 1)), double(exact), exact},
        {QVariant(2.5), 2.5, 2},  // halves to even
        {QVariant(3.5), 3.5, 4},
        {QVariant(true), -1, -1},
        {QVariant(QStringLiteral(" 12 ")), 12, 12},
        {QVariant(), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value.toString().toStdString());
        EXPECT_EQ(zelkit::variantToNumber(r.value), r.number);
        EXPECT_EQ(zelkit::variantToInteger(r.value), r.integer);
    }
    EXPECT_THROW(zelkit::variantToInteger(QVariant(std::numeric_limits<qlonglong>::max())),
                 zelkit::Error);
    EXPECT_THROW(zelkit::variantToNumber(QVariant(QStringLiteral("twelve"))), zelkit::Error);
}

}  // namespace
