#include "refdata/RosterCodes.h"

#include "framework/FieldTable.h"

namespace qf {

namespace {

const RosterFieldCode* FindCodes(const QList<RosterFieldCode>& table, int field)
{
    for (const RosterFieldCode& codes : table)
        if (codes.field == field)
            return &codes;
    return nullptr;
}

} // namespace

QString DecodeRosterField(const QList<RosterFieldCode>& table, int field, const QString& value)
{
    const RosterFieldCode* codes = FindCodes(table, field);
    if (!codes)
        return value;
    for (const auto& [code, text] : codes->codes)
        if (code == value)
            return text;
    return QString();
}

QString EncodeRosterField(const QList<RosterFieldCode>& table, int field, const QString& text)
{
    const RosterFieldCode* codes = FindCodes(table, field);
    if (!codes)
        return text;
    for (const auto& [code, shown] : codes->codes)
        if (shown == text)
            return code;
    return codes->otherwise;
}

const QList<RosterFieldCode>& PayeeFieldCodes()
{
    // A text that is none of the pair is written as the last code of the
    // pair for 本行/他行 and the payee type (the roster refuses an empty
    // payee type before it writes), and as nothing for the transfer mode.
    static const QList<RosterFieldCode> codes{
        {5, {{QStringLiteral("0"), QStringLiteral("他行")}, {QStringLiteral("1"), QStringLiteral("本行")}},
         QStringLiteral("1")},
        {6, {{QStringLiteral("0"), QStringLiteral("企业")}, {QStringLiteral("1"), QStringLiteral("个人")}},
         QStringLiteral("1")},
        {8, {{QStringLiteral("0"), QStringLiteral("普通")}, {QStringLiteral("1"), QStringLiteral("超级网银")}},
         QString()},
    };
    return codes;
}

ValueCodec PayeeFieldCodec(int field)
{
    const RosterFieldCode* codes = FindCodes(PayeeFieldCodes(), field + 1);
    if (!codes)
        return ValueCodec::Text();
    QList<QPair<QString, QString>> shownAndCode;
    for (const auto& [code, text] : codes->codes)
        shownAndCode.append({text, code});
    return ValueCodec::Choice(shownAndCode, codes->otherwise, QLatin1String(""));
}

RosterLineCodec PayeeRosterLine()
{
    return RosterLineCodec(8, {9, 8});
}

} // namespace qf
