#pragma once

#include "framework/RecordCheck.h"

#include <QString>
#include <QStringList>

namespace qf {

struct FieldColumn;

// Field checks a page makes on a record's texts before they go into a '|'
// file. Each returns the message to show, empty when the text passes.
// `number` is the record number the message names.

// A '|', carriage return or line feed would break the file's line into other
// fields or lines; a character GBK cannot hold would be written as '?' (and a
// NUL would cut the text short); a
// text longer than its field (maxBytes, counted in GBK bytes; 0: no limit)
// would not fit the bank's record.
QString CheckFileFieldText(int number, const QString& fieldName, const QString& text, int maxBytes);
// The same for a field whose limit counts characters (maxChars), not bytes.
QString CheckFileFieldChars(int number, const QString& fieldName, const QString& text, int maxChars);
// The same for a field of a page's field table, its limit counted as the
// column counts it (bytes or characters).
QString CheckFileField(int number, const QString& fieldName, const QString& text, const FieldColumn& column);
// What a field of digits says of a text that is not all ASCII digits: the
// rule's own message, else "<name>请输入数字".
QString DigitsMessage(const FieldColumn& column, const QString& fieldName);
// What the field's kind refuses of its text (a field of digits: anything but
// ASCII digits, a full-width digit included; a column of digit codes: a text
// that is none of its choices and does not fill its codes' length in ASCII
// digits, "<name>不在可选列表中"), named as `fieldName`; empty when the text
// holds or is empty.
QString CheckFieldKind(const FieldColumn& column, const QString& fieldName, const QString& text);
// Whether the field's kind refuses any text at all (a field of digits, a
// column of digit codes): a record's check passes the others by without a call.
bool HasKindCheck(const FieldColumn& column);
// CheckFileField for a field keyed into a form, named without a record
// number: "个人客户姓名不能超过70个字节". A field of digits refuses any
// other character first (DigitsMessage).
QString CheckKeyedField(const QString& fieldName, const QString& text, const FieldColumn& column);
// The same checks but the length (the edit keeps to its limit), named
// without a record number: "个人客户姓名不能包含'|'或换行符".
QString CheckKeyedFieldText(const QString& fieldName, const QString& text);

// A field's rule (FieldColumn::Rule) over its text: trims `text` as the
// rule says (the record keeps it so), then gives the rule's first message
// that applies (required, digits, least and most length, the page's own
// test, then a blank other than the space (a Tab, a full-width space) named,
// what the file cannot carry and the limit, counted as the column counts
// it), named without a record number; empty when the text passes.
QString CheckField(const FieldColumn& column, QString& text);
// Brings the text to what the record keeps under the field's trim rule; a
// text with nothing to trim is left untouched (no copy). Inline: every
// field of every record read meets it, and its ends tell at once.
void KeepTrimmedAround(const FieldColumn& column, QString& text);
inline void KeepTrimmed(const FieldColumn& column, QString& text)
{
    // Every character either trim removes (QChar::isSpace) passes this.
    const auto maybeSpace = [](char16_t u) {
        return u <= 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x205F) || u == 0x3000;
    };
    // Read through a view: a QString's own front() would copy a shared text.
    const QStringView view(text);
    if (!view.isEmpty() && (maybeSpace(view.front().unicode()) || maybeSpace(view.back().unicode())))
        KeepTrimmedAround(column, text);
}
// Whether the field's rule keeps its text trimmed at all: a record's check
// leaves the others as they stand without a call.
bool KeepsTrimmed(const FieldColumn& column);
// The rule alone (trim, required, digits, length, the page's own test),
// without the checks of what a '|' file cannot carry: for a file that
// carries any text in the field (a workbook's cell), or a page that names
// the record in that message whatever the road.
QString CheckFieldRule(const FieldColumn& column, QString& text);
// The same for the column's field of a record; a refusal names record
// `number` ("第%1条数据，"), none when it is 0.
RecordCheck CheckRecordField(const FieldColumn& column, QStringList& record, int number);

// A page's refusal of an amount text, with the reason where the text is an
// amount but for its decimals: "金额格式不正确，最多保留2位小数".
QString AmountRefusal(const QString& message, QStringView text);

// "第%1条数据，" + rest.
QString RecordMessage(int number, const QString& rest);
// A record message written out whole, "第%d条数据，..." (UTF-8), with its number.
QString RecordMessage(const char* format, int number);

} // namespace qf
