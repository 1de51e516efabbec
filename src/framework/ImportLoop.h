#pragma once

#include "framework/PageWorkbook.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QWidget;

namespace qf {

class FieldTable;
class WorkbookReader;

// The one text import loop and the one workbook import loop of every window
// that keeps a list. The loops read; the window's record codec decides what
// each line or row is, and the window shows the messages. So the rules of
// reading (whole lines of any length, blank lines passed by, a header only
// as the first line, progress and cancel, empty sheet rows) hold everywhere.
// The boxes a codec gives for a record it refuses get 取消 beside 确定,
// which stops the import; before the boxes of a fourth such
// record (and of every third after it) the clerk is asked
// "已有%d条记录未能导入,是否继续导入?" (否 stops). So a file whose every
// record is refused never holds the clerk in a run of boxes.

// What a record codec says of one record.
enum class RecordVerdict {
    Taken,       // the record became a row
    Refused,     // the record was refused; the import goes on
    FormatError, // the line is of another form: the import stops there
    Stop,        // the import stops before this record (a limit reached)
    // The import stops and the window takes none of the file (a limit that
    // empties its list): a failed import, so nothing after it is read.
    StopTakingNone,
};

// A message box about one record that the loop shows for the codec.
struct RecordBox {
    QString text;
    QString caption = QStringLiteral("提示");
};

// The verdict and the boxes that tell why: a codec never shows them itself,
// so the loop can let the clerk stop a run of refusals.
struct RecordResult {
    RecordVerdict verdict;
    QList<RecordBox> boxes;

    RecordResult(RecordVerdict verdict) : verdict(verdict) {}
    RecordResult(RecordVerdict verdict, const QString& text, const QString& caption = QStringLiteral("提示"))
        : verdict(verdict), boxes{RecordBox{text, caption}}
    {
    }
    static RecordResult Refuse(const QString& text, const QString& caption = QStringLiteral("提示"))
    {
        return {RecordVerdict::Refused, text, caption};
    }
};

struct ImportOutcome {
    int read = 0;    // records the codec took or refused
    int taken = 0;
    int refused = 0;
    bool cancelled = false;   // the progress callback said stop, or the clerk did at a refusal box
    // A line that cannot be taken (more than 1023 bytes, not well-formed in
    // the file's encoding, or holding what GBK cannot write): lineNumber
    // names it, and `unwritable` the character GBK cannot write.
    bool badLine = false;
    char32_t unwritable = 0;
    // The file is not one text: its encoding could not be decided, or a
    // line contradicts it (with readFailed: nothing of it is taken), what
    // to tell, naming the line. Cancelled where the clerk, asked which
    // encoding to read it in, chose none.
    QString undecided;
    TextEncoding encoding = TextEncoding::Gbk; // the file's, as it was read
    bool formatError = false; // the codec found a line of another form
    // The codec stopped the import at a limit: the records taken before it
    // stay, unless the window takes none of them (tookNone: a failed import).
    bool stopped = false;
    bool tookNone = false;
    bool badCell = false;     // a date, time, truth value or error cell stopped it
    // The file could not be read through, or what it held not kept (no
    // memory): the errno in readError. Nothing of it may be taken then.
    bool readFailed = false;
    int readError = 0;
    int lineNumber = 0;       // the file's line (or sheet row) read last
    // The lines (or sheet rows) passed by before the first record: titles
    // and the heading.
    QList<int> headingLines;
    // Records the import stopped before, whoever stopped it (the one it
    // stopped at included): what a list read in part lacks of its file
    // besides the refused ones. -1: the file could not be read on to count.
    int unread = 0;
    // The records of the file the list did not take; -1 when not known.
    int leftOut() const { return unread < 0 ? -1 : refused + unread; }
    // Nothing of the file may be taken: it could not be read through, a
    // line of it cannot be taken at all (too long, not well-formed, what GBK
    // cannot write, an encoding in doubt), a line or cell ended the import
    // (a line of another form, a date, time, truth value or error cell), or
    // the window takes none of it at a limit. Rows read before such a line
    // would leave a list that, saved back, loses the file's records after it.
    bool failed() const { return readFailed || badLine || formatError || badCell || tookNone; }
    // Every line or row of the file became a row of the list.
    bool whole() const
    {
        return !cancelled && !badLine && !formatError && !stopped && !badCell && !readFailed && refused == 0;
    }
};

// done, total: bytes of a text file read, or sheet rows; false cancels.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

struct TextImport {
    // The program's own file, or one from outside: either is read in the
    // encoding decided for it.
    TextSource source = TextSource::Outside;
    // The page's fields, where its file may begin with a heading: the lines
    // that are not blank before the first record are passed by where the
    // table reads them as titles, then a heading (FieldTable::LineLead, on
    // decoded text). Null: no heading.
    const FieldTable* heading = nullptr;
    // Each data line: number counts the records from 1 (this one included),
    // lineNumber the file's lines as an editor counts them.
    std::function<RecordResult(const QString& line, int number, int lineNumber)> record;
    // In place of record, for a codec that keeps each line's bytes as the
    // file holds them (a roster writes a row it did not change back so).
    std::function<RecordResult(const QString& line, const QByteArray& bytes, int number, int lineNumber)>
        recordBytes;
    ImportProgress progress;
    // The window the record boxes belong to.
    QWidget* boxParent = nullptr;
};
// Reads the open file as a stream to its end or until the codec or the
// progress stops. A read that fails, or memory that runs out (the codec's
// included), ends it with readFailed: the window then takes nothing of the
// file and tells ReadFailureMessage. So does a file that is not one text.
ImportOutcome ImportTextLines(QIODevice& file, const TextImport& import);
// What a window tells of the badLine that ended an import.
QString BadLineMessage(const ImportOutcome& outcome);

struct SheetImport {
    // The first sheet row read.
    int firstRow = 1;
    // The page's fields, where its sheet may begin with a heading row: the
    // rows holding a value before the first record are passed by where no
    // cell of them was refused and the table reads them as titles, then a
    // heading (FieldTable::SheetRowLead)
    // - a sheet without a heading row loses no record, and a first record
    // with faults is refused naming its row as any bad record is. Null:
    // every row from firstRow is a record.
    const FieldTable* heading = nullptr;
    // The sheet columns read, from 1: sheet column c is cells[c - 1].
    int lastColumn = 0;
    // Only these sheet columns are read, in this order; the others stay
    // empty and neither make a row count nor stop the import. Empty: all.
    QList<int> onlyColumns;
    // The kind of text each sheet column holds. Unset: Text. Asked once
    // per column for an import.
    std::function<SheetColumn(int column)> columnKind;
    // The one length a Digits column's text has, which a bare number cell
    // must fill (FieldTable::SheetFixedLength). Unset: none.
    std::function<int(int column)> fixedLength;
    // Each row that holds a value. cellRefusal, when not empty, is the
    // refusal of a cell that no field can take (a number a spreadsheet may
    // have cut where digits stand, a text longer than any field:
    // SheetCellToText), naming the row (SheetRowCellMessage): the codec
    // refuses the record with it. number counts the records from 1; a
    // refused record's boxes name its sheet row (where one names the record,
    // "第%d条数据" or "第%d条", it names the row instead, "第%d行"; where none
    // does, the first is told which row), as the cell refusals do.
    std::function<RecordResult(const QStringList& cells, const QString& cellRefusal, int number, int sheetRow)>
        record;
    ImportProgress progress;
    QWidget* boxParent = nullptr;
};
// Reads the rows of the reader's used range from firstRow, the heading
// passed by. A row with no value is passed by; a date, time, truth value or
// error cell stops the import (badCell) and the window tells
// SheetRowCellMessage() of the row read last (lineNumber).
ImportOutcome ImportSheetRows(const WorkbookReader& reader, const SheetImport& import);

// What an import's summary adds when it passed lines by as titles or a
// heading: "（第%d行为标题行，未导入）", two lines "（第1、2行为标题行，未导入）";
// empty when it passed none.
QString HeadingPassedNote(const ImportOutcome& outcome);

// The question asked before the boxes of a refused record beyond every
// third: refused records so far, that one left out.
QString RefusalsStopQuestion(int refused);

// What a window tells when the file it was given to read cannot be read: a
// folder or device stands there, or the file is missing or may not be read.
QString FileNotReadMessage(const QString& path);

// What a window tells when its file failed part-way (readFailed): the file
// and the system's reason, or what made it no one text (undecided).
QString ReadFailureMessage(const QString& path, const ImportOutcome& outcome);

} // namespace qf
