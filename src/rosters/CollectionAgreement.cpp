#include "rosters/CollectionAgreement.h"

#include "framework/FileFieldChecks.h"
#include "framework/TextChecks.h"
#include "platform/Clock.h"

#include <utility>

namespace qf::agreement {

namespace {

const QList<std::pair<QString, QString>>& DocTypes()
{
    static const QList<std::pair<QString, QString>> types{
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

QString OwnBankField(const QString& cell)
{
    if (cell == OwnBankText())
        return QStringLiteral("1");
    if (cell == OtherBankText())
        return QStringLiteral("0");
    return QString();
}

// The fields of a row as the file and the sheet hold them.
QStringList FileFields(const QStringList& row)
{
    QStringList fields;
    fields.reserve(kFieldCount);
    for (int c = Customer; c <= OwnBank; ++c) {
        const QString cell = row.value(c);
        fields << (c == DocType ? DocTypeCode(cell) : c == OwnBank ? OwnBankField(cell) : cell);
    }
    return fields;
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

QString DocTypeName(const QString& code)
{
    for (const auto& [name, typeCode] : DocTypes()) {
        if (typeCode == code)
            return name;
    }
    return QString();
}

const QStringList& ColumnHeadings()
{
    static const QStringList headings{QStringLiteral("序号"),     QStringLiteral("个人客户编号"),
                                      QStringLiteral("个人客户姓名"), QStringLiteral("缴费账号"),
                                      QStringLiteral("证件类型"),   QStringLiteral("证件号码"),
                                      QStringLiteral("联系方式"),   QStringLiteral("付方账号是否澜屿银行")};
    return headings;
}

FormCheck CheckForm(FormTexts& form)
{
    struct Rule {
        int field;
        QString* text;
        bool keepTyped;       // checked trimmed, kept as typed
        QString emptyMessage; // empty: may stay empty
        QString digitsMessage;
        bool keyedText;       // a free text: '|', line breaks and what GBK cannot hold are refused
    };
    const Rule rules[] = {
        {Customer, &form.customer, false, QStringLiteral("个人客户编号不能为空"), {}, true},
        {Name, &form.name, false, QStringLiteral("请输入个人客户姓名"), {}, true},
        {Account, &form.account, false, QStringLiteral("缴费账号不能为空"), QStringLiteral("缴费账号请输入数字 "), false},
        {Contact, &form.contact, true, {}, QStringLiteral("联系方式请输入数字 "), false},
        {DocNumber, &form.docNumber, false, QStringLiteral("证件号码不能为空"), {}, true},
    };
    for (const Rule& rule : rules) {
        const QString trimmed = TrimSpaces(*rule.text);
        if (!rule.keepTyped)
            *rule.text = trimmed;
        if (trimmed.isEmpty() && !rule.emptyMessage.isEmpty())
            return {rule.emptyMessage, rule.field};
        if (!rule.digitsMessage.isEmpty() && !IsAllDigits(trimmed))
            return {rule.digitsMessage, rule.field};
        if (rule.keyedText) {
            if (QString message = CheckKeyedFieldText(ColumnHeadings().at(rule.field), trimmed); !message.isEmpty())
                return {message, rule.field};
        }
    }
    if (form.otherBank)
        return {QStringLiteral("目前暂不支持他行账号代扣业务"), OwnBank};
    return {};
}

QString CheckImportedRow(const QStringList& row, int number)
{
    const std::pair<int, int> limits[] = {{Customer, kCustomerMaxBytes}, {Name, kNameMaxBytes},
                                          {Account, kAccountMaxDigits},  {DocNumber, kDocNumberMaxBytes},
                                          {Contact, kContactMaxDigits}};
    for (const auto& [column, maxBytes] : limits) {
        if (QString message = CheckFileFieldText(number, ColumnHeadings().at(column), row.value(column), maxBytes);
            !message.isEmpty())
            return message;
    }
    return QString();
}

QString CheckImportedCodes(const QStringList& fields, int number)
{
    const auto refuse = [&](int column) {
        return RecordMessage(number, ColumnHeadings().at(column)
                                         + QStringLiteral("“%1”不是可选的值").arg(fields.value(column - 1)));
    };
    if (const QString type = fields.value(DocType - 1); !type.isEmpty() && DocTypeName(type).isEmpty())
        return refuse(DocType);
    if (const QString own = fields.value(OwnBank - 1); own != QLatin1String("1") && own != QLatin1String("0"))
        return refuse(OwnBank);
    return QString();
}

const QString& FileHeader()
{
    static const QString header =
        QStringLiteral("个人客户编号|个人客户姓名|缴费账号|证件类型|证件号码|联系方式|付方账号是否澜屿银行");
    return header;
}

QString FileLine(const QStringList& row)
{
    return FileFields(row).join(QLatin1Char('|'));
}

const QString& SheetName()
{
    static const QString name = QStringLiteral("TestSheet");
    return name;
}

QStringList SheetRow(const QStringList& row)
{
    return FileFields(row);
}

SheetColumn SheetColumnKind(int column)
{
    switch (column) {
    case Customer:
    case Account:
    case DocNumber:
    case Contact:
        return SheetColumn::Digits;
    case DocType:
    case OwnBank:
        return SheetColumn::Code;
    case Name:
        return SheetColumn::WholeText;
    default:
        return SheetColumn::Text;
    }
}

QString DefaultFileName()
{
    return QStringLiteral("协议签约批量文件-") + Clock::format("%Y%m%d%H%M%S");
}

} // namespace qf::agreement
