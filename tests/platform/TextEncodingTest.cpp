#include "platform/TextEncoding.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using qf::TextEncoding;
using Line = qf::TextFileLines::Line;

namespace {

QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

} // namespace

// One rule for every file from outside: a mark says it; else UTF-8 needs
// characters of three bytes in well-formed lines, at least as many such
// lines as lines that are not well-formed; anything else is GBK. GBK names
// whose pairs pass as two-byte UTF-8 stay GBK.
TEST(TextEncoding, AFileIsUtf8OnlyOnEvidenceThatGbkCannotGive)
{
    const QByteArray zhangUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89"; // 张三
    const QByteArray zhangGbk = "\xD5\xC5\xC8\xFD";
    const QByteArray gbkLines = "|6222001|" + zhangGbk + "|1|\r\n|6222002|\xC0\xEE\xCB\xC4|2|\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {"ASCII", "|a|1|\r\n", TextEncoding::Gbk},
        {"UTF-8 张三", "|" + zhangUtf8 + "|1|\r\n|b|2|\n", TextEncoding::Utf8},
        {"the mark", "\xEF\xBB\xBF|a|\r\n", TextEncoding::Utf8},
        {"the mark before GBK", "\xEF\xBB\xBF|" + zhangGbk + "|\r\n", TextEncoding::Utf8},
        {"GBK 张三", "|" + zhangGbk + "|1|\r\n", TextEncoding::Gbk},
        // GBK pairs that are two-byte UTF-8 as well.
        {"GBK 郑伟", "6222020200000000001|\xD6\xA3\xCE\xB0|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 魏巍", "6222020200000000001|\xCE\xBA\xCE\xA1|3000.00", TextEncoding::Gbk},
        {"GBK 谢小梅", "6222020200000000001|\xD0\xBB\xD0\xA1\xC3\xB7|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 肖笑", "6222020200000000001|\xD0\xA4\xD0\xA6|3000.00\n", TextEncoding::Gbk},
        {"UTF-8 with only two-byte characters", "|\xD0\x9F\xD1\x80\xD0\xB8|\r\n", TextEncoding::Gbk},
        // A UTF-8 file with a bad line stays UTF-8.
        {"a UTF-8 line, then a GBK line", "|" + zhangUtf8 + "|1|\r\n|" + zhangGbk + "|2|\r\n", TextEncoding::Utf8},
        {"UTF-8 whose last character is cut", "|" + zhangUtf8 + "|1|\r\n|" + zhangUtf8.left(4), TextEncoding::Utf8},
        {"a one-line UTF-8 file cut", "|" + zhangUtf8.left(5), TextEncoding::Utf8},
        // One line of a GBK file that happens to be well-formed is outweighed.
        {"GBK with one line that is UTF-8 too", "|\xE5\xBC\xA0|\r\n" + gbkLines, TextEncoding::Gbk},
        {"an overlong form", "|\xC0\x80|\r\n", TextEncoding::Gbk},
        {"a surrogate", "|\xED\xA0\x80|\r\n", TextEncoding::Gbk},
        {"past U+10FFFF", "|\xF4\x90\x80\x80|\r\n", TextEncoding::Gbk},
        {"cut off by a line end", "|\xE5\xBC\r\n\xA0|\r\n", TextEncoding::Gbk},
        {"an emoji", "|\xF0\x9F\x98\x80|\r\n", TextEncoding::Utf8},
        {"a character past eight bytes of ASCII", "|0123456789abcdef" + zhangUtf8 + "|\r\n", TextEncoding::Utf8},
        {"UTF-16 LE", Utf16(QStringLiteral("|张三|\r\n"), true), TextEncoding::Utf16Le},
        {"UTF-16 BE", Utf16(QStringLiteral("|张三|\r\n"), false), TextEncoding::Utf16Be},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qf::DecideTextEncoding(c.bytes), c.encoding);
    }
}

// Each line in the file's encoding: its text, its GBK bytes and its line
// end; the marks belong to no line. A line that is not well-formed, holds
// what GBK cannot write or is too long is told as such; the lines after it
// are read on.
TEST(TextEncoding, LinesAreReadInTheFilesEncodingAndBadOnesTold)
{
    struct Read {
        Line line;
        QString text = {};
        QByteArray gbk = {};
        QByteArray ending = {};
        bool operator==(const Read&) const = default;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        QList<Read> lines;
    } cases[] = {
        {"GBK, a bare LF, a CR inside, a CR at the end", "|\xD5\xC5\xC8\xFD|\r\n\na\rb\r",
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Text, QString(), QByteArray(), "\n"},
          {Line::Text, QStringLiteral("a\rb"), "a\rb"}}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF|\xE5\xBC\xA0\xE4\xB8\x89|\r\n|\xE7\x8E\x8B\xE4\xB6\xAE|\n|\xD5\xC5|\r\n",
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Unwritable, QStringLiteral("|王䶮|")},
          {Line::NotWellFormed}}},
        {"UTF-8 whose last character is cut", "|\xE5\xBC\xA0|\n|\xE5\xBC",
         {{Line::Text, QStringLiteral("|张|"), "|\xD5\xC5|", "\n"}, {Line::NotWellFormed}}},
        {"UTF-16 LE", Utf16(QStringLiteral("|张三|\r\n|b\u30FB|"), true),
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Unwritable, QStringLiteral("|b\u30FB|")}}},
        {"UTF-16 BE", Utf16(QStringLiteral("|张三|\n"), false),
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\n"}}},
        {"UTF-16 cut inside a code unit", Utf16(QStringLiteral("|a|\n|b"), true).chopped(1),
         {{Line::Text, QStringLiteral("|a|"), "|a|", "\n"}, {Line::NotWellFormed}}},
        {"a line over the limit", QByteArray(11, 'x') + "\r\n" + QByteArray(10, 'y'),
         {{Line::TooLong}, {Line::Text, QString(10, QLatin1Char('y')), QByteArray(10, 'y')}}},
        {"a UTF-8 line over the limit in GBK", QStringLiteral("|张三张三张|\n|张三张三|\n").toUtf8(),
         {{Line::TooLong}, {Line::Text, QStringLiteral("|张三张三|"), "|\xD5\xC5\xC8\xFD\xD5\xC5\xC8\xFD|", "\n"}}},
        {"a line far over the limit", QByteArray(3 << 20, 'x') + "\n|\xD5\xC5|",
         {{Line::TooLong}, {Line::Text, QStringLiteral("|张|"), "|\xD5\xC5|"}}},
    };
    for (const auto& c : cases) {
        // Held whole, and read from a device as a stream.
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stream ? ", streamed" : ""));
            QByteArray bytes = c.bytes;
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            std::optional<qf::TextFileLines> held;
            if (stream)
                held.emplace(device);
            else
                held.emplace(c.bytes);
            qf::TextFileLines& lines = *held;
            QList<Read> read;
            QString text;
            for (Line line; (line = lines.Next(text, 10)) != Line::End;) {
                Read r{line};
                if (line == Line::Text || line == Line::Unwritable)
                    r.text = text;
                if (line == Line::Text) {
                    r.gbk = lines.Gbk();
                    r.ending = lines.Ending().toByteArray();
                }
                read << r;
                EXPECT_EQ(lines.LineNumber(), read.size());
            }
            ASSERT_EQ(read.size(), c.lines.size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                EXPECT_TRUE(read.at(i) == c.lines.at(i)) << "line " << i + 1 << ": " << int(read.at(i).line) << " "
                                                         << read.at(i).text.toStdString();
            }
            EXPECT_EQ(lines.Position(), c.bytes.size());
        }
    }
}

// A file is read as a stream: what is read ahead of the lines taken stays
// within the part the encoding is decided on, whatever the file's size.
TEST(TextEncoding, AStreamIsReadNoFurtherThanTheLinesTakenNeed)
{
    QByteArray bytes;
    while (bytes.size() < 20 * qf::TextFileLines::kDecideBytes)
        bytes += QStringLiteral("|6222020200000000001|张三丰|1000.00|\r\n").toUtf8();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    qf::TextFileLines lines(device);
    QString text;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lines.Next(text, 1023), Line::Text);
    EXPECT_EQ(lines.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(text, QStringLiteral("|6222020200000000001|张三丰|1000.00|"));
    EXPECT_LE(device.pos(), 3 * qf::TextFileLines::kDecideBytes);
}

// A read that fails is told as such wherever it falls: never as the end of
// the file, nor as a line cut short or a line not well-formed.
TEST(TextEncoding, AReadThatFailsIsNeverALineOrTheEnd)
{
    const QByteArray line = QStringLiteral("|6222020200000000001|张三|1000.00|\r\n").toUtf8();
    QByteArray large;
    while (large.size() < 3 * qf::TextFileLines::kDecideBytes)
        large += line;
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 failAt;
    } cases[] = {
        {"at a line end", line + line + line, 2 * line.size()},
        {"inside a character", line + line + line, line.size() + 23},
        {"at the first byte", line, 0},
        {"far into a large file, inside a line", large, 2 * qf::TextFileLines::kDecideBytes + 7},
    };
    qf::test::TempAppDirectory dir;
    const QString path = dir.filePath(QStringLiteral("failing.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::test::WriteBytes(path, c.bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        qf::test::FailingReads failing(path, c.failAt);
        qf::TextFileLines lines(file);
        QString text;
        Line next;
        int taken = 0;
        while ((next = lines.Next(text, 1023)) == Line::Text) {
            ++taken;
            ASSERT_EQ(text + QStringLiteral("\r\n"), QString::fromUtf8(line)) << "line " << taken;
        }
        EXPECT_EQ(next, Line::ReadFailed);
        EXPECT_EQ(lines.ReadError(), EIO);
        EXPECT_LE(taken * line.size(), c.failAt);
    }
}

// The program's own file is GBK by rule: bytes that would pass for UTF-8
// are not guessed at.
TEST(TextEncoding, AnEncodingGivenIsNeverGuessed)
{
    qf::TextFileLines lines("|\xE5\xBC\xA0\xE4\xB8\x89|\r\n", TextEncoding::Gbk);
    QString text;
    ASSERT_EQ(lines.Next(text), Line::Text);
    EXPECT_EQ(lines.Encoding(), TextEncoding::Gbk);
    EXPECT_EQ(lines.Gbk(), QByteArray("|\xE5\xBC\xA0\xE4\xB8\x89|"));
}
