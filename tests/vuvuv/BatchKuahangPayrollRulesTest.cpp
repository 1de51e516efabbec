// The inter-bank payroll rules: record checks keyed and imported (the cap of
// 1,000,000.00, strict amounts, banks missing from the table), where a row's
// bank numbers come from, the text file byte for byte, workbooks and the
// record limit.
#include "BatchTestSupport.h"

#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "refdata/BankTable.h"
#include "vuvuv/BatchKuahangPayrollRules.h"

#include <QFile>

namespace qf::test {
namespace {

using Answer = Prompt::Answer;
using R = BatchKuahangPayrollRules;
// The list's columns after 序号: the bank number shows twice.
enum ListColumn { ColAccount = 1, ColName, ColBankNo, ColBankName, ColOpeningBankNo, ColClearingNo, ColAmount };

const QString kHeader
    = QStringLiteral("收款人账号|收款人名称|收款人行号|收款人行名|收款人开户行行号|收款人清算行行号|金额|");
// The banks of payroll_roleid.txt.
const QString kShared = QStringLiteral("北港银行中山路支行"); // kind 0 twice (…11, …22), kind 1 once (…33)
const QString kOther = QStringLiteral("东海农商银行总行");
const QStringList kFirstShared = {QStringLiteral("401000000011"), kShared, QStringLiteral("401000000011"),
                                  QStringLiteral("401000000001")};
const QStringList kSecondShared = {QStringLiteral("401000000022"), kShared, QStringLiteral("401000000022"),
                                   QStringLiteral("401000000002")};

class KuahangPayrollRulesTest : public BatchCoreTest {
protected:
    KuahangPayrollRulesTest() : BatchCoreTest(R::instance()) {}

    void SetUp() override
    {
        BankTable().clear();
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("vuvuv/payroll_roleid.txt")),
                                m_app.filePath(QStringLiteral("system/roleid.txt"))));
    }
    void TearDown() override { BankTable().clear(); }

    static BatchRecord Payroll(const QString& account, const QString& name, const QString& amount,
                               const QString& bankName = kShared)
    {
        BatchRecord r(R::FieldCount);
        r[R::Account] = account;
        r[R::Name] = name;
        r[R::Amount] = amount;
        r[R::BankName] = bankName;
        return r;
    }
    // A good line whose numbers are left to the table.
    static QString Line(int i)
    {
        return QStringLiteral("62220200%1|收款人%2||%3|||%4.%5|")
            .arg(i, 11, 10, QLatin1Char('0'))
            .arg(i)
            .arg(kOther)
            .arg(i % 1000 + 1)
            .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    // Bank number, bank name, opening-bank number and clearing number of a row.
    QStringList Bank(int row) const
    {
        return {Cell(row, ColBankNo), Cell(row, ColBankName), Cell(row, ColOpeningBankNo),
                Cell(row, ColClearingNo)};
    }

    TempAppDirectory m_app;
};

struct CheckCase {
    const char* label;
    QString account = QStringLiteral("6222020200000000001");
    QString name = QStringLiteral("张三");
    QString bank = kShared;
    QString amount = QStringLiteral("1");
    QString message = {}; // "%1" stands for the record number; empty: accepted
    int field = -1;
    bool inTextFile = true; // a text line can carry it
};

const QString kCap = QStringLiteral("第%1条数据，转账金额不得大于100万元");
const QString kBadAmount = QStringLiteral("第%1条数据，转账金额格式不正确");
const QString kZero = QStringLiteral("第%1条数据，转账金额必须大于0");
const QString kNoBank = QStringLiteral("第%1条数据，收款账户开户行不能为空，请点击查询按钮选择开户行");
const QString kNotDigits = QStringLiteral("第%1条数据，收款账号请输入数字");
const QString k30Digits = QStringLiteral("123456789012345678901234567890");

const QList<CheckCase> kCheckCases = {
    // The cap, on both sides.
    {.label = "at the cap", .amount = QStringLiteral("1000000.00")},
    {.label = "one fen over the cap", .amount = QStringLiteral("1000000.01"), .message = kCap, .field = R::Amount},
    {.label = "beyond what the edit takes", .amount = QStringLiteral("10000000000000.00"), .message = kCap,
     .field = R::Amount},
    // Amounts, strictly parsed.
    {.label = "amount trimmed", .amount = QStringLiteral(" 12.5 ")},
    {.label = "empty amount", .amount = QStringLiteral(" "), .message = QStringLiteral("第%1条数据，请输入转账金额"),
     .field = R::Amount},
    {.label = "0.00", .amount = QStringLiteral("0.00"), .message = kZero, .field = R::Amount},
    {.label = "bare 0", .amount = QStringLiteral("0"), .message = kZero, .field = R::Amount},
    {.label = "letters only", .amount = QStringLiteral("abc"), .message = kBadAmount, .field = R::Amount},
    {.label = "digits then letters", .amount = QStringLiteral("12ab"), .message = kBadAmount, .field = R::Amount},
    {.label = "negative", .amount = QStringLiteral("-5"), .message = kBadAmount, .field = R::Amount},
    {.label = "exponent", .amount = QStringLiteral("1e3"), .message = kBadAmount, .field = R::Amount},
    {.label = "three decimals", .amount = QStringLiteral("1.234"), .message = kBadAmount + QStringLiteral("，最多保留2位小数"), .field = R::Amount},
    // Account.
    {.label = "account trimmed", .account = QStringLiteral("  6222  ")},
    {.label = "30 digits", .account = k30Digits},
    {.label = "empty account", .account = QStringLiteral("  "), .message = QStringLiteral("第%1条数据，收款账号不能为空"),
     .field = R::Account},
    {.label = "blank inside the account", .account = QStringLiteral("62 22"), .message = kNotDigits,
     .field = R::Account},
    {.label = "full-width digits", .account = QStringLiteral("６２２２"), .message = kNotDigits, .field = R::Account},
    {.label = "31 digits", .account = k30Digits + QLatin1Char('1'),
     .message = QStringLiteral("第%1条数据，收款账号不能超过30个字节"), .field = R::Account},
    // Name.
    {.label = "blank name", .name = QStringLiteral("  "), .message = QStringLiteral("第%1条数据，请输入账户名称"),
     .field = R::Name},
    {.label = "64-byte name", .name = QString(32, QChar(0x5F20))},
    {.label = "66-byte name", .name = QString(33, QChar(0x5F20)),
     .message = QStringLiteral("第%1条数据，收款人名称不能超过64个字节"), .field = R::Name},
    {.label = "separator in name", .name = QStringLiteral("张|三"),
     .message = QStringLiteral("第%1条数据，收款人名称不能包含'|'或换行符"), .field = R::Name, .inTextFile = false},
    // Bank: required, and a name the table lacks gives no numbers.
    {.label = "empty bank", .bank = QString(), .message = kNoBank, .field = R::BankName},
    {.label = "blank bank", .bank = QStringLiteral(" \t "), .message = kNoBank, .field = R::BankName},
    {.label = "bank trimmed", .bank = QStringLiteral(" ") + kOther + QStringLiteral(" ")},
    {.label = "bank not in the table", .bank = QStringLiteral("无此银行"),
     .message = QStringLiteral("第%1条数据，收款账户开户行不在行号表中，请点击查询按钮选择开户行"),
     .field = R::BankName},
    // The order of the checks.
    {.label = "account before amount", .account = QString(), .amount = QStringLiteral("abc"),
     .message = QStringLiteral("第%1条数据，收款账号不能为空"), .field = R::Account},
};

BatchRecord RecordOf(const CheckCase& c)
{
    BatchRecord r(R::FieldCount);
    r[R::Account] = c.account;
    r[R::Name] = c.name;
    r[R::BankName] = c.bank;
    r[R::Amount] = c.amount;
    return r;
}

TEST_F(KuahangPayrollRulesTest, ChecksKeyedAndImported)
{
    // One record in the list first: a keyed case is record 2 (its pending
    // row), an imported one data line 2 of its file, between two good lines.
    const BatchRecord first = Payroll(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"));
    ASSERT_EQ(Key(first), QString());
    const QStringList firstRow = core.CommittedRows().first();
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.label);
        const QString expected = c.message.isEmpty() ? QString() : c.message.arg(2);
        QStringList keyed;
        const RecordCheck check = KeyAndTakeBack(RecordOf(c), &keyed);
        EXPECT_EQ(check.message, expected);
        EXPECT_EQ(check.field, c.field);
        if (check.accepted()) {
            EXPECT_EQ(keyed.at(ColAmount), c.amount.trimmed());
            EXPECT_EQ(keyed.at(ColBankNo), keyed.at(ColOpeningBankNo));
            EXPECT_FALSE(keyed.at(ColBankNo).isEmpty());
            EXPECT_FALSE(keyed.at(ColClearingNo).isEmpty());
        }
        ASSERT_EQ(core.CommittedRows(), QList<QStringList>{firstRow});
        if (!c.inTextFile)
            continue;

        prompt->clear();
        const QString line = QStringList{c.account, c.name, QString(), c.bank, QString(), QString(), c.amount, QString()}
                                 .join(QLatin1Char('|'));
        const int taken = core.ImportTxt(ImportLines({kHeader, Line(1), line, Line(3)}));
        const QString summary = QStringLiteral("总共导入3条信息\r\n成功导入%1条信息（第1行为标题行，未导入）")
                                    .arg(expected.isEmpty() ? 3 : 2);
        EXPECT_EQ(prompt->messages(), (expected.isEmpty() ? QStringList{summary} : QStringList{expected, summary}));
        EXPECT_EQ(taken, expected.isEmpty() ? 3 : 2);
        if (taken == 3) {
            EXPECT_EQ(mainList.RowTexts(1).mid(1), keyed.mid(1)); // the row keying made
        } else { // a refused record adds nothing to the total
            EXPECT_EQ(core.TotalText(), QStringLiteral("6.04"));
        }
        EmptyList(document);
        core.ClearTotals();
        ASSERT_EQ(Key(first), QString());
    }
}

TEST_F(KuahangPayrollRulesTest, SevenSeparatorsExactlyAndTheOpeningBankNumberWins)
{
    struct Case {
        const char* label;
        QString line;
    };
    const QList<Case> bad = {
        {"six separators: the closing one missing", QStringLiteral("6|乙||") + kOther + QStringLiteral("|||5")},
        {"eight separators", QStringLiteral("6|乙||") + kOther + QStringLiteral("|||5||")},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.label);
        ExpectImportStopsAt(ImportLines({kHeader, Line(1), c.line, Line(3)}), 3);
    }

    // Seven separators and text after the last: read, the text ignored. The
    // 收款人开户行行号 field fills both number columns; the amount stays as
    // the file has it.
    prompt->clear();
    const QString line = QStringLiteral("6|乙|401000000011|") + kShared
        + QStringLiteral("|401000000022|401000000002|.5|备注不读");
    ASSERT_EQ(core.ImportTxt(ImportLines({line})), 1);
    EXPECT_EQ(mainList.RowTexts(0), (QStringList{QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("乙")}
                                     + kSecondShared.mid(0, 4) + QStringList{QStringLiteral(".5")}));
    EXPECT_EQ(core.TotalText(), QStringLiteral("0.50"));

    // The header word counts only on the first line: later it is a record.
    prompt->clear();
    const QString named = QStringLiteral("7|收款人账号公司||") + kOther + QStringLiteral("|||1|");
    EXPECT_EQ(core.ImportTxt(ImportLines({kHeader, named})), 1);
    EXPECT_EQ(Cell(0, ColName), QStringLiteral("收款人账号公司"));
}

TEST_F(KuahangPayrollRulesTest, BankNumbersComeFromOneRecord)
{
    const R& rules = R::instance();
    // 查找 on the second of two records with one name: both numbers its own.
    BatchRecord chosen = Payroll(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"), QString());
    rules.ApplyBankChoice(chosen, QStringLiteral("401000000022"), kShared);
    ASSERT_EQ(Key(chosen), QString());
    EXPECT_EQ(Bank(0), kSecondShared);

    // The next record, by name alone, gets the first record with the name.
    ASSERT_EQ(Key(Payroll(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2"))), QString());
    EXPECT_EQ(Bank(1), kFirstShared);

    // An edit without a new choice keeps the row's own bank, never the first
    // of its name.
    BatchRecord edited = core.RecordOfRow(0);
    EXPECT_EQ(edited[R::BankNo], QStringLiteral("401000000022"));
    edited[R::Amount] = QStringLiteral("9");
    ASSERT_TRUE(core.BeginEdit(0));
    ASSERT_EQ(core.CommitRecord(edited).check.message, QString());
    EXPECT_EQ(Bank(0), kSecondShared);

    // Nothing chosen in the chooser empties the bank: the record is refused.
    BatchRecord none = Payroll(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3"));
    rules.ApplyBankChoice(none, QString(), QString());
    EXPECT_EQ(Key(none), kNoBank.arg(3));

    // Imported lines.
    struct Case {
        const char* label;
        QString bankNo, clearingNo;
        QStringList expected; // bank number, clearing number; empty: refused
    };
    const QList<Case> cases = {
        {"no numbers", "", "", {"401000000011", "401000000001"}},
        {"both numbers", "401000000022", "401000000002", {"401000000022", "401000000002"}},
        {"clearing from the record of the number", "401000000022", "", {"401000000022", "401000000002"}},
        {"another record's clearing number gives way", "401000000022", "401000000001", {"401000000022", "401000000002"}},
        {"numbers the table does not hold", "409999999999", "409999999990", {"409999999999", "409999999990"}},
        {"a number the table does not hold, no clearing", "409999999999", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompt->clear();
        const QString line = QStringList{"1", "甲", "", kShared, c.bankNo, c.clearingNo, "1", ""}.join(QLatin1Char('|'));
        const int taken = core.ImportTxt(ImportLines({line}));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(taken, 0);
            EXPECT_EQ(prompt->messages().first(),
                      QStringLiteral("第1条数据，收款账户开户行不在行号表中，请点击查询按钮选择开户行"));
            continue;
        }
        ASSERT_EQ(taken, 1);
        EXPECT_EQ(Bank(0), (QStringList{c.expected.at(0), kShared, c.expected.at(0), c.expected.at(1)}));
    }
}

TEST_F(KuahangPayrollRulesTest, FixtureReadsAndWritesByteForByte)
{
    const R& rules = R::instance();
    const QString fixture = FixturePath(QStringLiteral("vuvuv/kuahang_payroll.txt"));
    const QByteArray bytes = ReadBytes(fixture);
    ASSERT_TRUE(bytes.startsWith(AnsiCodec::encode(kHeader + QLatin1String("\r\n"))));

    BatchRecord a = Payroll(QStringLiteral("6222020200000000001"), QStringLiteral("张三"), QStringLiteral("1000000.00"),
                            QString());
    rules.ApplyBankChoice(a, QStringLiteral("401000000022"), kShared);
    ASSERT_EQ(Key(a), QString());
    ASSERT_EQ(Key(Payroll(QStringLiteral("88880001"), QStringLiteral("某某科技有限公司"), QStringLiteral("0.50"), kOther)),
              QString());
    const QList<QStringList> keyed = core.CommittedRows();

    const QString saved = Path(QStringLiteral("saved.txt"));
    prompt->pushFile(saved);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("跨行工资发放-企网-20240315103005"));
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("你确定要保存到文件: ") + saved, QStringLiteral("导出文本成功")}));
    EXPECT_EQ(ReadBytes(saved), bytes);

    prompt->clear();
    ASSERT_EQ(core.OpenTxt(fixture), 2);
    EXPECT_EQ(core.CommittedRows(), keyed);
    EXPECT_EQ(core.TotalText(), QStringLiteral("1000000.50"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")});
    EXPECT_FALSE(core.Modified());
}

TEST_F(KuahangPayrollRulesTest, WorkbookRoundTripAndNumericCells)
{
    ASSERT_EQ(core.ImportTxt(FixturePath(QStringLiteral("vuvuv/kuahang_payroll.txt"))), 2);
    const QList<QStringList> rows = core.CommittedRows();

    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("book")));
    ASSERT_EQ(core.SaveAsExcel(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("跨行工资发放-企网-20240315103005.xlsx"));
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 book.xlsx 成功"));
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(Path(QStringLiteral("book.xlsx"))));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    EXPECT_EQ(reader.usedRange().rowCount, 3);
    EXPECT_EQ(reader.usedRange().columnCount, 7);
    // The header and the records of the text file, cell by cell.
    const QList<QByteArray> lines = ReadBytes(FixturePath(QStringLiteral("vuvuv/kuahang_payroll.txt"))).split('\n');
    for (int r = 1; r <= 3; ++r) {
        const QStringList fields = AnsiCodec::decode(lines.at(r - 1).chopped(2)).split(QLatin1Char('|'));
        for (int c = 1; c <= 7; ++c) {
            EXPECT_EQ(reader.cell(r, c).kind, CellKind::Text);
            EXPECT_EQ(reader.cell(r, c).text, fields.at(c - 1)) << r << "," << c;
        }
    }
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("book.xlsx"))), 2);
    EXPECT_EQ(core.CommittedRows(), rows);

    // A bare number fills the bank-number and clearing columns' fixed twelve
    // digits and reads as its digits; in the account column, whose length is
    // not fixed, a spreadsheet may already have dropped a leading zero, so
    // that row is refused naming it. A numeric name is cut, a numeric amount
    // gets two decimals.
    prompt->clear();
    ASSERT_EQ(core.OpenExcel(FixturePath(QStringLiteral("vuvuv/payroll_cells.xlsx"))), 4);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第3行，excel格式错误，请将单元格设置成文本格式"),
                                               QStringLiteral("总共导入5条信息\r\n成功导入4条信息（第1行为标题行，未导入）")}));
    EXPECT_EQ(mainList.RowTexts(0).mid(1), (QStringList{QStringLiteral("6222001"), QStringLiteral("甲")}
                                            + kSecondShared + QStringList{QStringLiteral("1.00")}));
    EXPECT_TRUE(mainList.RowTexts(1).contains(QStringLiteral("401000000022")));
    EXPECT_TRUE(mainList.RowTexts(2).contains(QStringLiteral("401000000002")));
    EXPECT_EQ(mainList.RowTexts(3).mid(1), (QStringList{QStringLiteral("6222005"), QStringLiteral("123")}
                                            + kFirstShared + QStringList{QStringLiteral("100.50")}));

    // Eight used columns pass; nine are refused before a row is read.
    for (int columns : {8, 9}) {
        SCOPED_TRACE(columns);
        WorkbookWriter writer(QStringLiteral("Sheet1"));
        writer.setText(1, 1, QStringLiteral("收款人账号"));
        const QStringList cells = Line(1).split(QLatin1Char('|')).mid(0, 7);
        for (int c = 0; c < cells.size(); ++c)
            writer.setText(2, c + 1, cells.at(c));
        writer.setText(2, columns, QStringLiteral("x"));
        ASSERT_TRUE(writer.save(Path(QStringLiteral("wide.xlsx"))).ok);
        prompt->clear();
        const int taken = core.ImportExcelFile(Path(QStringLiteral("wide.xlsx")));
        EXPECT_EQ(taken, columns == 8 ? 1 : BatchPageCore::kImportCancelled);
        if (columns == 9) {
            EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("excel文件格式与列表格式不匹配")});
        }
    }
}

TEST_F(KuahangPayrollRulesTest, TwoThousandRecordsAndNotOneMore)
{
    QStringList lines{kHeader};
    for (int i = 1; i <= 2000; ++i)
        lines << Line(i);
    ASSERT_EQ(core.ImportTxt(ImportLines(lines)), 2000);
    EXPECT_TRUE(notices.isEmpty());

    // Keying one more is refused: its pending row makes 2001.
    EXPECT_EQ(Key(Payroll(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"))),
              QStringLiteral("已超过代发工具上限2000条!"));
    EXPECT_EQ(core.CommittedRowCount(), 2000);

    // Saves refuse more than two thousand rows.
    AppendShown(document, QStringList{QStringLiteral("2001")});
    prompt->clear();
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(core.SaveAsExcel(), 0);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限2000条!"),
                                               QStringLiteral("数据数量已超过代发工具文件保存上限2000条!")}));

    // A text file with one line more keeps nothing.
    lines << Line(2001);
    const int rows = mainList.rowCount();
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), BatchPageCore::kImportLimit);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限2000条!导入终止!")});
    EXPECT_EQ(mainList.rowCount(), rows); // none of the file: the list as it was

    // A workbook of 2001 records keeps sheet rows 2 to 2001.
    WorkbookWriter writer(QStringLiteral("TestSheet"));
    writer.setText(1, 1, QStringLiteral("收款人账号"));
    for (int r = 2; r <= 2002; ++r) {
        const QStringList cells = Line(r).split(QLatin1Char('|')).mid(0, 7);
        for (int c = 0; c < cells.size(); ++c)
            writer.setText(r, c + 1, cells.at(c));
    }
    ASSERT_TRUE(writer.save(Path(QStringLiteral("over.xlsx"))).ok);
    notices.clear();
    prompt->clear();
    EXPECT_EQ(core.ImportExcelFile(Path(QStringLiteral("over.xlsx"))), 2000);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限2000条!")});
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("总共导入2000条信息\r\n成功导入2000条信息（第1行为标题行，未导入）")});
}

} // namespace
} // namespace qf::test
