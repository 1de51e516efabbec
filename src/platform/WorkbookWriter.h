#pragma once

#include "platform/FileSaver.h"

#include <QString>

#include <vector>

namespace qf {

// The path a workbook is saved under: the content is always .xlsx, so a name
// without an extension, or ending in ".xls", gets ".xlsx"; any other name is
// kept as given.
QString WorkbookSavePath(const QString& name);

// A new workbook with one sheet whose every written cell, and every cell of
// the columns it uses, is formatted as text ("@").
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& sheetName);

    // Puts a text at a 1-based row and column; a later text at the same place
    // replaces an earlier one. The text is written as it is, a leading
    // apostrophe included: the cell's text format is what keeps it a text, so
    // the reader gives back exactly what was written.
    void setText(int row, int column, const QString& text);

    // Writes the workbook to WorkbookSavePath(path) through FileSaver, so a
    // failed save leaves an earlier file untouched. Fails, with a reason, on an
    // invalid sheet name, a cell outside the sheet or a text too long for a
    // cell, as well as on any write failure.
    SaveResult save(const QString& path) const;

private:
    struct Entry {
        int row;
        int column;
        QString text;
    };
    QString m_sheetName;
    std::vector<Entry> m_cells;
};

} // namespace qf
