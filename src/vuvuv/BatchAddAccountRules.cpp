#include "vuvuv/BatchAddAccountRules.h"

#include "framework/TextChecks.h"

namespace qf {

BatchAddAccountRules::BatchAddAccountRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 123;
    // Each line and the header end with a '|'.
    // The mobile number's form limit is wider than its key filter, which
    // stops at 11 digits.
    using K = FormFields::Kind;
    t.SetFields(FieldTable({FieldColumn(QStringLiteral("姓名"), 150, Name).Txt(0).Sheet(1).Entry(1020, K::Text, 30),
                            FieldColumn(QStringLiteral("身份证件号码"), 250, IdNumber)
                                .Txt(1)
                                .Sheet(2, SheetColumn::Digits)
                                .Entry(1019, K::Digits),
                            FieldColumn(QStringLiteral("手机号"), 80, Mobile)
                                .Txt(2)
                                .Sheet(3, SheetColumn::Digits)
                                .Entry(1034, K::Digits, 60)},
                           LineLayout::Closed()),
                50, true);
    t.fieldCount = FieldCount;
    // 打开TXT asks for the sum of column 7, which this list lacks: the import
    // ends with its summary and nothing is summed.
    t.importSumColumn = 7;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限2000条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限2000条!导入终止!");
    t.excelLimitText = t.recordLimitText;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限2000条!");

    t.emptySaveText = QStringLiteral("批量开户信息为空,请先添加转账信息后再保存");
    t.emptySaveAsTxtText = QStringLiteral("批量开户信息为空,请先添加信息后再保存");
    t.emptyExportTxtText = t.emptySaveAsTxtText;
    t.emptySaveAsExcelText = QStringLiteral("批量开户信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("批量开户信息-企网");
    t.excelFileName = t.txtFileName;

    t.fuzzyAnywhereColumns = {ColName, ColIdNumber};
    t.searchColumns = {ColName, ColIdNumber};
    t.showTotals = false;
    t.lastColumnFillsList = true;
    t.controls.openExcel.text = QStringLiteral("打开EXCEL");
    t.controls.saveAsExcel.text = QStringLiteral("保存为EXCEL");
}

const BatchAddAccountRules& BatchAddAccountRules::instance()
{
    static const BatchAddAccountRules rules;
    return rules;
}

RecordCheck BatchAddAccountRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource source) const
{
    const bool keyed = source == RecordSource::Keyed;
    // The keyed texts: "身份证件号码长度必须为18位 " and "手机号码长度必须为11位 "
    // end in a blank there; the imported ones do not.
    const auto refuse = [&](const QString& rest, int field, bool keyedBlank = false) {
        return RecordCheck::Refuse(keyed ? rest + (keyedBlank ? QStringLiteral(" ") : QString())
                                         : RecordMessage(number, rest),
                                   field);
    };
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    r[Name] = TrimSpaces(r[Name]);
    if (r[Name].isEmpty())
        return refuse(QStringLiteral("姓名不能为空"), Name);
    // The name goes into the file as it is: it must fit its field and line.
    if (QString m = CheckFieldText(number, Name, r[Name]); !m.isEmpty())
        return RecordCheck::Refuse(keyed ? m.mid(RecordMessage(number, QString()).size()) : m, Name);

    r[IdNumber] = TrimSpaces(r[IdNumber]);
    if (r[IdNumber].isEmpty())
        return refuse(QStringLiteral("身份证件号码不能为空"), IdNumber);
    if (!IsIdNumberChars(r[IdNumber]))
        return refuse(QStringLiteral("身份证件号码不能包含特殊字符"), IdNumber);
    if (r[IdNumber].size() != kIdNumberChars)
        return refuse(QStringLiteral("身份证件号码长度必须为18位"), IdNumber, true);

    r[Mobile] = TrimSpaces(r[Mobile]);
    if (r[Mobile].isEmpty())
        return refuse(QStringLiteral("手机号码不能为空"), Mobile);
    if (!IsAllDigits(r[Mobile]))
        return refuse(QStringLiteral("手机号码不能包含特殊字符"), Mobile);
    if (r[Mobile].size() != kMobileChars)
        return refuse(QStringLiteral("手机号码长度必须为11位"), Mobile, true);
    return RecordCheck::Accept();
}

} // namespace qf
