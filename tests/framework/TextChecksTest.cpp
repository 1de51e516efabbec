#include "framework/TextChecks.h"

#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

using namespace qf;

TEST(TextChecks, TrimSpacesRemovesOnlyOuterBlanks)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("  AB C "), QStringLiteral("AB C")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("\tA\t"), QStringLiteral("\tA\t")},           // tabs stay
        {QStringLiteral("\u3000张三 "), QStringLiteral("\u3000张三")}, // full-width blank stays
        {QStringLiteral(" 张 三 "), QStringLiteral("张 三")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimSpaces(c.in), c.out) << c.in.toStdString();
}

TEST(TextChecks, CountPipeSeparatorsNeverGivesZero)
{
    const struct {
        QString text;
        int count;
    } cases[] = {
        {QString(), 1},       {QStringLiteral("abc"), 1},  {QStringLiteral("a|b"), 1},
        {QStringLiteral("a|b|"), 2}, {QStringLiteral("|张三||"), 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountPipeSeparators(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(CountPipeSeparators(AnsiCodec::encode(c.text)), c.count) << c.text.toStdString();
    }
    EXPECT_EQ(CountTildePipeSeparators(QStringLiteral("a~|~b~|~")), 2);
    EXPECT_EQ(CountTildePipeSeparators(QStringLiteral("a|b")), 1);
}

TEST(TextChecks, ByteCountOfSeparatorsSkipsTrailBytes)
{
    // U+4E85 is 0x81 0x7C in GBK: its trail byte is the '|' byte value.
    const QString text = QStringLiteral("\u4E85|a|");
    const QByteArray bytes = AnsiCodec::encode(text);
    ASSERT_EQ(bytes.left(2), QByteArray("\x81\x7C"));
    EXPECT_EQ(CountPipeSeparators(bytes), 2);
    EXPECT_EQ(CountPipeSeparators(text), 2);
}

TEST(TextChecks, RemoveLineFeedsKeepsCarriageReturnsAndLongTexts)
{
    EXPECT_EQ(RemoveLineFeeds(QStringLiteral("a\nb\r\nc\n")), QStringLiteral("ab\rc"));
    // Longer than any fixed field buffer: still the text without its feeds.
    const QString longText = QString(300, QChar(0x5F20)) + QLatin1Char('\n') + QStringLiteral("end");
    EXPECT_EQ(RemoveLineFeeds(longText), QString(300, QChar(0x5F20)) + QStringLiteral("end"));
}

TEST(TextChecks, CharacterClassesLookAtGbkBytes)
{
    const struct {
        QString text;
        bool digits;
        bool id;
        bool amount;
    } cases[] = {
        {QString(), true, true, true},
        {QStringLiteral("0123456789"), true, true, true},
        {QStringLiteral("11010519491231002X"), false, true, false},
        {QStringLiteral("1101051949123100 2"), false, false, false},
        {QStringLiteral("1.2.3"), false, false, true},
        {QStringLiteral("-5"), false, false, false},
        {QStringLiteral("1,000"), false, false, false},
        {QStringLiteral("12张"), false, false, false},
        // A character whose GBK trail byte is the byte of 'x' (U+4E81
        // is 0x81 0x78) never counts as one.
        {QStringLiteral("\u4E81"), false, false, false},
        {QStringLiteral("１２３"), false, false, false}, // full-width digits
        {QStringLiteral("\u0663"), false, false, false}, // Arabic-Indic three
        {QStringLiteral("1\u0E01"), false, false, false}, // no GBK form at all
        // Four characters are judged at a time: a stray one anywhere in a
        // group or its tail, the neighbours of '0' and '9', and a character
        // whose low byte is a digit's.
        {QStringLiteral("123456789"), true, true, true},
        {QStringLiteral("1234567a"), false, false, false},
        {QStringLiteral("12:45678"), false, false, false},
        {QStringLiteral("/2345678"), false, false, false},
        {QStringLiteral("123\u01304567"), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAllDigits(c.text), c.digits) << c.text.toStdString();
        EXPECT_EQ(IsIdNumberChars(c.text), c.id) << c.text.toStdString();
        EXPECT_EQ(IsAmountChars(c.text), c.amount) << c.text.toStdString();
    }
    ASSERT_EQ(AnsiCodec::encode(QStringLiteral("\u4E81")), QByteArray("\x81\x78"));
}

TEST(TextChecks, NormalizeAmountText)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"007.50", "7.50"}, {"0.5", "0.5"}, {".5", "0.5"}, {"000", "0.00"}, {"0", "0.00"},
        {"100", "100"},     {"0.00", "0.00"}, {"10.0", "10.0"}, {"12.", "12."},
        // Leading zeros go whatever the decimals: their number is the amount
        // check's business.
        {"00.125", "0.125"}, {"0012.3456", "12.3456"}, {"0.123", "0.123"}, {"0.", "0."},
        // Not amounts: left for the caller's check to refuse.
        {"", ""}, {"00-5", "00-5"}, {"0a", "0a"}, {"00.1.2", "00.1.2"}, {".", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeAmountText(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

TEST(TextChecks, Utf8Helpers)
{
    const QString text = QStringLiteral("张三a");
    const QByteArray bytes = TextToUtf8WithBom(text);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.size(), 3 + 7);
    EXPECT_EQ(Utf8ToText(bytes.mid(3)), text);
}

// One notion of a blank: what input methods, spreadsheets and chat programs
// put around a value is trimmed as the ASCII blank is; inside it stays.
TEST(TextChecks, TrimBlanksTakesEverySpaceSeparatorAndTab)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("张三\t"), QStringLiteral("张三")},
        {QStringLiteral("\u3000张三\u3000"), QStringLiteral("张三")},
        {QStringLiteral("\u00A0张三 \u2002"), QStringLiteral("张三")},
        {QStringLiteral("张\u3000三"), QStringLiteral("张\u3000三")},
        {QStringLiteral(" \t\u3000"), QString()},
        {QStringLiteral("张三"), QStringLiteral("张三")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimBlanks(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(HoldsBlank(QStringLiteral("张\t三")));
    EXPECT_TRUE(HoldsBlank(QStringLiteral("张\u3000三")));
    EXPECT_FALSE(HoldsBlank(QStringLiteral("张三")));
}

// A character the bank's GBK file cannot hold is named, a blank by its name.
TEST(TextChecks, UnwritableCharacterIsNamed)
{
    EXPECT_EQ(UnwritableCharacterText(QStringView(u"王䶮")), QStringLiteral("含有无法保存的字符“䶮”(U+4DAE)"));
    EXPECT_EQ(UnwritableCharacterText(QStringView(u"张\u00A0三")),
              QStringLiteral("含有无法保存的字符不间断空格(U+00A0)"));
    EXPECT_EQ(UnwritableCharacterText(QStringView(u"a😀")), QStringLiteral("含有无法保存的字符“😀”(U+1F600)"));
    EXPECT_EQ(FirstUnwritableCharacter(QStringView(u"张三\u3000")), char32_t(0));
}
