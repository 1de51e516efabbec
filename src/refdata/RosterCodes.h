#pragma once

#include "framework/RosterLineCodec.h"

#include <QList>
#include <QString>

#include <utility>

namespace qf {

class ValueCodec;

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
// none knows reading empty; a field without codes is a text.
ValueCodec PayeeFieldCodec(int field);
// Its lines: eight fields, the closing '|' optional.
RosterLineCodec PayeeRosterLine();

} // namespace qf
