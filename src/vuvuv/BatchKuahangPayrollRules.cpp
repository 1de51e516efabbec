#include "vuvuv/BatchKuahangPayrollRules.h"

#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"

namespace qf {

BatchKuahangPayrollRules::BatchKuahangPayrollRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 122;
    using AR = ValueCodec::AmountRead;
    // The bank number is listed twice, as 收款人行号 and 收款人开户行行号: the
    // line and the sheet read the second, and both write both. A numeric name
    // or bank name loses its decimals; the amount goes to the bank as the file
    // holds it. A selected row gives its own bank numbers too: an edit without
    // a new bank choice keeps them, where a look-up by the bank's name would
    // hand it the numbers of the first bank of that name.
    // The bank numbers are never typed: 查找 (1063) fills them with the name,
    // and no control of the form holds them.
    using K = FormFields::Kind;
    t.SetFields(FieldTable({PayeeAccountColumn(Account).Label(QStringLiteral("收款人账号：")),
                            PayeeNameColumn(Name, 120).Label(QStringLiteral("收款人名称：")),
                            BankNumberColumn(QStringLiteral("收款人行号"), 80, BankNo)
                                .TxtWritten(2)
                                .SheetWritten(3),
                            FieldColumn(QStringLiteral("收款人行名"), 80, BankName)
                                .Txt(3)
                                .Sheet(4, SheetColumn::WholeText)
                                .Entry(1034, K::Text, 60, QStringLiteral("收款账户开户行"))
                                .Label(QStringLiteral("收款人账户开户行："))
                                .Trim(FieldColumn::Rule::Trim::Blanks)
                                .Required(QStringLiteral("收款账户开户行不能为空，请点击查询按钮选择开户行")),
                            BankNumberColumn(QStringLiteral("收款人开户行行号"), 150, BankNo)
                                .Txt(4)
                                .Sheet(5, SheetColumn::Digits),
                            BankNumberColumn(QStringLiteral("收款人清算行行号"), 150, ClearingNo)
                                .Txt(5)
                                .Sheet(6, SheetColumn::Digits),
                            FieldColumn(QStringLiteral("金额"), 150, Amount)
                                .Codec(ValueCodec::Amount(AR::AsIs, AR::AsIs))
                                .Txt(6)
                                .Sheet(7, SheetColumn::Amount)
                                .Entry(1405, K::Amount)
                     .AmountFormat(AmountFormatMessage(QStringLiteral("转账金额")))
                                .Label(QStringLiteral("金额："))},
                           LineLayout::Closed()),
                50, true);
    t.fieldCount = FieldCount;
    t.amountColumn = t.fields.ColumnOf(Amount);
    t.importSumColumn = t.amountColumn;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限2000条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限2000条!导入终止!");
    t.excelLimitText = t.recordLimitText;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限2000条!");

    t.emptySaveText = QStringLiteral("跨行工资发放信息为空,请先添加转账信息后再保存");
    t.emptySaveAsTxtText = QStringLiteral("跨行工资发放信息为空,请先添加信息后再保存");
    t.emptyExportTxtText = t.emptySaveText;
    t.emptySaveAsExcelText = QStringLiteral("跨行工资发放信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("跨行工资发放-企网");
    t.excelFileName = t.txtFileName;

    t.fuzzyAnywhereColumns = {t.fields.ColumnOf(Account), t.fields.ColumnOf(Name)};
    t.searchFields = {Account, Name, Amount};
    t.showAmountWords = true;
    t.controls.openExcel.text = QStringLiteral("打开EXCEL");
    t.controls.saveAsExcel.text = QStringLiteral("保存为EXCEL");
}

const BatchKuahangPayrollRules& BatchKuahangPayrollRules::instance()
{
    static const BatchKuahangPayrollRules rules;
    return rules;
}

// ---- banks ----

void BatchKuahangPayrollRules::ApplyBankChoice(BatchRecord& r, const QString& bankNo, const QString& bankName) const
{
    r[BankNo] = bankNo;
    r[BankName] = bankName;
    r[ClearingNo].clear();
    if (bankNo.isEmpty())
        return;
    // The chooser offered the banks of this page's kind; the clearing number
    // is that chosen record's own, not the first one's of the same name.
    if (const std::optional<BankRecord> chosen = RecordOfBankNo(bankNo))
        r[ClearingNo] = chosen->clearingBankNo;
}

std::optional<BankRecord> BatchKuahangPayrollRules::RecordOfBankNo(const QString& bankNo)
{
    std::optional<BankRecord> record = BankTableLookups::FindBankRecordOfKind(bankNo, BankKind(), 0);
    if (!record)
        record = BankTableLookups::FindBankRecord(bankNo, 0);
    return record;
}

BatchKuahangPayrollRules::BankNumbers BatchKuahangPayrollRules::ResolveBank(const BatchRecord& r) const
{
    BankNumbers numbers;
    if (!r[BankNo].isEmpty()) {
        // Both numbers come from the record of the bank number; a number the
        // table does not hold keeps the clearing number carried with it.
        numbers.bankNo = r[BankNo];
        numbers.clearingNo = r[ClearingNo];
        if (const std::optional<BankRecord> chosen = RecordOfBankNo(r[BankNo]))
            numbers.clearingNo = chosen->clearingBankNo;
        return numbers;
    }
    if (const std::optional<BankRecord> named = BankTableLookups::FindBankRecord(r[BankName], 1)) {
        numbers.bankNo = named->bankNo;
        numbers.clearingNo = named->clearingBankNo;
    }
    return numbers;
}

// ---- the record check ----

RecordCheck BatchKuahangPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    const auto refuse
        = [number](const char* format, int field) { return RecordCheck::Refuse(RecordMessage(format, number), field); };
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    if (RecordCheck c = CheckFields(r, number, {Account, Name, BankName}); !c.accepted())
        return c;
    // Numbers from a file go into the file as they are: they must fit its line.
    if (QString m = CheckFieldText(number, BankNo, r[BankNo]); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    if (QString m = CheckFieldText(number, ClearingNo, r[ClearingNo]); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    // A row without its bank's numbers would reach the bank unpayable.
    const BankNumbers bank = ResolveBank(r);
    if (bank.bankNo.isEmpty() || bank.clearingNo.isEmpty())
        return refuse("第%d条数据，收款账户开户行不在行号表中，请点击查询按钮选择开户行", BankName);

    // Beyond what the amount edit lets anyone type is beyond the cap too.
    if (CheckAmountText(TrimBlanks(r[Amount])) == AmountTextCheck::TooLarge)
        return refuse("第%d条数据，转账金额不得大于100万元", Amount);
    Money amount;
    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"), &amount); !c.accepted())
        return c;
    if (amount.fen() > kAmountCapFen)
        return refuse("第%d条数据，转账金额不得大于100万元", Amount);

    r[BankNo] = bank.bankNo;
    r[ClearingNo] = bank.clearingNo;
    return RecordCheck::Accept();
}

} // namespace qf
