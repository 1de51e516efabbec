#pragma once

#include "framework/ImportLoop.h"
#include "framework/RosterLineCodec.h"
#include "refdata/RosterCodes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QIODevice;
class QWidget;

namespace qf {

class FieldTable;

// The most rows a roster loads unless its format says otherwise.
constexpr int kRosterRowLimit = 10000;

// The file of one roster: "|f1|...|fn|" CR LF per row in GBK, no header, an
// empty roster a file of zero bytes. What differs between the rosters is
// given here; the load and the write are the same for all.
struct RosterFormat {
    int fieldCount = 4;
    // The '|' counts the first two lines may have (the closing '|' or not);
    // empty: any count.
    QList<int> headPipeCounts;
    // Every line must hold fieldCount + 1 '|'; otherwise fieldCount do, and
    // the text after the last '|' is dropped.
    bool closingPipeRequired = false;
    // Fields the file holds as codes.
    QList<RosterFieldCode> codes;
    // A row the file may not take as it is written anew (keyed or edited):
    // the message naming it by its number (序号) and what is wrong with it,
    // empty when it may be written. A row kept as it was read is not judged.
    std::function<QString(const QStringList& fields, int number)> writeRefusal;
    // The most rows the load takes, and what it says when a line more follows
    // (empty: RosterRowLimitMessage()).
    int rowLimit = kRosterRowLimit;
    QString rowLimitMessage;
    // What 新增 says once the roster holds rowLimit rows, read or kept
    // unread: one limit for what the page reads and what it may add, so a
    // roster the page wrote is one it reads whole. Empty:
    // RosterNewRowLimitMessage().
    QString newRowLimitMessage;
    QString NewRowLimitMessage() const;
    // The load goes on past the limit and keeps the later lines unread
    // (RosterLoad::unread), for a page that writes the roster back; else it
    // stops there.
    bool keepsUnread = false;
    // The page's field table, when it names the fields (a roster page's):
    // each line's fields are read into a record through it and a row's
    // columns 1..n written as its line, in place of `codes`. It must
    // outlive the format.
    const FieldTable* fields = nullptr;

    RosterLineCodec Line() const { return RosterLineCodec(fieldCount, headPipeCounts, closingPipeRequired); }
};

QString RosterRowLimitMessage();
// "已超过代发工具上限一万条!新增失败": 新增 on a roster of kRosterRowLimit rows.
QString RosterNewRowLimitMessage();
QString RosterFormatErrorMessage();

// What a roster file held when its page last read or wrote it, so that a
// later write can tell a change another writer made since (a payment
// page's 添加账户名册, another program). Taken from the bytes the page read
// or wrote, so neither reads the file a second time.
struct RosterFileState {
    enum class Kind { Missing, Regular, Other };
    Kind kind = Kind::Missing;
    QByteArray bytes; // a regular file's bytes
    // Other: the system's reason when the file is there but failed as it was read.
    QString readFailure;
    // The encoding its lines were read in: a roster found in another one
    // than GBK is rewritten whole in GBK, which the clerk is told then.
    TextEncoding encoding = TextEncoding::Gbk;

    // The file at path as it is now (read whole).
    static RosterFileState Of(const QString& path);
    // A regular file that holds `bytes`: those just read from it or written to it.
    static RosterFileState Holding(const QByteArray& bytes);
    // The file holds something else than it held `then`: other bytes, or it
    // came or went. Anything but a readable regular file now is left to the
    // write, which refuses it.
    bool ChangedSince(const RosterFileState& then) const
    {
        return kind != Kind::Other && (kind != then.kind || bytes != then.bytes);
    }
};

struct RosterLoad {
    enum class Error { None, Missing, Unreadable, HeadPipes, TooFewPipes, TooManyPipes, BadLine, RowLimit };
    QList<QStringList> rows;  // the fields 1..n of each line, codes as texts
    QList<QByteArray> lines; // the line each row was read from, without its line end
    Error error = Error::None;
    int lineNumber = 0; // of the line that stopped the load
    char32_t unwritable = 0; // BadLine: the character GBK cannot write that it holds, if that is why
    QString readFailure; // Unreadable: the system's reason, when a read failed or memory ran out
    QString undecided;       // BadLine: the file's encoding could not be decided (what to tell)
    int linesRead = 0;  // the well-formed lines, refused ones too
    int refused = 0;    // lines the row check turned away
    QString limitMessage;
    // The lines after the row limit, as the file holds them (no line end),
    // in order, and the fields each reads as (none where it does not read
    // as a row): a roster made past its limit elsewhere loses none of them
    // when the page writes it back (WholeButUnread). They are kept unjudged:
    // a faulty one stops no change of the rows read.
    QList<QByteArray> unread;
    QList<QStringList> unreadRows;
    bool readToEnd = false; // the limit was reached and every later line kept in `unread`
    // A line ended the load (ImportOutcome::failed): an import of the file
    // takes nothing of it.
    bool failed = false;
    RosterFileState file;   // what the file held as it was read

    // Every row of the file is in `rows` (a missing file is an empty roster).
    bool Complete() const { return !cancelled && refused == 0 && (error == Error::None || error == Error::Missing); }
    // The clerk, asked which encoding to read the file in, chose none:
    // nothing of it is taken.
    bool cancelled = false;
    // Every line of the file is in `rows` or, past the limit, in `unread`:
    // written back with its unread lines after its rows, the file loses
    // nothing.
    bool WholeButUnread() const { return refused == 0 && (Complete() || (error == Error::RowLimit && readToEnd)); }
    int linesAfterStop = 0; // the load stopped: the line it stopped at and those after
    // The lines of the file a write of the rows (and the lines kept unread)
    // would lose.
    // 0 when not known (the load stopped far before the end).
    int LeftOut() const { return linesAfterStop < 0 ? 0 : refused + linesAfterStop; }
    // The rows loaded, -1 cancelled, -2 missing, -4 malformed, -5 the row limit.
    int Result() const;
    // What to tell the user; empty when there is nothing to tell. A load
    // that kept lines unread says how many, and that the file keeps them.
    QString Message() const;
};

// Takes a row of the file (Taken) or turns it away (Refused, with the boxes
// that say why, which the import loop shows); it may change the fields it
// takes.
using RosterRowCheck = std::function<RecordResult(QStringList& fields)>;

// The roster's lines from a file open for reading, through the one text
// import loop: the record codec of every roster. What LoadRosterFile says
// of its lines holds here too; the opening is the caller's. boxParent: the
// window the check's boxes belong to. A file from outside is read in the
// encoding decided for it, and so is the program's own roster.
RosterLoad ReadRosterLines(const RosterFormat& format, QIODevice& file, const RosterRowCheck& check = {},
                           QWidget* boxParent = nullptr, TextSource source = TextSource::Outside);
// The same from a file opened for reading, read once: `file` of the load is
// what it held.
RosterLoad ReadRosterFile(const RosterFormat& format, QFile& file, const RosterRowCheck& check = {},
                          QWidget* boxParent = nullptr, TextSource source = TextSource::Outside);

// Reads the program's own roster (in the encoding decided for it);
// blank lines are skipped and a line may end at a bare LF.
// Every line's '|' count is checked: too few stop the load with the format
// message, too many on the first two lines too, and on a later line with the
// message naming it. With a check only the rows it takes are loaded, and
// counted for the limit.
RosterLoad LoadRosterFile(const RosterFormat& format, const QString& path, const RosterRowCheck& check = {});

// One row as its file line (GBK, CR LF); line feeds are taken out of every
// field and the coded fields written as their codes. *encodable, when given,
// tells whether GBK holds every character.
QByteArray RosterLine(const RosterFormat& format, const QStringList& fields, bool* encodable = nullptr);

// The checks a row must pass before it goes into the file, so that every
// line stays readable: no '|', CR or LF, only what GBK holds, at most the
// line length the load takes, and the format's write refusal. `names` are
// the fields' names for the message.
QString CheckRosterRow(const RosterFormat& format, const QStringList& fields, const QStringList& names,
                       int number);

struct RosterWrite {
    bool ok = false;
    QString message;  // why nothing was written
    QByteArray bytes; // what was written
};

// Rewrites the roster with the rows; a row the format refuses, or a file
// that cannot be made, leaves the old file as it was. A row with a line in
// `lines` (the line it was read from, the user has not changed it since) is
// written with those bytes and CR LF, unjudged; any other is judged by the
// format's write refusal, encoded anew and refused when GBK cannot hold it.
RosterWrite WriteRosterFile(const RosterFormat& format, const QString& path, const QList<QStringList>& rows,
                            const QList<QByteArray>& lines = {});

// The line of a row the user edited, made from the line it was read with:
// a field the edit left as the list showed it keeps the text the line held
// there (a code no choice knows, blanks the list trims, an empty number the
// page completes from a table); a field the edit changed, and one the
// table fixes (a fixed text or code), is written anew. rowBefore and
// rowAfter are the row's texts (column 0 its number) as the list showed
// them and as the edit leaves them. Null when there is no read line, it no
// longer fits the format, or GBK cannot hold a field written anew.
QByteArray EditedRosterLine(const RosterFormat& format, const FieldTable& table, const QByteArray& readLine,
                            const QStringList& rowBefore, const QStringList& rowAfter);

// The question before a write over such a change: 是 writes over it.
QString RosterChangedElsewhereQuestion(const QString& path);
// A roster file that went with its folder (a stick pulled out): nothing is
// written; the clerk is told to put it back. Empty while the folder is there.
QString RosterFolderGoneMessage(const QString& path);

// "名册文件%s未完整读入，..." for a roster that must not be rewritten; `wayOn`
// (when given) follows it, saying what the clerk may do instead.
QString RosterNotLoadedWholeMessage(const QString& path, const QString& wayOn = QString());
// "名册文件%s无法读取，..." for a roster file that is there but cannot be read
// (a folder in its place, no permission to read), with the system's reason
// where one is given: "名册文件%s无法读取（%s），...".
QString RosterUnreadableMessage(const QString& path, const QString& reason = QString());

} // namespace qf
