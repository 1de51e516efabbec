#pragma once

#include "framework/FieldTable.h"

#include <QString>

namespace qf {

// The bill-pool batch file: GBK text without a header, one bill per line,
// 21 fields joined by '|', CR LF after every line. The page's field table
// gives its layout; the bill type, shown as its list text, is coded "1"
// (bank acceptance) or "2" (commercial acceptance).
namespace BillPoolBatchFile {

const QString& BankAcceptance();       // "银行承兑汇票"
const QString& CommercialAcceptance(); // "商业承兑汇票"
// List text <-> file code; a code of neither makes the line one of another form.
const ValueCodec& TypeCodec();
// "1" or "2" for the list text of a bill type; empty for any other text.
QString TypeCode(const QString& typeText);
// The list text of a coded type; empty for any code but "1" and "2".
QString TypeText(const QString& code);

} // namespace BillPoolBatchFile

} // namespace qf
