#include "counter/AddAllAccountRules.h"

#include "counter/AddAccountRules.h"
#include "counter/CounterBatchFile.h"
#include "counter/CounterCodeTables.h"
#include "framework/TextChecks.h"

#include <QDate>

namespace qf {

AddAllAccountRules::AddAllAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 127, QStringLiteral("批量开户录入（全要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（全要素）信息吗?"));
    using AR = ValueCodec::AmountRead;
    // The file and the workbook hold the seventeen values in this order
    // (sheet column A first): codes for the chosen texts, digit strings that
    // a number would have cut.
    // Each field's control, and the longest text its edit takes (also held
    // for imported values).
    const auto field = [](const QString& heading, int width, Field f, SheetColumn cell = SheetColumn::Text) {
        return FieldColumn(heading, width, f).Txt(f).Sheet(f + 1, cell);
    };
    using K = FormFields::Kind;
    t.SetFields(FieldTable({field(QStringLiteral("姓名"), 100, Name).Entry(1403, K::Text, 30).LimitInBytes(),
                            field(QStringLiteral("性别"), 60, Gender, SheetColumn::WholeText)
                                .Codec(GenderCodec())
                                .Entry(1454, K::Choice),
                            field(QStringLiteral("国籍"), 60, Nationality).Codec(NationalityCodec()).Entry(1455, K::Choice),
                            field(QStringLiteral("职业"), 60, Occupation, SheetColumn::Code)
                                .Codec(OccupationCodec())
                                .Entry(1456, K::Choice),
                            // Region names are written and read as codes by the region table.
                            field(QStringLiteral("所在省"), 100, Province, SheetColumn::Digits).Entry(1457, K::Choice),
                            field(QStringLiteral("所在市"), 100, City, SheetColumn::Digits).Entry(1458, K::Choice),
                            field(QStringLiteral("所在区"), 100, District, SheetColumn::Digits).Entry(1459, K::Choice),
                            field(QStringLiteral("详细地址"), 100, Address).Entry(1561, K::Text, 100).LimitInBytes(),
                            field(QStringLiteral("电话号码"), 100, Mobile, SheetColumn::Digits).Entry(1406, K::Digits, 11),
                            field(QStringLiteral("证件类型"), 100, IdType, SheetColumn::Code)
                                .Codec(IdTypeCodec())
                                .Entry(1453, K::Choice),
                            field(QStringLiteral("证件号码"), 150, IdNumber, SheetColumn::Digits).Entry(1560, K::Digits, 18),
                            field(QStringLiteral("证件生效日期"), 100, EffectiveDate, SheetColumn::Digits)
                                .Entry(1562, K::Date),
                            // "5", ".5" and "007.1" read "5.00", "0.50" and "7.10"; a
                            // malformed amount stays, for the record check to refuse.
                            field(QStringLiteral("开户金额"), 100, Amount, SheetColumn::Amount)
                                .Codec(ValueCodec::Amount(AR::TwoDecimalsUntrimmed, AR::TwoDecimalsUntrimmed))
                                .Entry(1405, K::Amount, 13),
                            field(QStringLiteral("客户类别"), 100, CustomerType, SheetColumn::Code)
                                .Codec(CustomerTypeCodec())
                                .Entry(1460, K::Choice),
                            field(QStringLiteral("邮编"), 100, Postcode, SheetColumn::Digits).Entry(1563, K::Digits, 6),
                            field(QStringLiteral("证件有效期"), 100, ExpiryDate, SheetColumn::Digits).Entry(1463, K::Date),
                            field(QStringLiteral("发证机关"), 100, Authority).Entry(1564, K::Text, 100).LimitInBytes()},
                           CounterLineLayout()),
                100, false);
    t.rightAlignedColumns = {t.fields.ColumnOf(Occupation), t.fields.ColumnOf(Address),
                             t.fields.ColumnOf(EffectiveDate), t.fields.ColumnOf(ExpiryDate)};
    t.fieldCount = FieldCount;
    t.amountColumn = t.fields.ColumnOf(Amount);
    t.importSumColumn = t.amountColumn;
    // The file buttons stay at hand while a record is entered.
    t.fileButtonsStayEnabled = true;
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
    if (RecordCheck holder = CheckAccountHolder(*this, r, number, listRows, {Name, IdNumber, Mobile});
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
        case Postcode:
        case Authority:
            message = CheckFieldText(number, req.field, value);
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
    if (!BatchPageRules::ParseTxtLine(line, r))
        return false;
    PlaceRegionNames(r);
    return true;
}

bool AddAllAccountRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    // A sheet narrower than seventeen columns leaves the later fields empty.
    if (!BatchPageRules::PlaceExcelRow(cells, r))
        return false;
    PlaceRegionNames(r);
    return true;
}

void AddAllAccountRules::PlaceRegionNames(BatchRecord& r) const
{
    // A code or name that names no place leaves its field empty, and the
    // record is refused for it.
    const RegionTable::Names names = m_regions.ImportedToNames(r[Province], r[City], r[District]);
    r[Province] = names.province;
    r[City] = names.city;
    r[District] = names.district;
}

QStringList AddAllAccountRules::WithRegionCodes(const QStringList& row) const
{
    QStringList coded = row;
    while (coded.size() < m_table.columnCount())
        coded << QString();
    const int province = m_table.fields.ColumnOf(Province);
    const int city = m_table.fields.ColumnOf(City);
    const int district = m_table.fields.ColumnOf(District);
    const RegionTable::Codes codes = m_regions.NamesToCodes(coded[province], coded[city], coded[district]);
    coded[province] = codes.province;
    coded[city] = codes.city;
    coded[district] = codes.district;
    return coded;
}

void AddAllAccountRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    BatchPageRules::AppendTxtLine(WithRegionCodes(row), text);
}

QStringList AddAllAccountRules::ExcelRow(const QStringList& row) const
{
    return BatchPageRules::ExcelRow(WithRegionCodes(row));
}

} // namespace qf
