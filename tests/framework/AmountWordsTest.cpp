/*
 * Checks that AmountToChineseCapital rewrites a decimal text in place as Chinese capital words
 * ending in 整. Zero and non-numbers become empty text, and text with too many decimals or digits
 * is left as it was.
 */
#include "framework/AmountWords.h"

#include <gtest/gtest.h>

using qf::AmountToChineseCapital;

// Runs of zeros between units collapse to a single 零, a leading ten drops its 壹 (10 gives 拾元整 but
// 110 gives 壹佰壹拾元整), and leading zeros are ignored.
TEST(AmountWords, WritesCapitalWords)
{
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0", ""},
        {"0.00", ""},
        {"", ""},
        {".", ""},
        {"abc", ""},
        {"12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分整"},
        {"1001", "壹仟零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"100000001", "壹亿零壹元整"},
        {"100010000", "壹亿零壹万元整"},
        {"10", "拾元整"},
        {"12", "拾贰元整"},
        {"110", "壹佰壹拾元整"},
        {"100000", "拾万元整"},
        {"0.5", "伍角整"},
        {"0.50", "伍角整"},
        {".5", "伍角整"},
        {"0.05", "伍分整"},
        {"1.05", "壹元伍分整"},
        {"12.", "拾贰元整"},
        {"3.4", "叁元肆角整"},
        {"200000000", "贰亿元整"},
        {"1000000000000", "壹万亿元整"},
        {"007.50", "柒元伍角整"},
        {"10203.04", "壹万零贰佰零叁元肆分整"},
        {"60000000.1", "陆仟万元壹角整"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.amount);
        AmountToChineseCapital(text);
        EXPECT_EQ(text.toStdString(), c.words) << c.amount;
    }
}

TEST(AmountWords, LeavesTextsItCannotReadAsTheyWere)
{
    // More than two decimals, or more integer digits than the 19 positions hold.
    for (const char* amount : {"1.234", "0.001", "123456789012345678", "123456789012345678.5"}) {
        QString text = QString::fromLatin1(amount);
        AmountToChineseCapital(text);
        EXPECT_EQ(text, QLatin1String(amount));
    }
    // Signs and other characters are not amounts.
    for (const char* amount : {"-5", "1e5", "12a", "1.2.", " 12"}) {
        QString text = QString::fromLatin1(amount);
        AmountToChineseCapital(text);
        EXPECT_TRUE(text.isEmpty()) << amount;
    }
}

TEST(AmountWords, ReadsSeventeenDigitsExactly)
{
    // A double holds only about 16 significant digits; the top position must
    // still carry the keyed digits.
    QString text = QStringLiteral("12345678901234567");
    // The leading 1 gets its own 亿 before the 2345万6789亿 group, and the zero thousand of the
    // following 0123万 group gives 零.
    AmountToChineseCapital(text);
    EXPECT_EQ(text.toStdString(), std::string("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖亿零壹佰贰拾叁万肆仟伍佰陆拾柒元整"));
}
