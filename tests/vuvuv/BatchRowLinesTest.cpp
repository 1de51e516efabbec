// A batch file goes to the bank: every row is written as the list shows it,
// touched or not; a file that got only the rows found is not the list's
// file; an import that takes no row changes nothing.
#include "BatchTestSupport.h"

#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"

namespace qf::test {
namespace {

using Answer = Prompt::Answer;
using R = BatchTransferRules;
// The list's columns after 序号.
enum ListColumn { ColAccount = 1, ColName, ColAmount, ColPurposeCode, ColPurpose, ColPayeeType };

const QString kHeader = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）");
// Rows the page shows otherwise than the file holds them: blanks around a
// name, ".5" shown as "0.5", a purpose code the table replaces.
const QByteArray kSpaced = AnsiCodec::encode(QStringLiteral("1| 甲  |.5|0000|工资|0"));
const QByteArray kPlain = AnsiCodec::encode(QStringLiteral("2|乙|2|5001|工资|1"));
const QByteArray kTrailing = AnsiCodec::encode(QStringLiteral("3|丙 |3.00|5001|工资|0"));
// The same rows as the list shows them.
const QByteArray kSpacedShown = AnsiCodec::encode(QStringLiteral("1|甲|0.5|5001|工资|0"));
const QByteArray kTrailingShown = AnsiCodec::encode(QStringLiteral("3|丙|3.00|5001|工资|0"));

class BatchRowLines : public BatchCoreTest {
protected:
    // The three rows as a file with bare LF line ends; its path.
    QString Source()
    {
        const QString path = Path(QStringLiteral("source.txt"));
        WriteBytes(path, AnsiCodec::encode(kHeader) + '\n' + kSpaced + '\n' + kPlain + '\n' + kTrailing + '\n');
        return path;
    }
    static QByteArray File(const QList<QByteArray>& lines)
    {
        QByteArray bytes = AnsiCodec::encode(kHeader) + "\r\n";
        for (const QByteArray& line : lines)
            bytes += line + "\r\n";
        return bytes;
    }
};

TEST_F(BatchRowLines, EveryRowIsWrittenAsShownThroughDeleteEditAddAndEverySave)
{
    const QString source = Source();
    ASSERT_EQ(core.ImportTxt(source), 3);
    ASSERT_EQ(Cell(0, ColName), QStringLiteral("甲"));
    ASSERT_EQ(Cell(0, ColAmount), QStringLiteral("0.5"));
    ASSERT_EQ(core.TotalText(), QStringLiteral("5.50"));

    // 保存 of the list as read: each line as the list shows it, CR LF after each.
    ASSERT_EQ(core.Save(), 1);
    EXPECT_EQ(ReadBytes(source), File({kSpacedShown, kPlain, kTrailingShown}));

    prompt->pushAnswer(Answer::Yes);
    ASSERT_TRUE(core.DeleteSelected(1));
    ASSERT_EQ(core.Save(), 1);
    EXPECT_EQ(ReadBytes(source), File({kSpacedShown, kTrailingShown}));
    EXPECT_EQ(core.TotalText(), QStringLiteral("3.50"));

    ASSERT_TRUE(core.BeginEdit(0));
    BatchRecord record = core.RecordOfRow(0);
    record[R::Amount] = QStringLiteral("7");
    ASSERT_TRUE(core.CommitRecord(record).written);
    ASSERT_EQ(Key(Transfer(QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("4"))), QString());
    ASSERT_EQ(core.Save(), 1);
    const QByteArray edited = AnsiCodec::encode(QStringLiteral("1|甲|7|5001|工资|0"));
    const QByteArray added = AnsiCodec::encode(QStringLiteral("4|丁|4|5001|工资|0"));
    EXPECT_EQ(ReadBytes(source), File({edited, kTrailingShown, added}));
    EXPECT_EQ(core.TotalText(), QStringLiteral("14.00"));

    // 保存为TXT and the leave question's save write the same bytes.
    prompt->pushFile(Path(QStringLiteral("copy.txt")));
    prompt->pushAnswer(Answer::Yes);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("copy.txt"))), File({edited, kTrailingShown, added}));
    prompt->pushAnswer(Answer::Yes);
    ASSERT_TRUE(core.DeleteSelected(0));
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(core.AskLeave().CarryOut(), true);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("copy.txt"))), File({kTrailingShown, added}));
}

TEST_F(BatchRowLines, SaveAsTxtWhileASearchShowsWritesTheWholeListAndMakesItTheListsFile)
{
    const QString source = Source();
    ASSERT_EQ(core.ImportTxt(source), 3);
    const QByteArray before = ReadBytes(source);
    ASSERT_EQ(Key(Transfer(QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("4"))), QString());
    ASSERT_EQ(core.Search(ColAccount, true, QStringLiteral("2")), 1);
    const QString chosen = Path(QStringLiteral("chosen.txt"));
    prompt->pushFile(chosen);
    prompt->pushAnswer(Answer::Yes);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    const QByteArray added = AnsiCodec::encode(QStringLiteral("4|丁|4|5001|工资|0"));
    EXPECT_EQ(ReadBytes(chosen), File({kSpacedShown, kPlain, kTrailingShown, added}));
    EXPECT_FALSE(core.Modified());
    EXPECT_EQ(core.SavePath(), chosen);

    // 保存 and the leave question write to that file; the source stays.
    core.ReturnFromSearch();
    prompt->pushAnswer(Answer::Yes);
    ASSERT_TRUE(core.DeleteSelected(3));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(core.AskLeave().CarryOut(), true);
    EXPECT_EQ(ReadBytes(chosen), File({kSpacedShown, kPlain, kTrailingShown}));
    EXPECT_EQ(ReadBytes(source), before);
}

TEST_F(BatchRowLines, AnImportThatTakesNoRowChangesNeitherTheListNorItsFileNorItsFlag)
{
    ASSERT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"))), QString());
    const QString mine = Path(QStringLiteral("mine.txt"));
    prompt->pushFile(mine);
    prompt->pushAnswer(Answer::Yes);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    ASSERT_EQ(Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2"))), QString());
    ASSERT_TRUE(core.Modified());
    const QList<QStringList> rows = core.CommittedRows();

    // Every record refused (an account of letters), or none at all.
    for (const QString& text : {kHeader + QStringLiteral("\r\nx|甲|1|5001|工资|0\r\n"), kHeader + QStringLiteral("\r\n")}) {
        const QString path = Path(QStringLiteral("nothing.txt"));
        WriteBytes(path, AnsiCodec::encode(text));
        prompt->clear();
        EXPECT_EQ(core.ImportTxt(path), 0);
        EXPECT_EQ(core.CommittedRows(), rows);
        EXPECT_EQ(core.SavePath(), mine);
        EXPECT_TRUE(core.Modified());
        EXPECT_EQ(core.TotalText(), QStringLiteral("3.00"));
    }
    // The list still writes the file it was saved to.
    ASSERT_EQ(core.Save(), 1);
    EXPECT_TRUE(AnsiCodec::decode(ReadBytes(mine)).contains(QStringLiteral("2|乙|2|")));
}

} // namespace
} // namespace qf::test
