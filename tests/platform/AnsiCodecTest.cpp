#include "platform/AnsiCodec.h"

#include <QHash>

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>

using qf::AnsiCodec;

TEST(AnsiCodec, EncodesChineseAsGbkAndBack)
{
    bool ok = false;
    const QByteArray bytes = AnsiCodec::encode(QStringLiteral("张三"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, QByteArray("\xD5\xC5\xC8\xFD"));
    EXPECT_EQ(AnsiCodec::decode(bytes), QStringLiteral("张三"));

    const QString mixed = QStringLiteral("收款人账号|6222 0200 abc|金额\r\n");
    EXPECT_EQ(AnsiCodec::decode(AnsiCodec::encode(mixed)), mixed);
}

TEST(AnsiCodec, ReportsCharactersOutsideGbk)
{
    // A Thai letter and an emoji have no GBK form.
    const QString loneSurrogate = QStringLiteral("张") + QChar(0xD83D) + QStringLiteral("1");
    for (const QString& text : {QStringLiteral("a\u0E01b"), QString::fromUtf8("张\xF0\x9F\x98\x80三"), loneSurrogate}) {
        bool ok = true;
        const QByteArray bytes = AnsiCodec::encode(text, &ok);
        EXPECT_FALSE(ok) << text.toStdString();
        EXPECT_FALSE(AnsiCodec::canEncode(text));
        EXPECT_EQ(bytes.count('?'), 1) << "one '?' per character, not per UTF-8 byte";
    }
    EXPECT_TRUE(AnsiCodec::canEncode(QStringLiteral("收款人a")));
    EXPECT_TRUE(AnsiCodec::canEncode(QString()));
}

TEST(AnsiCodec, CountsGbkBytes)
{
    EXPECT_EQ(AnsiCodec::byteLength(QStringLiteral("收款人a")), 7);
    EXPECT_EQ(AnsiCodec::byteLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(AnsiCodec::byteLength(QString()), 0);
    EXPECT_EQ(AnsiCodec::byteLength(QStringLiteral("（企业：0）")), 11);

    // The length and the encodability in one walk: -1 for any character
    // GBK lacks, wherever it stands.
    const struct {
        QString text;
        qsizetype length;
    } cases[] = {
        {QStringLiteral("收款人a"), 7},
        {QString(), 0},
        {QStringLiteral("€"), 1},
        {QStringLiteral("😀收款"), -1},
        {QStringLiteral("收款\u20A9"), -1},
        {QString(QChar(0xD800)) + QStringLiteral("a"), -1},
        // ASCII is measured four characters at a time, Chinese between.
        {QStringLiteral("6222020200000000001"), 19},
        {QStringLiteral("abcd收款efghi"), 13},
        {QStringLiteral("abcdefg\u20A9"), -1},
    };
    // A NUL inside a group of four is no character of the file either.
    EXPECT_EQ(AnsiCodec::encodedLength(QStringLiteral("12") + QChar(0) + QStringLiteral("45678")), -1);
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiCodec::encodedLength(c.text), c.length) << c.text.toStdString();
        EXPECT_EQ(c.length >= 0, AnsiCodec::canEncode(c.text)) << c.text.toStdString();
        if (c.length >= 0) {
            EXPECT_EQ(AnsiCodec::byteLength(c.text), c.length) << c.text.toStdString();
        }
    }
}

TEST(AnsiCodec, DecodingNeverFails)
{
    const QChar bad(0xFFFD);
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {QByteArray("\xFF"), QString(bad)},
        {QByteArray("a\xD5"), QStringLiteral("a") + bad},             // lead byte cut off at the end
        {QByteArray("\xFF\xD5\xC5"), QString(bad) + QStringLiteral("张")},
        {QByteArray(), QString()},
        {QByteArray("plain"), QStringLiteral("plain")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiCodec::decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

namespace {

// iconv's own answer, converted the slow way: a whole input at once, a byte
// iconv refuses (or a lead byte cut off) read as U+FFFD and skipped.
QString IconvDecode(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    QByteArray out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
        const char16_t bad = 0xFFFD;
        std::memcpy(outPtr, &bad, 2);
        outPtr += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), (outPtr - out.data()) / 2);
}

// iconv's GBK bytes of one character; empty when it has none.
QByteArray IconvEncode(char16_t unit)
{
    iconv_t cd = iconv_open("CP936", "UTF-16LE");
    char out[8];
    char* in = reinterpret_cast<char*>(&unit);
    size_t inLeft = 2;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const bool done = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    return done ? QByteArray(out, outPtr - out) : QByteArray();
}

// The private-use character Windows' code page 936 gives a cell of GBK's
// user-defined areas (which iconv leaves out); 0 for any other cell.
char16_t PrivateUseOf(int lead, int trail)
{
    if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1 && trail <= 0xFE)
        return char16_t(0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1));
    if (lead >= 0xF8 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
        return char16_t(0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1));
    if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F)
        return char16_t(0xE4C6 + (lead - 0xA1) * 96 + (trail - 0x40) - (trail > 0x7F ? 1 : 0));
    return 0;
}

} // namespace

TEST(AnsiCodec, MapsTheUserDefinedAreasToPrivateUseAndBack)
{
    const struct {
        const char* bytes;
        char16_t unit;
    } cells[] = {
        {"\xAA\xA1", 0xE000}, {"\xAA\xFE", 0xE05D}, {"\xAB\xA1", 0xE05E}, {"\xAF\xFE", 0xE233},
        {"\xF8\xA1", 0xE234}, {"\xFE\xFE", 0xE4C5}, {"\xA1\x40", 0xE4C6}, {"\xA1\x7E", 0xE504},
        {"\xA1\x80", 0xE505}, {"\xA1\xA0", 0xE525}, {"\xA2\x40", 0xE526}, {"\xA7\xA0", 0xE765},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(QByteArray(cell.bytes).toHex().toStdString());
        const QString text = QStringLiteral("名") + QChar(cell.unit) + QStringLiteral("a");
        bool ok = false;
        EXPECT_EQ(AnsiCodec::encode(text, &ok), QByteArray("\xC3\xFB") + cell.bytes + "a");
        EXPECT_TRUE(ok);
        EXPECT_EQ(AnsiCodec::decode(QByteArray("\xC3\xFB") + cell.bytes + "a"), text);
        EXPECT_EQ(AnsiCodec::byteLength(text), 5);
    }
    // 0x7F is no trail byte of the third area; a character past the areas has no form.
    EXPECT_EQ(AnsiCodec::decode(QByteArray("\xA1\x7F")).size(), 2);
    EXPECT_FALSE(AnsiCodec::canEncode(QString(QChar(0xE766))));
}

TEST(AnsiCodec, DecodesEveryTwoByteSequenceAsIconvDoes)
{
    int differences = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[] = {char(lead), char(trail)};
            const QByteArray input(bytes, 2);
            // iconv, but for the user-defined areas.
            const char16_t privateUse = PrivateUseOf(lead, trail);
            const QString expected = privateUse ? QString(QChar(privateUse)) : IconvDecode(input);
            if (AnsiCodec::decode(input) != expected && ++differences < 5)
                ADD_FAILURE() << "bytes " << input.toHex().toStdString();
            // The same pair inside a line, between ASCII; where the pair is
            // no character and its trail byte starts one with the 'b' after
            // it (a cell of the third user-defined area), iconv cannot say.
            if (expected.size() != 1 && PrivateUseOf(trail, 'b'))
                continue;
            const QByteArray inLine = "a" + input + "b";
            const QString expectedInLine = privateUse ? QLatin1Char('a') + expected + QLatin1Char('b') : IconvDecode(inLine);
            if (AnsiCodec::decode(inLine) != expectedInLine && ++differences < 5)
                ADD_FAILURE() << "bytes a" << input.toHex().toStdString() << "b";
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(AnsiCodec, EncodesEveryBmpCharacterAsIconvDoes)
{
    // iconv, but for the user-defined areas.
    QHash<char16_t, QByteArray> userDefined;
    for (int lead = 0x81; lead < 0xFF; ++lead)
        for (int trail = 0x40; trail < 0xFF; ++trail)
            if (const char16_t unit = PrivateUseOf(lead, trail))
                userDefined.insert(unit, QByteArray(1, char(lead)) + char(trail));
    ASSERT_EQ(userDefined.size(), 0xE766 - 0xE000);
    int differences = 0;
    int withoutForm = 0;
    for (int unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit < 0xE000)
            continue; // surrogates: half a character, '?' (above)
        const QString text{QChar(char16_t(unit))};
        const QByteArray expected = userDefined.value(char16_t(unit), IconvEncode(char16_t(unit)));
        bool ok = false;
        const QByteArray bytes = AnsiCodec::encode(text, &ok);
        const bool same = expected.isEmpty() ? bytes == "?" && !ok && !AnsiCodec::canEncode(text)
                                             : bytes == expected && ok && AnsiCodec::canEncode(text);
        withoutForm += expected.isEmpty() ? 1 : 0;
        if ((!same || AnsiCodec::byteLength(text) != bytes.size()) && ++differences < 5)
            ADD_FAILURE() << "U+" << QByteArray::number(unit, 16).toStdString();
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(withoutForm, 0) << "characters GBK cannot hold are written as '?'";
}
