#pragma once

#include <QString>
#include <QStringList>

namespace qf {

// The bill-pool batch file: GBK text without a header, one bill per line,
// 21 fields joined by '|' (none at either end), CR LF after every line. The
// fields are list columns 1 to 21 of the bill-pool page, as the list shows
// them, except the bill type, which the file codes "1" (bank acceptance) or
// "2" (commercial acceptance).
namespace BillPoolBatchFile {

constexpr int kFieldCount = 21;
constexpr int kTypeField = 1;
constexpr int kIssueDateField = 7;
constexpr int kDueDateField = 8;

const QString& BankAcceptance();       // "银行承兑汇票"
const QString& CommercialAcceptance(); // "商业承兑汇票"
// "1" or "2" for the list text of a bill type; empty for any other text.
QString TypeCode(const QString& typeText);
// The list text of a coded type; empty for any code but "1" and "2".
QString TypeText(const QString& code);

// The fields of a line, the type as its list text; false unless the line
// holds exactly 20 '|', a type coded "1" or "2" and two dates that are
// real days written as eight digits (YYYYMMDD).
bool ParseLine(const QString& line, QStringList* fields);
// Appends the line of the fields (without its line end).
void AppendLine(const QStringList& fields, QString& text);

} // namespace BillPoolBatchFile

} // namespace qf
