/*
 * Checks Money, which holds an amount as a whole count of fen, where "12" is 1200 and "0.05" is 5.
 * Tests cover strict parsing of amount text, refusal of anything else, the sorting of any text
 * into a Form, printing with exactly two decimals, and arithmetic and long sums. The sums must
 * stay exact where double would drift.
 */
#include "framework/Money.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <limits>

using qf::Money;

TEST(Money, ParsesAmountTextsExactly)
{
    // A fen of -1 marks a text that must be refused, such as "1.005", which has three decimals.
    // Sixteen integer digits still parse, while the seventeen-digit "10000000000000000" in the
    // next test is refused.
    const struct {
        const char* text;
        qint64 fen;
    } cases[] = {
        {"0", 0},           {"12", 1200},         {"12.", 1200},         {".5", 50},
        {"0.5", 50},        {"0.05", 5},          {"007.50", 750},       {"1.005", -1},
        {"123456.78", 12345678},                  {"0.01", 1},           {"9999999999999999.99", 999999999999999999},
        {"0000000000000000000001.10", 110},
    };
    for (const auto& c : cases) {
        const auto money = Money::parse(QString::fromLatin1(c.text));
        // Only the sentinel takes this branch, because every real amount in the table is zero or
        // more.
        if (c.fen < 0) {
            EXPECT_FALSE(money.has_value()) << c.text;
        } else {
            ASSERT_TRUE(money.has_value()) << c.text;
            EXPECT_EQ(money->fen(), c.fen) << c.text;
        }
    }
}

TEST(Money, RefusesTextsThatAreNotPlainAmounts)
{
    // Each of these a lenient reader would turn into some number.
    for (const char* text : {"", ".", "-5", "+5", " 5", "5 ", "1,000", "1.2.3", "1e5", "0x10", "1.234", "12a",
                             "abc", "5..", "10000000000000000"}) {
        bool ok = true;
        // With the bool pointer, parse reports failure through ok and still returns a Money.
        const Money money = Money::parse(QString::fromLatin1(text), &ok);
        EXPECT_FALSE(ok) << text;
        // A refused text gives the default Money, so a caller that ignores ok gets zero.
        EXPECT_EQ(money, Money()) << text;
    }
    // Full-width digits and Chinese text are not amounts either.
    EXPECT_FALSE(Money::parse(QStringLiteral("１２")).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("十元")).has_value());
}

// One grammar tells every text: what a check takes, what it refuses for its
// decimals, what a paste may ungroup and what holds no digit at all.
TEST(Money, TellsTheFormOfEveryText)
{
    using F = Money::Form;
    // The ungrouped column shows that only Grouped texts lose their commas, while every other form
    // comes back unchanged.
    const struct {
        const char* text;
        F form;
        const char* ungrouped;
    } cases[] = {
        {"1000.00", F::Plain, "1000.00"},     {".5", F::Plain, ".5"},
        {"1234.567", F::MoreDecimals, "1234.567"},
        {"1,000.00", F::Grouped, "1000.00"},  {"12,345,678", F::Grouped, "12345678"},
        {"100,000.5", F::Grouped, "100000.5"},
        {"0,500", F::Other, "0,500"},         {"1,50", F::Other, "1,50"},
        {"1,0000", F::Other, "1,0000"},       {"1234,567", F::Other, "1234,567"},
        {",500", F::Other, ",500"},           {"1,000,", F::Other, "1,000,"},
        {"1.000,00", F::Other, "1.000,00"},   {"8888O001", F::Other, "8888O001"},
        {"-5", F::Other, "-5"},               {"１２", F::Other, "１２"},
        {"6222 0202", F::Other, "6222 0202"},
        {"金额", F::NoDigit, "金额"},         {"", F::NoDigit, ""},
        {".", F::NoDigit, "."},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Money::formOf(text), c.form) << c.text;
        EXPECT_EQ(Money::ungrouped(text), QString::fromUtf8(c.ungrouped)) << c.text;
        // isAmountText and hasMoreThanTwoDecimals each agree with exactly one Form, so the table
        // checks all three readers against one grammar.
        EXPECT_EQ(Money::isAmountText(text), c.form == F::Plain) << c.text;
        EXPECT_EQ(Money::hasMoreThanTwoDecimals(text), c.form == F::MoreDecimals) << c.text;
    }
}

TEST(Money, PrintsTwoDecimals)
{
    // The lowest qint64 case shows that printing keeps the sign and the last two digits even where
    // negating the value would overflow.
    const struct {
        qint64 fen;
        const char* text;
    } cases[] = {
        {0, "0.00"},   {5, "0.05"},      {50, "0.50"},  {750, "7.50"}, {123456, "1234.56"},
        {-5, "-0.05"}, {-1234, "-12.34"}, {std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromFen(c.fen).toString(), QLatin1String(c.text)) << c.fen;
}

TEST(Money, AddsAndCompares)
{
    const Money a = *Money::parse(u"0.10");
    const Money b = *Money::parse(u"0.20");
    EXPECT_EQ((a + b).toString(), QStringLiteral("0.30")); // 0.1 + 0.2 is not 0.3 in double
    EXPECT_LT(a, b);
    EXPECT_EQ(b - a, a);
    Money total;
    total += b;
    EXPECT_EQ(total, b);
    // Adding one fen to the largest value would overflow, so checkedAdd returns an empty result
    // instead of wrapping.
    EXPECT_FALSE(Money::checkedAdd(Money::fromFen(std::numeric_limits<qint64>::max()), Money::fromFen(1)));
    EXPECT_EQ(Money::checkedAdd(a, b), Money::fromFen(30));
}

TEST(Money, SumOfManyAmountsIsExact)
{
    // Summing through double and cutting to two decimals loses fen on lists
    // like this; the total must equal the sum worked out on the yuan and fen
    // digits separately.
    QRandomGenerator random(20240611);
    // The fixed seed makes the same ten thousand amounts on every run.
    Money total;
    qint64 yuan = 0;
    qint64 cents = 0;
    for (int i = 0; i < 10000; ++i) {
        const quint32 y = random.bounded(1000000u);
        const quint32 c = random.bounded(100u);
        // Padding the fen to two digits makes c=5 read as ".05" and not ".5".
        const QString text = QStringLiteral("%1.%2").arg(y).arg(c, 2, 10, QLatin1Char('0'));
        total += *Money::parse(text);
        yuan += y;
        cents += c;
    }
    // Carrying whole yuan out of the fen sum, a cents total of 495012 adds 4950 to yuan and leaves
    // 12.
    yuan += cents / 100;
    cents %= 100;
    const QString expected = QStringLiteral("%1.%2").arg(yuan).arg(cents, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(total.toString(), expected);
    EXPECT_EQ(total.fen(), yuan * 100 + cents);
}
