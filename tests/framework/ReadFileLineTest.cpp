#include "framework/ReadFileLine.h"

#include "common/TestSupport.h"
#include "framework/ImportLoop.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

// The import loop every window reads through: a file that is not one text
// (a line of the other encoding far into it) is a file read in part, so the
// window drops what it took; a file the rule cannot tell is read in the
// encoding the clerk picks, or not at all.
TEST(ImportTextLines, AFileThatIsNotOneTextIsTakenWholeOrNotAtAll)
{
    const QByteArray gbkLine = "6222020200000000001|" + qf::AnsiCodec::encode(QStringLiteral("张三丰")) + "|1000.00\r\n";
    QByteArray late;
    while (late.size() < 2 * qf::TextFileLines::kDecideBytes)
        late += gbkLine;
    const int lateLine = int(late.count('\n')) + 1;
    late += "6222020200000000001|" + QStringLiteral("李四").toUtf8() + "|1000.00\r\n" + gbkLine;
    const QByteArray doubtful = "|a|\r\n|" + QStringLiteral("Müller").toUtf8() + "|\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<int> choice; // the button pressed, where the clerk is asked
        QStringList taken;         // the records' texts, all of them where the file was taken
        bool refused;
    } cases[] = {
        {"a UTF-8 line far into a GBK file", late, std::nullopt, {}, true},
        {"按UTF-8读取", doubtful, 0, {QStringLiteral("|a|"), QStringLiteral("|Müller|")}, false},
        {"按GBK读取", doubtful, 1, {QStringLiteral("|a|"), QStringLiteral("|M眉ller|")}, false},
        {"取消", doubtful, 2, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::ScopedScriptedPrompt prompt;
        if (c.choice)
            prompt->pushChoice(*c.choice);
        QByteArray bytes = c.bytes;
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        QStringList records;
        qf::TextImport import;
        import.record = [&](const QString& text, int, int) {
            records << text;
            return qf::RecordVerdict::Taken;
        };
        const qf::ImportOutcome outcome = qf::ImportTextLines(file, import);
        if (c.refused) {
            EXPECT_TRUE(outcome.readFailed);
            EXPECT_FALSE(outcome.whole());
            EXPECT_TRUE(qf::ReadFailureMessage(QStringLiteral("x.txt"), outcome)
                            .startsWith(QStringLiteral("第%1行与前面的行编码不同").arg(lateLine)));
            EXPECT_TRUE(prompt->calls().isEmpty());
            continue;
        }
        ASSERT_EQ(prompt->calls().size(), 1);
        const qf::ScriptedPrompt::Call& asked = prompt->calls().constFirst();
        EXPECT_EQ(asked.kind, qf::ScriptedPrompt::Kind::Choice);
        EXPECT_EQ(asked.choices, (QStringList{QStringLiteral("按UTF-8读取"), QStringLiteral("按GBK读取"), QStringLiteral("取消")}));
        EXPECT_TRUE(asked.text.contains(QStringLiteral("第2行按UTF-8编码读作“|Müller|”，按GBK编码读作“|M眉ller|”")))
            << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(QStringLiteral("另存为")));
        if (c.taken.isEmpty()) {
            EXPECT_TRUE(outcome.cancelled);
            EXPECT_TRUE(records.isEmpty());
        } else {
            EXPECT_TRUE(outcome.whole());
            EXPECT_EQ(records, c.taken);
        }
    }
}
