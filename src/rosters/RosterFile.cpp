/*
 * Loads, checks and writes the pipe-separated roster text file, and keeps what the page knows of
 * it on disk. LoadRosterFile opens a path and passes it to ReadRosterFile, which reads the bytes
 * whole and feeds them through a memory buffer to ReadRosterLines. That function runs
 * ImportTextLines with a per-line callback that splits, decodes, maps through the page's field
 * table, checks and keeps each row alongside its raw bytes. The RosterLoad it fills is turned into
 * a count or negative code by Result, and into words by Message. Writing goes the other way: rows
 * kept as read go back byte for byte, and others are encoded by RosterLine.
 */
#include "rosters/RosterFile.h"

#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "vuvuv/BatchPageRules.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace qf {

QString RosterRowLimitMessage()
{
    return ListImportLimitMessage();
}

QString RosterNewRowLimitMessage()
{
    return QStringLiteral("已超过代发工具上限一万条!新增失败");
}

QString RosterFormat::NewRowLimitMessage() const
{
    return newRowLimitMessage.isEmpty() ? RosterNewRowLimitMessage() : newRowLimitMessage;
}

QString RosterFormatErrorMessage()
{
    return QStringLiteral("导入文件格式错误，导入失败！");
}

// Cancelled is tested first, so it wins over any error: -1 cancelled, -2 missing or unreadable, -4
// a format or line fault, -5 the row limit.
int RosterLoad::Result() const
{
    if (cancelled)
        return -1;
    switch (error) {
    case Error::None:
        break;
    case Error::Missing:
    case Error::Unreadable:
        return -2;
    case Error::HeadPipes:
    case Error::TooFewPipes:
    case Error::TooManyPipes:
    case Error::BadLine:
        return -4;
    case Error::RowLimit:
        return -5;
    }
    // Reached only with Error::None, so a clean load of 3 rows gives 3.
    return static_cast<int>(rows.size());
}

QString RosterLoad::Message() const
{
    // Missing and Unreadable get no text here; readFailure holds the system's reason for an
    // unreadable file.
    switch (error) {
    case Error::None:
    case Error::Missing:
    case Error::Unreadable:
        break;
    case Error::HeadPipes:
    case Error::TooFewPipes:
        return RosterFormatErrorMessage();
    case Error::TooManyPipes:
        return ImportLineReader::LineErrorMessage(lineNumber, unwritable);
    case Error::BadLine:
        // A non-empty undecided text is given as it stands; otherwise the error names lineNumber
        // and the unwritable text.
        return undecided.isEmpty() ? ImportLineReader::LineErrorMessage(lineNumber, unwritable) : undecided;
    case Error::RowLimit: {
        const QString limit = limitMessage.isEmpty() ? RosterRowLimitMessage() : limitMessage;
        // The count is added only when reading went on to the end past the limit and kept lines.
        // For example, with a limit of 5000 and 5003 records, it says 3 records were left unread.
        if (!readToEnd || unread.isEmpty())
            return limit;
        return limit + QStringLiteral("\n名册文件中其后的%1条记录未读入，已原样保留在文件中").arg(unread.size());
    }
    }
    return QString();
}

RosterLoad LoadRosterFile(const RosterFormat& format, const QString& path, const RosterRowCheck& check)
{
    QFile file(path);
    // A path with nothing at it is Missing; anything there that does not open is Unreadable, with
    // Kind::Other.
    if (!qf::OpenRegularFile(file)) {
        RosterLoad load;
        load.limitMessage = format.rowLimitMessage;
        // A file that is there but cannot be read is no empty roster.
        load.error = qf::NothingAt(path) ? RosterLoad::Error::Missing : RosterLoad::Error::Unreadable;
        load.file.kind = load.error == RosterLoad::Error::Missing ? RosterFileState::Kind::Missing
                                                                   : RosterFileState::Kind::Other;
        return load;
    }
    return ReadRosterFile(format, file, check, nullptr, TextSource::Own);
}

RosterLoad ReadRosterFile(const RosterFormat& format, QFile& file, const RosterRowCheck& check, QWidget* boxParent,
                          TextSource source)
{
    const auto unreadable = [&](int error) {
        RosterLoad load;
        load.limitMessage = format.rowLimitMessage;
        load.error = RosterLoad::Error::Unreadable;
        load.readFailure = SystemErrorText(error);
        load.file.kind = RosterFileState::Kind::Other;
        return load;
    };
    // Read whole once: the lines come from these bytes, and so does what
    // the page remembers of the file. A read that fails part-way is no
    // shorter roster.
    QByteArray bytes;
    // A read that fails part-way loads nothing and carries the system's error text.
    if (int error = 0; !ReadWholeFile(file, bytes, &error))
        return unreadable(error);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RosterLoad load = ReadRosterLines(format, buffer, check, boxParent, source);
    // An Unreadable result from the memory buffer is returned through the same path, using the
    // ENOMEM text, and none of its rows are kept.
    if (load.error == RosterLoad::Error::Unreadable)
        return unreadable(ENOMEM);
    // Holding builds a fresh state, so the encoding the line reader found must be saved first and
    // put back after.
    const TextEncoding encoding = load.file.encoding;
    load.file = RosterFileState::Holding(bytes);
    load.file.encoding = encoding;
    return load;
}

RosterLoad ReadRosterLines(const RosterFormat& format, QIODevice& file, const RosterRowCheck& check,
                           QWidget* boxParent, TextSource source)
{
    RosterLoad load;
    load.limitMessage = format.rowLimitMessage;
    const RosterLineCodec codec = format.Line();
    QStringList fields;
    TextImport import;
    import.recordBytes = [&](const QString& line, const QByteArray& bytes, int, int) -> RecordResult {
        // Past the limit a line is kept as it stands, unread and unjudged, so
        // the roster can be written back without it being lost: a faulty one
        // stops no change of the rows read. What it holds is read where it
        // reads as a row, so that no entry takes an account it holds.
        if (load.rows.size() >= format.rowLimit) {
            // With a rowLimit of 5000, the 5001st record sets RowLimit; without keepsUnread,
            // reading stops there.
            load.error = RosterLoad::Error::RowLimit;
            if (!format.keepsUnread)
                return RecordVerdict::Stop;
            // This stays empty when the line does not split or the table cannot read it. It is
            // still appended, so unreadRows and unread stay in step, index by index.
            QStringList unread;
            if (codec.Read(line, &fields) == RosterLineCodec::Fit::Ok) {
                ++load.linesRead;
                // DecodeRosterField takes 1-based columns, hence i + 1.
                for (int i = 0; i < fields.size(); ++i)
                    fields[i] = DecodeRosterField(format.codes, i + 1, fields.at(i));
                if (format.fields) {
                    QStringList record(format.fields->FieldCount());
                    if (format.fields->TxtFieldsToRecord(fields, record))
                        unread = std::move(record);
                } else {
                    unread = fields;
                }
            }
            load.unreadRows << unread;
            load.unread << QByteArray(bytes.constData(), bytes.size());
            return RecordVerdict::Taken;
        }
        if (const RosterLineCodec::Fit fit = codec.Read(line, &fields); fit != RosterLineCodec::Fit::Ok) {
            // While fewer than two lines have been read, a line that does not split counts as a
            // header-format error; after that, it is judged by too few or too many pipes.
            if (load.linesRead < 2)
                load.error = RosterLoad::Error::HeadPipes;
            else
                load.error = fit == RosterLineCodec::Fit::TooFew ? RosterLoad::Error::TooFewPipes
                                                                 : RosterLoad::Error::TooManyPipes;
            return RecordVerdict::FormatError;
        }
        for (int i = 0; i < fields.size(); ++i)
            fields[i] = DecodeRosterField(format.codes, i + 1, fields.at(i));
        if (format.fields) {
            // The page's table reads the line; a line it cannot read is refused.
            QStringList record(format.fields->FieldCount());
            if (!format.fields->TxtFieldsToRecord(fields, record)) {
                // A line the table refuses still counts as read, so the header rule above no
                // longer applies to lines after it.
                ++load.linesRead;
                return RecordVerdict::Refused;
            }
            fields = std::move(record);
        }
        ++load.linesRead;
        if (check) {
            // Any verdict other than Taken is passed back as is, and the row is not kept.
            if (RecordResult result = check(fields); result.verdict != RecordVerdict::Taken)
                return result;
        }
        // A copy of its own size: the reader's buffer is larger and reused.
        load.rows << fields;
        // lines.at(i) holds the raw bytes of rows.at(i); WriteRosterFile relies on this pairing.
        load.lines << QByteArray(bytes.constData(), bytes.size());
        return RecordVerdict::Taken;
    };
    import.boxParent = boxParent;
    import.source = source;
    const ImportOutcome outcome = ImportTextLines(file, import);
    // A failure with undecided text loads no rows and keeps only the message, the line number and
    // the encoding.
    if (outcome.readFailed && !outcome.undecided.isEmpty()) {
        // Not one text: no row of it is loaded.
        RosterLoad failed;
        failed.limitMessage = format.rowLimitMessage;
        failed.error = RosterLoad::Error::BadLine;
        failed.undecided = outcome.undecided;
        failed.lineNumber = outcome.lineNumber;
        failed.file.encoding = outcome.encoding;
        return failed;
    }
    if (outcome.readFailed) {
        RosterLoad failed;
        failed.limitMessage = format.rowLimitMessage;
        failed.error = RosterLoad::Error::Unreadable;
        failed.readFailure = SystemErrorText(outcome.readError);
        return failed;
    }
    // A cancel counts only when nothing was read; otherwise the rows read so far stay loaded.
    if (outcome.cancelled && load.rows.isEmpty() && outcome.read == 0) {
        load.cancelled = true;
        return load;
    }
    load.refused = outcome.refused;
    load.failed = outcome.failed();
    load.linesAfterStop = outcome.unread;
    // readToEnd needs the limit to have been hit and the import to have run on with no bad line,
    // format error, stop or cancel. Message adds the unread count only in that case.
    load.readToEnd = load.error == RosterLoad::Error::RowLimit && !outcome.badLine && !outcome.formatError
        && !outcome.stopped && !outcome.cancelled;
    // A bad line replaces any earlier error, including RowLimit.
    if (outcome.badLine) {
        load.error = RosterLoad::Error::BadLine;
        load.unwritable = outcome.unwritable;
        load.undecided = outcome.undecided;
    }
    load.file.encoding = outcome.encoding;
    // The line number is reported only along with an error.
    load.lineNumber = load.error == RosterLoad::Error::None ? 0 : outcome.lineNumber;
    return load;
}

QByteArray RosterLine(const RosterFormat& format, const QStringList& fields, bool* encodable)
{
    QStringList coded;
    coded.reserve(format.fieldCount);
    // Missing fields are taken as empty via value(). Line feeds are removed so that no field can
    // break its line.
    for (int i = 1; i <= format.fieldCount; ++i)
        coded << EncodeRosterField(format.codes, i, RemoveLineFeeds(fields.value(i - 1)));
    if (format.fields) {
        // The page's table writes the row (columns 1..n) as its line.
        QString line;
        // The leading empty entry puts field i at index i, matching the table's 1-based columns.
        coded.prepend(QString());
        format.fields->AppendLine(coded, line);
        // encodable is set false when the ANSI codec cannot hold a character.
        return AnsiCodec::encode(line + QStringLiteral("\r\n"), encodable);
    }
    return AnsiCodec::encode(RosterLineCodec::Line(coded) + QStringLiteral("\r\n"), encodable);
}

QString CheckRosterRow(const RosterFormat& format, const QStringList& fields, const QStringList& names,
                       int number)
{
    for (int i = 0; i < format.fieldCount; ++i) {
        if (QString message = CheckFileFieldText(number, names.value(i), fields.value(i), 0); !message.isEmpty())
            return message;
    }
    // Subtracting 2 drops the CRLF, so the check applies to the same line length the reader
    // limits.
    if (RosterLine(format, fields).size() - 2 > ImportLineReader::kMaxLineBytes)
        return QStringLiteral("第%1条数据，记录过长，名册文件的一行不能超过%2个字节")
            .arg(number)
            .arg(ImportLineReader::kMaxLineBytes);
    // The format's own refusal is asked only after every field and the length have passed.
    return format.writeRefusal ? format.writeRefusal(fields, number) : QString();
}

RosterWrite WriteRosterFile(const RosterFormat& format, const QString& path, const QList<QStringList>& rows,
                            const QList<QByteArray>& lines)
{
    RosterWrite write;
    QByteArray bytes;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        // A row kept as it was read is the clerk's own, whatever the format
        // would say of it now: it stops no other row's write.
        if (const QByteArray read = lines.value(r); !read.isNull()) {
            bytes += read + "\r\n";
            continue;
        }
        if (format.writeRefusal) {
            // Any refusal returns before anything is saved, and write.ok stays false.
            if (QString message = format.writeRefusal(row, r + 1); !message.isEmpty()) {
                write.message = message;
                return write;
            }
        }
        bool encodable = true;
        bytes += RosterLine(format, row, &encodable);
        if (!encodable) {
            // The message names record r + 1 and the characters that cannot be written.
            write.message = RecordMessage(r + 1, UnwritableCharacterText(QStringView(row.join(QString()))));
            return write;
        }
    }
    // The file is saved only once every row has been turned into bytes.
    const SaveResult saved = FileSaver::save(path, bytes);
    if (!saved) {
        // The system's reason and the file follow the roster's own words:
        // a full stick is mended by making room, not by running again. The
        // reason stays at hand for a page that tells the failure in words of
        // its own.
        write.message = (saved.accessDenied ? QStringLiteral("无权限做此操作\n请关闭此程序后以管理员身份重新运行zazezozur")
                                            : QStringLiteral("创建文件%1失败").arg(path))
            + QStringLiteral("\n\n") + SaveFailureReason(path, saved);
        return write;
    }
    write.ok = true;
    // The bytes written are returned so the caller can hold what is now on disk.
    write.bytes = std::move(bytes);
    return write;
}

QByteArray EditedRosterLine(const RosterFormat& format, const FieldTable& table, const QByteArray& readLine,
                            const QStringList& rowBefore, const QStringList& rowAfter)
{
    QStringList read;
    // An empty result means no edited line can be made: either there is no read line, or it no
    // longer splits as the format requires.
    if (readLine.isNull() || format.Line().Read(AnsiCodec::decode(readLine), &read) != RosterLineCodec::Fit::Ok)
        return QByteArray();
    QStringList fields = table.TxtFields(rowAfter);
    // A field is left as it was where the list shows what it showed before:
    // its codes may agree while the texts do not (an empty choice the codec
    // writes as one of its codes, now chosen).
    QList<bool> kept(fields.size(), true);
    // Fixed texts are always rewritten from the table.
    for (const auto& [position, text] : table.Layout().fixedTexts)
        kept[position] = false;
    for (int c = 0; c < table.Columns().size(); ++c) {
        const FieldColumn& column = table.Columns().at(c);
        // rowBefore and rowAfter are indexed by list column, c + 1. A Fixed codec's field is
        // always rewritten, and any other field only when its shown text changed.
        if (column.txt >= 0
            && (column.codec.CodecKind() == ValueCodec::Kind::Fixed || rowBefore.value(c + 1) != rowAfter.value(c + 1)))
            kept[column.txt] = false;
    }
    for (int p = 0; p < fields.size(); ++p) {
        // A kept field takes the read text only where the read line has that position; otherwise
        // the fresh text is used, with line feeds removed.
        if (kept.at(p) && p < read.size())
            fields[p] = read.at(p);
        else
            fields[p] = RemoveLineFeeds(fields.at(p));
    }
    bool encodable = true;
    const QByteArray line = AnsiCodec::encode(RosterLineCodec::Line(fields), &encodable);
    // Unlike RosterLine, no CRLF is added here, and the result is empty when the line cannot be
    // encoded.
    return encodable ? line : QByteArray();
}

RosterFileState RosterFileState::Of(const QString& path)
{
    RosterFileState state;
    const QFileInfo info(path);
    // When nothing is at the path, not even a dangling link, a default state is returned.
    if (!info.exists() && !info.isSymLink())
        return state;
    // Anything at the path is Other until it is read whole, which makes it Regular.
    state.kind = Kind::Other;
    QFile file(path);
    if (!OpenRegularFile(file))
        return state;
    QByteArray bytes;
    if (int error = 0; !ReadWholeFile(file, bytes, &error)) {
        state.readFailure = SystemErrorText(error);
        return state;
    }
    return Holding(bytes);
}

RosterFileState RosterFileState::Holding(const QByteArray& bytes)
{
    RosterFileState state;
    state.kind = Kind::Regular;
    state.bytes = bytes;
    return state;
}

QString RosterChangedElsewhereQuestion(const QString& path)
{
    return QStringLiteral("名册文件%1读入后已被其他程序修改，保存将覆盖这些修改。是否仍要保存？").arg(path);
}

QString RosterFolderGoneMessage(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A message is given only when the folder itself is gone; otherwise the result is empty.
    if (!NothingAt(folder))
        return QString();
    return QStringLiteral("名册文件%1所在的文件夹%2已不存在（U盘是否已拔出？），名册未保存。请重新插入U盘后再保存")
        .arg(path, folder);
}

QString RosterNotLoadedWholeMessage(const QString& path, const QString& wayOn)
{
    const QString refusal = QStringLiteral("名册文件%1未完整读入，修改未写入文件，以免丢失其中的记录").arg(path);
    // wayOn, when given, follows the refusal after a full stop.
    return wayOn.isEmpty() ? refusal : refusal + QStringLiteral("。") + wayOn;
}

QString RosterUnreadableMessage(const QString& path, const QString& reason)
{
    if (!reason.isEmpty())
        return QStringLiteral("名册文件%1无法读取（%2），名册未载入").arg(path, reason);
    return QStringLiteral("名册文件%1无法读取，名册未载入").arg(path);
}

} // namespace qf
