#include "framework/FileFieldChecks.h"

#include "framework/FieldTable.h"
#include "framework/Money.h"

#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"

#include <array>

namespace qf {

namespace {

// A blank other than the space (a spreadsheet cell's Tab, an input
// method's full-width space) has no place in a value of the bank's file: two
// cells pasted as one name would be written as they are. The text after the
// field's name naming it.
QString ForeignBlankText(QChar blank)
{
    return QStringLiteral("不能包含") + CharacterName(blank.unicode());
}

// The first such blank of the text; 0 when there is none.
QChar FirstForeignBlank(const QString& text)
{
    for (const QChar c : text) {
        if (IsBlank(c) && c != QLatin1Char(' '))
            return c;
    }
    return QChar();
}

// The ASCII characters the walk below stops at: those that break a line or
// end a text, and the Tab.
constexpr std::array<bool, 0x80> kNotedAscii = [] {
    std::array<bool, 0x80> noted{};
    for (const char c : {'|', '\r', '\n', '\0', '\t'})
        noted[static_cast<unsigned char>(c)] = true;
    return noted;
}();

// What breaks a file line or cannot be written, as the text after the field's
// name; `bytes`, when given, gets the text's GBK length.
QString FileBreakingText(const QString& text, qsizetype* bytes = nullptr)
{
    // One walk, which every field of every imported line takes: what breaks
    // the line comes first wherever it stands, then the first blank other
    // than the space; a NUL would end the text for any reader of the file.
    bool nul = false;
    QChar foreign;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (!kNotedAscii[u])
                continue;
            if (u == u'|' || u == u'\r' || u == u'\n')
                return QStringLiteral("不能包含'|'或换行符");
            nul = nul || u == 0;
            if (u == u'\t' && foreign.isNull())
                foreign = c;
        } else if (foreign.isNull() && IsBlank(c)) {
            foreign = c;
        }
    }
    if (!foreign.isNull())
        return ForeignBlankText(foreign);
    const qsizetype length = nul ? -1 : AnsiCodec::encodedLength(text);
    if (length < 0)
        return nul ? UnwritableCharacterText(U'\0') : UnwritableCharacterText(QStringView(text));
    if (bytes)
        *bytes = length;
    return QString();
}

// The field's name and what keeps its text out of the file; empty when it
// fits. limit: GBK bytes (inBytes) or characters; 0 no limit.
QString FieldTextProblem(const QString& fieldName, const QString& text, int limit, bool inBytes)
{
    qsizetype bytes = 0;
    if (const QString broken = FileBreakingText(text, &bytes); !broken.isEmpty())
        return fieldName + broken;
    if (limit > 0 && inBytes && bytes > limit)
        return fieldName + QStringLiteral("不能超过%1个字节").arg(limit);
    if (limit > 0 && !inBytes && text.size() > limit)
        return fieldName + QStringLiteral("不能超过%1个字符").arg(limit);
    return QString();
}

// A rule's message naming a length, written "%1" or, as a printf form, "%d".
QString WithLength(const QString& message, int length)
{
    QString text = message;
    const QString number = QString::number(length);
    text.replace(QLatin1String("%1"), number);
    text.replace(QLatin1String("%d"), number);
    return text;
}

// What the field's kind refuses of a text as its rule checks it (empty
// when it holds).
QString KindProblem(const FieldColumn& column, const QString& fieldName, const QString& text)
{
    if (!HasKindCheck(column) || text.isEmpty())
        return QString();
    if (column.formKind != FormFields::Kind::Digits) {
        // A code column: one of its choices, or, where the column takes codes
        // beyond its list (the bank's own list may hold more), a code of its
        // codes' form; "1", " 1", "001" or "１" where the codes are "01" is
        // none. A column that would write another code for it takes none; a
        // record that holds the code itself writes it as it stands.
        const int length = column.codec.CodeLength();
        const bool keptAsItStands = column.recordHoldsCode || column.codec.TakesUnknownCodes();
        if (column.codec.Codes(text) || (keptAsItStands && text.size() == length && IsAllDigits(text)))
            return QString();
        return fieldName + QStringLiteral("不在可选列表中");
    }
    const bool digits = column.rule.idNumberChars ? IsIdNumberChars(text) : IsAllDigits(text);
    return digits ? QString() : DigitsMessage(column, fieldName);
}

} // namespace

bool HasKindCheck(const FieldColumn& column)
{
    return column.formKind == FormFields::Kind::Digits || column.codec.CodeLength() > 0;
}

QString CheckFieldKind(const FieldColumn& column, const QString& fieldName, const QString& text)
{
    const bool aroundKept = column.rule.trim == FieldColumn::Rule::Trim::CheckOnly;
    return KindProblem(column, fieldName, aroundKept ? TrimBlanks(text) : text);
}

QString DigitsMessage(const FieldColumn& column, const QString& fieldName)
{
    if (!column.rule.notDigits.isEmpty())
        return column.rule.notDigits;
    // An identity number's page tells its characters in its own test.
    if (column.rule.idNumberChars && !column.rule.notPassed.isEmpty())
        return column.rule.notPassed;
    return fieldName + QStringLiteral("请输入数字");
}

bool KeepsTrimmed(const FieldColumn& column)
{
    using Trim = FieldColumn::Rule::Trim;
    return column.rule.trim == Trim::Spaces || column.rule.trim == Trim::Blanks;
}

void KeepTrimmedAround(const FieldColumn& column, QString& text)
{
    if (!KeepsTrimmed(column))
        return;
    text = column.rule.trim == FieldColumn::Rule::Trim::Spaces ? TrimBlanks(text) : text.trimmed();
}

QString CheckFieldRule(const FieldColumn& column, QString& text)
{
    using Trim = FieldColumn::Rule::Trim;
    const FieldColumn::Rule& rule = column.rule;
    KeepTrimmed(column, text);
    const QString checked = rule.trim == Trim::CheckOnly ? TrimBlanks(text) : text;
    if (checked.isEmpty())
        return rule.empty;
    const bool tooShort = rule.least > 0 && checked.size() < rule.least;
    if (tooShort && rule.leastFirst)
        return WithLength(rule.tooShort, rule.least);
    if (!rule.notDigits.isEmpty() && !(rule.idNumberChars ? IsIdNumberChars(checked) : IsAllDigits(checked)))
        return rule.notDigits;
    if (tooShort)
        return WithLength(rule.tooShort, rule.least);
    if (const int most = rule.most > 0 ? rule.most : column.limit; !rule.tooLong.isEmpty() && most > 0) {
        const qsizetype length = column.limitInBytes ? AnsiCodec::encodedLength(checked) : checked.size();
        if (length > most)
            return WithLength(rule.tooLong, most);
    }
    if (rule.passes && !rule.passes(checked))
        return column.formKind == FormFields::Kind::Amount ? AmountRefusal(rule.notPassed, checked) : rule.notPassed;
    // A rule that tests for digits has tested the kind.
    return rule.notDigits.isEmpty() ? KindProblem(column, column.MessageName(), checked) : QString();
}

QString CheckField(const FieldColumn& column, QString& text)
{
    if (QString message = CheckFieldRule(column, text); !message.isEmpty())
        return message;
    // Blanks a rule checks without (CheckOnly) count towards no limit: the
    // field's limit is of what it holds, not of the blanks typed around it.
    // The rule has tested the kind.
    const QString held = column.rule.trim == FieldColumn::Rule::Trim::CheckOnly ? TrimBlanks(text) : text;
    // The record keeps the blanks around: one the file cannot hold (a
    // no-break space) is refused all the same.
    if (held.size() != text.size()) {
        if (const QString broken = FileBreakingText(text); !broken.isEmpty())
            return column.MessageName() + broken;
    }
    if (column.rule.fileText) {
        // A file of another separator has its own test; the blanks are every file's.
        if (const QChar blank = FirstForeignBlank(held); !blank.isNull())
            return column.MessageName() + ForeignBlankText(blank);
        return column.rule.fileText(column, held);
    }
    return FieldTextProblem(column.MessageName(), held, column.limit, column.limitInBytes);
}

RecordCheck CheckRecordField(const FieldColumn& column, QStringList& record, int number)
{
    if (column.field < 0 || column.field >= record.size())
        return RecordCheck::Accept();
    const QString message = CheckField(column, record[column.field]);
    if (message.isEmpty())
        return RecordCheck::Accept();
    return RecordCheck::Refuse(number > 0 ? RecordMessage(number, message) : message, column.field);
}

QString AmountRefusal(const QString& message, QStringView text)
{
    return Money::hasMoreThanTwoDecimals(text.trimmed()) ? message + QStringLiteral("，最多保留2位小数") : message;
}

QString RecordMessage(int number, const QString& rest)
{
    return QStringLiteral("第%1条数据，").arg(number) + rest;
}

QString RecordMessage(const char* format, int number)
{
    return QString::asprintf(format, number);
}

QString CheckFileFieldText(int number, const QString& fieldName, const QString& text, int maxBytes)
{
    const QString message = FieldTextProblem(fieldName, text, maxBytes, true);
    return message.isEmpty() ? message : RecordMessage(number, message);
}

QString CheckFileFieldChars(int number, const QString& fieldName, const QString& text, int maxChars)
{
    const QString message = FieldTextProblem(fieldName, text, maxChars, false);
    return message.isEmpty() ? message : RecordMessage(number, message);
}

QString CheckFileField(int number, const QString& fieldName, const QString& text, const FieldColumn& column)
{
    const QString message = CheckKeyedField(fieldName, text, column);
    return message.isEmpty() ? message : RecordMessage(number, message);
}

QString CheckKeyedField(const QString& fieldName, const QString& text, const FieldColumn& column)
{
    // The kind holds on every road that checks the field for its file.
    if (QString kind = CheckFieldKind(column, fieldName, text); !kind.isEmpty())
        return kind;
    return FieldTextProblem(fieldName, text, column.limit, column.limitInBytes);
}

QString CheckKeyedFieldText(const QString& fieldName, const QString& text)
{
    const QString broken = FileBreakingText(text);
    return broken.isEmpty() ? QString() : fieldName + broken;
}

} // namespace qf
