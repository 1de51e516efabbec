#pragma once

#include "framework/RecordCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qf {

class FieldTable;
struct FieldColumn;

// The collection-agreement roster without its widgets: its fields, the
// document types, the checks of a keyed and of an imported record. A record
// holds the fields in the list's order; list column f + 1 shows field f.
namespace agreement {

enum Field { Customer, Name, Account, DocType, DocNumber, Contact, OwnBank, FieldCount };

// One limit for the agreement file on every road: at most this many rows
// come from a text file or a workbook, 新增 keys no more, and neither export
// writes more, so a file the page wrote is one it reads whole.
constexpr int kFileRowLimit = 5000;

// The form fields' limits (GBK bytes; the account and contact digits), as
// the table gives them to the edits and the file checks.
constexpr int kCustomerMaxBytes = 35;
constexpr int kNameMaxBytes = 70;
constexpr int kAccountMaxDigits = 30;
constexpr int kDocNumberMaxBytes = 18;
constexpr int kContactMaxDigits = 11;

const QString& OwnBankText();   // "本行"
const QString& OtherBankText(); // "他行"

// The thirteen document-type names in the combo's order, and their codes.
const QStringList& DocTypeNames();
// Exact whole-text look-up; empty for a name outside the table.
QString DocTypeCode(const QString& name);

// Each field once: its list column, its position in a line of the text file
// (whose header holds the headings), its sheet column and cell kind, and how
// the document type and the own-bank answer are coded.
const FieldTable& Fields();
// The table's column of a field.
const FieldColumn& FieldOf(int field);

// The checks of 确定, 修改 and every import in the form's order: the
// customer number, name, account and document number trimmed in place (the
// contact is checked trimmed but kept as typed); each text free of what would
// break its line or GBK cannot hold, and within its edit's limit; then the
// payer must be the bank's own (" 是"). An imported record (number: its
// record number) is refused with the same messages naming it.
RecordCheck CheckRecord(QStringList& record, int number, bool imported);
// The refusal of a record whose coded field (a document type outside the
// table, an own-bank answer other than "1" or "0") holds `code`: it could
// not be written back as it was read. column: the table's column.
RecordCheck UnknownCode(int column, const QString& code, int number);

// "个人客户编号|...|付方账号是否澜屿银行".
const QString& FileHeader();

// The workbook's sheet: row 1 the header, then one row per list row.
const QString& SheetName();

// The default file name: "协议签约批量文件-" and the local time.
QString DefaultFileName();

} // namespace agreement
} // namespace qf
