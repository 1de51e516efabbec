#include "framework/ImportLoop.h"

#include "framework/ReadFileLine.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/Workbook.h"

#include <QIODevice>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace qf {

namespace {

// How many refused records show their boxes before the clerk is asked
// whether the import should go on (and again after as many more).
constexpr int kRefusalBoxesBeforeAsking = 3;

// Shows the boxes a record's codec returned. The box of a refused record
// gets 取消 beside 确定, which stops the import, and before the boxes of a
// refused record beyond every few the clerk is asked whether to go on. So
// however many records a file refuses, the clerk is never held in a run of
// boxes.
class RecordBoxes {
public:
    // Shows the boxes the record left; false when the clerk stopped the import.
    bool Settle(const RecordResult& result, QWidget* parent, const ImportOutcome& outcome)
    {
        if (result.boxes.isEmpty())
            return true;
        Prompt& prompt = Prompt::instance();
        if (result.verdict != RecordVerdict::Refused) {
            for (const RecordBox& box : result.boxes)
                prompt.message(parent, box.text, box.caption);
            return true;
        }
        // Before a refused record's boxes beyond the first few, the clerk
        // is asked whether to go on at all.
        if (m_refusalBoxes == kRefusalBoxesBeforeAsking) {
            m_refusalBoxes = 0;
            if (prompt.message(parent, RefusalsStopQuestion(outcome.refused - 1), QStringLiteral("提示"),
                               Buttons::YesNo, Icon::Question)
                != Answer::Yes)
                return false;
        }
        ++m_refusalBoxes;
        for (const RecordBox& box : result.boxes) {
            if (prompt.message(parent, box.text, box.caption, Buttons::OkCancel) == Answer::Cancel)
                return false;
        }
        return true;
    }

private:
    using Answer = Prompt::Answer;
    using Buttons = Prompt::Buttons;
    using Icon = Prompt::Icon;
    int m_refusalBoxes = 0;
};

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

// A text a spreadsheet may have made of a number: digits, with at most one
// '.' among them.
bool ReadsAsNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool digit = false;
    bool point = false;
    for (const QChar c : t) {
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else
            return false;
    }
    return digit;
}

// The first row of a sheet is its heading when it does not read as a record
// and none of its cells holds a number: a heading names its columns, where
// a record that fails its check still holds its account or amount, and is
// refused naming its row.
bool IsSheetHeading(const QStringList& cells, const std::function<bool(const QStringList&)>& readsAsRecord)
{
    return std::none_of(cells.cbegin(), cells.cend(), ReadsAsNumber) && !readsAsRecord(cells);
}

} // namespace

ImportOutcome ImportTextLines(QIODevice& file, const TextImport& import)
{
    ImportOutcome outcome;
    ImportLineReader reader(&file, import.source);
    QString text;
    bool firstLine = true;
    // Asked once: each ask is a stat of the file.
    const qint64 size = file.size();
    RecordBoxes boxes;
    for (;;) {
        if (import.progress && !import.progress(reader.Position(), size)) {
            outcome.cancelled = true;
            break;
        }
        const ImportLineReader::Result next = reader.Next(text);
        outcome.lineNumber = reader.LineNumber();
        if (next == ImportLineReader::Result::End)
            break;
        if (next == ImportLineReader::Result::BadLine) {
            outcome.badLine = true;
            outcome.unwritable = reader.LastLineUnwritable();
            break;
        }
        // A blank line ends nothing: the lines after it are read too.
        if (text.trimmed().isEmpty())
            continue;
        // The heading only where the line does not read as a record.
        if (std::exchange(firstLine, false) && import.isHeader && import.isHeader(text)
            && !(import.readsAsRecord && import.readsAsRecord(text)))
            continue;
        const RecordResult result = import.recordBytes
                                        ? import.recordBytes(text, reader.Bytes(), outcome.read + 1, reader.LineNumber())
                                        : import.record(text, outcome.read + 1, reader.LineNumber());
        const bool goOn = Count(result.verdict, outcome);
        if (!boxes.Settle(result, import.boxParent, outcome)) {
            outcome.cancelled = true;
            break;
        }
        if (!goOn)
            break;
    }
    return outcome;
}

ImportOutcome ImportSheetRows(const WorkbookReader& reader, const SheetImport& import)
{
    ImportOutcome outcome;
    const WorkbookRange range = reader.usedRange();
    QStringList cells;
    cells.fill(QString(), import.lastColumn);
    // The columns given a text in the row before, emptied for the next: a
    // wide used range costs nothing for the columns no row fills.
    QList<int> given;
    RecordBoxes boxes;
    // Only rows holding a value are visited: a cell with a format alone may
    // lie far below the data, and the rows between count for nothing.
    // Until a row holding a value was seen, the next such row may be the heading.
    bool headingMayCome = bool(import.readsAsRecord);
    for (int r = reader.nextRowWithCells(import.firstRow - 1); r > 0 && r <= range.lastRow();
         r = reader.nextRowWithCells(r)) {
        if (import.progress && !import.progress(outcome.read, reader.valueRowCount())) {
            outcome.cancelled = true;
            break;
        }
        outcome.lineNumber = r;
        for (int c : std::as_const(given))
            cells[c - 1] = QString();
        given.clear();
        bool filled = false;
        bool numberInDigits = false;
        // An empty cell gives an empty text and neither fills the row nor
        // stops the import, so only the cells the row holds are looked at,
        // in the order of their columns. False: a cell that stops it.
        const auto look = [&](int c, const WorkbookCell& cell) {
            const SheetCellText text =
                SheetCellToText(cell, import.columnKind ? import.columnKind(c) : SheetColumn::Text);
            if (text.outcome == SheetCellText::Outcome::StopImport)
                return false;
            filled = filled || cell.kind != CellKind::Empty;
            numberInDigits = numberInDigits || text.outcome == SheetCellText::Outcome::RefuseRecord;
            cells[c - 1] = text.text;
            given << c;
            return true;
        };
        bool good = true;
        if (import.onlyColumns.isEmpty()) {
            for (const WorkbookReader::Entry& entry : reader.rowCells(r)) {
                const int c = WorkbookReader::columnOf(entry);
                if (c > import.lastColumn)
                    break;
                if (!(good = look(c, entry.cell)))
                    break;
            }
        } else {
            for (int c : import.onlyColumns) {
                if (!(good = look(c, reader.cell(r, c))))
                    break;
            }
        }
        if (!good) {
            outcome.badCell = true;
            return outcome;
        }
        if (!filled)
            continue;
        if (std::exchange(headingMayCome, false) && !numberInDigits && IsSheetHeading(cells, import.readsAsRecord))
            continue;
        const QString cellRefusal = numberInDigits ? SheetRowCellMessage(r) : QString();
        const RecordResult result = import.record(cells, cellRefusal, outcome.read + 1, r);
        const bool goOn = Count(result.verdict, outcome);
        if (!boxes.Settle(result, import.boxParent, outcome)) {
            outcome.cancelled = true;
            break;
        }
        if (!goOn)
            break;
    }
    return outcome;
}

QString RefusalsStopQuestion(int refused)
{
    return QStringLiteral("已有%1条记录未能导入,是否继续导入?").arg(refused);
}

QString FileNotReadMessage(const QString& path)
{
    // Worded as the workbook imports word theirs.
    return QStringLiteral("无法读取该文本文件：%1")
        .arg(SomethingElseThanAFileAt(path) ? QStringLiteral("这不是一个文件") : QStringLiteral("文件不存在或无法打开"));
}

} // namespace qf
