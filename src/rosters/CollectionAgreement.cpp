#include "rosters/CollectionAgreement.h"

#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"
#include "framework/TextChecks.h"
#include "platform/Clock.h"

#include <utility>

namespace qf::agreement {

namespace {

const QList<QPair<QString, QString>>& DocTypes()
{
    static const QList<QPair<QString, QString>> types{
        {QStringLiteral("公民身份证"), QStringLiteral("01")},
        {QStringLiteral("军官证"), QStringLiteral("02")},
        {QStringLiteral("户口簿"), QStringLiteral("03")},
        {QStringLiteral("警官证"), QStringLiteral("04")},
        {QStringLiteral("士兵证"), QStringLiteral("05")},
        {QStringLiteral("香港通行证"), QStringLiteral("07")},
        {QStringLiteral("外国人永久居留证"), QStringLiteral("10")},
        {QStringLiteral("外国护照"), QStringLiteral("18")},
        {QStringLiteral("澳门通行证"), QStringLiteral("19")},
        {QStringLiteral("台湾通行证"), QStringLiteral("20")},
        {QStringLiteral("港澳居民居住证"), QStringLiteral("36")},
        {QStringLiteral("台湾居民居住证"), QStringLiteral("37")},
        {QStringLiteral("其他"), QStringLiteral("49")},
    };
    return types;
}

} // namespace

const QString& OwnBankText()
{
    static const QString text = QStringLiteral("本行");
    return text;
}

const QString& OtherBankText()
{
    static const QString text = QStringLiteral("他行");
    return text;
}

const QStringList& DocTypeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto& type : DocTypes())
            list << type.first;
        return list;
    }();
    return names;
}

QString DocTypeCode(const QString& name)
{
    for (const auto& [typeName, code] : DocTypes()) {
        if (typeName == name)
            return code;
    }
    return QString();
}

const FieldTable& Fields()
{
    using K = FormFields::Kind;
    // Field f is list column f + 1, field f of a line and sheet column f + 1.
    const auto field = [](const char* heading, int width, int f, SheetColumn kind) {
        return FieldColumn(QString::fromUtf8(heading), width, f).Txt(f).Sheet(f + 1, kind);
    };
    // An empty document type stays empty; any other code outside the table,
    // and an own-bank answer other than "1" or "0", reads as no record of
    // this roster (the import refuses it by name). A name a workbook holds
    // as a number reads without its decimals.
    // The payer's texts are kept trimmed; the contact is checked trimmed
    // but kept as typed.
    using T = FieldColumn::Rule::Trim;
    static const FieldTable table{
        field("个人客户编号", 150, Customer, SheetColumn::Digits)
            .Label(QStringLiteral("个人客户编号："))
            .Entry(1408, K::Text, kCustomerMaxBytes)
            .LimitInBytes()
            .Trim(T::Spaces)
            .Required(QStringLiteral("个人客户编号不能为空")),
        field("个人客户姓名", 200, Name, SheetColumn::WholeText)
            .Label(QStringLiteral("个人客户姓名："))
            .Entry(1411, K::Text, kNameMaxBytes)
            .LimitInBytes()
            .Trim(T::Spaces)
            .Required(QStringLiteral("请输入个人客户姓名")),
        field("缴费账号", 200, Account, SheetColumn::Digits)
            .Label(QStringLiteral("缴费账号："))
            .Entry(1410, K::Digits, kAccountMaxDigits)
            .LimitInBytes()
            .Trim(T::Spaces)
            .Required(QStringLiteral("缴费账号不能为空"))
            .DigitsOnly(QStringLiteral("缴费账号请输入数字 ")),
        field("证件类型", 200, DocType, SheetColumn::Code)
            .Label(QStringLiteral("证件类型："))
            .Codec(ValueCodec::Choice(DocTypes() + QList<QPair<QString, QString>>{{QString(), QString()}}))
            .Entry(1544, K::Choice),
        field("证件号码", 200, DocNumber, SheetColumn::Digits)
            .Label(QStringLiteral("证件号码："))
            .Entry(1409, K::Text, kDocNumberMaxBytes)
            .LimitInBytes()
            .Trim(T::Spaces)
            .Required(QStringLiteral("证件号码不能为空")),
        field("联系方式", 200, Contact, SheetColumn::Digits)
            .Label(QStringLiteral("联系方式："))
            .Entry(1412, K::Digits, kContactMaxDigits)
            .LimitInBytes()
            .Trim(T::CheckOnly)
            .DigitsOnly(QStringLiteral("联系方式请输入数字 ")),
        field("付方账号是否澜屿银行", 200, OwnBank, SheetColumn::Code)
            .Label(QStringLiteral("付方账号是否澜屿银行："))
            .Codec(ValueCodec::Choice({{OwnBankText(), QStringLiteral("1")}, {OtherBankText(), QStringLiteral("0")}}))
            .Entry(1023, K::Choice),
    };
    return table;
}

const FieldColumn& FieldOf(int field)
{
    return Fields().ColumnShowing(field);
}

RecordCheck CheckRecord(QStringList& record, int number, bool imported)
{
    // The form's order, the contact before the document number; an imported
    // record's refusal names its record.
    for (int field : {Customer, Name, Account, Contact, DocNumber}) {
        if (RecordCheck check = CheckRecordField(FieldOf(field), record, imported ? number : 0); !check.accepted())
            return check;
    }
    // No payer of another bank: an imported one would reach the bank's file.
    if (record.value(OwnBank) == OtherBankText()) {
        const QString message = QStringLiteral("目前暂不支持他行账号代扣业务");
        return RecordCheck::Refuse(imported ? RecordMessage(number, message) : message, OwnBank);
    }
    return RecordCheck::Accept();
}

RecordCheck UnknownCode(int column, const QString& code, int number)
{
    const FieldColumn& c = Fields().Columns().at(column);
    return RecordCheck::Refuse(RecordMessage(number, c.heading + QStringLiteral("“%1”不是可选的值").arg(code)),
                               c.field);
}

const QString& FileHeader()
{
    static const QString header = Fields().TxtHeader();
    return header;
}

const QString& SheetName()
{
    static const QString name = QStringLiteral("TestSheet");
    return name;
}

QString DefaultFileName()
{
    return QStringLiteral("协议签约批量文件-") + Clock::format("%Y%m%d%H%M%S");
}

} // namespace qf::agreement
