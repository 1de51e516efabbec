/*
 * Builds the table for the batch direct-debit page with page code 107. It defines eight columns,
 * from the agreement number to the 本行 answer, with their file and sheet positions, entry ids,
 * trimming and checks. It also sets the limit messages, the empty-save messages, the file names,
 * the count and total formats, and the page's button and list ids with their labels. One shared
 * codec maps 本行 to code "1" and 他行 to code "0", for the file and for the dialog's radios.
 * CheckRecord trims the record's texts, checks the fields in order, then the amount, and refuses
 * every record whose answer is not 本行.
 */
#include "vuvuv/ProxyReimbursementRules.h"

#include "framework/TextChecks.h"

namespace qf {

namespace {

// The two displayed values of the OwnBank field. CheckRecord accepts only kOwnBank.
const QString kOwnBank = QStringLiteral("本行");
const QString kOtherBank = QStringLiteral("他行");

} // namespace

ProxyReimbursementRules::ProxyReimbursementRules()
{
    BatchPageTable& t = m_table;
    // The page code of this page.
    t.pageCode = 107;
    // The list shows each text trimmed. The file's header names the payer's
    // bank 付款开户行, the list and the sheet 付方开户行.
    using K = FormFields::Kind;
    // Text file positions run from 0 to 7, and sheet columns from 1 to 8. Only the first four
    // columns are required. The bank name and bank number carry no Required check, so either one
    // may be empty.
    t.SetFields(FieldTable({FieldColumn(QStringLiteral("多方协议号"), 150, Agreement)
                                .Txt(0)
                                .Sheet(1)
                                .Trimmed()
                                .Entry(1554, K::Text, 30)
                                .CodeText()
                                .Label(QStringLiteral("多方协议号："))
                                .LimitInBytes()
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("多方协议号不能为空")),
                            FieldColumn(QStringLiteral("个人客户编号"), 150, Customer)
                                .Txt(1)
                                .Sheet(2)
                                .Trimmed()
                                .Entry(1555, K::Text, 35)
                                .CodeText()
                                .Label(QStringLiteral("个人客户编号："))
                                .LimitInBytes()
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("请输入个人客户编号")),
                            FieldColumn(QStringLiteral("付款账号"), 200, Account)
                                .Txt(2)
                                .Sheet(3, SheetColumn::Digits)
                                .Trimmed()
                                .Entry(1556, K::Digits, 30)
                                .Label(QStringLiteral("付款账号："))
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("请输入付款账号"))
                                .DigitsOnly(QStringLiteral("付款账号请输入数字 ")),
                            FieldColumn(QStringLiteral("付款人户名"), 200, Name)
                                .Txt(3)
                                .Sheet(4)
                                .Trimmed()
                                .Entry(1558, K::Text, 70)
                                .Label(QStringLiteral("付款人户名："))
                                .LimitInBytes()
                                .Trim(FieldColumn::Rule::Trim::Spaces)
                                .Required(QStringLiteral("请输入付款人户名")),
                            // The bank's name and number are filled by 查找 only.
                            FieldColumn(QStringLiteral("付方开户行行名"), 200, BankName)
                                .Txt(4, QStringLiteral("付款开户行行名"))
                                .Sheet(5)
                                .Trimmed()
                                .Entry(1560, K::Text, 120)
                                .Label(QStringLiteral("付方开户行行名：")),
                            FieldColumn(QStringLiteral("付方开户行行号"), 200, BankNo)
                                .Txt(5, QStringLiteral("付款开户行行号"))
                                .Sheet(6, SheetColumn::Digits)
                                .Trimmed()
                                .Entry(1563, K::Text, 12)
                                .Label(QStringLiteral("付方开户行行号：")),
                            FieldColumn(QStringLiteral("应扣金额"), 200, Amount)
                                .Codec(ValueCodec::Amount(ValueCodec::AmountRead::AsIs, ValueCodec::AmountRead::AsIs))
                                .Txt(6)
                                .Sheet(7, SheetColumn::Amount)
                                .Trimmed()
                                .Entry(1565, K::Amount)
                                .AmountFormat(QStringLiteral("应扣金额格式不正确"))
                                .Label(QStringLiteral("应扣金额：")),
                            FieldColumn(QStringLiteral("付方账号是否澜屿银行"), 60, OwnBank)
                                .Codec(OwnBankCodec())
                                .Txt(7)
                                .Sheet(8)
                                .Entry(1023, K::Choice)
                                .Label(QStringLiteral("付方账号是否澜屿银行："))}),
                60, true);
    // FieldCount follows the last field of the enum, so it equals the number of columns.
    t.fieldCount = FieldCount;
    t.amountColumn = t.fields.ColumnOf(Amount);
    // The total summed during import reads the account column, while the list total reads the
    // amount column.
    t.importSumColumn = t.fields.ColumnOf(Account);

    t.recordLimit = kRecordLimit;
    // Adding a record and the record check share one limit message.
    t.newLimitText = QStringLiteral("已超过批量代扣上限五千条!新增失败");
    t.recordLimitText = t.newLimitText;
    t.importLimitText = QStringLiteral("已超过批量代扣上限五千条!导入终止!");
    t.excelLimitText = QStringLiteral("已超过批量代扣上限五千条!导入终止");
    t.saveLimitText = QStringLiteral("数据数量已超过批量代扣文件保存上限五千条!");

    // Four of the empty cases share this text. Exporting to a workbook has its own, shorter one.
    const QString emptyText = QStringLiteral("批量代扣信息为空,请先添加批量代扣信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = emptyText;
    t.emptyExportExcelText = QStringLiteral("批量代扣为空,请先添加批量代扣信息后再保存");

    t.txtFileName = QStringLiteral("批量代扣文件");
    t.excelFileName = t.txtFileName;

    t.SetPayrollStyle();
    // The workbook's limit message is shown in a message box.
    t.excelLimitShownIn = ShownIn::MessageBox;
    t.deleteAllQuestion = QStringLiteral("确定要删除全部批量代扣信息吗?");

    // The count is shown as an integer followed by 笔, and the total with two decimals followed by
    // 元.
    t.countFormat = QStringLiteral("%d  笔");
    t.totalFormat = QStringLiteral("%.2lf 元");
    t.countResetText = QStringLiteral("0   笔");
    t.totalResetText = QStringLiteral("0.00   元");
    t.countDeleteAllText = QStringLiteral("0  笔");
    t.totalDeleteAllText = QStringLiteral("0.00  元");

    // The page's button ids and labels, the id of the main list and the ids of the count and total
    // labels with their captions.
    BatchPageControls& c = t.controls;
    c.openTxt.text = QStringLiteral("导入TXT");
    c.saveAsTxt = {1567, QStringLiteral("导出TXT")};
    c.openExcel = {1237, QStringLiteral("导入Excel")};
    c.saveAsExcel = {1238, QStringLiteral("导出Excel")};
    c.save.id = 0; // no 保存数据
    // The id of the main list. The ids that follow belong to the count and total labels and their
    // values.
    c.mainList = 1397;
    c.countLabel = {1438, QStringLiteral("总笔数：")};
    c.count = 1439;
    c.totalLabel = {1440, QStringLiteral("总金额：")};
    c.total = 1441;
}

const ProxyReimbursementRules& ProxyReimbursementRules::instance()
{
    // A function-local static is built once, on the first call, and shared by every caller.
    static const ProxyReimbursementRules rules;
    return rules;
}

const ValueCodec& ProxyReimbursementRules::OwnBankCodec()
{
    // Neither text writes an empty code; any code but "1" reads 他行, and so
    // does a sheet's number but 1.
    static const ValueCodec codec
        = ValueCodec::Choice({{kOwnBank, QStringLiteral("1")}, {kOtherBank, QStringLiteral("0")}}, QString(), kOtherBank)
              .SheetWholeNumbers();
    return codec;
}

QString ProxyReimbursementRules::OwnBankCode(const QString& ownBank)
{
    // For example, 本行 gives "1", which the dialog compares with "1" to check 是.
    return OwnBankCodec().Write(ownBank);
}

QString ProxyReimbursementRules::OwnBankOfCode(const QString& code)
{
    // When ReadTxt finds no value, the result falls back to 他行. For example, "0" and "x" both read
    // as 他行.
    return OwnBankCodec().ReadTxt(code).value_or(kOtherBank);
}

RecordCheck ProxyReimbursementRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource source) const
{
    // A keyed record's messages carry no number; an imported one's name its
    // record, so the user finds it in the file.
    const bool imported = source == RecordSource::Imported;
    // Zero means no number: a keyed record's messages are left plain.
    const int named = imported ? number : 0;
    // An imported record's message is passed through RecordMessage with its number. A keyed
    // record's text is used as it stands.
    const auto refuse = [&](const QString& text, int field) {
        return RecordCheck::Refuse(named > 0 ? RecordMessage(named, text) : text, field);
    };
    // The limit is checked when a record is added, so listRows is not needed here.
    Q_UNUSED(listRows); // 新增 holds the record limit

    // Every text the page trims is trimmed before the first check: a refusal
    // shows them all trimmed, whichever it names.
    for (int f : {Agreement, Customer, Account, Name, Amount})
        r[f] = TrimBlanks(r[f]);
    // The listed fields are checked in this order. The first refusal returns, carrying its message
    // and field.
    if (RecordCheck c = CheckFields(r, named, {Agreement, Customer, Account, Name, BankName, BankNo}); !c.accepted())
        return c;

    // The amount was already trimmed by the loop above, so blank spaces alone count as empty.
    if (r[Amount].isEmpty())
        return refuse(QStringLiteral("请输入应扣金额"), Amount);
    // Each kind of bad amount has its own message. Only a malformed amount's message goes through
    // AmountRefusal, together with the amount text.
    switch (CheckAmountText(r[Amount])) {
    case AmountTextCheck::Ok: break;
    case AmountTextCheck::Malformed: return refuse(AmountRefusal(QStringLiteral("应扣金额格式不正确"), r[Amount]), Amount);
    case AmountTextCheck::TooLarge: return refuse(QStringLiteral("应扣金额过大"), Amount);
    case AmountTextCheck::Zero: return refuse(QStringLiteral("应扣金额必须大于0"), Amount);
    }

    // Any answer but 本行 is refused, with focus on the OwnBank field, so only records for payers at
    // this bank are accepted.
    if (r[OwnBank] != kOwnBank)
        return refuse(QStringLiteral("目前暂不支持他行账号代扣业务"), OwnBank);
    return RecordCheck::Accept();
}

} // namespace qf
