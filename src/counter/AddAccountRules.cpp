#include "counter/AddAccountRules.h"

#include "counter/CounterBatchFile.h"
#include "framework/TextChecks.h"

namespace qf {

AddAccountRules::AddAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 126, QStringLiteral("批量开户录入（四要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（四要素）信息吗?"));
    // The form reads back a longer identity and mobile number than the
    // check takes.
    using K = FormFields::Kind;
    t.SetFields(FieldTable({FieldColumn(QStringLiteral("姓名"), 200, Name).Txt(0).Sheet(1).Entry(1403, K::Text, 30).LimitInBytes(),
                 // The one type there is, written "01"; a code of no type stands as it is.
                 FieldColumn(QStringLiteral("身份类别"), 200, IdType)
                     .Codec(ValueCodec::Choice({{IdTypeText(), IdTypeFileCode()}}).KeepingUnknownCodes())
                     .Txt(1)
                     .Sheet(2)
                     .Entry(1453, K::Choice),
                 FieldColumn(QStringLiteral("证件号码"), 200, IdNumber)
                     .Txt(2)
                     .Sheet(3, SheetColumn::Digits, QStringLiteral("身份证号"))
                     .Entry(1560, K::Digits, 19),
                 FieldColumn(QStringLiteral("手机号"), 200, Mobile).Txt(3).Sheet(4, SheetColumn::Digits).Entry(1406, K::Digits, 18)},
                           CounterLineLayout()),
                100, false);
    t.fieldCount = FieldCount;
    t.importSumColumn = 3;
    t.showAmountTotal = false;
}

void SetAccountOpeningTable(BatchPageTable& t, int pageCode, const QString& fileName, const QString& deleteAllQuestion)
{
    SetCounterPageTable(t, pageCode, AddAccountRules::kRecordLimit, fileName, deleteAllQuestion);
    t.workbookButtonsFollowTxt = true;
    t.hiddenButtons = {t.controls.save.id, t.controls.removeAll.id};
}

const AddAccountRules& AddAccountRules::instance()
{
    static const AddAccountRules rules;
    return rules;
}

QString AddAccountRules::IdTypeText()
{
    return QStringLiteral("身份证");
}

QString AddAccountRules::IdTypeFileCode()
{
    return QStringLiteral("01");
}

RecordCheck AddAccountRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    return CheckAccountHolder(*this, r, number, listRows, {Name, IdNumber, Mobile});
}

RecordCheck CheckAccountHolder(const BatchPageRules& rules, BatchRecord& r, int number, int listRows,
                               const AccountHolderFieldIds& f)
{
    const BatchPageTable& table = rules.Table();
    if (listRows > table.recordLimit)
        return RecordCheck::Refuse(table.recordLimitText, -1);
    const auto refuse = [number](const char* format, int field) {
        return RecordCheck::Refuse(RecordMessage(format, number), field);
    };

    r[f.name] = TrimSpaces(r[f.name]);
    if (r[f.name].isEmpty())
        return refuse("第%d条数据，姓名不能为空", f.name);
    if (r[f.name].contains(QLatin1Char(' ')))
        return refuse("第%d条数据，姓名中间不能有空格", f.name);
    // A '|' would shift every later field of the "~|~" line.
    if (QString m = rules.CheckFieldText(number, f.name, r[f.name]); !m.isEmpty())
        return RecordCheck::Refuse(m, f.name);

    r[f.idNumber] = TrimSpaces(r[f.idNumber]);
    if (r[f.idNumber].isEmpty())
        return refuse("第%d条数据，身份证号不能为空", f.idNumber);
    if (r[f.idNumber].size() > 18)
        return refuse("第%d条数据，身份证号不能大于18位", f.idNumber);
    if (!IsIdNumberChars(r[f.idNumber]))
        return refuse("第%d条数据，身份证号中不能包含特殊字符", f.idNumber);

    r[f.mobile] = TrimSpaces(r[f.mobile]);
    if (r[f.mobile].isEmpty())
        return refuse("第%d条数据，手机号码不能为空", f.mobile);
    if (!IsAllDigits(r[f.mobile]))
        return refuse("第%d条数据，手机号码请输入数字", f.mobile);
    if (r[f.mobile].size() > 11)
        return refuse("第%d条数据，手机号码不能大于11位", f.mobile);
    return RecordCheck::Accept();
}

} // namespace qf
