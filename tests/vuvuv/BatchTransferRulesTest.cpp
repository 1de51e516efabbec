// The intra-bank batch transfer rules: record checks keyed and imported, the
// text file byte for byte, the record limit, and the workbook.
#include "BatchTestSupport.h"

#include "common/TestSupport.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QFile>

namespace qf::test {
namespace {

using Answer = Prompt::Answer;
using R = BatchTransferRules;
// The list's columns after 序号.
enum ListColumn { ColAccount = 1, ColName, ColAmount, ColPurposeCode, ColPurpose, ColPayeeType };

// The text file's first line as the page writes it; the saved fixture starts with these bytes
// followed by CR LF. Tests put it first so that it is passed by as the heading.
const QString kHeader = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）");
// What a summary adds when the first line was passed by as the heading.
const QString kHeadingNote = QStringLiteral("（第1行为标题行，未导入）");

// Every byte comparison in these tests goes through this encoding, so a saved file can be checked
// against the exact bytes of a fixture.
QByteArray Gbk(const QString& text)
{
    return AnsiCodec::encode(text);
}

// Adds text-file writers to the shared fixture. Its ImportLines hides the fixture's own and
// produces the same bytes: the lines joined with CR LF, a final CR LF, encoded by AnsiCodec.
class BatchTransferRulesTest : public BatchCoreTest {
protected:
    // Writes into the fixture's temporary directory and overwrites any earlier file of the same
    // name.
    QString WriteTxt(const QString& name, const QString& text)
    {
        const QString path = Path(name);
        WriteBytes(path, Gbk(text));
        return path;
    }
    // Each call rewrites in.txt, so a path returned by an earlier call now holds the newest lines.
    QString ImportLines(const QStringList& lines)
    {
        return WriteTxt(QStringLiteral("in.txt"), lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
    }
    // A well-formed record for number i. For i = 1 this gives account "62220200" plus
    // "00000000001" (19 digits), name 收款人1, amount "2.01", code 5001 and type 1. For i = 10000 it
    // gives amount "1.00" and type 0. Odd i gives type 1, even i gives type 0.
    static QString Line(int i)
    {
        return QStringLiteral("62220200%1|收款人%2|%3.%4|5001|工资|%5")
            .arg(i, 11, 10, QLatin1Char('0'))
            .arg(i)
            .arg(i % 1000 + 1)
            .arg(i % 100, 2, 10, QLatin1Char('0'))
            .arg(i % 2);
    }
};

// One record's five fields and the check's expected outcome. Field is the record index the refusal
// points at, or -1 when the record is accepted.
struct CheckCase {
    const char* label;
    QString account, name, amount, purpose, type;
    QString message; // "%1" stands for the record number; empty: accepted
    int field;
    bool inTextFile = true; // a text line can carry it
};

// 30 ASCII digits sit exactly at the account's 30-byte cap. The 32 Chinese characters take two GBK
// bytes each, 64 in all, which is exactly the name's cap. Adding one more of either crosses the
// cap.
const QString k30Digits = QStringLiteral("123456789012345678901234567890");
const QString k32Chinese = QString(32, QChar(0x5F20));

// The all-empty case is refused for its payee type, so the type is checked before the other
// fields. Blank-only names and amounts are refused like empty ones, while surrounding spaces on a
// valid account are trimmed away. Amounts must be plain decimals above zero with at most two
// decimals and at most 13 integer digits.
const QList<CheckCase> kCheckCases = {
    {"accepted", QStringLiteral("6222020200000000001"), QStringLiteral("张三"), QStringLiteral("100.50"),
     QStringLiteral("工资"), QStringLiteral("个人"), {}, -1},
    {"trimmed account", QStringLiteral("  6222  "), QStringLiteral(" 张三 "), QStringLiteral(" 1 "),
     QStringLiteral("保险款"), QStringLiteral("企业"), {}, -1},
    {"30 digits, 64 bytes", k30Digits, k32Chinese, QStringLiteral("0.01"), QStringLiteral("退休金"),
     QStringLiteral("企业"), {}, -1},
    {"no type", QString(), QString(), QString(), QString(), QString(),
     QStringLiteral("第%1条数据，请选择企业或个人账户类型"), R::PayeeType},
    {"empty account", QString(), QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，收款账号不能为空"), R::Account},
    {"blank account", QStringLiteral("   "), QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，收款账号不能为空"), R::Account},
    {"blank inside account", QStringLiteral("62 22"), QStringLiteral("张三"), QStringLiteral("1"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，收款账号请输入数字"), R::Account},
    {"full-width digits", QStringLiteral("６２２２"), QStringLiteral("张三"), QStringLiteral("1"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，收款账号请输入数字"), R::Account},
    {"31 digits", k30Digits + QLatin1Char('1'), QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，收款账号不能超过30个字节"), R::Account},
    {"empty name", QStringLiteral("1"), QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，请输入账户名称"), R::Name},
    {"66-byte name", QStringLiteral("1"), k32Chinese + QStringLiteral("张"), QStringLiteral("1"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，收款人名称不能超过64个字节"), R::Name},
    {"line feed in name", QStringLiteral("1"), QStringLiteral("张\n三"), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，收款人名称不能包含'|'或换行符"), R::Name,
     false}, // in a text file the line feed ends the line
    {"separator in name", QStringLiteral("1"), QStringLiteral("张|三"), QStringLiteral("1"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，收款人名称不能包含'|'或换行符"), R::Name, false},
    {"name GBK cannot hold", QStringLiteral("1"), QStringLiteral("张\U0001F600"), QStringLiteral("1"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，收款人名称含有无法保存的字符“\U0001F600”(U+1F600)"), R::Name,
     false},
    {"empty amount", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral(" "), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，请输入转账金额"), R::Amount},
    {"0.00", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("0.00"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额必须大于0"), R::Amount},
    {"0", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("0"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额必须大于0"), R::Amount},
    {"000", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("000"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额必须大于0"), R::Amount},
    {"0.0", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("0.0"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额必须大于0"), R::Amount},
    {"letters", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("12a"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额格式不正确"), R::Amount},
    {"three decimals", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1.234"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额格式不正确，最多保留2位小数"), R::Amount},
    {"two points", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1.2.3"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额格式不正确"), R::Amount},
    {"negative", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("-5"), QStringLiteral("工资"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额格式不正确"), R::Amount},
    // The cap is what the amount edit lets the user type: 13 integer digits.
    {"13 integer digits", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1000000000000.00"),
     QStringLiteral("工资"), QStringLiteral("企业"), {}, -1},
    {"the largest amount", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("9999999999999.99"),
     QStringLiteral("工资"), QStringLiteral("企业"), {}, -1},
    {"14 integer digits", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("10000000000000"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额过大"), R::Amount},
    {"20 integer digits", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("12345678901234567890.5"),
     QStringLiteral("工资"), QStringLiteral("企业"), QStringLiteral("第%1条数据，转账金额过大"), R::Amount},
    {"no purpose", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1"), QString(), QStringLiteral("企业"),
     QStringLiteral("第%1条数据，请输入摘要"), R::Purpose},
    {"purpose prefix", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("工"),
     QStringLiteral("企业"), QStringLiteral("第%1条数据，摘要不在可选的摘要中"), R::Purpose},
    {"shared list's purpose", QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("1"),
     QStringLiteral("发明奖"), QStringLiteral("企业"), QStringLiteral("第%1条数据，摘要不在可选的摘要中"), R::Purpose},
};

// One record is committed first, so each case's record is number 2. Every case is then either
// deleted again or cancelled, so one committed row remains before the next case.
TEST_F(BatchTransferRulesTest, ChecksOfKeyedRecords)
{
    // Key returns the check's message, which is empty when the record is accepted.
    ASSERT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"))), QString());
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.label);
        core.BeginNewRecord();
        BatchRecord record = Transfer(c.account, c.name, c.amount, c.purpose, c.type);
        // The record is passed by value into a local copy, so any trimming done by the commit is
        // not seen in c.
        const BatchPageCore::CommitResult result = core.CommitRecord(record);
        // The pending row makes this the second record.
        EXPECT_EQ(result.check.message, c.message.isEmpty() ? QString() : c.message.arg(2));
        // The field index tells the page which entry to focus on; -1 for accepted records.
        EXPECT_EQ(result.check.field, c.field);
        if (result.check.accepted()) {
            const int row = result.row;
            // The stored account is trimmed: "  6222  " shows as "6222".
            EXPECT_EQ(Cell(row, ColAccount), TrimSpaces(c.account));
            // The purpose code column is derived from the purpose text, not typed.
            EXPECT_EQ(Cell(row, ColPurposeCode), R::CodeOfPurpose(c.purpose));
            EXPECT_EQ(Cell(row, ColPayeeType), c.type);
            // Deleting asks for confirmation, so a Yes must be queued first or the row would stay.
            prompt->pushAnswer(Answer::Yes);
            core.DeleteSelected(row);
        } else {
            // A refused record leaves its pending row open; cancelling removes it.
            core.CancelEntry();
        }
        // ASSERT rather than EXPECT: a leaked row would shift every later record number.
        ASSERT_EQ(core.CommittedRowCount(), 1);
    }
}

// Each case becomes one text line between two good records. Cases marked as not fitting in a text
// line are skipped.
TEST_F(BatchTransferRulesTest, ChecksOfImportedRecordsNameTheirLine)
{
    for (const CheckCase& c : kCheckCases) {
        if (!c.inTextFile)
            continue;
        SCOPED_TRACE(c.label);
        // Cleared per case so the expected message list holds only this import's messages.
        prompt->clear();
        // An empty type is written as code 2, which is neither of the header's two codes (0 and
        // 1), so the type refusal is reached.
        const QString typeCode = c.type.isEmpty() ? QStringLiteral("2") : R::PayeeTypeCode(c.type);
        // Six fields joined by '|'. The code 9999 is a placeholder that an accepted import must
        // replace.
        const QString line = QStringList{c.account, c.name, c.amount, QStringLiteral("9999"), c.purpose, typeCode}
                                 .join(QLatin1Char('|'));
        // A good record before and after: the refused one is record 2 (the
        // header and the blank line are no records).
        const int taken = core.ImportTxt(ImportLines({kHeader, Line(1), QString(), line, Line(3)}));
        // Each import replaces the list: row 1 is the case's record, whatever earlier cases
        // imported.
        if (c.message.isEmpty()) {
            EXPECT_EQ(taken, 3);
            EXPECT_EQ(Cell(1, ColPurposeCode), R::CodeOfPurpose(c.purpose)); // the file's code is replaced
            // The list holds the whole file, so nothing is left unsaved.
            EXPECT_FALSE(core.Modified());
            EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息") + kHeadingNote});
        } else {
            EXPECT_EQ(taken, 2);
            EXPECT_EQ(prompt->messages(),
                      (QStringList{c.message.arg(2), QStringLiteral("总共导入3条信息\r\n成功导入2条信息") + kHeadingNote}));
            EXPECT_TRUE(core.Modified()); // the list does not hold its whole file
        }
    }
}

// Calls the rules directly, without the page. At 10000 the record passes; at 10001 it is refused
// with the limit text.
TEST_F(BatchTransferRulesTest, RecordLimitInTheCheck)
{
    BatchRecord record = Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"));
    EXPECT_TRUE(R::instance().CheckRecord(record, 10000, 10000, RecordSource::Keyed).accepted());
    const RecordCheck over = R::instance().CheckRecord(record, 10001, 10001, RecordSource::Keyed);
    EXPECT_EQ(over.message, QStringLiteral("已超过代发工具上限一万条!"));
    // The limit refusal points at no field.
    EXPECT_EQ(over.field, -1);
}

// A text amount of ".5" is stored with a leading zero but keeps its single decimal, while the
// total is always shown with two decimals.
TEST_F(BatchTransferRulesTest, ImportedPointAmountGetsItsZero)
{
    ASSERT_EQ(core.ImportTxt(ImportLines({QStringLiteral("1|甲|.5|5001|工资|0")})), 1);
    EXPECT_EQ(Cell(0, ColAmount), QStringLiteral("0.5"));
    EXPECT_EQ(core.TotalText(), QStringLiteral("0.50"));
}

// The fixture is exactly what the page writes for the two records keyed below. Saving and
// reopening must therefore reproduce it byte for byte.
TEST_F(BatchTransferRulesTest, FixtureReadsAndWritesByteForByte)
{
    const QString fixture = FixturePath(QStringLiteral("vuvuv/batch_transfer.txt"));
    const QByteArray bytes = ReadBytes(fixture);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith(Gbk(kHeader + QLatin1String("\r\n"))));

    // Keyed, then saved as text.
    ASSERT_EQ(Key(Transfer(QStringLiteral("6222020200000000001"), QStringLiteral("张三"), QStringLiteral("100.50"),
                           QStringLiteral("工资"), QStringLiteral("个人"))),
              QString());
    // The second record uses a different purpose, so its code (5002) differs from the first
    // record's 5001.
    ASSERT_EQ(Key(Transfer(QStringLiteral("1234567890"), QStringLiteral("某某科技有限公司"), QStringLiteral("2000"),
                           QStringLiteral("奖金"), QStringLiteral("企业"))),
              QString());
    const QString saved = Path(QStringLiteral("saved.txt"));
    // The queued path is what the save dialog returns.
    prompt->pushFile(saved);
    // SaveAsTxt returns 1 when the file has been written.
    ASSERT_EQ(core.SaveAsTxt(), 1);
    // The proposed name ends with the fixed clock's time, written as year through seconds with no
    // separators.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("本行批量转账-企网-20240315103005"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + saved,
                                               QStringLiteral("导出文本成功")}));
    // Equal bytes here prove encoding, separators, line ends, field order and code columns at
    // once.
    EXPECT_EQ(ReadBytes(saved), bytes);

    // Read: the same rows, then written again unchanged.
    prompt->clear();
    // No answer is queued: the save cleared the modified flag, so no save-first question comes.
    ASSERT_EQ(core.OpenTxt(fixture), 2);
    // Row texts begin with the 1-based serial column, then account, name, amount, code, purpose
    // and type as text.
    EXPECT_EQ(mainList.RowTexts(0), (QStringList{QStringLiteral("1"), QStringLiteral("6222020200000000001"),
                                                 QStringLiteral("张三"), QStringLiteral("100.50"), QStringLiteral("5001"),
                                                 QStringLiteral("工资"), QStringLiteral("个人")}));
    EXPECT_EQ(mainList.RowTexts(1), (QStringList{QStringLiteral("2"), QStringLiteral("1234567890"),
                                                 QStringLiteral("某某科技有限公司"), QStringLiteral("2000"),
                                                 QStringLiteral("5002"), QStringLiteral("奖金"), QStringLiteral("企业")}));
    EXPECT_EQ(core.CountText(), QStringLiteral("2"));
    // 100.50 + 2000 = 2100.50.
    EXPECT_EQ(core.TotalText(), QStringLiteral("2100.50"));
    EXPECT_FALSE(core.Modified());
    // A text file opened becomes the remembered save target, so Save can write back to it.
    EXPECT_EQ(core.SavePath(), fixture);
    EXPECT_TRUE(core.SaveEnabled());
    // Compared as std::string so that a mismatch prints readable text.
    EXPECT_EQ(core.TxtFileText(core.CommittedRows()).toStdString(), AnsiCodec::decode(bytes).toStdString());
    EXPECT_EQ(Gbk(core.TxtFileText(core.CommittedRows())), bytes);
}

// Exactly the limit of records imports in full; one more record in the file keeps none of it.
TEST_F(BatchTransferRulesTest, FullFileImportsAndOneRecordMoreStops)
{
    QStringList lines{kHeader};
    Money expected;
    for (int i = 1; i <= 10000; ++i) {
        lines << Line(i);
        // The amount is the third '|' field. The sum is built with Money so it matches the page's
        // exact decimal total.
        expected += *Money::parse(Line(i).section(QLatin1Char('|'), 2, 2));
    }
    ASSERT_EQ(core.ImportTxt(ImportLines(lines)), 10000);
    // No notice appears: exactly 10000 records is within the limit.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(core.CountText(), QStringLiteral("10000"));
    EXPECT_EQ(core.TotalText(), expected.toString());
    // Column 0 is the serial number, 1-based: row 9999 shows 10000.
    EXPECT_EQ(Cell(9999, 0), QStringLiteral("10000"));

    // Keying one more is refused: its pending row makes 10001.
    EXPECT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"))),
              QStringLiteral("已超过代发工具上限一万条!"));
    // The refused record's pending row was cancelled by Key.
    EXPECT_EQ(core.CommittedRowCount(), 10000);

    // A file of one more keeps none of it: the list stays as it was.
    lines << Line(10001);
    prompt->clear();
    const QString total = core.TotalText();
    // Running over the limit aborts the whole import instead of keeping the first 10000 lines.
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), BatchPageCore::kImportLimit);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限一万条!导入终止!")});
    EXPECT_TRUE(prompt->messages().isEmpty()); // no summary
    // The rows kept are the ones imported above, which were saved nowhere but still count as
    // unmodified because they match their import.
    EXPECT_EQ(mainList.rowCount(), 10000);
    EXPECT_EQ(core.CountText(), QStringLiteral("10000"));
    EXPECT_EQ(core.TotalText(), total);
    EXPECT_FALSE(core.Modified());
}

// A line must hold exactly six fields, that is five separators, and at most 1023 bytes. Any other
// line ends the whole import.
TEST_F(BatchTransferRulesTest, LinesOfTheWrongFormStopTheImport)
{
    // The bad line's bytes: "2|" (2) + 1020 + "|2|5001|" (8) + 工资 (4 in GBK) + "|0" (2) = 1036,
    // over 1023.
    const QString longName = QString(1020, QLatin1Char('a'));
    struct Case {
        const char* label;
        QString badLine;
    };
    const QList<Case> cases = {
        {"trailing separator", QStringLiteral("2|乙|2|5001|工资|0|")},
        {"one separator short", QStringLiteral("2|乙|2|5001|工资")},
        {"no separator", QStringLiteral("2")},
        {"over 1023 bytes", QStringLiteral("2|") + longName + QStringLiteral("|2|5001|工资|0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Line 4 as an editor counts: the header and the blank line included.
        // The import fails: the list as it was (one record of another file).
        ASSERT_GT(core.ImportTxt(ImportLines({kHeader, Line(1)})), 0);
        const QString total = core.TotalText();
        ExpectImportStopsAt(ImportLines({kHeader, Line(2), QString(), c.badLine, Line(3)}), 4);
        EXPECT_EQ(mainList.rowCount(), 1);
        EXPECT_EQ(core.TotalText(), total);
        // The earlier list matched its own file, and the failed import must not change that.
        EXPECT_FALSE(core.Modified());
    }
}

// Blank and space-only lines are skipped. The header text counts as a heading only as the first
// line.
TEST_F(BatchTransferRulesTest, BlankLinesAreSkippedAndTheHeaderIsOnlyTheFirstLine)
{
    // The second header line has six fields, but its last field is not 0 or 1, so it is refused as
    // record 2 with the type message.
    const QString path = WriteTxt(QStringLiteral("gaps.txt"), kHeader + QStringLiteral("\r\n\r\n") + Line(1)
                                                                  + QStringLiteral("\r\n   \r\n") + kHeader
                                                                  + QStringLiteral("\r\n") + Line(2));
    EXPECT_EQ(core.ImportTxt(path), 2);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第2条数据，请选择企业或个人账户类型"),
                                               QStringLiteral("总共导入3条信息\r\n成功导入2条信息") + kHeadingNote}));
    // Record 2 in the list is Line(2), since the refused header line took no row.
    EXPECT_EQ(Cell(1, ColAccount), Line(2).section(QLatin1Char('|'), 0, 0));

    // A file without a header: its first line is a record.
    prompt->clear();
    // Line(5) is taken as a record because the first line is only passed by when it is not a valid
    // record.
    EXPECT_EQ(core.ImportTxt(ImportLines({Line(5)})), 1);
}

// Bare LF and CR LF endings are both line ends, even mixed in one file; the empty line between
// them is skipped.
TEST_F(BatchTransferRulesTest, LinesEndedByABareLineFeedAreLines)
{
    // A file made on Linux: before, it was one long line, skipped as a header.
    const QString path = WriteTxt(QStringLiteral("linux.txt"), kHeader + QLatin1Char('\n') + Line(1)
                                                                   + QStringLiteral("\n\n") + Line(2)
                                                                   + QStringLiteral("\r\n") + Line(3) + QLatin1Char('\n'));
    // Header plus Line(1), Line(2) and Line(3): three records.
    EXPECT_EQ(core.ImportTxt(path), 3);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息") + kHeadingNote});
    EXPECT_EQ(Cell(2, ColAccount), Line(3).section(QLatin1Char('|'), 0, 0));
    EXPECT_FALSE(core.Modified());
}

// The heading is found after leading blank lines, and the summary names its real line number.
TEST_F(BatchTransferRulesTest, TheHeaderIsTheFirstLineThatIsNotBlankAndNotTooLong)
{
    // Blank lines before the header: it is still the header.
    EXPECT_EQ(core.ImportTxt(WriteTxt(QStringLiteral("a.txt"), QStringLiteral("\r\n  \n") + kHeader
                                                                   + QStringLiteral("\r\n") + Line(1))),
              1);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("总共导入1条信息\r\n成功导入1条信息（第3行为标题行，未导入）")});

    // A first line of more than 1023 bytes is a format error, header word or not.
    prompt->clear();
    EXPECT_EQ(core.ImportTxt(ImportLines({kHeader + QString(1100, QLatin1Char('x')), Line(1)})),
              BatchPageCore::kImportFormatError);
    EXPECT_EQ(notices, QStringList{QStringLiteral("第1行文件格式错误,导入失败!")});
    // Format errors go to the notice handler, not the prompt; no summary follows them.
    EXPECT_TRUE(prompt->messages().isEmpty());
}

// Keying a record leaves the list modified, so opening a file first asks whether to save.
TEST_F(BatchTransferRulesTest, ImportQuestionAndMissingFile)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    // Cancel ends the open before any file is read.
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_EQ(core.OpenTxt(ImportLines({Line(1)})), BatchPageCore::kImportStopped);
    EXPECT_EQ(mainList.rowCount(), 1);

    // A file that cannot be read is told; the list, its file and the flag stay.
    prompt->clear();
    // No skips saving and goes on to read a file that does not exist.
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(core.OpenTxt(Path(QStringLiteral("missing.txt"))), BatchPageCore::kImportNotOpened);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("无法读取该文本文件：文件不存在或无法打开")}));
    EXPECT_EQ(mainList.rowCount(), 1);
    // The save path stays empty because the list was keyed, not opened.
    EXPECT_EQ(core.SavePath(), QString());
    EXPECT_TRUE(core.Modified());

    // The open dialog cancelled.
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(core.OpenTxt(), BatchPageCore::kImportCancelled);
    EXPECT_EQ(prompt->calls().last().filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
}

// Every row must carry a payee type to be written as text. The check runs before any dialog, and
// the notice names the row as record 2.
TEST_F(BatchTransferRulesTest, SaveAsTxtRefusesARowWithoutPayeeType)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    // Blanks the type cell behind the page's back, as an edit of the shown list would.
    document.ShowCell(1, ColPayeeType, QString());
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(notices, QStringList{QStringLiteral("第2条记录,收款人类型不能为空,请选择收款人类型")});
    EXPECT_TRUE(prompt->calls().isEmpty());
}

// Leading zeros in accounts and a leading apostrophe in names must survive as text cells. The
// workbook has no serial column.
TEST_F(BatchTransferRulesTest, WorkbookRoundTrip)
{
    Key(Transfer(QStringLiteral("6222020200000000001"), QStringLiteral("张三"), QStringLiteral("100.50"),
                 QStringLiteral("工资"), QStringLiteral("个人")));
    Key(Transfer(QStringLiteral("0012"), QStringLiteral("'某公司"), QStringLiteral("7"), QStringLiteral("借款"),
                 QStringLiteral("企业")));
    // No extension is given: the page appends .xlsx, and its messages name that file.
    prompt->pushFile(Path(QStringLiteral("book")));
    ASSERT_EQ(core.SaveAsExcel(), 1);
    // Proposed and filtered as what is written; the question names that file.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("本行批量转账-企网-20240315103005.xlsx"));
    EXPECT_EQ(prompt->calls().at(0).filter, QStringLiteral("Microsoft Office Excel 工作簿(*.xlsx)|*.xlsx||"));
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + Path(QStringLiteral("book.xlsx")),
                                               QStringLiteral("保存 book.xlsx 成功")}));
    EXPECT_FALSE(core.Modified());

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(Path(QStringLiteral("book.xlsx"))));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    // Header row plus two records. Six columns, because the serial number is not written.
    EXPECT_EQ(reader.usedRange().rowCount, 3);
    EXPECT_EQ(reader.usedRange().columnCount, 6);
    const QStringList header = {QStringLiteral("收款人账号"), QStringLiteral("收款人名称"), QStringLiteral("金额"),
                                QStringLiteral("摘要码"), QStringLiteral("摘要"),
                                QStringLiteral("收款人类型（企业：0   个人：1）")};
    // 借款 maps to code 5015, and 企业 is written as "0".
    const QStringList row3 = {QStringLiteral("0012"), QStringLiteral("'某公司"), QStringLiteral("7"),
                              QStringLiteral("5015"), QStringLiteral("借款"), QStringLiteral("0")};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(reader.cell(1, c).text, header.at(c - 1));
        EXPECT_EQ(reader.cell(3, c).kind, CellKind::Text);
        EXPECT_EQ(reader.cell(3, c).text, row3.at(c - 1));
    }
    // 个人 is written as "1".
    EXPECT_EQ(reader.cell(2, 6).text, QStringLiteral("1"));

    // Read back: the same rows and total.
    const QList<QStringList> before = core.CommittedRows();
    prompt->clear();
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("book.xlsx"))), 2);
    EXPECT_EQ(core.CommittedRows(), before);
    // 100.50 + 7 = 107.50.
    EXPECT_EQ(core.TotalText(), QStringLiteral("107.50"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息") + kHeadingNote});
    // After a workbook is opened, Save must not write a workbook path as if it were a text file.
    EXPECT_FALSE(core.SaveEnabled() && core.SavePath().endsWith(QLatin1String(".xlsx")));
}

// A workbook opened after a text file: 保存 asks where to write and never
// puts the workbook's rows into the text file.
TEST_F(BatchTransferRulesTest, AWorkbookImportLeavesNoTextFileRemembered)
{
    // No header line: both lines are records.
    const QString text = ImportLines({Line(1), Line(2)});
    ASSERT_EQ(core.OpenTxt(text), 2);
    ASSERT_EQ(core.SavePath(), text);
    prompt->pushFile(Path(QStringLiteral("book.xlsx")));
    prompt->pushAnswer(Answer::Yes);
    ASSERT_EQ(core.SaveAsExcel(), 1);
    // Snapshot of the text file, which must be untouched by the Save below.
    const QByteArray textBytes = ReadBytes(text);
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("book.xlsx"))), 2);
    // Opening the workbook drops the remembered text file.
    EXPECT_TRUE(core.SavePath().isEmpty());
    Key(Transfer(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")));

    prompt->clear();
    // With no remembered path, Save opens a save dialog. It has no queued file, so it cancels and
    // returns 0.
    EXPECT_EQ(core.Save(), 0); // the dialog cancelled
    EXPECT_EQ(prompt->calls().at(0).kind, ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(ReadBytes(text), textBytes);
}

TEST_F(BatchTransferRulesTest, WorkbookCellKinds)
{
    ASSERT_EQ(core.OpenExcel(FixturePath(QStringLiteral("vuvuv/transfer_cell_kinds.xlsx"))), 3);
    // Row 3: a 19-digit account stored as a number; row 4: a type stored as
    // a number, read as its digits. The refusals of cells name their rows.
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("第3行，excel格式错误，请将单元格设置成文本格式"),
                           QStringLiteral("总共导入4条信息\r\n成功导入3条信息（第1行为标题行，未导入）")}));
    // Workbook messages carry the application title as their caption.
    EXPECT_EQ(prompt->calls().at(0).caption, AppTitle());
    ASSERT_EQ(mainList.rowCount(), 3);
    EXPECT_EQ(Cell(0, ColAccount), QStringLiteral("6222020200000000001"));
    EXPECT_EQ(Cell(1, ColName), QStringLiteral("王五"));
    // Numeric workbook amounts are shown with two decimals: 2 becomes "2.00".
    EXPECT_EQ(Cell(1, ColAmount), QStringLiteral("2.00"));
    // A numeric name cell is read as its digits.
    EXPECT_EQ(Cell(2, ColName), QStringLiteral("12345"));
    EXPECT_EQ(Cell(2, ColAmount), QStringLiteral("7.50"));
    EXPECT_EQ(Cell(2, ColPurposeCode), QStringLiteral("5003"));
    // Sum of the three accepted rows' amounts.
    EXPECT_EQ(core.TotalText(), QStringLiteral("110.00"));
    // Sheet row 3 was refused, so the list does not hold the whole workbook.
    EXPECT_TRUE(core.Modified());

    // The same rows and then a date in row 6, which ends the import (no
    // summary): it fails, and the list is the one read before.
    const QList<QStringList> rows = core.CommittedRows();
    prompt->clear();
    // The list is modified, so the save-first question comes first.
    prompt->pushAnswer(Answer::No); // 信息尚未保存: not saved first
    // A date cell aborts the import: earlier rows are dropped and the list from the first workbook
    // is kept.
    EXPECT_EQ(core.OpenExcel(FixturePath(QStringLiteral("vuvuv/transfer_cells.xlsx"))),
              BatchPageCore::kImportCancelled);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("第3行，excel格式错误，请将单元格设置成文本格式"),
                                               QStringLiteral("第6行，excel格式错误，请将单元格设置成文本格式")}));
    EXPECT_EQ(core.CommittedRows(), rows);
    EXPECT_EQ(core.TotalText(), QStringLiteral("110.00"));
    EXPECT_TRUE(core.Modified());
}

// An .xls name is turned into .xlsx before any question. The confirmation and the replace question
// both name the .xlsx file.
TEST_F(BatchTransferRulesTest, WorkbookSaveNamesTheFileWrittenAndReportsAFailureOneWay)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    const QString written = Path(QStringLiteral("old.xlsx"));
    WriteBytes(written, QByteArray("earlier"));

    // "old.xls" is saved as "old.xlsx": the questions are about that file.
    prompt->pushFile(Path(QStringLiteral("old.xls")));
    // Yes confirms the target; the No that follows refuses to replace the existing file.
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(core.SaveAsExcel(), 0);
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("你确定要保存到文件: ") + written,
                           QStringLiteral("在当前位置发现已经存在名为 %1 的文件.您希望将文件替换掉吗?").arg(written)}));
    // Refusing the replace leaves the old bytes as they were.
    EXPECT_EQ(ReadBytes(written), QByteArray("earlier"));

    // A workbook that cannot be written.
    prompt->clear();
    // A missing folder makes writing fail.
    const QString nowhere = Path(QStringLiteral("no/such/book.xlsx"));
    prompt->pushFile(nowhere);
    EXPECT_EQ(core.SaveAsExcel(), 0);
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("你确定要保存到文件: ") + nowhere,
                           QStringLiteral("导出Excel文件失败\n\n无法保存文件%1：文件或文件夹不存在").arg(nowhere)}));
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
    // A failed save is shown once, as a warning captioned 提示.
    EXPECT_EQ(prompt->calls().last().icon, Prompt::Icon::Warning);
    // Nothing was saved, so the list stays modified.
    EXPECT_TRUE(core.Modified());
}

// Numeric cells are judged by the text the sheet shows, not their binary value. A value displayed
// as 0.3 is taken as 0.30.
TEST_F(BatchTransferRulesTest, NumericAmountCellsAreTakenAsShownNeverRounded)
{
    // 2.675 has more than two decimals; 2.5, 12.10 and 1000000000000 have
    // not, nor has 0.30000000000000004, which the sheet shows as 0.3.
    ASSERT_EQ(core.OpenExcel(FixturePath(QStringLiteral("vuvuv/transfer_amounts.xlsx"))), 4);
    // Sheet row 2 holds 2.675, which is refused for its three decimals.
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第2行，转账金额格式不正确，最多保留2位小数"),
                                               QStringLiteral("总共导入5条信息\r\n成功导入4条信息") + kHeadingNote}));
    EXPECT_EQ(Cell(0, ColAmount), QStringLiteral("2.50"));
    EXPECT_EQ(Cell(1, ColAmount), QStringLiteral("1000000000000.00"));
    EXPECT_EQ(Cell(2, ColAmount), QStringLiteral("0.30"));
    EXPECT_EQ(Cell(3, ColAmount), QStringLiteral("12.10"));
    // 2.50 + 1000000000000.00 + 0.30 + 12.10 = 1000000000014.90.
    EXPECT_EQ(core.TotalText(), QStringLiteral("1000000000014.90"));
}

// A cell in column 8 makes the sheet wider than the page's six columns. The whole import is
// refused before any row is read.
TEST_F(BatchTransferRulesTest, WorkbookWiderThanTheListIsRefused)
{
    WorkbookWriter writer(QStringLiteral("Sheet1"));
    writer.setText(1, 8, QStringLiteral("x"));
    writer.setText(2, 1, QStringLiteral("1"));
    ASSERT_TRUE(writer.save(Path(QStringLiteral("wide.xlsx"))).ok);
    EXPECT_EQ(core.OpenExcel(Path(QStringLiteral("wide.xlsx"))), BatchPageCore::kImportCancelled);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("excel文件格式与列表格式不匹配")});
    // The list was empty and stays empty.
    EXPECT_EQ(mainList.rowCount(), 0);
}

// A workbook in the page's layout: the header cell, then the given sheet rows.
void WriteTransferSheet(const QString& path, const QMap<int, QStringList>& rows)
{
    // Only the first header cell is written. Rows are keyed by sheet row number, so gaps leave
    // empty sheet rows.
    WorkbookWriter writer(QStringLiteral("TestSheet"));
    writer.setText(1, 1, QStringLiteral("收款人账号"));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        for (int c = 0; c < it->size(); ++c)
            writer.setText(it.key(), c + 1, it->at(c));
    }
    // Fails the calling test if the workbook cannot be written.
    ASSERT_TRUE(writer.save(path).ok);
}

// The purpose code is left empty, since the page fills it in from the purpose text.
QStringList SheetRecord(const QString& account)
{
    return {account, QStringLiteral("甲"), QStringLiteral("1"), QString(), QStringLiteral("工资"), QStringLiteral("0")};
}

// The same page with a limit of three records, for the workbook limit.
class SmallLimitRules : public BatchTransferRules {
public:
    // Only the limit changes; the limit notice keeps its fixed text, as the test below expects.
    SmallLimitRules() { m_table.recordLimit = 3; }
};
// Defined at namespace scope, so it outlives each fixture whose core is built over it.
const SmallLimitRules kSmallLimit;

class SmallLimitTest : public BatchCoreTest {
protected:
    // Passes the three-record rules to the shared fixture instead of the default rules.
    SmallLimitTest() : BatchCoreTest(kSmallLimit) {}
};

// Five sheet records against a limit of three: the first three are taken, then a notice ends the
// import.
TEST_F(SmallLimitTest, WorkbookRowsBeyondTheLimitEndTheImportWithANotice)
{
    QMap<int, QStringList> rows;
    for (int r = 2; r <= 6; ++r)
        rows.insert(r, SheetRecord(QString::number(r)));
    WriteTransferSheet(Path(QStringLiteral("many.xlsx")), rows);
    EXPECT_EQ(core.OpenExcel(Path(QStringLiteral("many.xlsx"))), 3);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限一万条!")});
    // The summary counts only the three records reached, not the five in the sheet.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息") + kHeadingNote});
    EXPECT_EQ(mainList.rowCount(), 3);
    EXPECT_TRUE(core.Modified()); // the sheet's last rows are not in the list
}

// The same page refusing the layout of a sheet row whose account reads "bad".
class PickyWorkbookRules : public BatchTransferRules {
public:
    // Refuses a row whose first cell reads "bad" before the inherited layout check runs; any other
    // row goes through the base check.
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override
    {
        return cells.value(0) != QLatin1String("bad") && BatchTransferRules::PlaceExcelRow(cells, record);
    }
};
// Namespace-scope rules, so they outlive every fixture built over them.
const PickyWorkbookRules kPicky;

class PickyWorkbookTest : public BatchCoreTest {
protected:
    // Passes the picky rules to the shared fixture.
    PickyWorkbookTest() : BatchCoreTest(kPicky) {}
};

// Sheet row numbers, not record counts, name the failing row: the empty row 3 is skipped, yet the
// bad row is named as row 4.
TEST_F(PickyWorkbookTest, ARowOfTheWrongFormIsNamedByItsSheetRow)
{
    // Row 3 is empty.
    WriteTransferSheet(Path(QStringLiteral("picky.xlsx")),
                       {{2, SheetRecord(QStringLiteral("1"))}, {4, SheetRecord(QStringLiteral("bad"))}});
    // The row of the wrong form fails the import: told alone, nothing taken.
    EXPECT_EQ(core.OpenExcel(Path(QStringLiteral("picky.xlsx"))), BatchPageCore::kImportFormatError);
    // Unlike the text import, the workbook's format error goes through the prompt, and the good
    // row 2 is not kept.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第4行文件格式错误,导入失败!")});
    EXPECT_EQ(mainList.rowCount(), 0);
}

} // namespace
} // namespace qf::test
