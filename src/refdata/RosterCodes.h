#pragma once

#include "framework/FieldTable.h"
#include "framework/RosterLineCodec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace qf {

// A roster field that the file holds as a code and the list shows as a
// text: the pairs (code, text), and the code written for a text that is
// none of them (empty: nothing).
struct RosterFieldCode {
    int field = 0; // from 1, the first text after the leading '|'
    QList<std::pair<QString, QString>> codes;
    QString otherwise;
};

// The text of a field's code; empty for a code the table does not know.
// A field without a code table comes back as it is.
QString DecodeRosterField(const QList<RosterFieldCode>& table, int field, const QString& value);
// The code the file holds for a field's text.
QString EncodeRosterField(const QList<RosterFieldCode>& table, int field, const QString& text);

// The payee roster (system/recacc.txt): 本行/他行 in field 5, the payee type
// in field 6 and the transfer mode in field 8. The roster page writes these
// codes and the payee chooser reads them, so both take them from here.
const QList<RosterFieldCode>& PayeeFieldCodes();
// The codec of payee field `field` (from 0): a choice of its codes, a code
// none knows read and written as itself; a field without codes is a text.
ValueCodec PayeeFieldCodec(int field);
// Its lines: eight fields, the closing '|' optional.
RosterLineCodec PayeeRosterLine();

// The payee roster as its page and the payee chooser both read it.
struct PayeeRoster {
    // A payee's fields, in its line and in the lists' columns in this order.
    enum Field { Account, Name, BankName, BankNo, OwnBank, PayeeType, ClearingBankNo, TransferMode, FieldCount };

    // The list columns of the fields: heading, width, codec and place in
    // the line. A window adds its own controls or headings.
    static QList<FieldColumn> Columns();
    // What a list shows of a payee read from the roster: the name and the
    // bank name trimmed; an own-bank payee without a clearing bank and a
    // transfer mode; an other-bank payee with the clearing bank of its
    // bank's record (by its bank number, else by its bank name, of its
    // transfer mode's kind), or the line's when there is no such record.
    static void ShowRead(QStringList& record);
    // The kind of bank record a transfer mode needs: "0" 普通, "1" any other.
    static QString TransferKind(const QString& mode);
};

} // namespace qf
