// The inter-bank batch transfer rules: record checks keyed and imported
// (modes, caps, bank kinds), where a row's bank numbers come from, the text
// file byte for byte, the workbook and the record limit.
#include "BatchTestSupport.h"

#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "refdata/BankTable.h"
#include "vuvuv/BatchKuahangTransferRules.h"

#include <QFile>

namespace qf::test {
namespace {

using Answer = Prompt::Answer;
using R = BatchKuahangTransferRules;
// The list's columns after 序号: the bank number shows twice.
enum ListColumn {
    // Starting at 1 lets each value index Cell() and RowTexts() directly, since their column 0 is
    // the serial 序号. The order must follow the list's columns, so a column inserted here shifts
    // every value after it.
    ColAccount = 1,
    ColName,
    ColMode,
    ColAmount,
    ColBankNo,
    ColBankName,
    ColOpeningBankNo,
    ColClearingNo,
    ColRemark,
    ColPayeeType
};

// Ten fields with nine separators and no closing one. The saved text file must begin with exactly
// this line, in ANSI encoding and followed by CRLF, and every record line must have the same nine
// separators.
const QString kHeader = QStringLiteral("收款人账号|收款人名称|转款方式|金额|收款人行号|收款人行名|"
                                       "收款人开户行行号|"
                                       "收款人清算行行号|备注|收款人类型（企业：0   个人：1）");
// The mode texts the list shows. A text line carries a code for the mode instead, made by
// R::ModeCode; code 0 reads back as 普通 and code 2 as 实时.
const QString kOrdinary = QStringLiteral("普通");
const QString kUrgent = QStringLiteral("加急");
const QString kRealTime = QStringLiteral("实时");
// The payee types as shown. In a file, 0 stands for 企业 and 1 for 个人, as the header says, and any
// other code refuses its record.
const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

// The banks of kuahang_roleid.txt.
const QString kShared = QStringLiteral("东岭银行城南支行"); // kind 0 twice (…11, …22), kind 1 once (…33)
// 普通 and 加急 accept this bank; 实时 at it is refused with the mismatch message.
const QString kKind0 = QStringLiteral("西川农商银行总行");  // kind 0 only
// The reverse of kKind0: only 实时 is accepted here. Its record 303000000011, with clearing number
// 303000000001, is the one that fills the rows below.
const QString kKind1 = QStringLiteral("南湖村镇银行");      // kind 1 only

// Each test gets the core over these rules and a fresh temporary application directory that holds
// the bank table below.
class KuahangRulesTest : public BatchCoreTest {
protected:
    KuahangRulesTest() : BatchCoreTest(R::instance()) { }

    // The table is cleared both before and after each test, so no test starts with bank records
    // from another.
    void SetUp() override
    {
        BankTable().clear();
        const QString table = m_app.filePath(QStringLiteral("system/roleid.txt"));
        // QFile::copy does not overwrite an existing file, so this only succeeds because m_app is
        // new for each test.
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("vuvuv/kuahang_roleid.txt")), table));
    }
    void TearDown() override { BankTable().clear(); }

    // Builds a record with the bank numbers left unset, so the rules look them up in the table by
    // bank name. The default remark and type make the record valid, as long as the mode suits the
    // bank's kind.
    static BatchRecord Kuahang(const QString& account, const QString& name, const QString& mode, const QString& amount,
                               const QString& bankName, const QString& remark = QStringLiteral("工资"),
                               const QString& type = kCompany)
    {
        BatchRecord r(R::FieldCount);
        r[R::Account] = account;
        r[R::Name] = name;
        r[R::Mode] = mode;
        r[R::Amount] = amount;
        r[R::BankName] = bankName;
        r[R::Remark] = remark;
        r[R::PayeeType] = type;
        return r;
    }

    // A good line of the mode 普通 at the bank of kind 0, numbers left to the
    // table.
    static QString Line(int i)
    {
        // For i = 1 this gives account 6222020200000000001 (i padded to 11 digits), name 收款人1,
        // mode 0, amount 2.01, bank kKind0 and type 1. For i = 2000 it gives amount 1.00 and type
        // 0. Every amount is above zero and every line has nine separators.
        return QStringLiteral("62220200%1|收款人%2|0|%3.%4||%5|||工资|%6")
            .arg(i, 11, 10, QLatin1Char('0'))
            .arg(i)
            .arg(i % 1000 + 1)
            .arg(i % 100, 2, 10, QLatin1Char('0'))
            .arg(kKind0)
            .arg(i % 2);
    }
    // Bank number, bank name, opening-bank number and clearing number of a row.
    QStringList Bank(int row) const
    {
        // This order matches the expected lists built in the tests: bank number, bank name,
        // opening-bank number, clearing number.
        return {Cell(row, ColBankNo), Cell(row, ColBankName), Cell(row, ColOpeningBankNo),
                Cell(row, ColClearingNo)};
    }
    // 修改 on a row, the record changed by `edit`, then 确定.
    template <typename Edit> QString EditRow(int row, Edit edit)
    {
        // Reads the row back as a record, so the edit starts from the row's own bank numbers, not
        // from a fresh lookup by name.
        BatchRecord r = core.RecordOfRow(row);
        edit(r);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // BeginEdit must come first so that the commit replaces this row instead of adding one.
        EXPECT_TRUE(core.BeginEdit(row));
        // An empty message means the edited record was accepted.
        return core.CommitRecord(r).check.message;
    }

    TempAppDirectory m_app;
};

// With all defaults this is an accepted 普通 record at the kind-0 bank. Each case changes only the
// fields that its check needs.
struct CheckCase {
    const char* label;
    QString account = QStringLiteral("6222020200000000001");
    QString name = QStringLiteral("张三");
    QString mode = kOrdinary;
    QString amount = QStringLiteral("1");
    QString bank = kKind0;
    QString remark = QStringLiteral("工资");
    QString type = kCompany;
    QString message = {}; // "%1" stands for the record number; empty: accepted
    // The field the check points at; it stays -1 when the record is accepted.
    int field = -1;
    // False for values a '|'-separated ANSI line cannot hold: a '|' in a field would split it, and
    // a character GBK lacks cannot be written.
    bool inTextFile = true; // a text line can carry it
};

// Applies to 实时 and 普通 only. 加急 passes 1000000.01 and 5000000.00; only an amount with 14 integer
// digits is refused there, as too large.
const QString kCap = QStringLiteral("第%1条数据，转账方式为实时或者普通时，金额不得大于100万元");
// Reported on the Mode field. It is also the answer for a bank name the table lacks, because no
// kind can then match the mode.
const QString kMismatch = QStringLiteral("第%1条数据，转账方式与收款人开户行不匹配，请检查相关信息是否正确");
const QString kBadAmount = QStringLiteral("第%1条数据，转账金额格式不正确");
const QString kZero = QStringLiteral("第%1条数据，转账金额必须大于0");
// Thirty digits, the longest account accepted; one more digit gives the 30-byte message.
const QString k30Digits = QStringLiteral("123456789012345678901234567890");

// The kind check runs before the cap, so a 实时 record over the cap at a kind-0 bank gets the
// mismatch message, not the cap message.
const QList<CheckCase> kCheckCases = {
    // Modes, caps and bank kinds.
    {.label = "普通 at the cap", .amount = QStringLiteral("1000000.00")},
    {.label = "普通 over the cap", .amount = QStringLiteral("1000000.01"), .message = kCap, .field = R::Amount},
    {.label = "加急 over the cap of the others", .mode = kUrgent, .amount = QStringLiteral("1000000.01")},
    {.label = "加急 five million", .mode = kUrgent, .amount = QStringLiteral("5000000.00")},
    {.label = "实时 at the cap", .mode = kRealTime, .amount = QStringLiteral("1000000.00"), .bank = kKind1},
    {.label = "实时 over the cap",
     .mode = kRealTime,
     .amount = QStringLiteral("1000000.01"),
     .bank = kKind1,
     .message = kCap,
     .field = R::Amount},
    {.label = "实时 at a bank of kind 0 only", .mode = kRealTime, .message = kMismatch, .field = R::Mode},
    {.label = "the kind is judged before the cap",
     .mode = kRealTime,
     .amount = QStringLiteral("1000000.01"),
     .message = kMismatch,
     .field = R::Mode},
    {.label = "普通 at a bank of kind 1 only", .bank = kKind1, .message = kMismatch, .field = R::Mode},
    {.label = "加急 at a bank of kind 1 only", .mode = kUrgent, .bank = kKind1, .message = kMismatch, .field = R::Mode},
    {.label = "实时 at a bank of both kinds", .mode = kRealTime, .bank = kShared},
    {.label = "bank not in the table", .bank = QStringLiteral("无此银行"), .message = kMismatch, .field = R::Mode},
    // Account.
    {.label = "account trimmed", .account = QStringLiteral("  6222  ")},
    {.label = "30 digits", .account = k30Digits},
    {.label = "empty account",
     .account = QString(),
     .message = QStringLiteral("第%1条数据，收款账号不能为空"),
     .field = R::Account},
    {.label = "blank account",
     .account = QStringLiteral("   "),
     .message = QStringLiteral("第%1条数据，收款账号不能为空"),
     .field = R::Account},
    {.label = "letter in account",
     .account = QStringLiteral("62a2"),
     .message = QStringLiteral("第%1条数据，收款账号请输入数字"),
     .field = R::Account},
    {.label = "31 digits",
     .account = k30Digits + QLatin1Char('1'),
     .message = QStringLiteral("第%1条数据，收款账号不能超过30个字节"),
     .field = R::Account},
    // Name.
    {.label = "empty name",
     .name = QStringLiteral("  "),
     .message = QStringLiteral("第%1条数据，请输入账户名称"),
     .field = R::Name},
    {.label = "66-byte name",
     .name = QString(33, QChar(0x5F20)),
     .message = QStringLiteral("第%1条数据，收款人名称不能超过64个字节"),
     .field = R::Name},
    {.label = "separator in name",
     .name = QStringLiteral("张|三"),
     .message = QStringLiteral("第%1条数据，收款人名称不能包含'|'或换行符"),
     .field = R::Name,
     .inTextFile = false},
    // Bank name.
    {.label = "empty bank",
     .bank = QString(),
     .message = QStringLiteral("第%1条数据，收款账户开户行不能为空，请点击查询按钮选择开户行"),
     .field = R::BankName},
    {.label = "blank bank",
     .bank = QStringLiteral(" \t "),
     .message = QStringLiteral("第%1条数据，收款账户开户行不能为空，请点击查询按钮选择开户行"),
     .field = R::BankName},
    {.label = "61-character bank",
     .bank = QString(61, QChar(0x94F6)),
     .message = QStringLiteral("第%1条数据，收款账户开户行不能超过60个字符"),
     .field = R::BankName},
    // Amount, strictly parsed.
    {.label = "empty amount",
     .amount = QStringLiteral(" "),
     .message = QStringLiteral("第%1条数据，请输入转账金额"),
     .field = R::Amount},
    {.label = "0.00", .amount = QStringLiteral("0.00"), .message = kZero, .field = R::Amount},
    {.label = "0", .amount = QStringLiteral("0"), .message = kZero, .field = R::Amount},
    {.label = "letters", .amount = QStringLiteral("abc"), .message = kBadAmount, .field = R::Amount},
    {.label = "digits then a letter", .amount = QStringLiteral("12a"), .message = kBadAmount, .field = R::Amount},
    {.label = "three decimals", .amount = QStringLiteral("1.234"), .message = kBadAmount + QStringLiteral("，最多保留2位小数"), .field = R::Amount},
    {.label = "negative", .amount = QStringLiteral("-5"), .message = kBadAmount, .field = R::Amount},
    {.label = "加急 with 14 integer digits",
     .mode = kUrgent,
     .amount = QStringLiteral("10000000000000.00"),
     .message = QStringLiteral("第%1条数据，转账金额过大"),
     .field = R::Amount},
    // Payee type and remark.
    {.label = "no type",
     .type = QString(),
     .message = QStringLiteral("第%1条数据，请选择企业或个人账户类型"),
     .field = R::PayeeType},
    {.label = "remark of neither list", .remark = QStringLiteral("自定义用途")},
    {.label = "remark that only begins a purpose", .remark = QStringLiteral("工")},
    {.label = "no remark", .remark = QString()},
    {.label = "separator in remark",
     .remark = QStringLiteral("工|资"),
     .message = QStringLiteral("第%1条数据，备注不能包含'|'或换行符"),
     .field = R::Remark,
     .inTextFile = false},
    {.label = "remark GBK cannot hold",
     .remark = QStringLiteral("工资\U0001F600"),
     .message = QStringLiteral("第%1条数据，备注含有无法保存的字符“\U0001F600”(U+1F600)"),
     .field = R::Remark,
     .inTextFile = false},
};

// Copies all seven checked fields of a case. The bank numbers stay unset, so acceptance depends on
// the table lookup by name.
BatchRecord RecordOf(const CheckCase& c)
{
    BatchRecord r(R::FieldCount);
    r[R::Account] = c.account;
    r[R::Name] = c.name;
    r[R::Mode] = c.mode;
    r[R::Amount] = c.amount;
    r[R::BankName] = c.bank;
    r[R::Remark] = c.remark;
    r[R::PayeeType] = c.type;
    return r;
}

TEST_F(KuahangRulesTest, ChecksKeyedAndImported)
{
    // One record in the list first: a keyed case is record 2 (its pending
    // row), an imported one line 2 of its file, between two good lines.
    ASSERT_EQ(Key(Kuahang(QStringLiteral("1"), QStringLiteral("甲"), kOrdinary, QStringLiteral("1"), kKind0)),
              QString());
    // The one committed row. After every case, keyed or imported, the list must be back to just
    // this row.
    const QStringList keyedList = core.CommittedRows().first();
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.label);
        // Both paths number the case 2: keyed, it follows the committed record; imported, it is
        // the second data line after the header.
        const QString expected = c.message.isEmpty() ? QString() : c.message.arg(2);
        QStringList keyed;
        // Keys the record and takes it back again: the check after this shows the committed rows
        // unchanged. On acceptance, keyed holds the row texts the record made.
        const RecordCheck check = KeyAndTakeBack(RecordOf(c), &keyed);
        EXPECT_EQ(check.message, expected);
        EXPECT_EQ(check.field, c.field);
        if (check.accepted()) {
            EXPECT_EQ(keyed.at(ColMode), c.mode);
            // The remark is kept as typed, even when it matches no list or only begins one.
            EXPECT_EQ(keyed.at(ColRemark),
                      c.remark); // the whole text, whatever the lists offer
            // Equal, non-empty numbers show that the lookup by name found a record and copied its
            // number into both columns.
            EXPECT_EQ(keyed.at(ColBankNo), keyed.at(ColOpeningBankNo));
            EXPECT_FALSE(keyed.at(ColBankNo).isEmpty());
        }
        ASSERT_EQ(core.CommittedRows(), QList<QStringList>{keyedList});
        if (!c.inTextFile)
            continue;

        prompt->clear();
        // Any type other than the two texts, including the empty one, becomes code 2, so the
        // imported line is refused on its type just as the keyed record was.
        const QString type = c.type == kCompany ? QStringLiteral("0")
            : c.type == kPerson                 ? QStringLiteral("1")
                                                : QStringLiteral("2");
        // The bank-number, opening-number and clearing-number fields are left empty, so the import
        // takes the numbers from the table, as keying does.
        const QString line = QStringList{c.account, c.name,    R::ModeCode(c.mode), c.amount, QString(),
                                         c.bank,    QString(), QString(),           c.remark, type}
                                 .join(QLatin1Char('|'));
        const int taken = core.ImportTxt(ImportLines({kHeader, Line(1), line, Line(3)}));
        // The first count is the data lines (3); the header line is named separately as not
        // imported.
        const QString summary = QStringLiteral("总共导入3条信息\r\n成功导入%1条信息（第1行为标题行，未导入）")
                                    .arg(expected.isEmpty() ? 3 : 2);
        EXPECT_EQ(prompt->messages(), (expected.isEmpty() ? QStringList{summary} : QStringList{expected, summary}));
        EXPECT_EQ(taken, expected.isEmpty() ? 3 : 2);
        if (taken == 3) {
            // mid(1) leaves out the serial column, so only the record's fields are compared with
            // what keying made.
            EXPECT_EQ(mainList.RowTexts(1).mid(1),
                      keyed.mid(1)); // the row keying made
        }
        // Back to the one keyed record.
        EmptyList(document);
        // Clearing the totals and keying the first record again gives the next case the same
        // start: one row and its total.
        core.ClearTotals();
        ASSERT_EQ(Key(Kuahang(QStringLiteral("1"), QStringLiteral("甲"), kOrdinary, QStringLiteral("1"), kKind0)),
                  QString());
    }
}

TEST_F(KuahangRulesTest, ModeCodesOtherThanTheThreeStopTheImportAndABadTypeRefusesItsRecord)
{
    // Fields after the mode: amount 1, empty bank number, kKind0, empty opening and clearing
    // numbers, remark, type 0. Seven separators here plus the two in "2|乙|x" make the nine a line
    // needs.
    const QString rest = QStringLiteral("|1||") + kKind0 + QStringLiteral("|||工资|0");
    struct Case {
        const char* label;
        QString badLine;
    };
    // chopped(2) drops "|0", which leaves eight separators; a closing '|' makes ten. " 1" shows
    // that the mode code is not trimmed before it is read.
    const QList<Case> cases = {
        {"mode 3", QStringLiteral("2|乙|3") + rest},
        {"empty mode", QStringLiteral("2|乙|") + rest},
        {"mode with a blank", QStringLiteral("2|乙| 1") + rest},
        {"eight separators", QStringLiteral("2|乙|0") + rest.chopped(2)},
        {"ten separators", QStringLiteral("2|乙|0") + rest + QLatin1Char('|')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The bad line is the file's third line, counting the header, and that is the line the
        // stop must name.
        ExpectImportStopsAt(ImportLines({kHeader, Line(1), c.badLine, Line(3)}), 3);
    }

    // Type "2": its record is refused, the import goes on.
    notices.clear();
    prompt->clear();
    // Mode 2 at a kind-1 bank with amount .5 is valid in every field but the type, so the type
    // message is the only refusal.
    const QString badType = QStringLiteral("2|乙|2|.5||") + kKind1 + QStringLiteral("|||工资|2");
    EXPECT_EQ(core.ImportTxt(ImportLines({kHeader, badType, Line(3)})), 1);
    // One of two data lines is refused; the import carries on and the summary counts both.
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("第1条数据，请选择企业或个人账户类型"),
                           QStringLiteral("总共导入2条信息\r\n成功导入1条信息（第1行为标题行，未导入）")}));

    // Mode 2 and type 1 make a 实时 record of a person; ".5" gets its zero.
    prompt->clear();
    // The same line with type 1 is accepted; the bank numbers come from the kind-1 record found by
    // name.
    const QString good = QStringLiteral("2|乙|2|.5||") + kKind1 + QStringLiteral("|||工资|1");
    ASSERT_EQ(core.ImportTxt(ImportLines({good})), 1);
    // The list shows the amount as 0.5, the form the file gives it a zero before the point, while
    // the total below uses two decimals.
    EXPECT_EQ(
        mainList.RowTexts(0),
        (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("乙"), kRealTime, QStringLiteral("0.5"),
                     QStringLiteral("303000000011"), kKind1, QStringLiteral("303000000011"),
                     QStringLiteral("303000000001"), QStringLiteral("工资"), kPerson}));
    EXPECT_EQ(core.TotalText(), QStringLiteral("0.50"));
}

TEST_F(KuahangRulesTest, BankNumbersComeFromTheChosenRecord)
{
    const R& rules = R::instance();
    // The three records named kShared, in table order: the first two are kind 0, the third (…33)
    // kind 1.
    const QStringList first
        = {QStringLiteral("301000000011"), kShared, QStringLiteral("301000000011"), QStringLiteral("301000000001")};
    const QStringList second
        = {QStringLiteral("301000000022"), kShared, QStringLiteral("301000000022"), QStringLiteral("301000000002")};
    const QStringList realTime
        = {QStringLiteral("301000000033"), kShared, QStringLiteral("301000000033"), QStringLiteral("301000000003")};

    // The bank chooser: the second of two records with one name, both numbers its
    // own.
    BatchRecord chosen = Kuahang(QStringLiteral("1"), QStringLiteral("甲"), kOrdinary, QStringLiteral("1"), QString());
    // Choosing by number takes that record's clearing number too, not the first record of the
    // name.
    rules.ApplyBankChoice(chosen, QStringLiteral("301000000022"), kShared);
    ASSERT_EQ(Key(chosen), QString());
    EXPECT_EQ(Bank(0), second);

    // A bank chosen, then a roster payee: nothing of the bank stays.
    BatchRecord payee = Kuahang(QString(), QString(), kRealTime, QStringLiteral("2"), QString());
    rules.ApplyBankChoice(payee, QStringLiteral("303000000011"), kKind1);
    // The payee's fields are account, name, bank name, bank number, clearing number, type and mode
    // text. Its numbers replace the earlier kind-1 choice, and its mode and type replace the
    // record's.
    rules.ApplyPayeeChoice(payee,
                           {QStringLiteral("2"), QStringLiteral("乙"), kShared, QStringLiteral("301000000022"),
                            QStringLiteral("301000000002"), kPerson, kOrdinary});
    ASSERT_EQ(Key(payee), QString());
    EXPECT_EQ(Bank(1), second);
    EXPECT_EQ(Cell(1, ColMode), kOrdinary);
    EXPECT_EQ(Cell(1, ColPayeeType), kPerson);

    // A roster payee without numbers: the first record of the mode's kind.
    // Its mode "超级网银" makes the record 实时.
    BatchRecord bare = Kuahang(QString(), QString(), kOrdinary, QStringLiteral("3"), QString());
    // With no numbers, the bank is looked up by name. The mode 超级网银 turns into 实时, so the kind-1
    // record …33 is the one found.
    rules.ApplyPayeeChoice(bare,
                           {QStringLiteral("3"), QStringLiteral("丙"), kShared, QString(), QString(),
                            QStringLiteral("其他"), QStringLiteral("超级网银")});
    EXPECT_EQ(bare[R::Mode], kRealTime);
    EXPECT_EQ(bare[R::PayeeType],
              kCompany); // an unknown type leaves the choice as it was
    ASSERT_EQ(Key(bare), QString());
    EXPECT_EQ(Bank(2), realTime);

    // An edit that chooses no bank keeps the row's numbers.
    EXPECT_EQ(EditRow(0, [](BatchRecord& r) { r[R::Amount] = QStringLiteral("9"); }), QString());
    // Still the record that was chosen, not the first record of the name.
    EXPECT_EQ(Bank(0), second);
    EXPECT_EQ(Cell(0, ColAmount), QStringLiteral("9"));
    // One that changes the mode to 实时 cannot keep a bank of kind 0.
    EXPECT_EQ(EditRow(0, [](BatchRecord& r) { r[R::Mode] = QStringLiteral("实时"); }), QString());
    // 实时 cannot use the kind-0 record it had, so the kind-1 record of the same name takes its
    // place, with its clearing number.
    EXPECT_EQ(Bank(0), realTime);

    // Nothing carries over: the next record by name alone gets the first record.
    ASSERT_EQ(Key(Kuahang(QStringLiteral("4"), QStringLiteral("丁"), kUrgent, QStringLiteral("4"), kShared)),
              QString());
    // The earlier choices of …22 and …33 are not remembered; the lookup by name for 加急 gives the
    // first kind-0 record.
    EXPECT_EQ(Bank(3), first);

    // Nothing selected in the chooser empties the bank: the record is refused.
    BatchRecord none = Kuahang(QStringLiteral("5"), QStringLiteral("戊"), kOrdinary, QStringLiteral("5"), kShared);
    // The empty choice clears the bank name. Four rows are committed, so the refusal names record
    // 5.
    rules.ApplyBankChoice(none, QString(), QString());
    EXPECT_EQ(Key(none), QStringLiteral("第5条数据，收款账户开户行不能为空，请点击查询按钮选择开户行"));
}

TEST_F(KuahangRulesTest, BankNumbersOfImportedLines)
{
    struct Case {
        const char* label;
        QString mode, bankNo, openingNo, clearingNo;
        QStringList expected; // bank number, clearing number
    };
    // In a text line the bank number is field 5; field 7 is ignored. A number the table lacks is
    // kept with an empty clearing number. A kind-0 number under 实时 gives way to the kind-1 record
    // of the name. Any given clearing number gives way to the one of the bank number's record.
    const QList<Case> cases = {
        {"no numbers", "0", "", "", "", {"301000000011", "301000000001"}},
        {"no numbers, 实时", "2", "", "", "", {"301000000033", "301000000003"}},
        {"both numbers", "0", "301000000022", "", "301000000002", {"301000000022", "301000000002"}},
        {"field 7 is not read", "0", "301000000022", "301000000011", "301000000002", {"301000000022", "301000000002"}},
        {"clearing from the same record", "1", "301000000022", "", "", {"301000000022", "301000000002"}},
        {"a number the table does not hold", "0", "309999999999", "", "", {"309999999999", ""}},
        {"a kind-0 number under 实时", "2", "301000000022", "", "301000000002", {"301000000033", "301000000003"}},
        // Both numbers come from the record of the bank number.
        {"another record's clearing number", "0", "301000000022", "", "301000000001", {"301000000022", "301000000002"}},
        {"a clearing number of no record", "0", "301000000022", "", "309999999990", {"301000000022", "301000000002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompt->clear();
        // The mode code is put in as it stands, so codes 0, 1 and 2 are each used directly.
        const QString line = QStringList{QStringLiteral("1"),
                                         QStringLiteral("甲"),
                                         c.mode,
                                         QStringLiteral("1"),
                                         c.bankNo,
                                         kShared,
                                         c.openingNo,
                                         c.clearingNo,
                                         QStringLiteral("工资"),
                                         QStringLiteral("0")}
                                 .join(QLatin1Char('|'));
        ASSERT_EQ(core.ImportTxt(ImportLines({line})), 1);
        EXPECT_EQ(Bank(0), (QStringList{c.expected.at(0), kShared, c.expected.at(0), c.expected.at(1)}));
    }
}

TEST_F(KuahangRulesTest, FixtureReadsAndWritesByteForByte)
{
    const R& rules = R::instance();
    const QString fixture = FixturePath(QStringLiteral("vuvuv/kuahang_transfer.txt"));
    const QByteArray bytes = ReadBytes(fixture);
    // The fixture begins with the header encoded by AnsiCodec and ended with CRLF, the form the
    // save must write.
    ASSERT_TRUE(bytes.startsWith(AnsiCodec::encode(kHeader + QLatin1String("\r\n"))));

    // Keyed: a bank chosen for 实时, the second of two records chosen for
    // 普通, a bank found by its name for 加急 with a remark of no list.
    BatchRecord a = Kuahang(QStringLiteral("6222020200000000001"), QStringLiteral("张三"), kRealTime,
                            QStringLiteral("100.50"), QString(), QStringLiteral("工资"), kPerson);
    // The chosen number …11 of the kind-1 bank suits 实时.
    rules.ApplyBankChoice(a, QStringLiteral("303000000011"), kKind1);
    BatchRecord b = Kuahang(QStringLiteral("1234567890"), QStringLiteral("某某科技有限公司"), kOrdinary,
                            QStringLiteral("1000000.00"), QString(), QStringLiteral("贷款"), kCompany);
    // The second kShared record, at the 1,000,000.00 cap that 普通 allows.
    rules.ApplyBankChoice(b, QStringLiteral("301000000022"), kShared);
    ASSERT_EQ(Key(a), QString());
    ASSERT_EQ(Key(b), QString());
    // 加急 at five million is over the cap of the other modes; the remark belongs to no list.
    ASSERT_EQ(Key(Kuahang(QStringLiteral("88880001"), QStringLiteral("李四"), kUrgent, QStringLiteral("5000000.00"),
                          kKind0, QStringLiteral("自定义用途"), kPerson)),
              QString());
    const QList<QStringList> keyed = core.CommittedRows();

    const QString saved = Path(QStringLiteral("saved.txt"));
    // Queues the path that the save dialog will return.
    prompt->pushFile(saved);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("跨行批量转账-企网-20240315103005"));
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("你确定要保存到文件: ") + saved, QStringLiteral("导出文本成功")}));
    // The saved file must match the fixture byte for byte, so the field order, line ends and
    // encoding can't change without breaking this.
    EXPECT_EQ(ReadBytes(saved), bytes);

    // Read: the same rows, the same total, written again unchanged.
    prompt->clear();
    ASSERT_EQ(core.OpenTxt(fixture), 3);
    EXPECT_EQ(core.CommittedRows(), keyed);
    // 100.50 + 1000000.00 + 5000000.00 = 6000100.50.
    EXPECT_EQ(core.TotalText(), QStringLiteral("6000100.50"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息（第1行为标题行，未导入）")});
    // Rows read from the file, written out again, give the same bytes, so reading loses nothing
    // that writing needs.
    EXPECT_EQ(AnsiCodec::encode(core.TxtFileText(core.CommittedRows())), bytes);
}

TEST_F(KuahangRulesTest, WorkbookRoundTrip)
{
    const QString fixture = FixturePath(QStringLiteral("vuvuv/kuahang_transfer.txt"));
    ASSERT_EQ(core.ImportTxt(fixture), 3);
    const QList<QStringList> rows = core.CommittedRows();

    prompt->clear();
    // Given without an extension; the save adds .xlsx, as its message shows.
    prompt->pushFile(Path(QStringLiteral("book")));
    ASSERT_EQ(core.SaveAsExcel(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("跨行批量转账工具-20240315103005.xlsx"));
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 book.xlsx 成功"));

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(Path(QStringLiteral("book.xlsx"))));
    // One header row plus three records, with ten columns: the text file's fields, without its
    // separators.
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    EXPECT_EQ(reader.usedRange().rowCount, 4);
    EXPECT_EQ(reader.usedRange().columnCount, 10);
    // The header and the record line of the text file, cell by cell.
    const QList<QByteArray> lines = ReadBytes(fixture).split('\n');
    for (int r = 1; r <= 4; ++r) {
        // Each text line without its last byte, decoded from ANSI, gives the ten fields that the
        // cells must hold.
        const QStringList fields = AnsiCodec::decode(lines.at(r - 1).chopped(1)).split(QLatin1Char('|'));
        for (int c = 1; c <= 10; ++c) {
            // Every cell is written as text, numbers included.
            EXPECT_EQ(reader.cell(r, c).kind, CellKind::Text);
            EXPECT_EQ(reader.cell(r, c).text, fields.at(c - 1)) << r << "," << c;
        }
    }

    prompt->clear();
    prompt->pushAnswer(Answer::No);
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("book.xlsx"))), 3);
    EXPECT_EQ(core.CommittedRows(), rows);
    EXPECT_EQ(core.TotalText(), QStringLiteral("6000100.50"));
}

TEST_F(KuahangRulesTest, WorkbookBankNumberFromColumnSevenAndModeErrors)
{
    // The sheet's name need not be TestSheet for the workbook to be read.
    WorkbookWriter writer(QStringLiteral("Sheet1"));
    writer.setText(1, 1, QStringLiteral("收款人账号"));
    // Writes a row's cells from column 1 on, in the text file's field order.
    const auto put = [&writer](int r, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            writer.setText(r, c + 1, cells.at(c));
    };
    // Column 5 is replaced by column 7, even by an empty one.
    put(2, {"1", "甲", "0", "1", "301000000011", kShared, "301000000022", "", "工资", "0"});
    // Column 7 is empty here, so the …22 in column 5 is dropped and the lookup by name gives the
    // first record, …11.
    put(3, {"2", "乙", "0", "2", "301000000022", kShared, "", "", "工资", "0"});
    ASSERT_TRUE(writer.save(Path(QStringLiteral("banks.xlsx"))).ok);

    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("banks.xlsx"))), 2);
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")}));
    EXPECT_EQ(Bank(0), (QStringList{"301000000022", kShared, "301000000022", "301000000002"}));
    EXPECT_EQ(Bank(1), (QStringList{"301000000011", kShared, "301000000011", "301000000001"}));

    // Mode 3 ends the import, told by its row and followed by no summary:
    // it fails, and the list, its file and its flag are as they were.
    put(4, {"3", "丙", "3", "3", "", kShared, "", "", "工资", "0"});
    // A good row after the bad one. It is never read, because mode 3 stops the import.
    put(5, {"4", "丁", "0", "4", "", kShared, "", "", "工资", "0"});
    ASSERT_TRUE(writer.save(Path(QStringLiteral("mode.xlsx"))).ok);
    // Captured so the failed open can be shown to leave the rows and the modified flag alone.
    const QList<QStringList> rows = core.CommittedRows();
    const bool modified = core.Modified();
    prompt->clear();
    EXPECT_EQ(core.OpenExcel(Path(QStringLiteral("mode.xlsx"))), BatchPageCore::kImportFormatError);
    // Row 4 counts the sheet's header as row 1.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第4行文件格式错误,导入失败!")});
    EXPECT_EQ(core.CommittedRows(), rows);
    EXPECT_EQ(core.Modified(), modified);
    // The list's file is still the workbook opened before, not the one that failed.
    EXPECT_EQ(core.File().path(), Path(QStringLiteral("banks.xlsx")));
}

TEST_F(KuahangRulesTest, TwoThousandRecordsAndNotOneMore)
{
    QStringList lines{kHeader};
    for (int i = 1; i <= 2000; ++i)
        lines << Line(i);
    ASSERT_EQ(core.ImportTxt(ImportLines(lines)), 2000);
    EXPECT_TRUE(notices.isEmpty());
    // Exactly two thousand rows load with no notice: the limit is reached, not passed.
    EXPECT_EQ(core.CountText(), QStringLiteral("2000"));

    // Keying one more is refused: its pending row makes 2001.
    EXPECT_EQ(Key(Kuahang(QStringLiteral("1"), QStringLiteral("甲"), kOrdinary, QStringLiteral("1"), kKind0)),
              QStringLiteral("已超过代发工具上限两千条!"));
    // The refused record leaves no row behind.
    EXPECT_EQ(core.CommittedRowCount(), 2000);

    // A workbook of the same rows is read whole.
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("full.xlsx")));
    ASSERT_EQ(core.SaveAsExcel(), 1);
    prompt->clear();
    // Saving and reopening all two thousand rows gives no notice either.
    ASSERT_EQ(core.OpenExcel(Path(QStringLiteral("full.xlsx"))), 2000);
    EXPECT_TRUE(notices.isEmpty());

    // Saves refuse more than two thousand rows.
    AppendShown(document, QStringList{QStringLiteral("2001")});
    // With the 2001st row added, each save shows its own refusal and writes no file.
    prompt->clear();
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(core.SaveAsExcel(), 0);
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限两千条!"),
                           QStringLiteral("数据数量已超过代发工具文件保存上限两千条!")}));

    // A workbook with one row more keeps sheet rows 2 to 2001.
    WorkbookWriter writer(QStringLiteral("TestSheet"));
    writer.setText(1, 1, QStringLiteral("收款人账号"));
    // Sheet rows 2 to 2002 hold Line(2) to Line(2002), which is 2001 records, one over the limit.
    for (int r = 2; r <= 2002; ++r) {
        const QStringList cells = Line(r).split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c)
            writer.setText(r, c + 1, cells.at(c));
    }
    ASSERT_TRUE(writer.save(Path(QStringLiteral("over.xlsx"))).ok);
    prompt->clear();
    // Unlike a text file, the workbook keeps its first two thousand records and gives a notice
    // without 导入终止.
    EXPECT_EQ(core.OpenExcel(Path(QStringLiteral("over.xlsx"))), 2000);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限两千条!")});
    // Sheet row 2 becomes list row 0, so list row 1999 holds sheet row 2001, which is Line(2001).
    EXPECT_EQ(Cell(1999, ColAccount), Line(2001).section(QLatin1Char('|'), 0, 0));

    // A text file with one line more stops with the import-limit text.
    // It keeps none of the file, and the list stays as it was.
    notices.clear();
    // The text file now has 2001 data lines after its header.
    lines << Line(2001);
    const int rows = mainList.rowCount();
    const QString total = core.TotalText();
    // Over the limit, a text file is taken whole or not at all, so neither the rows nor the total
    // change.
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), BatchPageCore::kImportLimit);
    EXPECT_EQ(notices, QStringList{QStringLiteral("已超过代发工具上限两千条!导入终止!")});
    EXPECT_EQ(mainList.rowCount(), rows);
    EXPECT_EQ(core.TotalText(), total);
}

} // namespace
} // namespace qf::test
