// The .xls half of WorkbookReader: the BIFF5 and BIFF8 records of the
// workbook stream, read here with every length the file gives checked
// against the record that holds it.
#include "platform/WorkbookLoad.h"

#include "platform/AnsiCodec.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace qf::workbook_detail {

namespace {

constexpr int kMaxXlsColumns = 256;

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kCodePage = 0x0042, kDateMode = 0x0022,
                  kWindow1 = 0x003D, kBoundSheet = 0x0085, kFormat = 0x041E, kXf = 0x00E0, kSst = 0x00FC,
                  kContinue = 0x003C, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabel = 0x0204,
                  kRString = 0x00D6, kLabelSst = 0x00FD, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;

double f64(const QByteArray& b, qsizetype at)
{
    const quint64 bits = quint64(u32(b, at)) | (quint64(u32(b, at + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: 30 bits of an integer or the high bits of a double, perhaps
// hundredths.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

QString errorText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

struct Record {
    quint16 type = 0;
    quint16 length = 0;
    qsizetype data = 0; // where its data starts in the stream
};

// The records of a stream from at onwards; false where the stream ends, or
// ends inside a record.
bool nextRecord(const QByteArray& stream, qsizetype& at, Record& record)
{
    if (at < 0 || at + 4 > stream.size())
        return false;
    record.type = u16(stream, at);
    record.length = u16(stream, at + 2);
    record.data = at + 4;
    if (record.data + record.length > stream.size())
        return false;
    at = record.data + record.length;
    return true;
}

// Reads bytes of a record's data and of the CONTINUE records after it as
// one run, knowing where each piece starts (a string's characters pick up a
// new width there). Every read checks what is left.
class Pieces {
public:
    Pieces(const QByteArray& stream, std::vector<Record> records) : m_stream(stream), m_records(std::move(records)) {}

    bool atPieceEnd() const { return m_at >= m_records[m_piece].length; }
    bool nextPiece()
    {
        if (m_piece + 1 >= m_records.size())
            return false;
        ++m_piece;
        m_at = 0;
        return true;
    }
    qsizetype left() const { return m_records[m_piece].length - m_at; }

    bool byte(quint8& value)
    {
        if (atPieceEnd() && !nextPiece())
            return false;
        if (left() < 1)
            return false;
        value = quint8(m_stream[here()]);
        ++m_at;
        return true;
    }
    bool word(quint16& value)
    {
        quint8 low = 0, high = 0;
        if (!byte(low) || !byte(high))
            return false;
        value = quint16(low | (high << 8));
        return true;
    }
    bool dword(quint32& value)
    {
        quint16 low = 0, high = 0;
        if (!word(low) || !word(high))
            return false;
        value = low | (quint32(high) << 16);
        return true;
    }
    bool skip(quint64 count)
    {
        while (count > 0) {
            if (atPieceEnd() && !nextPiece())
                return false;
            const qsizetype step = qsizetype(std::min<quint64>(count, quint64(left())));
            m_at += step;
            count -= quint64(step);
        }
        return true;
    }
    // count characters, 16-bit when wide, within the current piece.
    void chars(qsizetype count, bool wide, QString& text)
    {
        for (qsizetype i = 0; i < count; ++i, m_at += wide ? 2 : 1)
            text += wide ? QChar(u16(m_stream, here())) : QChar(uchar(m_stream[here()]));
    }

private:
    qsizetype here() const { return m_records[m_piece].data + m_at; }

    const QByteArray& m_stream;
    std::vector<Record> m_records;
    size_t m_piece = 0;
    qsizetype m_at = 0;
};

// A BIFF8 string: a character count (8 or 16 bits), option flags, perhaps
// rich-text runs and phonetic data after the characters. Characters that
// run into the next piece start it with a fresh flag byte.
bool readUnicodeString(Pieces& in, bool shortCount, QString& text)
{
    quint16 count = 0;
    quint8 flags = 0;
    if (shortCount) {
        quint8 small = 0;
        if (!in.byte(small))
            return false;
        count = small;
    } else if (!in.word(count)) {
        return false;
    }
    if (!in.byte(flags))
        return false;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if ((flags & 0x08) && !in.word(runs))
        return false;
    if ((flags & 0x04) && !in.dword(phonetic))
        return false;
    text.clear();
    text.reserve(count);
    bool wide = flags & 1;
    qsizetype wanted = count;
    while (wanted > 0) {
        if (in.atPieceEnd()) {
            if (!in.nextPiece() || !in.byte(flags))
                return false;
            wide = flags & 1;
        }
        const qsizetype fits = std::min<qsizetype>(wanted, in.left() / (wide ? 2 : 1));
        if (fits == 0)
            return false; // half a character before the piece ends
        in.chars(fits, wide, text);
        wanted -= fits;
    }
    return in.skip(quint64(runs) * 4 + phonetic);
}

class BiffReader {
public:
    BiffReader(const QByteArray& stream, Sheet& sheet, Failure& failure)
        : m_stream(stream), m_sheet(sheet), m_failure(failure)
    {
    }

    bool read()
    {
        if (m_stream.size() < 8 || u16(m_stream, 0) != kBof)
            return fail(QStringLiteral("the workbook stream does not start as a workbook"));
        const quint16 version = u16(m_stream, 4);
        if (version != 0x0600 && version != 0x0500)
            return fail(QStringLiteral("the workbook is of a version older than Excel 5"));
        m_biff8 = version == 0x0600;
        return readGlobals() && readSheet();
    }

private:
    bool fail(const QString& reason)
    {
        m_failure = {WorkbookError::Damaged, reason};
        return false;
    }
    bool cut() { return fail(QStringLiteral("the workbook stream ends inside a record")); }

    // Text of BIFF5 files: bytes in the workbook's code page.
    QString ansiText(const char* data, qsizetype size) const
    {
        if (m_codePage == 1252 || m_codePage == 367 || m_codePage == 32768 || m_codePage == 32769) {
            QStringDecoder windows("windows-1252");
            return windows.isValid() ? windows.decode(QByteArrayView(data, size))
                                     : QString::fromLatin1(data, size);
        }
        return AnsiCodec::decode(data, size);
    }

    // A string within one record's data, from at to end.
    bool recordString(const Record& record, qsizetype at, bool shortCount, QString& text) const
    {
        const qsizetype end = record.data + record.length;
        if (at > record.length)
            return false;
        if (m_biff8) {
            Record rest = record;
            rest.data = record.data + at;
            rest.length = quint16(record.length - at);
            Pieces in(m_stream, {rest});
            return readUnicodeString(in, shortCount, text);
        }
        const qsizetype countBytes = shortCount ? 1 : 2;
        if (record.data + at + countBytes > end)
            return false;
        const qsizetype count = shortCount ? uchar(m_stream[record.data + at]) : u16(m_stream, record.data + at);
        const qsizetype from = record.data + at + countBytes;
        if (from + count > end)
            return false;
        text = ansiText(m_stream.constData() + from, count);
        return true;
    }

    bool readGlobals()
    {
        std::vector<quint16> xfFormats;
        std::map<int, NumberFormat> customFormats;
        bool windowSeen = false;
        qsizetype at = 0;
        Record record;
        for (;;) {
            if (!nextRecord(m_stream, at, record))
                return cut();
            const quint16 length = record.length;
            const qsizetype data = record.data;
            if (record.type == kEof)
                break;
            switch (record.type) {
            case kFilePass:
                return fail(QStringLiteral("the workbook is protected by a password"));
            case kCodePage:
                if (length >= 2)
                    m_codePage = u16(m_stream, data);
                break;
            case kDateMode:
                if (length >= 2)
                    m_date1904 = u16(m_stream, data) != 0;
                break;
            case kWindow1:
                if (length >= 12 && !windowSeen) {
                    m_activeTab = u16(m_stream, data + 10);
                    windowSeen = true;
                }
                break;
            case kBoundSheet: {
                QString name;
                if (length < 6 || !recordString(record, 6, true, name))
                    return fail(QStringLiteral("a sheet's name runs past its record"));
                m_sheets.push_back({u32(m_stream, data), name});
                break;
            }
            case kFormat: {
                QString code;
                if (length < 2 || !recordString(record, 2, !m_biff8, code))
                    return fail(QStringLiteral("a number format runs past its record"));
                customFormats[u16(m_stream, data)] = ReadNumberFormatCode(code.toStdString());
                break;
            }
            case kXf:
                if (length >= 4)
                    xfFormats.push_back(u16(m_stream, data + 2));
                break;
            case kSst:
                if (!readSharedStrings(record, at))
                    return fail(QStringLiteral("the shared strings run past their records"));
                break;
            default:
                break;
            }
        }
        if (m_sheets.empty())
            return fail(QStringLiteral("the workbook has no sheet"));
        if (m_activeTab >= m_sheets.size())
            m_activeTab = 0;
        for (quint16 format : xfFormats) {
            const auto custom = customFormats.find(format);
            m_xfClass.push_back(custom != customFormats.end() ? custom->second : BuiltinNumberFormat(format));
        }
        return true;
    }

    // The SST record and the CONTINUE records after it; at moves past them.
    bool readSharedStrings(const Record& sst, qsizetype& at)
    {
        std::vector<Record> pieces{sst};
        for (qsizetype next = at;;) {
            Record record;
            if (!nextRecord(m_stream, next, record) || record.type != kContinue)
                break;
            pieces.push_back(record);
            at = next;
        }
        Pieces in(m_stream, std::move(pieces));
        quint32 total = 0, unique = 0;
        if (!in.dword(total) || !in.dword(unique))
            return false;
        // Each string takes three bytes at least, so the count cannot ask for
        // more than the records hold. The texts are kept one after the other
        // in one string: a workbook of millions of short strings would
        // otherwise take a block of memory for each.
        m_sharedEnds.reserve(std::min<size_t>(unique, size_t(m_stream.size() / 3)));
        QString text;
        for (quint32 i = 0; i < unique; ++i) {
            if (!readUnicodeString(in, false, text))
                return false;
            m_sharedTexts += text;
            m_sharedEnds.push_back(quint32(m_sharedTexts.size()));
        }
        return true;
    }

    bool readSheet()
    {
        const quint32 start = m_sheets[m_activeTab].first;
        m_sheet.name = m_sheets[m_activeTab].second;
        if (qsizetype(start) + 4 > m_stream.size() || u16(m_stream, start) != kBof)
            return fail(QStringLiteral("the active sheet does not start where the workbook says"));
        qsizetype at = start;
        Record record;
        if (!nextRecord(m_stream, at, record))
            return cut();
        int depth = 0; // charts inside the sheet bring their own BOF and EOF
        // The cell of a formula whose text result follows, or kNoCell (a plain
        // index: over an optional, GCC's optimiser warns of an uninitialised read).
        constexpr size_t kNoCell = static_cast<size_t>(-1);
        size_t pendingText = kNoCell;
        qsizetype wanted = 0;
        for (;;) {
            if (!nextRecord(m_stream, at, record))
                return cut();
            const qsizetype data = record.data;
            const quint16 length = record.length;
            if (record.type == kBof) {
                ++depth;
                continue;
            }
            if (record.type == kEof) {
                if (depth-- == 0)
                    break;
                continue;
            }
            if (depth > 0)
                continue;
            if (record.type == kContinue && pendingText != kNoCell && wanted > 0) {
                QString& text = m_sheet.cells[pendingText].cell.text;
                appendContinuedText(record, wanted, text);
                if (text.size() > kMaxCellChars)
                    return fail(TooLongTextReason());
                continue;
            }
            pendingText = kNoCell;
            // The text result of the formula placed last (records such as a
            // shared formula may come between).
            if (record.type == kString) {
                if (length >= 2 && !m_sheet.cells.empty() && m_sheet.cells.back().cell.kind == CellKind::Text &&
                    m_sheet.cells.back().cell.text.isNull())
                    pendingText = readFormulaText(record, m_sheet.cells.size() - 1, wanted).value_or(kNoCell);
                continue;
            }
            if (record.type == kMulRk) {
                if (length < 6)
                    continue;
                const int row = u16(m_stream, data);
                const int first = u16(m_stream, data + 2);
                for (qsizetype i = 0; 4 + i * 6 + 6 <= length - 2; ++i) {
                    const qsizetype item = data + 4 + i * 6;
                    if (!placeNumber(row, first + int(i), u16(m_stream, item), rkValue(u32(m_stream, item + 2))))
                        return false;
                }
                continue;
            }
            if (length < 6)
                continue;
            const int row = u16(m_stream, data), column = u16(m_stream, data + 2);
            const quint16 xf = u16(m_stream, data + 4);
            WorkbookCell cell;
            bool countText = true;
            switch (record.type) {
            case kNumber:
                if (length >= 14 && !placeNumber(row, column, xf, f64(m_stream, data + 6)))
                    return false;
                continue;
            case kRk:
                if (length >= 10 && !placeNumber(row, column, xf, rkValue(u32(m_stream, data + 6))))
                    return false;
                continue;
            case kLabel:
            case kRString:
                cell.kind = CellKind::Text;
                if (!recordString(record, 6, false, cell.text))
                    return fail(QStringLiteral("a text cell runs past its record"));
                break;
            case kLabelSst: {
                if (length < 10)
                    continue;
                const quint32 index = u32(m_stream, data + 6);
                if (index >= m_sharedEnds.size())
                    return fail(QStringLiteral("a cell names a shared string the workbook does not hold"));
                // A shared string counts once, however many cells name it.
                countText = !m_sharedCells.contains(index);
                cell.kind = CellKind::Text;
                cell.text = sharedText(index);
                break;
            }
            case kBoolErr:
                if (length < 8)
                    continue;
                placeBooleanOrError(cell, m_stream[data + 7] != 0, uchar(m_stream[data + 6]));
                break;
            case kFormula:
                if (length < 14)
                    continue;
                if (u16(m_stream, data + 12) != 0xFFFF) {
                    // A number result: the eight bytes are the value itself.
                    if (!placeNumber(row, column, xf, f64(m_stream, data + 6)))
                        return false;
                    continue;
                }
                switch (m_stream[data + 6]) {
                case 0: // the text follows in a STRING record
                    cell.kind = CellKind::Text;
                    break;
                case 1:
                case 2:
                    placeBooleanOrError(cell, m_stream[data + 6] == 2, uchar(m_stream[data + 8]));
                    break;
                case 3:
                    cell.kind = CellKind::Text;
                    cell.text = QStringLiteral("");
                    break;
                default:
                    continue;
                }
                break;
            default:
                continue;
            }
            if (!place(row, column, std::move(cell), countText))
                return false;
        }
        return true;
    }

public:
    // After the sheet was read, to its end or to the row limit.
    void finish()
    {
        // A formula whose text never came reads as an empty text; one whose
        // text came too long is not kept (the file's own bytes bound what
        // such texts take until here).
        for (WorkbookReader::Entry& entry : m_sheet.cells) {
            if (entry.cell.kind != CellKind::Text || entry.cell.tooLong)
                continue;
            if (entry.cell.text.isNull())
                entry.cell.text = QStringLiteral("");
            else if (m_sheet.tooLong(entry.cell.text.size()))
                Sheet::markTooLong(entry.cell);
        }
    }

private:

    // A shared string as the cells take it: made once, however many cells
    // name it, and shared by them all.
    QString sharedText(quint32 index)
    {
        auto made = m_sharedCells.constFind(index);
        if (made == m_sharedCells.cend()) {
            const quint32 begin = index == 0 ? 0 : m_sharedEnds[index - 1];
            made = m_sharedCells.insert(index, m_sharedTexts.mid(begin, m_sharedEnds[index] - begin));
        }
        return *made;
    }

    static void placeBooleanOrError(WorkbookCell& cell, bool isError, uchar value)
    {
        cell.kind = isError ? CellKind::Error : CellKind::Boolean;
        if (isError)
            cell.text = errorText(value);
        else
            cell.number = value ? 1 : 0;
    }

    // The STRING record after a formula: its text result. Returns the cell
    // when characters are still wanted from a CONTINUE record.
    std::optional<size_t> readFormulaText(const Record& record, size_t cell, qsizetype& wanted)
    {
        QString& text = m_sheet.cells[cell].cell.text;
        wanted = u16(m_stream, record.data);
        text = QStringLiteral("");
        if (!m_biff8) {
            text = ansiText(m_stream.constData() + record.data + 2, std::min<qsizetype>(wanted, record.length - 2));
            return std::nullopt;
        }
        Record rest = record;
        rest.data += 2;
        rest.length -= 2;
        appendContinuedText(rest, wanted, text);
        return cell;
    }

    // Characters of a BIFF8 string piece: a flag byte (bit 0: 16-bit
    // characters), then as many characters as fit.
    void appendContinuedText(const Record& record, qsizetype& wanted, QString& text) const
    {
        if (record.length < 1)
            return;
        const bool wide = m_stream[record.data] & 1;
        const qsizetype fits = std::min<qsizetype>(wanted, (record.length - 1) / (wide ? 2 : 1));
        Pieces in(m_stream, {record});
        in.skip(1);
        in.chars(fits, wide, text);
        wanted -= fits;
    }

    bool placeNumber(int row, int column, quint16 xf, double value)
    {
        if (!std::isfinite(value))
            return fail(QStringLiteral("a number cell holds no finite number"));
        WorkbookCell cell;
        SetNumberCell(cell, value, xf < m_xfClass.size() ? m_xfClass[xf] : NumberFormat(), m_date1904);
        return place(row, column, std::move(cell));
    }

    bool place(int row, int column, WorkbookCell cell, bool countText = true)
    {
        // An .xls sheet has 256 columns (IV); a cell claiming more would
        // widen the used range that imports walk cell by cell.
        if (column >= kMaxXlsColumns)
            return fail(QStringLiteral("a cell lies beyond the last column of a sheet"));
        if (!m_sheet.takes(row + 1))
            return false; // the caller has all the rows it takes
        if (const QString refused = m_sheet.keep(row + 1, column + 1, std::move(cell), countText); !refused.isEmpty())
            return fail(refused);
        return true;
    }

    const QByteArray& m_stream;
    Sheet& m_sheet;
    Failure& m_failure;
    bool m_biff8 = true;
    bool m_date1904 = false;
    quint16 m_codePage = 0;
    size_t m_activeTab = 0;
    std::vector<std::pair<quint32, QString>> m_sheets; // where each sheet's BOF is, its name
    QString m_sharedTexts;             // the shared strings, one after the other
    std::vector<quint32> m_sharedEnds; // where each ends in m_sharedTexts
    QHash<quint32, QString> m_sharedCells; // the shared strings cells named so far
    std::vector<NumberFormat> m_xfClass;
};

} // namespace

bool LoadXls(const QString& path, Sheet& sheet, Failure& failure)
{
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        failure = {WorkbookError::Damaged, QStringLiteral("the file cannot be read")};
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QByteArray stream;
    if (const QString fault = ReadXlsWorkbookStream(bytes, stream); !fault.isEmpty()) {
        failure = {WorkbookError::Damaged, fault};
        return false;
    }
    BiffReader reader(stream, sheet, failure);
    if (!reader.read() && !sheet.full)
        return false;
    reader.finish();
    return true;
}

} // namespace qf::workbook_detail
