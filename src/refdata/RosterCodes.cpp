/*
 * Holds the payee roster's code tables and converts between a field's stored code and its shown
 * text. DecodeRosterField and EncodeRosterField find a field by its number counted from 1.
 * PayeeFieldCodec turns the same table into a ValueCodec for list fields counted from 0.
 * PayeeRoster builds the list columns and fills in the derived fields of a read line, looking up
 * the clearing bank through BankTableLookups.
 */
#include "refdata/RosterCodes.h"

#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"

namespace qf {

namespace {

const RosterFieldCode* FindCodes(const QList<RosterFieldCode>& table, int field)
{
    // A linear search; if a table listed a field twice, the first entry would win.
    for (const RosterFieldCode& codes : table)
        if (codes.field == field)
            return &codes;
    return nullptr;
}

} // namespace

QString DecodeRosterField(const QList<RosterFieldCode>& table, int field, const QString& value)
{
    const RosterFieldCode* codes = FindCodes(table, field);
    // A field with no code table passes through unchanged.
    if (!codes)
        return value;
    for (const auto& [code, text] : codes->codes)
        if (code == value)
            return text;
    // An unknown code shows as empty text, not as itself.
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
    // Unknown text takes the field's fallback code. For example, field 6 with "其他" gives "1",
    // while field 8 gives empty.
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
    // The table counts fields from 1 and list fields from 0, so list field OwnBank (4) finds table
    // entry 5.
    const RosterFieldCode* codes = FindCodes(PayeeFieldCodes(), field + 1);
    if (!codes)
        return ValueCodec::Text();
    // The codec takes (shown, code) pairs, the reverse of the table's (code, text) order.
    QList<QPair<QString, QString>> shownAndCode;
    for (const auto& [code, text] : codes->codes)
        shownAndCode.append({text, code});
    return ValueCodec::Choice(shownAndCode, codes->otherwise).KeepingUnknownCodes();
}

RosterLineCodec PayeeRosterLine()
{
    return RosterLineCodec(8, {9, 8});
}

QList<FieldColumn> PayeeRoster::Columns()
{
    // Every column except the account, which is 150 wide, shares this width.
    const int width = 200;
    QList<FieldColumn> columns{
        FieldColumn(QStringLiteral("收款人账号"), 150, Account), FieldColumn(QStringLiteral("收款人名称"), width, Name),
        FieldColumn(QStringLiteral("收款人开户行"), width, BankName), FieldColumn(QStringLiteral("行号"), width, BankNo),
        FieldColumn(QStringLiteral("本行/他行"), width, OwnBank),   FieldColumn(QStringLiteral("收款人类型"), width, PayeeType),
        FieldColumn(QStringLiteral("清算行"), width, ClearingBankNo), FieldColumn(QStringLiteral("转账方式"), width, TransferMode),
    };
    for (FieldColumn& column : columns)
        column.Codec(PayeeFieldCodec(column.field)).Txt(column.field);
    return columns;
}

void PayeeRoster::ShowRead(QStringList& record)
{
    // Short lines are padded with empty fields, so every index used below is valid.
    if (record.size() < FieldCount)
        record.resize(FieldCount);
    record[Name] = TrimBlanks(record.at(Name));
    record[BankName] = TrimBlanks(record.at(BankName));
    // Any value other than 他行, including empty or unknown text, is handled as own-bank, and the
    // clearing bank and transfer mode are cleared.
    if (record.at(OwnBank) != QStringLiteral("他行")) {
        record[ClearingBankNo].clear();
        record[TransferMode].clear();
        return;
    }
    const QString mode = record.at(TransferMode);
    // Looks the bank up by its number first. If that fails, it looks by bank name, limited to the
    // transfer mode's kind when a mode is given.
    std::optional<BankRecord> bank = BankTableLookups::FindBankRecord(record.at(BankNo), 0);
    if (!bank) {
        bank = mode.isEmpty() ? BankTableLookups::FindBankRecord(record.at(BankName), 1)
                              : BankTableLookups::FindBankRecordOfKind(record.at(BankName), TransferKind(mode), 1);
    }
    // When no record is found, the line keeps the clearing bank it was read with.
    if (bank)
        record[ClearingBankNo] = bank->clearingBankNo;
}

QString PayeeRoster::TransferKind(const QString& mode)
{
    // Any mode but 普通, including an empty one, counts as kind "1".
    return mode == QStringLiteral("普通") ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace qf
