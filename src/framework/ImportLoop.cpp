#include "framework/ImportLoop.h"

#include "framework/FieldTable.h"
#include "framework/ReadFileLine.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/Workbook.h"

#include <QIODevice>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <utility>

namespace qf {

namespace {

// The lines of a file before its first record: titles, at most a few (a
// file of prose is no file of titles), then the heading, each passed by and
// named in the outcome.
class LeadingLines {
public:
    explicit LeadingLines(const FieldTable* table) : m_open(table != nullptr) {}
    bool Open() const { return m_open; }
    // Whether the line is passed by; a record or the heading closes the lead.
    bool PassedBy(FieldTable::Lead lead, int line, ImportOutcome& outcome)
    {
        if (lead == FieldTable::Lead::Record || (lead == FieldTable::Lead::Title && m_titles == kMostTitles)) {
            m_open = false;
            return false;
        }
        outcome.headingLines << line;
        if (lead == FieldTable::Lead::Heading)
            m_open = false;
        else
            ++m_titles;
        return true;
    }

private:
    static constexpr int kMostTitles = 3;
    bool m_open;
    int m_titles = 0;
};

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
    case RecordVerdict::StopTakingNone:
        outcome.stopped = outcome.tookNone = true;
        return false;
    }
    return false;
}

// A refused record's boxes name the sheet row it stands in, as the cell
// refusals of the same import do: where a box names the record by its
// number ("第%d条数据", "第%d条") that names its row instead, and where none
// names it, the first box is told of which row.
void NameRow(RecordResult& result, int number, int row)
{
    if (result.verdict != RecordVerdict::Refused || result.boxes.isEmpty())
        return;
    const QString record = QStringLiteral("第%1条").arg(number);
    const QString rowName = QStringLiteral("第%1行").arg(row);
    bool named = false;
    for (RecordBox& box : result.boxes) {
        const qsizetype at = box.text.indexOf(record);
        if (at < 0)
            continue;
        const qsizetype end = at + record.size();
        if (end < box.text.size() && box.text.at(end).isDigit())
            continue; // another number ("第12条" for record 1)
        const bool data = QStringView(box.text).mid(end).startsWith(u"数据");
        box.text.replace(at, record.size() + (data ? 2 : 0), rowName);
        named = true;
    }
    if (!named && !result.boxes.constFirst().text.contains(rowName))
        result.boxes.first().text.prepend(rowName + QStringLiteral("，"));
}

} // namespace

// A file, or what a page keeps of it, larger than memory ends the import,
// never the program.
ImportOutcome ImportTextLines(QIODevice& file, const TextImport& import) try
{
    ImportOutcome outcome;
    ImportLineReader reader(&file, import.source);
    // A file the clerk chose: the clerk says what the rule cannot tell. The
    // program's own files are read with no one asking for them.
    if (import.source == TextSource::Outside) {
        reader.SetChooser([&import](const TextEncodingDecision& decision) {
            return ImportLineReader::AskEncoding(import.boxParent, decision);
        });
    }
    QString text;
    LeadingLines leading(import.heading);
    // Asked once: each ask is a stat of the file.
    const qint64 size = file.size();
    RecordBoxes boxes;
    // The line read last is no record of the list (a bad line, one of
    // another form, the one a limit stopped at).
    bool lastLeftOut = false;
    // The clerk stopped the reading itself at the progress box.
    bool readingStopped = false;
    for (;;) {
        if (import.progress && !import.progress(reader.Position(), size)) {
            outcome.cancelled = readingStopped = true;
            break;
        }
        const ImportLineReader::Result next = reader.Next(text);
        outcome.lineNumber = reader.LineNumber();
        if (next == ImportLineReader::Result::End)
            break;
        if (next == ImportLineReader::Result::ReadFailed) {
            outcome.readFailed = true;
            outcome.readError = reader.ReadError();
            break;
        }
        if (next == ImportLineReader::Result::Cancelled) {
            outcome.cancelled = true;
            break;
        }
        if (next == ImportLineReader::Result::BadLine && reader.EncodingUndecided()) {
            // The file is not one text: nothing of it is taken, wherever the
            // line that tells so stands (the window drops what it read, as
            // for a file that failed part-way).
            outcome.undecided = reader.LineErrorMessage();
            outcome.readFailed = true;
            break;
        }
        if (next == ImportLineReader::Result::BadLine) {
            outcome.badLine = true;
            outcome.unwritable = reader.LastLineUnwritable();
            lastLeftOut = true;
            break;
        }
        // A blank line ends nothing: the lines after it are read too.
        if (text.trimmed().isEmpty())
            continue;
        if (leading.Open() && leading.PassedBy(import.heading->LineLead(text), reader.LineNumber(), outcome))
            continue;
        const RecordResult result = import.recordBytes
                                        ? import.recordBytes(text, reader.Bytes(), outcome.read + 1, reader.LineNumber())
                                        : import.record(text, outcome.read + 1, reader.LineNumber());
        const bool goOn = Count(result.verdict, outcome);
        lastLeftOut = !goOn;
        if (!boxes.Settle(result, import.boxParent, outcome)) {
            outcome.cancelled = true;
            break;
        }
        if (!goOn)
            break;
    }
    outcome.encoding = reader.Encoding();
    // Stopped before the end, by the page or by the clerk: the records after
    // are in the file, not in the list, and a save over the file asks about
    // them. They are counted on the bytes, none decoded; where the file
    // cannot be read on, the count is unknown. A failed import takes
    // nothing, so nothing is counted: a line that never ends is not read on.
    // Reading stops where the clerk stops it: at the progress box the count
    // is left unknown, and the count itself goes on under that box.
    if (readingStopped) {
        outcome.unread = -1;
    } else if (!outcome.failed()) {
        const auto goOn = [&](qint64 done) { return !import.progress || import.progress(done, size); };
        const qint64 ahead = reader.CountFilledLinesAhead(goOn);
        outcome.unread = ahead < 0 ? -1 : int(std::min<qint64>(ahead + (lastLeftOut ? 1 : 0), INT_MAX));
    }
    return outcome;
} catch (const std::bad_alloc&) {
    ImportOutcome outcome;
    outcome.readFailed = true;
    outcome.readError = ENOMEM;
    return outcome;
}

QString BadLineMessage(const ImportOutcome& outcome)
{
    return ImportLineReader::LineErrorMessage(outcome.lineNumber, outcome.unwritable);
}

ImportOutcome ImportSheetRows(const WorkbookReader& reader, const SheetImport& import)
{
    ImportOutcome outcome;
    const WorkbookRange range = reader.usedRange();
    QStringList cells;
    cells.fill(QString(), import.lastColumn);
    // Each column's kind and length, worked out once for the import.
    QList<SheetColumn> kinds(import.lastColumn, SheetColumn::Text);
    QList<int> lengths(import.lastColumn, 0);
    for (int c = 1; c <= import.lastColumn; ++c) {
        if (import.columnKind)
            kinds[c - 1] = import.columnKind(c);
        if (import.fixedLength)
            lengths[c - 1] = import.fixedLength(c);
    }
    // The columns given a text in the row before, emptied for the next: a
    // wide used range costs nothing for the columns no row fills.
    QList<int> given;
    RecordBoxes boxes;
    // Only rows holding a value are visited: a cell with a format alone may
    // lie far below the data, and the rows between count for nothing.
    // Until a record was seen, the next row holding a value may be a title or the heading.
    LeadingLines leading(import.heading);
    // The row where the import stopped, when the list did not take it.
    bool lastLeftOut = false;
    int r = reader.nextRowWithCells(import.firstRow - 1);
    for (; r > 0 && r <= range.lastRow(); r = reader.nextRowWithCells(r)) {
        if (import.progress && !import.progress(outcome.read, reader.valueRowCount())) {
            outcome.cancelled = true;
            lastLeftOut = true;
            break;
        }
        outcome.lineNumber = r;
        for (int c : std::as_const(given))
            cells[c - 1] = QString();
        given.clear();
        bool filled = false;
        bool numberInDigits = false;
        // The first cell that refuses the record, for the message.
        SheetCellText refused;
        // An empty cell gives an empty text and neither fills the row nor
        // stops the import, so only the cells the row holds are looked at,
        // in the order of their columns. False: a cell that stops it.
        const auto look = [&](int c, const WorkbookCell& cell) {
            const SheetCellText text = SheetCellToText(cell, kinds.at(c - 1), lengths.at(c - 1));
            if (text.outcome == SheetCellText::Outcome::StopImport)
                return false;
            filled = filled || cell.kind != CellKind::Empty;
            if (!numberInDigits && text.outcome == SheetCellText::Outcome::RefuseRecord) {
                numberInDigits = true;
                refused = text;
            }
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
            lastLeftOut = true;
            break;
        }
        if (!filled)
            continue;
        if (leading.Open()
            && leading.PassedBy(numberInDigits ? FieldTable::Lead::Record : import.heading->SheetRowLead(cells), r, outcome))
            continue;
        const QString cellRefusal = numberInDigits ? SheetRowCellMessage(r, refused) : QString();
        RecordResult result = import.record(cells, cellRefusal, outcome.read + 1, r);
        NameRow(result, outcome.read + 1, r);
        const bool goOn = Count(result.verdict, outcome);
        lastLeftOut = !goOn;
        if (!boxes.Settle(result, import.boxParent, outcome)) {
            outcome.cancelled = true;
            break;
        }
        if (!goOn)
            break;
    }
    // Stopped before the last row: the rows holding a value after it are
    // in the workbook, not in the list.
    if (r > 0 && r <= range.lastRow()) {
        outcome.unread = lastLeftOut ? 1 : 0;
        for (r = reader.nextRowWithCells(r); r > 0 && r <= range.lastRow(); r = reader.nextRowWithCells(r))
            ++outcome.unread;
    }
    return outcome;
}

QString HeadingPassedNote(const ImportOutcome& outcome)
{
    if (outcome.headingLines.isEmpty())
        return QString();
    QStringList lines;
    for (const int line : outcome.headingLines)
        lines << QString::number(line);
    return QStringLiteral("（第%1行为标题行，未导入）").arg(lines.join(QStringLiteral("、")));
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

QString ReadFailureMessage(const QString& path, const ImportOutcome& outcome)
{
    if (!outcome.undecided.isEmpty())
        return outcome.undecided;
    return QStringLiteral("读取文件%1时出错（%2）,导入失败!").arg(path, SystemErrorText(outcome.readError));
}

} // namespace qf
