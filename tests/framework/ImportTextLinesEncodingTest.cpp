// The import loop every window reads through, over files whose encoding is
// in question.
#include "framework/ImportLoop.h"

#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TextEncoding.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <optional>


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
