/*
 * Builds the table for the intra-bank payroll page with page code 104. Each of the three columns
 * sets its text-file and sheet position, its entry control, its trimming and its checks. The table
 * also holds the 10000-record limit, the messages for each empty or over-limit case, the file
 * names and the count and total formats. instance() builds one shared copy. CheckRecord checks the
 * record limit first, then the account and name through CheckFields, then the amount.
 */
#include "vuvuv/ProxyPayrollRules.h"

#include "framework/TextChecks.h"

namespace qf {

ProxyPayrollRules::ProxyPayrollRules()
{
    BatchPageTable& t = m_table;
    // The page code of this page.
    t.pageCode = 104;
    using AR = ValueCodec::AmountRead;
    // The list shows the name before the account; the file and the workbook
    // carry the account first. A plain sheet amount gets its two decimals;
    // anything else ("1,234.50", a number with three decimals) goes to the
    // check as it stands and is refused there, never read as another amount.
    using K = FormFields::Kind;
    // Text file positions: the account is 0, the name 1 and the amount 2. Sheet columns: the
    // account is 1, the name 2 and the amount 3. The name is limited to 64 in bytes, and the
    // account to 30 digits.
    t.SetFields(FieldTable({FieldColumn(QStringLiteral("姓名"), 150, Name)
                                .Txt(1)
                                .Sheet(2)
                                .Entry(1403, K::Text, 64, QStringLiteral("账户名称"))
                                .Label(QStringLiteral("姓名："))
                                .LimitInBytes()
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("账户名称不能为空")),
                            FieldColumn(QStringLiteral("账号"), 200, Account)
                                .Txt(0)
                                .Sheet(1, SheetColumn::Digits)
                                .Entry(1404, K::Digits, 30)
                                .Label(QStringLiteral("账号："))
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("账号不能为空"))
                                .DigitsOnly(QStringLiteral("账号请输入数字")),
                            FieldColumn(QStringLiteral("工资金额"), 200, Amount)
                                .Codec(ValueCodec::Amount(AR::AsIs, AR::TwoDecimalsTrimmed))
                                // The header line names it as the list does, the sheet "金额".
                                .Txt(2, QStringLiteral("工资金额"))
                                .Sheet(3, SheetColumn::Amount, QStringLiteral("金额"))
                                .Entry(1405, K::Amount)
                     .AmountFormat(AmountFormatMessage(QStringLiteral("转账金额")))
                                .Label(QStringLiteral("工资金额："))}),
                60, true);
    t.fieldCount = FieldCount;
    // The amount column is used both for the list total and for the total summed during import.
    t.amountColumn = t.fields.ColumnOf(Amount);
    t.importSumColumn = t.amountColumn;

    // The one limit shared by the record check, importing and saving. Each of them has its own
    // message.
    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限一万条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止!");
    t.excelLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止");
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");

    // One message covers all five cases where there is nothing to save or export.
    const QString emptyText = QStringLiteral("代发信息为空,请先添加代发信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = emptyText;
    t.emptyExportExcelText = emptyText;

    // The text file and the workbook share one base file name.
    t.txtFileName = QStringLiteral("本行工资发放-企网");
    t.excelFileName = t.txtFileName;

    t.SetPayrollStyle();
    // The time format gives the year, month and day as digits only.
    t.leaveNameTimeFormat = QStringLiteral("%Y%m%d");
    t.deleteAllQuestion = QStringLiteral("确定要删除全部本行工资发放信息吗?");

    // The count is shown as an integer followed by 人, and the total with two decimals followed by
    // 元. The reset texts and the delete-all texts differ only in their spacing.
    t.countFormat = QStringLiteral("%d   人");
    t.totalFormat = QStringLiteral("%.2lf   元");
    t.countResetText = QStringLiteral("0  人");
    t.totalResetText = QStringLiteral("0.00  元");
    t.countDeleteAllText = QStringLiteral("0   人");
    t.totalDeleteAllText = QStringLiteral("0.00  元");
}

const ProxyPayrollRules& ProxyPayrollRules::instance()
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe.
    static const ProxyPayrollRules rules;
    return rules;
}

RecordCheck ProxyPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    // The limit is checked against the rows in the list. 10000 rows pass, and 10001 are refused
    // with field -1, which means no field.
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    // The account is checked before the name, so a record with both fields empty is refused for
    // its account.
    if (RecordCheck c = CheckFields(r, number, {Account, Name}); !c.accepted())
        return c;

    // The amount is trimmed in the record itself, so the caller keeps the trimmed text.
    r[Amount] = TrimBlanks(r[Amount]);
    // Unlike the other checks, this message is formatted with the record's number.
    if (r[Amount].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额不能为空", number), Amount);
    // The result of CheckAmountField is returned as it stands, whether the record is accepted or
    // refused.
    return CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"));
}

} // namespace qf
