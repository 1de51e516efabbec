#include "platform/TextEncoding.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using qf::TextFileLines;

namespace {

// Every line of the device as the reader gives its bytes (in GBK, as the
// program's tables are read), up to the end; a line over the limit as
// "<too long>".
QList<QByteArray> ReadAll(QIODevice& device, qsizetype maxBytes = -1)
{
    TextFileLines lines(device, qf::TextEncoding::Gbk);
    QList<QByteArray> read;
    QByteArrayView bytes;
    for (;;) {
        const TextFileLines::Line line = lines.NextBytes(bytes, maxBytes);
        if (line == TextFileLines::Line::End)
            break;
        if (line == TextFileLines::Line::TooLong)
            read.append("<too long>");
        else if (line == TextFileLines::Line::Text)
            read.append(bytes.toByteArray());
        else
            return {"<failed>"};
    }
    return read;
}

QList<QByteArray> ReadAll(const QByteArray& bytes, qsizetype maxBytes = -1)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadAll(buffer, maxBytes);
}

} // namespace

TEST(TextFileLines, EndsLinesAtCrLfAndAtABareLf)
{
    const QByteArray longLine(100000, 'A');
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"a|b\r\nc", {"a|b", "c"}},
        {"x\ny\r\n", {"x", "y"}},
        {"p\rq\r\n", {"p\rq"}},
        {"", {}},
        {"\r\n\r\nz\r\n", {"", "", "z"}}, // blank lines are lines, not the end
        {"tail\r", {"tail"}},             // a CR as the last byte is dropped
        {"\r\r\n", {"\r"}},
        {"x\n\r\n", {"x", ""}},
        {"1|a|\n2|b|\n\n3|c|", {"1|a|", "2|b|", "", "3|c|"}}, // a file made on Linux
        {"mixed\r\nlf\ncr\rx\n", {"mixed", "lf", "cr\rx"}},
        {QByteArray("n\0ul\r\n", 6), {QByteArray("n\0ul", 4)}},
        {longLine + "\r\nnext\r\n", {longLine, "next"}}, // without a limit, whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.bytes.left(40).toStdString();
}

namespace {

// A stream of a line of `length` bytes of 'x' between two short lines, made
// as it is read, as a file larger than memory would give it; it counts the
// bytes asked of it.
class LongLineDevice : public QIODevice {
public:
    explicit LongLineDevice(qint64 length) : m_bytes(length + 10) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes - m_pos + QIODevice::bytesAvailable(); }
    qint64 given() const { return m_pos; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_bytes - m_pos);
        for (qint64 i = 0; i < n; ++i, ++m_pos)
            data[i] = m_pos < 4 ? "one\n"[m_pos] : m_pos >= m_bytes - 6 ? "\r\nnext"[m_pos - (m_bytes - 6)] : 'x';
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_bytes;
    qint64 m_pos = 0;
};

} // namespace

// With a limit, a longer line is never held: it is told too long as soon as
// its first bytes show it, the rest is read past only when the next line is
// asked for, and that line comes whole.
TEST(TextFileLines, LinesOverTheLimitAreToldAtOnceAndReadPastNotHeld)
{
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"abcd\r\nabcde\r\nz", {"abcd", "<too long>", "z"}},
        {"abcdefgh\nz\n", {"<too long>", "z"}},
        {"abcd\r\r\nabc\r", {"<too long>", "abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes, 4), c.lines) << c.bytes.toStdString();

    constexpr qint64 kLength = 64 * 1024 * 1024;
    LongLineDevice device(kLength);
    TextFileLines lines(device, qf::TextEncoding::Gbk);
    QByteArrayView bytes;
    ASSERT_EQ(lines.NextBytes(bytes, 1023), TextFileLines::Line::Text);
    EXPECT_EQ(bytes, "one");
    EXPECT_EQ(lines.NextBytes(bytes, 1023), TextFileLines::Line::TooLong);
    EXPECT_LT(device.given(), kLength / 16) << "the line was read on before it was told";
    EXPECT_EQ(lines.NextBytes(bytes, 1023), TextFileLines::Line::Text);
    EXPECT_EQ(bytes, "next");
    EXPECT_EQ(lines.LineNumber(), 3);
    EXPECT_EQ(lines.NextBytes(bytes, 1023), TextFileLines::Line::End);
}

TEST(TextFileLines, AFileReadsToItsEndAndAFailedReadIsNeverTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "1|\xD5\xC5\xC8\xFD|" + QByteArray::number(i) + "\r\n";
    qf::test::WriteBytes(path, bytes);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> read = ReadAll(file);
        ASSERT_EQ(read.size(), 20000);
        EXPECT_EQ(read.last(), "1|\xD5\xC5\xC8\xFD|19999");
    }
    qf::test::FailingReads failing(path, 100000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TextFileLines lines(file, qf::TextEncoding::Gbk);
    QByteArrayView line;
    TextFileLines::Line last;
    while ((last = lines.NextBytes(line, 1023)) == TextFileLines::Line::Text) {
    }
    EXPECT_EQ(last, TextFileLines::Line::ReadFailed);
    EXPECT_EQ(lines.ReadError(), EIO);
    EXPECT_LT(lines.LineNumber(), 20000);
    EXPECT_EQ(lines.NextBytes(line, 1023), TextFileLines::Line::ReadFailed) << "and stays failed";
}

// The records a stopped import leaves unread are counted on the bytes: a
// line holding more than blanks counts once, whatever its length and
// wherever a read's chunk ends; the rest of a line told too long is not a
// record of its own.
TEST(TextFileLines, CountsTheFilledLinesLeftUnread)
{
    QByteArray many;
    for (int i = 0; i < 30000; ++i)
        many += i % 3 == 0 ? QByteArray(" \t\r\n") : QByteArray("6222|name|1.00\r\n");
    // Lines led by blanks, of every length about the 64 bytes the search
    // takes a step, some with nothing after the blanks.
    QByteArray led;
    int ledFilled = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray blanks(i % 70, i % 2 ? ' ' : '\t');
        led += i % 5 == 0 ? blanks + "\r\n" : blanks + "6222|x\n";
        ledFilled += i % 5 == 0 ? 0 : 1;
    }
    QByteArray longLines = QByteArray(200000, 'x') + "\n" + QByteArray(70000, ' ') + "\n" + QByteArray(70000, ' ') + "y";
    const struct {
        const char* name;
        QByteArray bytes;
        int readFirst; // lines taken before the count
        qint64 count;
    } cases[] = {
        {"nothing", "", 0, 0},
        {"blank lines only", "\r\n \r\n\t\n", 0, 0},
        {"last line without its end", "a\r\n\r\nb", 0, 2},
        {"after the lines taken", "a\nb\nc\n", 1, 2},
        {"across many chunks", many, 0, 20000},
        {"long lines across chunks", longLines, 0, 2},
        {"lines led by blanks", led, 0, ledFilled},
        {"a control byte is no blank", "\x01\n \x1f\n\r\n", 0, 2},
        {"the rest of a line told too long", QByteArray(5000, 'z') + "\nnext\n\n", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        TextFileLines lines(device, qf::TextEncoding::Gbk);
        QByteArrayView bytes;
        for (int i = 0; i < c.readFirst; ++i)
            lines.NextBytes(bytes, 1023);
        EXPECT_EQ(lines.CountFilledLinesAhead(), c.count);
    }
    // Stopped where the clerk stops it: the count is then unknown.
    QBuffer device;
    device.setData(many);
    device.open(QIODevice::ReadOnly);
    TextFileLines lines(device, qf::TextEncoding::Gbk);
    qint64 asked = 0;
    EXPECT_EQ(lines.CountFilledLinesAhead([&asked](qint64 position) { return ++asked < 2 && position < 100000; }), -1);
    EXPECT_EQ(asked, 2);
}
