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

// What a "~|~" line cannot carry of a field's text (a column's FileText): a
// "~|~" (or a trailing "~|", which joins the separator after it into one), a
// carriage return or line feed would split the line elsewhere, a character
// GBK lacks would be written as '?', and a text longer than the column's
// limit in characters would not fit the bank's record. The message names
// the field as the column names it; empty when the text fits.
QString CounterFieldText(const FieldColumn& column, const QString& text);

// A counter page's record check: more rows than the table's record limit,
// then each field of `order` by its column's rule (the field `ownField` by
// `own`, a check no rule says), the first refusal.
RecordCheck CheckCounterRecord(const BatchPageRules& rules, BatchRecord& record, int number, int listRows,
                               const QList<int>& order, int ownField = -1,
                               RecordCheck (*own)(BatchRecord& record, int field, int number) = nullptr);

// What every counter page's table holds alike: limits and their texts, the
// empty-list text, file names, "%06d" numbers, the payroll-style policies and
// ids, and the counts in 笔 and 元.
void SetCounterPageTable(BatchPageTable& table, int pageCode, int recordLimit, const QString& fileName,
                         const QString& deleteAllQuestion);

} // namespace qf
