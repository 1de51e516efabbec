#pragma once

#include <QString>
#include <QStringList>

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The counter channel's "~|~" line: a six-digit sequence number, then
// "~|~" before every field and "~|~" at the end. The account-opening and
// counter payroll pages write and read their text files in this form.
inline const QString kCounterSeparator = QStringLiteral("~|~");

// That line as the pages' field tables lay it out.
LineLayout CounterLineLayout();

// The check of one field text before it goes into a "~|~" line: a "~|~" (or
// a trailing "~|", which joins the separator after it into one), a carriage
// return or line feed would split the line elsewhere, a character GBK lacks
// would be written as '?', and a text longer than maxChars (0: no limit)
// would not fit the bank's record. The message names the record and the
// field; empty when the text passes.
QString CheckCounterFieldText(int number, const QString& fieldName, const QString& text, int maxChars);

// What every counter page's table holds alike: limits and their texts, the
// empty-list text, file names, "%06d" numbers, the payroll-style policies and
// ids, and the counts in 笔 and 元.
void SetCounterPageTable(BatchPageTable& table, int pageCode, int recordLimit, const QString& fileName,
                         const QString& deleteAllQuestion);

} // namespace qf
