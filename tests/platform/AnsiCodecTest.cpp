#include "platform/AnsiCodec.h"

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
    };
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

} // namespace

TEST(AnsiCodec, DecodesEveryTwoByteSequenceAsIconvDoes)
{
    int differences = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[] = {char(lead), char(trail)};
            const QByteArray input(bytes, 2);
            const QString expected = IconvDecode(input);
            if (AnsiCodec::decode(input) != expected && ++differences < 5)
                ADD_FAILURE() << "bytes " << input.toHex().toStdString();
            // The same pair inside a line, between ASCII.
            const QByteArray inLine = "a" + input + "b";
            if (AnsiCodec::decode(inLine) != IconvDecode(inLine) && ++differences < 5)
                ADD_FAILURE() << "bytes a" << input.toHex().toStdString() << "b";
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(AnsiCodec, EncodesEveryBmpCharacterAsIconvDoes)
{
    int differences = 0;
    int withoutForm = 0;
    for (int unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit < 0xE000)
            continue; // surrogates: half a character, '?' (above)
        const QString text{QChar(char16_t(unit))};
        const QByteArray expected = IconvEncode(char16_t(unit));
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
