#pragma once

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

// One step of a record check, over the text of one list column. The texts
// hold the step's messages in the keyed wording; "%d" in them stands for
// the step's limit.
struct CheckStep {
    enum Kind {
        // empty: texts[0]; not all digits: texts[1]; fewer than limit characters: texts[0]
        DigitsThenLength,
        // empty or fewer than limit characters: texts[0]; not all digits: texts[1]
        LengthThenDigits,
        // empty: texts[0]
        Required,
        // empty: texts[0]; not an amount (digits, one '.', two decimals): texts[1];
        // zero: texts[2]; else padded to two decimals
        Amount,
        // more than limit characters: texts[0]
        MaxChars,
        // none of texts[1..]: texts[0]
        OneOf,
    };
    Kind kind = Required;
    int column = 0;
    int limit = 0;
    QStringList texts;
};

// What a check found: the message to show and the list column it concerns.
struct CheckFailure {
    QString message; // empty when the record passed
    int column = 0;
    bool passed() const { return message.isEmpty(); }
};

// Runs the steps in order over a record (its texts indexed by list column,
// index 0 unused) and stops at the first failure. Every checked text is
// trimmed in the record and an amount padded to two decimals, so the caller
// can show or store what passed. After the steps, every column that has a
// name in fieldNames is refused when it holds a '|', a line break or a
// character GBK cannot hold: it would shift the fields of the bank's file.
CheckFailure CheckRecord(const QList<CheckStep>& steps, QStringList& record, CheckWording wording, int number,
                         const QStringList& fieldNames = {});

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
