#pragma once

#include "framework/FieldTable.h"

#include <QString>
#include <QStringList>

namespace qf {

// The code tables of the account-opening files: the text in the page's list
// and form, the code in its files. Comparisons are exact ("1" is not "001").
// Text to code gives empty for a text not in the table; code to text gives
// empty for a code not in it.

QStringList OccupationTexts(); // in table order; the form's list adds a blank item
QString OccupationCode(const QString& text);
QString CodeToOccupation(const QString& code);

QStringList IdTypeTexts();
QString IdTypeCode(const QString& text);
QString CodeToIdType(const QString& code);

QStringList CustomerTypeTexts();
QString CustomerTypeCode(const QString& text);
QString CodeToCustomerType(const QString& code);

// 国籍: only "中国" is offered, written "156"; a code of no choice stands as
// it is, in the list and in the files.
QString NationalityText();
QString NationalityCode();

// 性别: "男" and "女", written as the text itself; an import takes the item
// whose whole text is the value (else empty).
QStringList GenderTexts();
QString GenderFromImport(const QString& value);

// The same tables as the codecs of the files' fields: a text with no code
// writes empty, a code with no text (a gender not whole) reads empty.
const ValueCodec& OccupationCodec();
const ValueCodec& IdTypeCodec();
const ValueCodec& CustomerTypeCodec();
const ValueCodec& NationalityCodec();
const ValueCodec& GenderCodec();

} // namespace qf
