#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class CBaseDialog;
class CListControl;
class QWidget;

namespace qf {

class ListDocument;

// The most rows a list takes from the default imports (text and workbook),
// and what they say when a further row arrives.
constexpr int kListImportRowLimit = 10000;
QString ListImportLimitMessage();

// Hands the fields of a '|' line to the page: the text before the first '|'
// is field 0, the text after the k-th '|' up to the next is field k. Every
// field below count goes to SetImportField, an empty one too, so a blank
// field clears the form's value instead of keeping the previous record's.
// The line is consumed. False when the line holds fewer than count '|'
// (the fields before the missing one have been handed over).
bool SplitFields(CBaseDialog* host, QString& line, int count);

// Row count into *count ("%d") and the exact sum of the column into *sum
// (two decimals). A cell that is no amount adds its leading number, cut to
// two decimals. -1 (texts untouched) when there is no list.
int SumListColumn(QString* sum, const CListControl* list, int column, QString* count);

// Who tells the user that a roster rewrite failed: this helper, or the
// host's ExportTxt, which has said why already.
enum class RewriteFailure { Tell, ToldByHost };

// Roster deletion: asks, then deletes the selected rows of the host's
// document's list and renumbers. Given a file name, the roster is rewritten
// first through the host's ExportTxt, which writes the document's FileRows()
// (the rows left): only when that succeeded do the rows go. When it fails
// nothing changes, "保存文件失败，记录未删除" is shown (unless the host told
// why itself) and 0 returned. Returns the rows deleted, 0 when the user said
// no or the rewrite failed, 1 when nothing was selected, -1 without a list
// (or a host whose document does not hold it).
int DeleteSelectedRecords(CBaseDialog* host, const QString& fileName, CListControl* list,
                          RewriteFailure failure = RewriteFailure::Tell);

// Single-entry pages: deletes, through the page's document, every row selected
// in the list shown (the result list while a search shows it) and their
// twins; both lists are numbered again. An emptied list resets the form.
void DeleteSelectedRow(CListControl* resultList, CListControl* fullList, CBaseDialog* page);

// Single-entry pages: 确定 of the page's document's entry. The form goes
// (through the page's FormToRow) into the row an open 修改 fixed, or into a
// new numbered row at the end of the full list (no entry open: a new one);
// while a search is shown its row follows, a new one joining the found rows.
void CommitFormToList(CBaseDialog* page, CListControl* fullList, CListControl* resultList);

// Roster lines "|f1|f2|...|" (the leading '|' may be missing): the fields
// numbered from 1, without the text after the last '|'.
QStringList RosterFields(const QString& line);

// Appends the roster record unless a line of the file has the same account
// (field 1): then "该账号信息已经存在" and 0. 1 appended, 0 otherwise.
int AppendUniqueRecord(const QString& path, const QString& record);

// Field `field` of every line that contains the query in it. 0 found,
// -1 no path, -2 file missing or nothing found.
int SearchRosterFile(const QString& path, const QString& query, int field, QStringList* results);

// All fields of the first line whose field `field` equals the key. 0 found,
// -1 no path, -2 file missing or not found.
int ReadRosterRecord(const QString& path, const QString& key, int field, QStringList* fields);

} // namespace qf
