#include "framework/ReadFileLine.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qf::ReadFileLine;

namespace {

// Every line of the bytes as ReadFileLine returns them, up to the end.
QList<QByteArray> ReadAll(QIODevice& device)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool end = false;
    for (;;) {
        const qint64 n = ReadFileLine(&device, line, &end);
        EXPECT_EQ(n, line.size());
        if (end) {
            EXPECT_EQ(n, 0);
            break;
        }
        lines.append(line);
    }
    return lines;
}

QList<QByteArray> ReadAll(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadAll(buffer);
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
