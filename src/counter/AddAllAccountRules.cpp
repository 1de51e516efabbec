#include "counter/AddAllAccountRules.h"

#include "counter/AddAccountRules.h"
#include "counter/CounterBatchFile.h"
#include "counter/CounterCodeTables.h"
#include "framework/Money.h"
#include "framework/TextChecks.h"

#include <QDate>

namespace qf {

AddAllAccountRules::AddAllAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 127, QStringLiteral("批量开户录入（全要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（全要素）信息吗?"));
    t.columns = {
        {QStringLiteral("序号"), 100},         {QStringLiteral("姓名"), 100},     {QStringLiteral("性别"), 60},
        {QStringLiteral("国籍"), 60},          {QStringLiteral("职业"), 60},      {QStringLiteral("所在省"), 100},
        {QStringLiteral("所在市"), 100},       {QStringLiteral("所在区"), 100},   {QStringLiteral("详细地址"), 100},
        {QStringLiteral("电话号码"), 100},     {QStringLiteral("证件类型"), 100}, {QStringLiteral("证件号码"), 150},
        {QStringLiteral("证件生效日期"), 100}, {QStringLiteral("开户金额"), 100}, {QStringLiteral("客户类别"), 100},
        {QStringLiteral("邮编"), 100},         {QStringLiteral("证件有效期"), 100}, {QStringLiteral("发证机关"), 100},
    };
    t.rightAlignedColumns = {4, 8, 12, 16};
    t.fieldCount = FieldCount;
    t.amountColumn = Amount + 1;
    t.importSumColumn = Amount + 1;
    // The file buttons stay at hand while a record is entered.
    t.fileButtonsStayEnabled = true;
    // The workbook holds the file's seventeen values from column A: codes
    // for the chosen texts, digit strings that a number would have cut.
    for (int c = 1; c < t.columnCount(); ++c)
        t.excelHeaders << t.columns.at(c).header;
    t.excelCutDecimalColumns = {Gender + 1};
    t.excelCodeColumns = {Occupation + 1, IdType + 1, CustomerType + 1};
    t.excelDigitColumns = {Province + 1, City + 1,     District + 1,   Mobile + 1,
                           IdNumber + 1, EffectiveDate + 1, Postcode + 1, ExpiryDate + 1};
    t.excelAmountColumn = Amount + 1;
    // The tall form leaves a short window little list: the page scrolls.
}

QString AddAllAccountRules::BlankOccupation()
{
    return QStringLiteral(" ");
}

QString AddAllAccountRules::DefaultIdType()
{
    return QStringLiteral("身份证（含临时身份证）");
}

QString AddAllAccountRules::DefaultCustomerType()
{
    return QStringLiteral("岱川员工");
}

RecordCheck AddAllAccountRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    if (RecordCheck holder = CheckAccountHolder(m_table, r, number, listRows, {Name, IdNumber, Mobile});
        !holder.accepted())
        return holder;

    const auto refuse = [number](const char* format, int field) {
        return RecordCheck::Refuse(RecordMessage(format, number), field);
    };
    struct Required {
        Field field;
        const char* emptyMessage;
    };
    static const Required required[] = {
        {Gender, "第%d条数据，性别不能为空"},          {Nationality, "第%d条数据，国籍不能为空"},
        {Occupation, "第%d条数据，职业不能为空"},      {Province, "第%d条数据，所在省不能为空"},
        {City, "第%d条数据，所在市不能为空"},          {District, "第%d条数据，所在区不能为空"},
        {Address, "第%d条数据，详细地址不能为空"},     {IdType, "第%d条数据，证件类型不能为空"},
        {Amount, "第%d条数据，金额不能为空"},          {CustomerType, "第%d条数据，客户类别不能为空"},
        {Postcode, "第%d条数据，邮编不能为空"},        {Authority, "第%d条数据，发证机关不能为空"},
    };
    for (const Required& req : required) {
        QString& value = r[req.field];
        value = TrimSpaces(value);
        if (value.isEmpty())
            return refuse(req.emptyMessage, req.field);
        // What the "~|~" line and the bank's record cannot hold.
        QString message;
        switch (req.field) {
        case Address:
            message = CheckFileFieldText(number, QStringLiteral("详细地址"), value, kAddressMaxBytes);
            break;
        case Postcode:
            message = CheckFileFieldChars(number, QStringLiteral("邮编"), value, kPostcodeMaxChars);
            break;
        case Authority:
            message = CheckFileFieldText(number, QStringLiteral("发证机关"), value, kAuthorityMaxBytes);
            break;
        case Amount:
            // Zero is an amount here: cards and passbooks open with 0.
            if (const AmountTextCheck amount = CheckAmountText(value);
                amount == AmountTextCheck::Malformed || amount == AmountTextCheck::TooLarge)
                return refuse("第%d条数据，开户金额格式不正确", Amount);
            break;
        default:
            break;
        }
        if (!message.isEmpty())
            return RecordCheck::Refuse(message, req.field);
    }
    // A keyed date comes from its picker; an imported one must be a real day.
    if (!DayOfDateText(r[EffectiveDate]).isValid())
        return refuse("第%d条数据，证件生效日期格式不正确", EffectiveDate);
    if (!DayOfDateText(r[ExpiryDate]).isValid())
        return refuse("第%d条数据，证件有效期格式不正确", ExpiryDate);
    return RecordCheck::Accept();
}

bool AddAllAccountRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    // Piece 0 (the old sequence number) and the empty rest after the last
    // separator are not the record's.
    QStringList v(QList<QString>(kColumnCount + 1));
    if (!SplitCounterLine(line, kColumnCount, [&v](int piece, const QString& text) { v[piece] = text; }))
        return false;
    PlaceFileFields(v.mid(1, FieldCount), r);
    return true;
}

bool AddAllAccountRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    // A sheet narrower than seventeen columns leaves the later fields empty.
    PlaceFileFields(cells, r);
    return true;
}

void AddAllAccountRules::PlaceFileFields(const QStringList& values, BatchRecord& r) const
{
    const auto field = [&values](Field f) { return values.value(f); };
    for (Field f : {Name, Address, Mobile, IdNumber, EffectiveDate, Postcode, ExpiryDate, Authority})
        r[f] = field(f);
    // The file's 开户金额 has two decimals: "5", ".5" and "007.1" become
    // "5.00", "0.50" and "7.10". A malformed amount stays as it is, for the
    // record check to refuse.
    const std::optional<Money> amount = Money::parse(field(Amount));
    r[Amount] = amount ? amount->toString() : field(Amount);
    // A code or text that names no item leaves its field empty, and the
    // record is refused for it.
    r[Gender] = GenderFromImport(field(Gender));
    r[Nationality] = NationalityText();
    r[Occupation] = CodeToOccupation(field(Occupation));
    r[IdType] = CodeToIdType(field(IdType));
    r[CustomerType] = CodeToCustomerType(field(CustomerType));
    const RegionTable::Names names = m_regions.ImportedToNames(field(Province), field(City), field(District));
    r[Province] = names.province;
    r[City] = names.city;
    r[District] = names.district;
}

void AddAllAccountRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < kColumnCount)
        row << QString();
    for (int f = 0; f < FieldCount; ++f)
        row[f + 1] = r[f];
}

BatchRecord AddAllAccountRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    for (int f = 0; f < FieldCount; ++f)
        r[f] = row.value(f + 1);
    return r;
}

QString AddAllAccountRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

QStringList AddAllAccountRules::FileFields(const QStringList& row) const
{
    QStringList fields = row.mid(1, FieldCount);
    while (fields.size() < FieldCount)
        fields << QString();
    const RegionTable::Codes codes = m_regions.NamesToCodes(fields[Province], fields[City], fields[District]);
    fields[Nationality] = NationalityCode();
    fields[Occupation] = OccupationCode(fields[Occupation]);
    fields[Province] = codes.province;
    fields[City] = codes.city;
    fields[District] = codes.district;
    fields[IdType] = IdTypeCode(fields[IdType]);
    fields[CustomerType] = CustomerTypeCode(fields[CustomerType]);
    return fields;
}

void AddAllAccountRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    text += CounterBatchLine(row.value(0).toInt(), FileFields(row));
}

QStringList AddAllAccountRules::ExcelRow(const QStringList& row) const
{
    return FileFields(row);
}

} // namespace qf
