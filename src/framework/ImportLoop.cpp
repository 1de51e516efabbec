#include "framework/ImportLoop.h"

#include "framework/ReadFileLine.h"
#include "platform/RegularFile.h"
#include "platform/Workbook.h"

#include <QFileDevice>

#include <utility>

namespace qf {

namespace {

// Counts a verdict; true when the import goes on.
bool Count(RecordVerdict verdict, ImportOutcome& outcome)
{
    switch (verdict) {
    case RecordVerdict::Taken:
        ++outcome.read;
        ++outcome.taken;
        return true;
    case RecordVerdict::Refused:
        ++outcome.read;
        ++outcome.refused;
        return true;
    case RecordVerdict::FormatError:
        outcome.formatError = true;
        return false;
    case RecordVerdict::Stop:
        outcome.stopped = true;
        return false;
    }
    return false;
}

} // namespace

ImportOutcome ImportTextLines(QFileDevice& file, const TextImport& import)
{
    ImportOutcome outcome;
    ImportLineReader reader(&file);
    QString text;
    bool firstLine = true;
    // Asked once: each ask is a stat of the file.
    const qint64 size = file.size();
    for (;;) {
        if (import.progress && !import.progress(file.pos(), size)) {
            outcome.cancelled = true;
            break;
        }
        const ImportLineReader::Result next = reader.Next(text);
        outcome.lineNumber = reader.LineNumber();
        if (next == ImportLineReader::Result::End)
            break;
        if (next == ImportLineReader::Result::TooLong) {
            outcome.tooLong = true;
            break;
        }
        // A blank line ends nothing: the lines after it are read too.
        if (text.trimmed().isEmpty())
            continue;
        if (std::exchange(firstLine, false) && import.isHeader && import.isHeader(text))
            continue;
        const RecordVerdict verdict = import.recordBytes
            ? import.recordBytes(text, reader.Bytes(), outcome.read + 1, reader.LineNumber())
            : import.record(text, outcome.read + 1, reader.LineNumber());
        if (!Count(verdict, outcome))
            break;
    }
    return outcome;
}

ImportOutcome ImportSheetRows(const WorkbookReader& reader, const SheetImport& import)
{
    ImportOutcome outcome;
    const WorkbookRange range = reader.usedRange();
    QList<int> columns = import.onlyColumns;
    if (columns.isEmpty()) {
        for (int c = 1; c <= import.lastColumn; ++c)
            columns << c;
    }
    QStringList cells;
    for (int r = import.headingRow + 1; r <= range.lastRow(); ++r) {
        // A row without a value (a cell with a format alone may lie far below
        // the data) counts for nothing.
        if (!reader.rowHasCells(r))
            continue;
        if (import.progress && !import.progress(outcome.read, reader.valueRowCount())) {
            outcome.cancelled = true;
            break;
        }
        outcome.lineNumber = r;
        cells.fill(QString(), import.lastColumn);
        bool filled = false;
        bool numberInDigits = false;
        for (int c : columns) {
            const WorkbookCell cell = reader.cell(r, c);
            const SheetCellText text =
                SheetCellToText(cell, import.columnKind ? import.columnKind(c) : SheetColumn::Text);
            if (text.outcome == SheetCellText::Outcome::StopImport) {
                outcome.badCell = true;
                return outcome;
            }
            filled = filled || cell.kind != CellKind::Empty;
            numberInDigits = numberInDigits || text.outcome == SheetCellText::Outcome::RefuseRecord;
            cells[c - 1] = text.text;
        }
        if (!filled)
            continue;
        if (!Count(import.record(cells, numberInDigits, outcome.read + 1, r), outcome))
            break;
    }
    return outcome;
}

QString FileNotReadMessage(const QString& path)
{
    // Worded as the workbook imports word theirs.
    return QStringLiteral("无法读取该文本文件：%1")
        .arg(SomethingElseThanAFileAt(path) ? QStringLiteral("这不是一个文件") : QStringLiteral("文件不存在或无法打开"));
}

} // namespace qf
