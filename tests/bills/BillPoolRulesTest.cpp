// The bill-pool rules and file without widgets: the form's checks in their
// order against a fixed day, what a keyed or imported record may hold, and
// the text file read and refused line by line.
#include "bills/BillPoolBatchFile.h"
#include "bills/BillPoolRules.h"

#include "common/ImportBoxes.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "vuvuv/BatchTestSupport.h"

#include <gtest/gtest.h>

namespace {

using R = qf::BillPoolRules;
using qf::BatchRecord;
using qf::RecordSource;

// A complete bank acceptance, accepted on 2024-03-15.
BatchRecord Bill()
{
    // Sized to every field so that any index from R can be set; the fields not filled in here
    // (payee, agreement, payee address and the rest) are left as constructed, and several cases
    // below set just one of them.
    BatchRecord r(R::FieldCount);
    r[R::BillNo] = QStringLiteral("1234567890123456");
    r[R::BillType] = qf::BillPoolBatchFile::BankAcceptance();
    r[R::DrawerName] = QStringLiteral("甲公司");
    r[R::DrawerAccount] = QStringLiteral("6222000011112222");
    r[R::Amount] = QStringLiteral("1500.50");
    // The issue date falls before the day the fixture treats as today (2024-03-15), and the due
    // date falls after the issue date, so Bill() passes every check unchanged.
    r[R::IssueDate] = QStringLiteral("20240301");
    r[R::DueDate] = QStringLiteral("20240901");
    r[R::AcceptorBank] = QStringLiteral("澜屿银行总行");
    r[R::AcceptorBankNo] = QStringLiteral("301000000022");
    r[R::PayingBank] = QStringLiteral("澜屿银行城北支行");
    r[R::PayingBankNo] = QStringLiteral("301000000033");
    return r;
}

// The fixture is bound to the bill-pool rules, so core, prompt, ImportLines, Cell, Path and
// mainList below all work through those rules.
class BillPoolCheck : public qf::test::BatchCoreTest {
protected:
    BillPoolCheck() : BatchCoreTest(R::instance()) {}
};

TEST_F(BillPoolCheck, KeyedBillsAreCheckedInTheFormsOrderAgainstToday)
{
    const QString bank = qf::BillPoolBatchFile::BankAcceptance();
    const QString commercial = qf::BillPoolBatchFile::CommercialAcceptance();
    // set overwrites fields of Bill() by index; field is the field the refusal must point at, and
    // it is read only when message is non-empty.
    struct Case {
        QList<QPair<int, QString>> set;
        QString message; // empty: accepted
        int field;
    };
    // Cases that empty two fields prove the order: the first expects the type message although the
    // bill number is empty too, and the second shows that "   " trims to nothing and is checked
    // before the amount. Amount edges: 1000000.00 passes and 1000000.01 is refused.
    const QList<Case> cases = {
        {{{R::BillType, QString()}, {R::BillNo, QString()}}, QStringLiteral("请先选择票据类型,并完成其他项目填写!"), R::BillType},
        {{{R::BillNo, QStringLiteral("   ")}, {R::Amount, QString()}}, QStringLiteral("请输入票号"), R::BillNo},
        {{{R::Amount, QString()}}, QStringLiteral("请输入金额"), R::Amount},
        {{{R::Amount, QStringLiteral("0.00")}}, QStringLiteral("金额必须大于0"), R::Amount},
        {{{R::Amount, QStringLiteral("1000000.00")}}, QString(), -1},
        {{{R::Amount, QStringLiteral("1000000.01")}}, QStringLiteral("金额不能大于1000000.00元"), R::Amount},
        {{{R::Amount, QStringLiteral("99999999999999")}}, QStringLiteral("金额不能大于1000000.00元"), R::Amount},
        {{{R::Amount, QStringLiteral("1.234")}}, QStringLiteral("金额格式不正确，最多保留2位小数"), R::Amount},
        // Tomorrow is refused before the order of the dates is looked at.
        {{{R::IssueDate, QStringLiteral("20240316")}, {R::DueDate, QStringLiteral("20240101")}},
         QStringLiteral("出票日期不能晚于今日"), R::IssueDate},
        {{{R::IssueDate, QStringLiteral("20240315")}, {R::DueDate, QStringLiteral("20240315")}}, QString(), -1},
        {{{R::DueDate, QStringLiteral("20240229")}}, QStringLiteral("到期日不能早于出票日"), R::DueDate},
        {{{R::DrawerName, QString()}}, QStringLiteral("请输入出票人名称"), R::DrawerName},
        {{{R::BillType, commercial}, {R::DrawerName, QString()}}, QStringLiteral("请输入付款人名称"), R::DrawerName},
        {{{R::DrawerAccount, QString()}}, QStringLiteral("请输入出票人账户"), R::DrawerAccount},
        {{{R::AcceptorBank, QString()}}, QStringLiteral("请输入承兑人开户行"), R::AcceptorBank},
        {{{R::AcceptorBankNo, QString()}}, QStringLiteral("请输入承兑人开户行行号"), R::AcceptorBankNo},
        {{{R::PayingBank, QString()}}, QStringLiteral("请输入付款行"), R::PayingBank},
        {{{R::BillType, commercial}, {R::PayingBank, QString()}}, QStringLiteral("请输入付款人开户行"), R::PayingBank},
        {{{R::PayingBankNo, QString()}}, QStringLiteral("请输入付款行行号"), R::PayingBankNo},
        {{{R::BillType, commercial}, {R::PayingBankNo, QString()}}, QStringLiteral("请输入付款人开户行行号"),
         R::PayingBankNo},
        // What the file cannot carry is refused when keyed, not when saved.
        {{{R::PayeeName, QStringLiteral("乙|公司")}}, QStringLiteral("收款人名称不能包含'|'或换行符"), R::PayeeName},
        {{{R::PayingBankAddress, QStringLiteral("城北\r\n路")}}, QStringLiteral("付款行地址不能包含'|'或换行符"),
         R::PayingBankAddress},
        {{{R::BillType, commercial}, {R::Agreement, QString::fromUtf8("HT\xF0\x9F\x98\x80")}},
         QStringLiteral("交易合同号码含有无法保存的字符“\U0001F600”(U+1F600)"), R::Agreement},
        {{{R::Agreement, QString(51, QLatin1Char('A'))}}, QStringLiteral("银联协议编号不能超过50个字符"), R::Agreement},
    };
    // Each case starts again from an accepted bill, so only the fields in set differ from Bill().
    for (const Case& c : cases) {
        BatchRecord r = Bill();
        for (const auto& [field, text] : c.set)
            r[field] = text;
        // Keyed source: these checks are the ones 确定 runs on the form.
        const qf::RecordCheck check = R::instance().CheckRecord(r, 1, 1, RecordSource::Keyed);
        // Exact text, so an empty expected message means the record must be accepted.
        EXPECT_EQ(check.message, c.message) << c.message.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(check.field, c.field) << c.message.toStdString();
        }
    }
    // A bank acceptance needs no acceptor name or account; texts are trimmed.
    BatchRecord r = Bill();
    r[R::BillNo] = QStringLiteral(" 77 ");
    EXPECT_TRUE(R::instance().CheckRecord(r, 1, 1, RecordSource::Keyed).accepted());
    // CheckRecord trims the record in place: " 77 " is stored back as "77".
    EXPECT_EQ(r[R::BillNo], QStringLiteral("77"));
    EXPECT_EQ(r[R::BillType], bank);
}

TEST_F(BillPoolCheck, TypeSwitchOpensAndEmptiesByTheTable)
{
    // From "0" to "1": a first choice of the type whose file code is "1" (the bank acceptance, as
    // Line and the save test pair them).
    const R::TypeSwitch firstBank = R::SwitchType(QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_FALSE(firstBank.enable.contains(1474) || firstBank.enable.contains(1475) || firstBank.enable.contains(1478));
    EXPECT_TRUE(firstBank.enable.contains(1469) && firstBank.enable.contains(1410) && firstBank.enable.contains(1405));
    // The first bank choice turns off only 1474 and 1475, while a switch between the two types
    // below moves three ids.
    EXPECT_EQ(firstBank.disable, (QList<int>{1474, 1475}));
    EXPECT_EQ(firstBank.showLabels, R::BankLabelIds());
    const R::TypeSwitch firstCommercial = R::SwitchType(QStringLiteral("0"), QStringLiteral("2"));
    // A first commercial choice turns on every control the type governs.
    EXPECT_EQ(firstCommercial.enable.size(), R::TypeControlIds().size());
    EXPECT_EQ(firstCommercial.showLabels, R::CommercialLabelIds());
    // Between "1" and "2" the same three ids are turned on one way and off the other.
    EXPECT_EQ(R::SwitchType(QStringLiteral("1"), QStringLiteral("2")).enable, (QList<int>{1474, 1475, 1478}));
    EXPECT_EQ(R::SwitchType(QStringLiteral("2"), QStringLiteral("1")).disable, (QList<int>{1474, 1475, 1478}));
    // The same type again changes nothing; any other choice empties the acceptor.
    EXPECT_FALSE(R::SwitchType(QStringLiteral("1"), QStringLiteral("1")).changes);
    EXPECT_FALSE(R::SwitchType(QStringLiteral("2"), QStringLiteral("2")).changes);
    // Any other switch, including the first choice, empties 1474 and 1475.
    EXPECT_EQ(R::SwitchType(QStringLiteral("1"), QStringLiteral("2")).empty, (QList<int>{1474, 1475}));
    EXPECT_EQ(R::SwitchType(QStringLiteral("0"), QStringLiteral("2")).empty, (QList<int>{1474, 1475}));
    // Opening a saved commercial record for edit empties nothing, so its stored values survive.
    EXPECT_TRUE(R::OpenForEdit(QStringLiteral("2")).empty.isEmpty());
}

// Valid lines of the file, field 0 being the bill number.
QString Line(int number, const QList<QPair<int, QString>>& set = {})
{
    // Fields 0 to 14 hold a valid bank record: 1 is the type code, 6 the amount, 7 and 8 the issue
    // and due dates, 11 to 14 the bank numbers and names.
    QStringList f = {QStringLiteral("%1").arg(number), QStringLiteral("1"), QStringLiteral("甲公司"),
                     QStringLiteral("6222000011112222"), QString(), QString(), QStringLiteral("10.00"),
                     QStringLiteral("20240301"), QStringLiteral("20240901"), QString(), QString(),
                     QStringLiteral("301000000022"), QStringLiteral("澜屿银行总行"), QStringLiteral("301000000033"),
                     QStringLiteral("澜屿银行城北支行")};
    // Padded with empty fields so the line has FieldCount fields; the cases below take 20
    // separators as right, and 19 or 21 as wrong.
    while (f.size() < R::FieldCount)
        f << QString();
    // Overrides are applied after padding, so any index below FieldCount, such as 16, can be set.
    for (const auto& [field, text] : set)
        f[field] = text;
    return f.join(QLatin1Char('|'));
}

TEST_F(BillPoolCheck, LinesOfAnotherFormStopTheImportNamingTheLine)
{
    struct Case {
        QString line;
        const char* why;
    };
    // Each line breaks the file's form rather than a field's content; 1020 characters in field 2,
    // plus the other fields and separators, pass 1023 bytes.
    const QList<Case> cases = {
        {Line(2) + QStringLiteral("|"), "21 separators"},
        {Line(2).section(QLatin1Char('|'), 0, 19), "19 separators"},
        {Line(2, {{1, QStringLiteral("3")}}), "type 3"},
        {Line(2, {{1, QString()}}), "no type"},
        {Line(2, {{7, QStringLiteral("20240230")}}), "no such day"},
        {Line(2, {{8, QStringLiteral("2024091")}}), "seven digits"},
        {Line(2, {{2, QString(1020, QLatin1Char('x'))}}), "over 1023 bytes"},
    };
    // The bad line is always third, after Line(1) and a blank line, so the expected stop at 3
    // shows that blank lines are counted too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The blank second line counts as a line of the file.
        ExpectImportStopsAt(ImportLines({Line(1), QString(), c.line, Line(3)}), 3);
    }
}

TEST_F(BillPoolCheck, RefusedRecordsLeaveTheImportGoingAndTheListUnsaved)
{
    const QString path = ImportLines({
        Line(1),
        Line(2, {{0, QString(17, QLatin1Char('1'))}}),
        Line(3, {{6, QStringLiteral("abc")}}),
        Line(4, {{6, QString()}}),
        Line(5, {{16, QString(61, QChar(0x4E59))}}),
        Line(6, {{13, QStringLiteral("3010000000111")}}),
        Line(7, {{6, QStringLiteral("0")}}),
        // What 确定 refuses is refused on import too, with the form's message.
        Line(8, {{0, QString()}}),
        Line(9, {{7, QStringLiteral("99991231")}, {8, QStringLiteral("00010101")}}),
        Line(10, {{8, QStringLiteral("00010101")}}),
        Line(11, {{12, QStringLiteral("  ")}}),
        Line(12, {{6, QStringLiteral("12.345")}}),
        Line(13, {{0, QStringLiteral(" 13 ")}}),
    });
    // ImportTxt returns the count of records taken.
    EXPECT_EQ(core.ImportTxt(path), 2);
    // One refusal per bad record, numbered by record, in file order, then the summary of 13 read
    // and 2 taken.
    EXPECT_EQ(prompt->messages(), qf::test::WithStopQuestions({
                                      QStringLiteral("第2条数据，票号不能超过16个字符"),
                                      QStringLiteral("第3条数据，金额格式不正确"),
                                      QStringLiteral("第4条数据，请输入金额"),
                                      QStringLiteral("第5条数据，收款人名称不能超过60个字符"),
                                      QStringLiteral("第6条数据，付款行行号不能超过12个字符"),
                                      QStringLiteral("第7条数据，金额必须大于0"),
                                      QStringLiteral("第8条数据，请输入票号"),
                                      QStringLiteral("第9条数据，出票日期不能晚于今日"),
                                      QStringLiteral("第10条数据，到期日不能早于出票日"),
                                      QStringLiteral("第11条数据，请输入承兑人开户行"),
                                      QStringLiteral("第12条数据，金额格式不正确，最多保留2位小数"),
                                  }) << QStringLiteral("总共导入13条信息\r\n成功导入2条信息"));
    // Column 0 of a list row is the sequence number, so column 1 is field 0, the bill number.
    EXPECT_EQ(Cell(1, 1), QStringLiteral("13")) << "taken trimmed, as 确定 takes it";
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    // The list no longer matches the file, because refused records were left out.
    EXPECT_TRUE(core.Modified()) << "a save would drop the refused records";
}

TEST_F(BillPoolCheck, BlankLinesAndBareLineFeedsAndEmptyFiles)
{
    const QString path = Path(QStringLiteral("lf.txt"));
    // CRLF, then a bare LF, CRLF and LF giving blank lines, and a last line with no line end:
    // three records.
    qf::test::WriteBytes(path, qf::AnsiCodec::encode(Line(1) + QStringLiteral("\r\n") + Line(2) +
                                                     QStringLiteral("\n\r\n\n") + Line(3)));
    EXPECT_EQ(core.ImportTxt(path), 3);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息")});
    EXPECT_EQ(Cell(2, 1), QStringLiteral("3"));
    // Column 9 is field 8, the due date, shifted by the sequence column.
    EXPECT_EQ(Cell(2, 9), QStringLiteral("20240901")) << "the last line has no line end";
    // Every line was taken, so the list still matches its file.
    EXPECT_FALSE(core.Modified());
    // 3 × 10.00 = 30.00.
    EXPECT_EQ(core.TotalText(), QStringLiteral("30.00"));

    prompt->clear();
    // An empty file is read as zero records, and the summary is still shown.
    qf::test::WriteBytes(path, QByteArray());
    EXPECT_EQ(core.ImportTxt(path), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入0条信息\r\n成功导入0条信息")});
    // A file that gives no row leaves the list as it was.
    EXPECT_EQ(mainList.rowCount(), 3);
}

TEST_F(BillPoolCheck, TheTotalIsTheExactSumOfTheAmountColumn)
{
    // Ten amounts of 0.10 summed in binary floating point give 0.9999999999999999, so a total of
    // 1000001.00 shows an exact decimal sum.
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << Line(i, {{6, QStringLiteral("0.10")}});
    lines << Line(11, {{6, QStringLiteral("1000000.00")}});
    EXPECT_EQ(core.ImportTxt(ImportLines(lines)), 11);
    EXPECT_EQ(core.TotalText(), QStringLiteral("1000001.00"));
    EXPECT_EQ(core.CountText(), QStringLiteral("11"));
}

TEST_F(BillPoolCheck, SavesRefuseRowsHoldingASeparatorNamingTheRow)
{
    // List rows show the bill type's text, not the file's code.
    QStringList good = QStringList{QStringLiteral("1")} + Line(1).split(QLatin1Char('|'));
    // A list row is the sequence number followed by the fields, so field i sits at i + 1, and the
    // type column holds the type's text.
    good[R::BillType + 1] = qf::BillPoolBatchFile::BankAcceptance();
    QStringList bad = good;
    bad[0] = QStringLiteral("2");
    // The bad row carries sequence "2" and a '|' in the payee, which the file would take as a
    // separator.
    bad[R::PayeeName + 1] = QStringLiteral("乙|丙");
    bad[R::BillType + 1] = qf::BillPoolBatchFile::BankAcceptance();
    // The good row passes, so only the second row is named, by its sequence number, with the keyed
    // check's message.
    EXPECT_EQ(R::instance().PreSaveCheck({good, bad}), QStringLiteral("第2条数据，收款人名称不能包含'|'或换行符"));
}

} // namespace
