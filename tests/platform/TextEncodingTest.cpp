#include "platform/TextEncoding.h"

#include <QBuffer>

#include <gtest/gtest.h>

using qf::TextEncoding;

// One rule for every file from outside: the mark, or well-formed UTF-8 in
// every line, makes a file UTF-8; anything else is GBK. The device is read
// through in blocks and left where it was.
TEST(TextEncoding, AFileIsUtf8ByItsMarkOrWhenEveryLineIsWellFormed)
{
    const QByteArray block(64 * 1024 - 1, 'a');
    const struct {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {"ASCII", "|a|1|\r\n", TextEncoding::Utf8},
        {"UTF-8 张三", "|\xE5\xBC\xA0\xE4\xB8\x89|1|\r\n|b|2|\n", TextEncoding::Utf8},
        {"the mark", "\xEF\xBB\xBF|a|\r\n", TextEncoding::Utf8},
        {"the mark before GBK", "\xEF\xBB\xBF|\xD5\xC5\xC8\xFD|\r\n", TextEncoding::Utf8},
        {"GBK 张三", "|\xD5\xC5\xC8\xFD|1|\r\n", TextEncoding::Gbk},
        {"UTF-8 lines and one GBK line", "|\xE5\xBC\xA0|\r\n|\xD5\xC5\xC8\xFD|\r\n", TextEncoding::Gbk},
        {"an overlong form", "|\xC0\x80|\r\n", TextEncoding::Gbk},
        {"a surrogate", "|\xED\xA0\x80|\r\n", TextEncoding::Gbk},
        {"past U+10FFFF", "|\xF4\x90\x80\x80|\r\n", TextEncoding::Gbk},
        {"cut off at the end", "|\xE5\xBC", TextEncoding::Gbk},
        {"a character across the first block's end", block + "\xE5\xBC\xA0\r\n", TextEncoding::Utf8},
        {"cut off by a line end", "|\xE5\xBC\r\n\xA0|\r\n", TextEncoding::Gbk},
        {"an emoji", "|\xF0\x9F\x98\x80|\r\n", TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qf::DecideTextEncoding(c.bytes), c.encoding);
        QByteArray bytes = "skipped" + c.bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        ASSERT_TRUE(device.seek(7));
        EXPECT_EQ(qf::DecideTextEncoding(device), c.encoding);
        EXPECT_EQ(device.pos(), 7);
    }
}

// A line of a UTF-8 file gives its text and its GBK bytes (the mark
// dropped); one GBK cannot write is refused. A GBK line is its own bytes.
TEST(TextEncoding, ALineIsDecodedInItsFilesEncoding)
{
    QString text;
    QByteArray gbk;
    const qf::TextLineDecoder utf8(TextEncoding::Utf8);
    ASSERT_TRUE(utf8.Decode("\xEF\xBB\xBF|\xE5\xBC\xA0\xE4\xB8\x89|", true, text, gbk));
    EXPECT_EQ(text, QStringLiteral("|张三|"));
    EXPECT_EQ(gbk, QByteArray("|\xD5\xC5\xC8\xFD|"));
    EXPECT_FALSE(utf8.Decode("|\xF0\x9F\x98\x80|", false, text, gbk));
    EXPECT_FALSE(utf8.Decode("|\xF0\xA0\x80\x80|", false, text, gbk)) << "a CJK extension B character";

    const qf::TextLineDecoder gbkFile(TextEncoding::Gbk);
    gbk = "untouched";
    ASSERT_TRUE(gbkFile.Decode("|\xD5\xC5\xC8\xFD|", true, text, gbk));
    EXPECT_EQ(text, QStringLiteral("|张三|"));
    EXPECT_EQ(gbk, QByteArray("untouched"));
}
