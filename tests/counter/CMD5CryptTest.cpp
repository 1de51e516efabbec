/*
 * Checks that CMD5Crypt::DigestText writes the lowercase hex MD5 of the bytes from
 * qf::AnsiCodec::encode into its output string. The first test covers standard vectors and a
 * Chinese text; the second shows that repeated calls append to the same output, and that long
 * texts are hashed whole.
 */
#include "counter/CMD5Crypt.h"

#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

TEST(CMD5Crypt, DigestsOfTheTextsGbkBytes)
{
    const struct {
        QString text;
        const char* digest;
    } cases[] = {
        // RFC 1321, appendix A.5.
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661"},
        {QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b"},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {QStringLiteral("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a"},
        // The double-byte form, not UTF-8 or UTF-16.
        {QStringLiteral("中文"), "bcce109775e8e1972e9f5fcda3e12895"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the case's text.
        SCOPED_TRACE(c.text.toStdString());
        CMD5Crypt md5;
        // A fresh string per case, since DigestText appends rather than overwrites.
        QString result;
        md5.DigestText(c.text, &result);
        EXPECT_EQ(result, QLatin1String(c.digest));
    }
}

TEST(CMD5Crypt, AppendsAndHashesLongTextsWhole)
{
    CMD5Crypt md5;
    QString result;
    md5.DigestText(QStringLiteral("abc"), &result);
    md5.DigestText(QStringLiteral("abc"), &result);
    EXPECT_EQ(result, QStringLiteral("900150983cd24fb0d6963f7d28e17f72900150983cd24fb0d6963f7d28e17f72"));

    // 300 GBK bytes, of which the last 44 lie beyond 256.
    const QString text = QStringLiteral("中").repeated(100) + QStringLiteral("x").repeated(100);
    // The codec must give 200 bytes for the 100 Chinese characters plus 100 for the x's, or the
    // length premise below fails.
    ASSERT_EQ(qf::AnsiCodec::encode(text).size(), 300);
    QString digest;
    md5.DigestText(text, &digest);
    EXPECT_EQ(digest, QString::fromLatin1(
                          QCryptographicHash::hash(qf::AnsiCodec::encode(text), QCryptographicHash::Md5).toHex()));
    QString cut;
    // 100 Chinese characters plus 56 x's give 200 + 56 = 256 bytes, the first 256 of the text; a
    // different digest shows the trailing 44 bytes are hashed.
    md5.DigestText(QStringLiteral("中").repeated(100) + QStringLiteral("x").repeated(56), &cut);
    EXPECT_NE(digest, cut);
}

} // namespace
