#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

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
