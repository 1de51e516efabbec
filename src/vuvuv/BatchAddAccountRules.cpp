/*
 * Holds the rules of the page with code 123: its three fields (name, identity number, mobile), the
 * 2000-record limit and the texts the page shows. The constructor fills m_table once, and
 * instance() gives every caller the same const object, built on its first call. CheckRecord
 * refuses any record once the list holds more than 2000 rows; otherwise it runs the field checks
 * on all three fields and gives a keyed too-short message a trailing blank.
 */
#include "vuvuv/BatchAddAccountRules.h"

#include "framework/TextChecks.h"

namespace qf {

BatchAddAccountRules::BatchAddAccountRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 123;
    // Each line and the header end with a '|'.
    // The mobile number's form limit is wider than what may be typed, 11
    // digits.
    using K = FormFields::Kind;
    using Trim = FieldColumn::Rule::Trim;
    // The identity number's AtLeast and AtMost are both 18 and share one text, so a 17- or
    // 19-character number is refused with "身份证件号码长度必须为18位".
    t.SetFields(FieldTable({FieldColumn(QStringLiteral("姓名"), 150, Name)
                                .Txt(0)
                                .Sheet(1)
                                .Entry(1020, K::Text, 30)
                                .Label(QStringLiteral("姓名"))
                                .Trim(Trim::Spaces)
                                .Required(QStringLiteral("姓名不能为空")),
                            FieldColumn(QStringLiteral("身份证件号码"), 250, IdNumber)
                                .Txt(1)
                                .Sheet(2, SheetColumn::Digits)
                                .Entry(1019, K::Digits)
                                .Label(QStringLiteral("身份证件号码"))
                                .Trim(Trim::Spaces)
                                .Required(QStringLiteral("身份证件号码不能为空"))
                                .IdNumberCharsOnly(QStringLiteral("身份证件号码不能包含特殊字符"))
                                .AtLeast(kIdNumberChars, QStringLiteral("身份证件号码长度必须为%1位"))
                                .AtMost(kIdNumberChars, QStringLiteral("身份证件号码长度必须为%1位")),
                            FieldColumn(QStringLiteral("手机号"), 80, Mobile)
                                .Txt(2)
                                .Sheet(3, SheetColumn::Digits)
                                .Entry(1034, K::Digits, 60)
                                .Label(QStringLiteral("手机号"))
                                .Typed(kMobileChars)
                                .Trim(Trim::Spaces)
                                .Required(QStringLiteral("手机号码不能为空"))
                                .DigitsOnly(QStringLiteral("手机号码不能包含特殊字符"))
                                .AtLeast(kMobileChars, QStringLiteral("手机号码长度必须为%1位"))
                                .AtMost(kMobileChars, QStringLiteral("手机号码长度必须为%1位"))},
                           LineLayout::Closed()),
                50, true);
    // Three, matching the three columns of the field table.
    t.fieldCount = FieldCount;
    // 打开TXT asks for the sum of column 7, which this list lacks: the import
    // ends with its summary and nothing is summed.
    t.importSumColumn = 7;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限2000条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限2000条!导入终止!");
    // The Excel limit text reuses the record text; only the import text adds 导入终止.
    t.excelLimitText = t.recordLimitText;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限2000条!");

    t.emptySaveText = QStringLiteral("批量开户信息为空,请先添加转账信息后再保存");
    t.emptySaveAsTxtText = QStringLiteral("批量开户信息为空,请先添加信息后再保存");
    t.emptyExportTxtText = t.emptySaveAsTxtText;
    t.emptySaveAsExcelText = QStringLiteral("批量开户信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("批量开户信息-企网");
    t.excelFileName = t.txtFileName;

    // Fuzzy matching and search cover the name and identity number; the mobile number is not
    // searched.
    t.fuzzyAnywhereColumns = {t.fields.ColumnOf(Name), t.fields.ColumnOf(IdNumber)};
    t.searchFields = {Name, IdNumber};
    t.showTotals = false;
    t.lastColumnFillsList = true;
    t.controls.openExcel.text = QStringLiteral("打开EXCEL");
    t.controls.saveAsExcel.text = QStringLiteral("保存为EXCEL");
}

const BatchAddAccountRules& BatchAddAccountRules::instance()
{
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const BatchAddAccountRules rules;
    return rules;
}

RecordCheck BatchAddAccountRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource source) const
{
    // Field -1 names no field, so the keyed-text step below leaves this message alone.
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);
    const bool keyed = source == RecordSource::Keyed;
    // A keyed record passes number 0; an imported fifth record passes 5, which the message then
    // carries.
    RecordCheck check = CheckFields(r, keyed ? 0 : number, {Name, IdNumber, Mobile});
    // The keyed length texts, "身份证件号码长度必须为18位 " and "手机号码长度必须为11位 ",
    // end in a blank there; the imported ones do not.
    if (keyed && check.field >= 0) {
        const FieldColumn::Rule& rule = EntryOf(check.field).rule;
        // The name field has no least length and is skipped. For a keyed 17-digit number, the
        // message equals tooShort.arg(18) and gains the blank. Because the too-long text is the
        // same, a 19-digit number gains it too.
        if (rule.least > 0 && check.message == rule.tooShort.arg(rule.least))
            check.message += QLatin1Char(' ');
    }
    return check;
}

} // namespace qf
