/*
 * Fixed code tables of the account-opening files, each built once as a function-local static and
 * turned into a ValueCodec. The public text, code and reverse functions all go through these
 * codecs, so the lists, the written files and the imports share one mapping. Gender and
 * nationality have no table here: gender maps each text to itself, and nationality offers one
 * choice but keeps unknown codes.
 */
#include "counter/CounterCodeTables.h"

#include <QList>
#include <QPair>

namespace qf {

namespace {

using CodeTable = QList<QPair<QString, QString>>; // code, text

// The order here is the order the list offers. Codes need not be consecutive; for example, 008 is
// absent.
const CodeTable& Occupations()
{
    static const CodeTable table = {
        {QStringLiteral("001"), QStringLiteral("国家机关、党群组织、企业、事业单位负责人")},
        {QStringLiteral("002"), QStringLiteral("专业技术人员")},
        {QStringLiteral("003"), QStringLiteral("办事人员和有关人员")},
        {QStringLiteral("004"), QStringLiteral("商业、服务业人员")},
        {QStringLiteral("005"), QStringLiteral("农、林、牧、渔、水利业生产人员")},
        {QStringLiteral("006"), QStringLiteral("生产、运输设备操作人员及有关人员")},
        {QStringLiteral("007"), QStringLiteral("军人")},
        {QStringLiteral("009"), QStringLiteral("学生/儿童")},
        {QStringLiteral("010"), QStringLiteral("离退休人员")},
        {QStringLiteral("011"), QStringLiteral("自由职业者")},
    };
    return table;
}

const CodeTable& IdTypes()
{
    static const CodeTable table = {
        {QStringLiteral("01"), QStringLiteral("身份证（含临时身份证）")},
        {QStringLiteral("02"), QStringLiteral("军人身份证件（原军官证）")},
        {QStringLiteral("03"), QStringLiteral("户口簿")},
        {QStringLiteral("04"), QStringLiteral("武警身份证件（原警官证）")},
        {QStringLiteral("07"), QStringLiteral("香港通行证")},
        {QStringLiteral("10"), QStringLiteral("外国人永久居留证")},
        {QStringLiteral("18"), QStringLiteral("外国护照")},
        {QStringLiteral("19"), QStringLiteral("澳门通行证")},
        {QStringLiteral("20"), QStringLiteral("台湾通行证")},
        {QStringLiteral("36"), QStringLiteral("港澳居民居住证")},
        {QStringLiteral("37"), QStringLiteral("台湾居民居住证")},
        {QStringLiteral("49"), QStringLiteral("其他（对私）")},
    };
    return table;
}

const CodeTable& CustomerTypes()
{
    static const CodeTable table = {
        {QStringLiteral("11"), QStringLiteral("普通客户")},
        {QStringLiteral("12"), QStringLiteral("岱川员工")},
    };
    return table;
}

// Returns the texts in table order, without codes; the form adds its own blank item.
QStringList Texts(const CodeTable& table)
{
    QStringList texts;
    for (const auto& entry : table)
        texts << entry.second;
    return texts;
}

// A text with no code writes empty; a code with no text reads empty, for the
// record check to refuse.
ValueCodec CodecOf(const CodeTable& table)
{
    // Choice takes (shown text, code) pairs, so each table pair is swapped. For example, ("007",
    // "军人") becomes ("军人", "007").
    QList<QPair<QString, QString>> shownAndCode;
    for (const auto& [code, text] : table)
        shownAndCode.append({text, code});
    return ValueCodec::Choice(shownAndCode, QString(), QLatin1String(""));
}

} // namespace

const ValueCodec& OccupationCodec()
{
    // Built on the first call only; C++ runs a local static's initializer once, even when first
    // calls come from several threads.
    static const ValueCodec codec = CodecOf(Occupations());
    return codec;
}

const ValueCodec& IdTypeCodec()
{
    static const ValueCodec codec = CodecOf(IdTypes());
    return codec;
}

const ValueCodec& CustomerTypeCodec()
{
    static const ValueCodec codec = CodecOf(CustomerTypes());
    return codec;
}

const ValueCodec& NationalityCodec()
{
    // Takes its single pair from NationalityText and NationalityCode, so the codec and those
    // functions cannot drift apart.
    static const ValueCodec codec = ValueCodec::Choice({{NationalityText(), NationalityCode()}}).KeepingUnknownCodes();
    return codec;
}

const ValueCodec& GenderCodec()
{
    // Each text is its own code, read only whole: an empty value would begin every item.
    static const ValueCodec codec = [] {
        // Each pair maps a text to itself, so "男" writes as "男", and an import reads "男" only when
        // the whole value is "男".
        QList<QPair<QString, QString>> same;
        for (const QString& text : GenderTexts())
            same.append({text, text});
        return ValueCodec::Choice(same, QString(), QLatin1String(""));
    }();
    return codec;
}

QStringList OccupationTexts() { return Texts(Occupations()); }
// Exact lookup: OccupationCode("军人") gives "007", and a text not in the table writes empty.
QString OccupationCode(const QString& text) { return OccupationCodec().Write(text); }
QString CodeToOccupation(const QString& code) { return *OccupationCodec().ReadTxt(code); }

QStringList IdTypeTexts() { return Texts(IdTypes()); }
QString IdTypeCode(const QString& text) { return IdTypeCodec().Write(text); }
QString CodeToIdType(const QString& code) { return *IdTypeCodec().ReadTxt(code); }

QStringList CustomerTypeTexts() { return Texts(CustomerTypes()); }
QString CustomerTypeCode(const QString& text) { return CustomerTypeCodec().Write(text); }
QString CodeToCustomerType(const QString& code) { return *CustomerTypeCodec().ReadTxt(code); }

QString NationalityText() { return QStringLiteral("中国"); }
QString NationalityCode() { return QStringLiteral("156"); }

QStringList GenderTexts() { return {QStringLiteral("男"), QStringLiteral("女")}; }

QString GenderFromImport(const QString& value)
{
    return *GenderCodec().ReadTxt(value);
}

} // namespace qf
