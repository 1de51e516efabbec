/*
 * Checks and normalizes the fields of single-entry payment records, and compares or searches cell
 * texts. CheckRecord runs each step through runStep, which writes trimmed or padded text back into
 * the record, and words the first failure through WordCheckMessage. leadingNumber reduces a text
 * to sign, integer digits and fraction digits. compareMagnitudes orders two such numbers without
 * converting them. CompareLeadingNumbers combines the two, and SearchMatches relies on it for
 * amount cells.
 */
#include "payment_pages/SingleEntryRules.h"

#include "framework/FileFieldChecks.h"
#include "framework/Money.h"
#include "framework/TextChecks.h"

namespace qf {

namespace {

// The step's message without the record number, empty when the text passes.
QString runStep(const FieldTable& fields, const CheckStep& step, QString& text, CheckWording wording)
{
    switch (step.kind) {
    case CheckStep::Rule: {
        const FieldColumn& column = fields.ColumnShowing(step.field);
        // Outside the export the column's full field check runs. The export works on a copy with
        // leastFirst set, so the table's own column is not changed.
        if (wording != CheckWording::Exported)
            return CheckField(column, text);
        // Only an export words its length first: the copy is made there alone.
        FieldColumn exported = column;
        exported.rule.leastFirst = true;
        return CheckFieldRule(exported, text);
    }
    case CheckStep::Amount: {
        text = TrimBlanks(text);
        if (text.isEmpty())
            return step.texts.value(0);
        // Plain digits with at most one '.' and two decimals: "1.234" would
        // reach the bank's file as it is.
        const std::optional<Money> amount = Money::parse(text);
        if (!amount)
            return AmountRefusal(step.texts.value(1), text);
        if (amount->isZero())
            return step.texts.value(2);
        // Only keyed and imported amounts are padded; an exported amount keeps its text as
        // trimmed.
        if (wording != CheckWording::Exported)
            text = PadAmountDecimals(text);
        return QString();
    }
    case CheckStep::OneOf:
        text = TrimBlanks(text);
        // The search starts at index 1, so the message in texts[0] never counts as an allowed
        // value. With texts {msg, "A", "B"}, " B " trims to "B", is found at 2 and passes.
        return step.texts.indexOf(text, 1) < 1 ? step.texts.value(0) : QString();
    }
    return QString();
}

// The number at the start of a text as sign, integer digits (no leading
// zeros) and decimals (no trailing zeros).
struct LeadingNumber {
    bool negative = false;
    QString whole;
    QString fraction;
};

LeadingNumber leadingNumber(const QString& text)
{
    LeadingNumber n;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        n.negative = text.at(i++) == QLatin1Char('-');
    auto isDigit = [&text](qsizetype at) { return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'); };
    while (isDigit(i))
        n.whole += text.at(i++);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i))
            n.fraction += text.at(i++);
    }
    // Stripping zeros lets equal numbers compare equal digit by digit: " -007.50x" gives negative,
    // "7", "5". A number that is all zeros loses its sign, so "-0" equals "0".
    while (n.whole.startsWith(QLatin1Char('0')))
        n.whole.remove(0, 1);
    while (n.fraction.endsWith(QLatin1Char('0')))
        n.fraction.chop(1);
    if (n.whole.isEmpty() && n.fraction.isEmpty())
        n.negative = false;
    return n;
}

int compareMagnitudes(const LeadingNumber& a, const LeadingNumber& b)
{
    // Without leading zeros, more integer digits means a larger magnitude, and equal counts
    // compare digit by digit. Fractions compare as text since no trailing zeros remain: "5" is
    // above "25", as 0.5 is above 0.25.
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int c = a.whole.compare(b.whole); c != 0)
        return c;
    return a.fraction.compare(b.fraction);
}

} // namespace

QString WordCheckMessage(CheckWording wording, int number, const QString& text)
{
    switch (wording) {
    case CheckWording::Keyed:
        return text;
    case CheckWording::Imported:
        return QStringLiteral("您所导入的文件中第%1条，").arg(number) + text;
    case CheckWording::Exported:
        return QStringLiteral("您所导出的记录中第%1条，").arg(number) + text;
    }
    return text;
}

CheckFailure CheckRecord(const FieldTable& fields, const QList<CheckStep>& steps, QStringList& record,
                         CheckWording wording, int number, bool everyField)
{
    for (const CheckStep& step : steps) {
        // Field 0 and fields past the record's end are skipped, not refused.
        if (step.field <= 0 || step.field >= record.size())
            continue;
        const QString message = runStep(fields, step, record[step.field], wording);
        if (!message.isEmpty())
            return {WordCheckMessage(wording, number, message), step.field};
    }
    if (!everyField)
        return {};
    // This pass reads the record without changing it and checks every column of the table,
    // including fields the steps already passed.
    for (const FieldColumn& column : fields.Columns()) {
        if (column.field <= 0 || column.field >= record.size())
            continue;
        const QString message = CheckKeyedField(column.MessageName(), record.at(column.field), column);
        if (!message.isEmpty())
            return {WordCheckMessage(wording, number, message), column.field};
    }
    return {};
}

QString PadAmountDecimals(const QString& amount)
{
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    if (point < 0)
        return amount + QLatin1String(".00");
    const qsizetype decimals = amount.size() - point - 1;
    if (decimals == 0)
        return amount + QLatin1String("00");
    if (decimals == 1)
        return amount + QLatin1Char('0');
    return amount;
}

int CompareLeadingNumbers(const QString& a, const QString& b)
{
    const LeadingNumber x = leadingNumber(a);
    const LeadingNumber y = leadingNumber(b);
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int c = compareMagnitudes(x, y);
    // For two negatives the larger magnitude is the smaller number: "-3" against "-12" compares 3
    // < 12, and the sign flip makes the result positive.
    return x.negative ? -c : c;
}

bool SearchMatches(const QString& cell, bool amount, bool exact, const QString& key, const QString& upper)
{
    if (amount) {
        // Exact amount search compares numbers, so a cell of "12.5" matches a key of "12.50".
        if (exact)
            return CompareLeadingNumbers(cell, key) == 0;
        return CompareLeadingNumbers(cell, key) >= 0 && CompareLeadingNumbers(cell, upper) <= 0;
    }
    // Text matching here is case-sensitive.
    return exact ? cell == key : cell.contains(key);
}

} // namespace qf
