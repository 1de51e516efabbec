#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class CBaseDialog;
class CListControl;
class CListModel;

namespace qf {

class FieldTable;

class ListDocument;

// What a page makes of a line of its text file before the default form
// reads it (a page whose own export differs from the default form).
using ListLineForm = std::function<QString(const QString& line)>;

// The default text import (CBaseDialog::ImportTxt) of the file at path into
// the list: the list's rows are replaced by the file's lines, each decoded
// through the page's list fields (ListImportFields) and, with amountColumn
// non-zero, checked by its CheckListRecord. When the list is the page's own,
// its document follows: the file is remembered, whole or in part, and the
// flag tells whether the list holds its whole file; a file of another form
// (a first or second line that does not fit) leaves list, file and flag as
// they were. A file in the data folder's system/ is the program's own
// roster (a chooser's); either is read in the encoding decided for it. tellUnreadable: a file that cannot be read is told (a
// file the user chose); otherwise -2 alone. Returns the rows taken, -2 unreadable,
// -4 a line of another form, -5 the row limit reached.
int ImportListText(CBaseDialog* page, CListControl* list, const QString& path, bool tellUnreadable, int amountColumn,
                   QString* count, QString* sum, const ListLineForm& lineForm = {});

// The bytes of a text file of a list of the page (its rows, or the rows a
// search shows) in the page's own layout: each row the user has not changed
// as the line it was read with, the others as encode(row texts) makes them;
// CR LF after each. ownLayout, when given, tells a line read in the
// page's own layout from one of another form its import also reads (which
// is written anew). Null when a text GBK cannot hold.
QByteArray ListFileLines(const ListDocument& document, const CListControl* list,
                         const std::function<QString(const QStringList& row)>& encode,
                         const std::function<bool(const QByteArray& line)>& ownLayout = {});

// The fields a page's list imports through: the page's own table, or, for a
// page that names none, each list column after 序号 as a plain text field
// (built into `plain`). No import goes through a page's form.
const FieldTable& ListImportFields(const CBaseDialog* page, int columns, FieldTable& plain);

// The number of a row appended to the list: its last row's number + 1.
QString RowNumberAfterLast(const CListControl* list);
QString RowNumberAfterLast(const CListModel* list);

} // namespace qf
