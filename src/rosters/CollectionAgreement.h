#pragma once

#include "framework/PageWorkbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qf {

// The collection-agreement roster without its widgets: the document types,
// the form's checks, the text file's lines and the workbook's cells. A row
// is the list's texts, column 0 the row number.
namespace agreement {

enum Column { Number = 0, Customer, Name, Account, DocType, DocNumber, Contact, OwnBank, ColumnCount };
constexpr int kFieldCount = 7; // columns 1 to 7, the fields of a file line

// At most this many rows come from a text file, and go into a workbook.
constexpr int kTxtImportLimit = 3000;
constexpr int kWorkbookSaveLimit = 5000;

// The form fields' limits (GBK bytes; the account and contact digits).
constexpr int kCustomerMaxBytes = 35;
constexpr int kNameMaxBytes = 70;
constexpr int kAccountMaxDigits = 30;
constexpr int kDocNumberMaxBytes = 18;
constexpr int kContactMaxDigits = 11;

const QString& OwnBankText();   // "本行"
const QString& OtherBankText(); // "他行"

// The thirteen document-type names in the combo's order, and their codes.
const QStringList& DocTypeNames();
// Exact whole-text look-ups; empty for a name or code outside the table.
QString DocTypeCode(const QString& name);
QString DocTypeName(const QString& code);

// The list's column headings, 序号 first.
const QStringList& ColumnHeadings();

// What the form holds when 确定 or 修改 checks it.
struct FormTexts {
    QString customer;
    QString name;
    QString account;
    QString contact;
    QString docNumber;
    bool otherBank = false;
};
struct FormCheck {
    QString message; // empty: the form may be committed
    int field = 0;   // the Column of the field refused (OwnBank for the radios)
};
// The checks in the form's order, the four texts trimmed in place (the
// contact is checked trimmed but kept as typed).
FormCheck CheckForm(FormTexts& form);

// The checks of an imported record (number: its record number): a field
// that GBK cannot hold, that breaks a line or is longer than its form field.
QString CheckImportedRow(const QStringList& row, int number);
// The coded fields of an imported record as the file or sheet holds them
// (fields 1 to 7 from index 0): a document type outside the table and a
// field 7 other than "1" or "0" refuse the record, as they could not be
// written back as they were read. An empty document type stays empty.
QString CheckImportedCodes(const QStringList& fields, int number);

// "个人客户编号|...|付方账号是否澜屿银行".
const QString& FileHeader();
// One file line of a row, without its line end.
QString FileLine(const QStringList& row);

// The workbook's sheet "TestSheet": row 1 the header, then one row per list
// row, sheet column c holding file field c.
const QString& SheetName();
QStringList SheetRow(const QStringList& row);
// How sheet column c (1-based) is read: a number in a column of digit strings
// refuses its record, the codes take whole numbers, the name cuts decimals.
SheetColumn SheetColumnKind(int column);

// The default file name: "协议签约批量文件-" and the local time.
QString DefaultFileName();

} // namespace agreement
} // namespace qf
