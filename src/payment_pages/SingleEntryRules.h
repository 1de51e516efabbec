#pragma once

#include "framework/FieldTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qf {

// The three wordings of a single-entry page's check messages: keyed input,
// a line of an imported file, a list row tested before the workbook export.
enum class CheckWording { Keyed, Imported, Exported };

// The message of a check in a wording: the text itself, or the text behind
// the record's number.
QString WordCheckMessage(CheckWording wording, int number, const QString& text);

// One step of a record check, over the text of one record field.
struct CheckStep {
    enum Kind {
        // the rule of the field's column (FieldColumn::Rule), in its messages
        Rule,
        // empty: texts[0]; not an amount (digits, one '.', two decimals): texts[1];
        // zero: texts[2]; else padded to two decimals
        Amount,
        // none of texts[1..]: texts[0]
        OneOf,
    };
    Kind kind = Rule;
    int field = 0;
    QStringList texts;
};

// What a check found: the message to show and the record field it concerns.
struct CheckFailure {
    QString message; // empty when the record passed
    int field = 0;
    bool passed() const { return message.isEmpty(); }
};

// Runs the steps in order over a record (its fields those of `fields`, a
// field's number its index) and stops at the first failure. Every checked
// text is trimmed in the record and an amount padded to two decimals, so the
// caller can show or store what passed. Before the workbook export a
// field's length is tested before its digits, and a field is held only to
// its rule. On the other roads each checked field is also refused where a
// '|' file cannot carry it, and with `everyField` so is every field of the
// table after the steps: it would shift the fields of the bank's file.
CheckFailure CheckRecord(const FieldTable& fields, const QList<CheckStep>& steps, QStringList& record,
                         CheckWording wording, int number, bool everyField = false);

// "12" and "12." -> "12.00", "12.5" -> "12.50"; two or more decimals stay.
QString PadAmountDecimals(const QString& amount);

// Compares the numbers at the start of two texts as decimals (a text that
// does not begin with a number reads as 0): <0, 0, >0.
int CompareLeadingNumbers(const QString& a, const QString& b);

// The search of a single-entry page over one cell. Exact: texts equal, or
// for an amount the same number. Partial: the key occurs in the text (an
// empty key everywhere), or for an amount the number lies between lower and
// upper, both included.
bool SearchMatches(const QString& cell, bool amount, bool exact, const QString& key, const QString& upper);

} // namespace qf
