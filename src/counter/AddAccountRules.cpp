#include "counter/AddAccountRules.h"

#include "counter/CounterBatchFile.h"
#include "framework/TextChecks.h"

namespace qf {

AddAccountRules::AddAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 126, QStringLiteral("批量开户录入（四要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（四要素）信息吗?"));
    t.columns = {
        {QStringLiteral("序号"), 100},     {QStringLiteral("姓名"), 200},   {QStringLiteral("身份类别"), 200},
        {QStringLiteral("证件号码"), 200}, {QStringLiteral("手机号"), 200},
    };
    t.fieldCount = FieldCount;
    t.importSumColumn = 3;
    t.showAmountTotal = false;
    t.excelHeaders = {QStringLiteral("姓名"), QStringLiteral("身份类别"), QStringLiteral("身份证号"),
                      QStringLiteral("手机号")};
    t.excelDigitColumns = {ColIdNumber, ColMobile};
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
    return CheckAccountHolder(m_table, r, number, listRows, {Name, IdNumber, Mobile});
}

RecordCheck CheckAccountHolder(const BatchPageTable& table, BatchRecord& r, int number, int listRows,
                               const AccountHolderFieldIds& f)
{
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
    if (QString m = CheckFileFieldText(number, QStringLiteral("姓名"), r[f.name], AddAccountRules::kNameMaxBytes);
        !m.isEmpty())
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

void AddAccountRules::SetImportField(BatchRecord& r, int column, const QString& text)
{
    if (column == ColName)
        r[Name] = text;
    else if (column == ColIdNumber)
        r[IdNumber] = text;
    else if (column == ColMobile)
        r[Mobile] = text;
}

bool AddAccountRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    // Field 0 (the sequence number) and the empty text after the last
    // separator are not the record's; the file's type code is not kept.
    r[IdType] = IdTypeText();
    return SplitCounterLine(line, ColumnCount,
                            [&r](int field, const QString& text) { SetImportField(r, field, text); });
}

bool AddAccountRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    // Whatever column B holds, the type is the one there is.
    r[IdType] = IdTypeText();
    for (int c = 0; c < cells.size(); ++c)
        SetImportField(r, c + 1, cells.at(c));
    return true;
}

void AddAccountRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    row[ColName] = r[Name];
    row[ColIdType] = r[IdType];
    row[ColIdNumber] = r[IdNumber];
    row[ColMobile] = r[Mobile];
}

BatchRecord AddAccountRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    r[Name] = row.value(ColName);
    r[IdType] = row.value(ColIdType);
    r[IdNumber] = row.value(ColIdNumber);
    r[Mobile] = row.value(ColMobile);
    return r;
}

void AddAccountRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    text += CounterBatchLine(row.value(ColNumber).toInt(),
                             {row.value(ColName), IdTypeFileCode(), row.value(ColIdNumber), row.value(ColMobile)});
}

QStringList AddAccountRules::ExcelRow(const QStringList& row) const
{
    return {row.value(ColName), IdTypeFileCode(), row.value(ColIdNumber), row.value(ColMobile)};
}

} // namespace qf
