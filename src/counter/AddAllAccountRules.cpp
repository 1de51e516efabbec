#include "counter/AddAllAccountRules.h"

#include "counter/AddAccountRules.h"
#include "counter/CounterBatchFile.h"
#include "counter/CounterCodeTables.h"
#include "framework/TextChecks.h"

#include <QDate>

#include <utility>

namespace qf {

namespace {

// An opening amount: plain digits with at most two decimals, zero included.
bool IsOpeningAmount(const QString& text)
{
    const AmountTextCheck amount = CheckAmountText(text);
    return amount == AmountTextCheck::Ok || amount == AmountTextCheck::Zero;
}

bool IsDayText(const QString& text)
{
    return DayOfDateText(text).isValid();
}

} // namespace

AddAllAccountRules::AddAllAccountRules()
{
    BatchPageTable& t = m_table;
    SetAccountOpeningTable(t, 127, QStringLiteral("批量开户录入（全要素）-柜面-"),
                           QStringLiteral("确定要删除全部批量开户录入（全要素）信息吗?"));
    using AR = ValueCodec::AmountRead;
    using Trim = FieldColumn::Rule::Trim;
    // The file and the workbook hold the seventeen values in this order
    // (sheet column A first): codes for the chosen texts, digit strings that
    // a number would have cut. Each field's control, its label and the
    // longest text its edit takes (also held for imported values).
    const auto field = [](const QString& heading, int width, Field f, const QString& label,
                          SheetColumn cell = SheetColumn::Text) {
        return FieldColumn(heading, width, f).Txt(f).Sheet(f + 1, cell).Label(label);
    };
    // A field every record must give.
    const auto required = [&field](const QString& heading, int width, Field f, const QString& label,
                                   SheetColumn cell = SheetColumn::Text) {
        return field(heading, width, f, label, cell).Trim(Trim::Spaces).Required(heading + QStringLiteral("不能为空"));
    };
    // A day a date control shows; an imported one must be a real day.
    const auto day = [&field](const QString& heading, Field f, int id, const QString& label) {
        const QString malformed = heading + QStringLiteral("格式不正确");
        return field(heading, 100, f, label, SheetColumn::Digits)
            .Entry(id, FormFields::Kind::Date)
            .Required(malformed)
            .Passes(IsDayText, malformed);
    };
    using K = FormFields::Kind;
    t.SetFields(
        FieldTable(
            {HolderName(field(QStringLiteral("姓名"), 100, Name, QStringLiteral("姓名："))
                            .Entry(1403, K::Text, 30)
                            .LimitInBytes()),
             required(QStringLiteral("性别"), 60, Gender, QStringLiteral("性别："), SheetColumn::WholeText)
                 .Codec(GenderCodec().ReadingUnknownCodes())
                 .Entry(1454, K::Choice),
             required(QStringLiteral("国籍"), 60, Nationality, QStringLiteral("国籍："))
                 .Codec(NationalityCodec())
                 .Entry(1455, K::Choice),
             required(QStringLiteral("职业"), 60, Occupation, QStringLiteral("职业："), SheetColumn::Code)
                 .Codec(OccupationCodec().ReadingUnknownCodes())
                 .Entry(1456, K::Choice),
             // Region names are written and read as codes by the region table.
             required(QStringLiteral("所在省"), 100, Province, QStringLiteral("所在省："), SheetColumn::Digits)
                 .Entry(1457, K::Choice),
             required(QStringLiteral("所在市"), 100, City, QStringLiteral("所在市："), SheetColumn::Digits)
                 .Entry(1458, K::Choice),
             required(QStringLiteral("所在区"), 100, District, QStringLiteral("所在区："), SheetColumn::Digits)
                 .Entry(1459, K::Choice),
             required(QStringLiteral("详细地址"), 100, Address, QStringLiteral("详细地址："))
                 .Entry(1561, K::Text, 100)
                 .LimitInBytes(),
             HolderMobile(field(QStringLiteral("电话号码"), 100, Mobile, QStringLiteral("手机号码："), SheetColumn::Digits)
                              .Entry(1406, K::Digits, 11)),
             required(QStringLiteral("证件类型"), 100, IdType, QStringLiteral("证件类型："), SheetColumn::Code)
                 .Codec(IdTypeCodec().ReadingUnknownCodes())
                 .Entry(1453, K::Choice),
             HolderIdNumber(
                 field(QStringLiteral("证件号码"), 150, IdNumber, QStringLiteral("证件号码："), SheetColumn::Digits)
                     .Entry(1560, K::Digits, 18)),
             day(QStringLiteral("证件生效日期"), EffectiveDate, 1562, QStringLiteral("生效日期：")),
             // "5", ".5", " 5 " and "007.1" read "5.00", "0.50", "5.00" and
             // "7.10", as a keyed amount is written; a malformed amount
             // stays, for the record check to refuse. Zero is an amount
             // here: cards and passbooks open with 0.
             field(QStringLiteral("开户金额"), 100, Amount, QStringLiteral("开户金额："), SheetColumn::Amount)
                 .Codec(ValueCodec::Amount(AR::TwoDecimalsTrimmed, AR::TwoDecimalsTrimmed))
                 .Entry(1405, K::Amount, 13)
                 .Trim(Trim::Spaces)
                 .Required(QStringLiteral("金额不能为空"))
                 .Passes(IsOpeningAmount, QStringLiteral("开户金额格式不正确"))
                 .AmountFormat(QStringLiteral("开户金额格式不正确")),
             required(QStringLiteral("客户类别"), 100, CustomerType, QStringLiteral("客户类型："), SheetColumn::Code)
                 .Codec(CustomerTypeCodec().ReadingUnknownCodes())
                 .Entry(1460, K::Choice),
             required(QStringLiteral("邮编"), 100, Postcode, QStringLiteral("邮编："), SheetColumn::Digits)
                 .Entry(1563, K::Digits, 6),
             day(QStringLiteral("证件有效期"), ExpiryDate, 1463, QStringLiteral("证件有效期：")),
             required(QStringLiteral("发证机关"), 100, Authority, QStringLiteral("发证机关："))
                 .Entry(1564, K::Text, 100)
                 .LimitInBytes()},
            CounterLineLayout()),
        100, false);
    // The holder's fields first, the days last, the others as the table gives them.
    m_checkOrder = {Name, IdNumber, Mobile};
    for (const FieldColumn& column : t.fields.Columns())
        if (!m_checkOrder.contains(column.field) && column.formKind != K::Date)
            m_checkOrder << column.field;
    m_checkOrder << EffectiveDate << ExpiryDate;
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
    if (RecordCheck check = CheckCounterRecord(*this, r, number, listRows, m_checkOrder); !check.accepted())
        return check;
    // A resident identity card's number has its card's length, and its
    // holder a mainland mobile.
    if (r[IdType] == DefaultIdType()) {
        for (const FieldColumn& column : {HolderIdCardNumber(EntryOf(IdNumber)), HolderIdCardMobile(EntryOf(Mobile))})
            if (RecordCheck check = CheckRecordField(column, r.fields, number); !check.accepted())
                return check;
    }
    // A choice is one of its list, and a place one of its list inside its
    // province and city: a file's code or name that names none is told so,
    // not as an empty field.
    const RegionTable::Codes places = m_regions.NamesToCodes(r[Province], r[City], r[District]);
    const auto inList = [&](int field) {
        switch (field) {
        case Province: return !places.province.isEmpty();
        case City: return !places.city.isEmpty();
        case District: return !places.district.isEmpty();
        default: return EntryOf(field).codec.Codes(r[field]);
        }
    };
    for (const int field : {Gender, Occupation, Province, City, District, IdType, CustomerType}) {
        if (inList(field))
            continue;
        const QString message = EntryOf(field).MessageName() + QStringLiteral("不在可选列表中");
        return RecordCheck::Refuse(number > 0 ? RecordMessage(number, message) : message, field);
    }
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
    // Blanks around a code go before it is looked up, as the field's rule
    // trims them. A code or name that names no place stays as the file
    // holds it, and the record is refused for it by name.
    for (const int field : {Province, City, District})
        r[field] = TrimBlanks(r[field]);
    const RegionTable::Names names = m_regions.ImportedToNames(r[Province], r[City], r[District]);
    for (const auto& [field, name] : {std::pair{Province, &names.province}, std::pair{City, &names.city},
                                      std::pair{District, &names.district}}) {
        if (!name->isEmpty())
            r[field] = *name;
    }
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
