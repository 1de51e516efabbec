#include "framework/ReadFileLine.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using qf::ReadFileLine;

namespace {

// Every line of the bytes as ReadFileLine returns them, up to the end.
QList<QByteArray> ReadAll(QIODevice& device, qsizetype maxBytes = -1)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool end = false;
    for (;;) {
        const qint64 n = ReadFileLine(&device, line, &end, maxBytes);
        EXPECT_EQ(n, line.size());
        if (end) {
            EXPECT_EQ(n, 0);
            break;
        }
        lines.append(line);
    }
    return lines;
}

QList<QByteArray> ReadAll(const QByteArray& bytes, qsizetype maxBytes = -1)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadAll(buffer, maxBytes);
}

} // namespace

TEST(ReadFileLine, EndsLinesAtCrLfAndAtABareLf)
{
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(ReadFileLine, ReturnsLongLinesWhole)
{
    const QByteArray longLine(100000, 'A');
    const QList<QByteArray> lines = ReadAll(longLine + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], "next");
}

namespace {

// A stream of a line of `length` bytes of 'x' between two short lines, made
// as it is read, as a pipe or a file larger than memory would give it.
class LongLineDevice : public QIODevice {
public:
    explicit LongLineDevice(qint64 length) : m_bytes(length + 10) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes - m_pos + QIODevice::bytesAvailable(); }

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

// With a limit, a longer line is never held: its first bytes show it is
// too long, the rest is read past, and the next line comes whole.
TEST(ReadFileLine, LinesOverTheLimitAreReadPastNotHeld)
{
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"abcd\r\nabcde\r\nz", {"abcd", "abcde", "z"}},
        {"abcdefgh\nz\n", {"abcde", "z"}},
        {"abcd\r\r\nabc\r", {"abcd\r", "abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes, 4), c.lines) << c.bytes.toStdString();

    LongLineDevice device(64 * 1024 * 1024);
    QByteArray line;
    ASSERT_EQ(ReadFileLine(&device, line, nullptr, 1023), 3);
    EXPECT_EQ(ReadFileLine(&device, line, nullptr, 1023), 1024);
    EXPECT_EQ(line, QByteArray(1024, 'x'));
    EXPECT_LE(line.capacity(), 4096);
    EXPECT_EQ(ReadFileLine(&device, line, nullptr, 1023), 4);
    EXPECT_EQ(line, "next");
}

TEST(ReadFileLine, ReadsFromAFileAndRefusesMissingOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    qf::test::WriteBytes(path, "1|\xD5\xC5\xC8\xFD|\r\n2|b|\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadAll(file), (QList<QByteArray>{"1|\xD5\xC5\xC8\xFD|", "2|b|"}));

    QByteArray line("old");
    EXPECT_EQ(ReadFileLine(nullptr, line), -1);
    QFile closed(path);
    EXPECT_EQ(ReadFileLine(&closed, line), -1);
    EXPECT_TRUE(line.isEmpty());
}
