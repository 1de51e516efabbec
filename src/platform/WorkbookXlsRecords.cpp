// What freexl leaves out of an .xls: which sheet is active, Boolean and
// error cells (plain or as formula results), which it reports as empty, and
// the results of formulas. Both
// are read here from the BIFF records of the compound file's workbook stream.
#include "platform/WorkbookLoad.h"

#include "platform/AnsiCodec.h"

#include <QFile>

#include <cstring>

namespace qf::workbook_detail {

namespace {

// Sector numbers with a special meaning in a FAT. The chain walkers stop at kEndOfChain, and
// readFat skips kFreeSector slots.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// Reads a little-endian 16-bit value, so the bytes 0x34 0x12 give 0x1234. Nothing is
// bounds-checked here: at and at + 1 must lie inside b.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

// Builds a little-endian 32-bit value from two 16-bit halves, low half first. It needs four bytes
// from at.
quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// The streams of a compound file, as far as reading one stream needs.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Takes the sector size from the header, builds the FAT and reads the directory chain. It then
    // scans the 128-byte entries for a stream whose name matches case-insensitively and follows
    // that stream's FAT or mini-FAT chain. It returns false on any out-of-range sector, a looping
    // chain or no match.
    bool readStream(const QString& name, QByteArray& out)
    {
        if (m_bytes.size() < 512)
            return false;
        // A shift of 9 gives 512-byte sectors and a shift of 12 gives 4096-byte sectors; any other
        // value is refused.
        const int shift = u16(m_bytes, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = qsizetype(1) << shift;
        if (!readFat())
            return false;
        QByteArray directory;
        if (!chain(m_fat, u32(m_bytes, 0x30), directory))
            return false;
        const quint32 miniCutoff = u32(m_bytes, 0x38);
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            // The name length counts bytes including the UTF-16 terminator, so "Workbook" gives 18
            // and nameBytes / 2 - 1 gives 8 characters. Byte 0x42 is the entry type.
            const int nameBytes = u16(directory, at + 0x40);
            if (nameBytes < 2 || nameBytes > 64 || directory[at + 0x42] != 2) // streams only
                continue;
            const QString entryName = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(directory, at + 0x74);
            const quint32 size = u32(directory, at + 0x78);
            // The cutoff stored at header 0x38 decides which chain holds the stream: a stream at
            // or above it uses the regular FAT.
            if (size >= miniCutoff) {
                if (!chain(m_fat, start, out))
                    return false;
            } else {
                // Small streams live in 64-byte sectors of the root's mini stream.
                QByteArray miniStream, miniFatBytes;
                // The mini stream is the chain of the first directory entry, the root, whose start
                // sector is at 0x74. The mini FAT's own chain starts at the sector given at header
                // 0x3C.
                if (!chain(m_fat, u32(directory, 0x74), miniStream) || !chain(m_fat, u32(m_bytes, 0x3C), miniFatBytes))
                    return false;
                std::vector<quint32> miniFat;
                for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                    miniFat.push_back(u32(miniFatBytes, i));
                out.clear();
                // Mini sector s is the 64 bytes at s * 64 in the mini stream. A chain longer than
                // miniFat.size() steps must loop, so it is refused.
                for (quint32 s = start, steps = 0; s != kEndOfChain; s = miniFat[s]) {
                    if (s >= miniFat.size() || ++steps > miniFat.size() || qsizetype(s + 1) * 64 > miniStream.size())
                        return false;
                    out.append(miniStream.constData() + qsizetype(s) * 64, 64);
                }
            }
            // Chains are read in whole sectors, so a stated size of 1000 with 512-byte sectors
            // reads 1024 bytes and is cut to 1000. Fewer bytes than the stated size means the
            // chain is too short.
            if (out.size() < qsizetype(size))
                return false;
            out.truncate(size);
            return true;
        }
        return false;
    }

private:
    // The header takes the first sector-sized slot, so sector s starts at (s + 1) * size: sector 0
    // sits at 512 or at 4096.
    bool sector(quint32 s, const char*& data) const
    {
        const qsizetype offset = (qsizetype(s) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_bytes.size())
            return false;
        data = m_bytes.constData() + offset;
        return true;
    }

    // The header holds 109 FAT sector numbers from 0x4C. Further DIFAT sectors chain from 0x44,
    // and their count is at 0x48. Each FAT sector then adds perSector entries to m_fat, which is
    // 128 entries for a 512-byte sector.
    bool readFat()
    {
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(m_bytes, 0x4C + i * 4);
            if (s != kFreeSector)
                fatSectors.push_back(s);
        }
        const qsizetype perSector = m_sectorSize / 4;
        quint32 difat = u32(m_bytes, 0x44);
        // The count from the header caps the walk, so a DIFAT chain that loops still ends.
        for (quint32 n = u32(m_bytes, 0x48); n > 0 && difat < kEndOfChain; --n) {
            const char* data = nullptr;
            if (!sector(difat, data))
                return false;
            const QByteArray block(data, m_sectorSize);
            for (qsizetype i = 0; i < perSector - 1; ++i)
                if (u32(block, i * 4) != kFreeSector)
                    fatSectors.push_back(u32(block, i * 4));
            // The last slot of each DIFAT sector names the next DIFAT sector rather than a FAT
            // sector.
            difat = u32(block, (perSector - 1) * 4);
        }
        for (quint32 s : fatSectors) {
            const char* data = nullptr;
            if (!sector(s, data))
                return false;
            const QByteArray block(data, m_sectorSize);
            for (qsizetype i = 0; i < perSector; ++i)
                m_fat.push_back(u32(block, i * 4));
        }
        return !m_fat.empty();
    }

    // Appends sectors start, fat[start] and onward until kEndOfChain, so out is always a whole
    // number of sectors. More steps than the FAT has entries means a cycle.
    bool chain(const std::vector<quint32>& fat, quint32 start, QByteArray& out) const
    {
        out.clear();
        size_t steps = 0;
        for (quint32 s = start; s != kEndOfChain; s = fat[s]) {
            const char* data = nullptr;
            if (s >= fat.size() || ++steps > fat.size() || !sector(s, data))
                return false;
            out.append(data, m_sectorSize);
        }
        return true;
    }

    QByteArray m_bytes;
    qsizetype m_sectorSize = 512;
    std::vector<quint32> m_fat;
};

// Turns a BIFF error code into its displayed text; any code not listed gives #N/A.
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

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kWindow1 = 0x003D, kBoundSheet = 0x0085, kBoolErr = 0x0205,
                  kFormula = 0x0006, kString = 0x0207, kContinue = 0x003C;

// Characters of a BIFF8 string from at onwards: each piece starts with a flag
// byte whose bit 0 says 16-bit characters (otherwise 8-bit, Latin-1).
void appendChars(const QByteArray& stream, qsizetype at, qsizetype end, int& wanted, QString& text)
{
    if (at >= end)
        return;
    const bool wide = stream[at] & 1;
    // Stops when wanted reaches 0 or the piece ends, and wanted keeps the remainder for a CONTINUE
    // record. With 10 wanted and 6 wide characters in the piece, 4 remain.
    for (++at; wanted > 0 && at + (wide ? 2 : 1) <= end; at += wide ? 2 : 1, --wanted)
        text += wide ? QChar(u16(stream, at)) : QChar(uchar(stream[at]));
}

// The record at at: its type, length and where its data starts. False when
// the stream ends inside it.
bool nextRecord(const QByteArray& stream, qsizetype at, quint16& type, quint16& length, qsizetype& data)
{
    // Each record is a 4-byte header holding type and length, followed by length bytes of data.
    // The next record starts at data + length.
    if (at < 0 || at + 4 > stream.size())
        return false;
    type = u16(stream, at);
    length = u16(stream, at + 2);
    data = at + 4;
    return data + length <= stream.size();
}

} // namespace

// Returns an empty string when no fault is seen or the file cannot be checked, and a reason
// otherwise. Only the first directory sector is examined.
QString XlsDirectoryFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // freexl fails on it by itself
    const QByteArray header = file.read(512);
    if (header.size() < 512)
        return QString();
    const int shift = u16(header, 0x1E);
    if (shift != 9 && shift != 12)
        return QString();
    const qint64 sectorSize = qint64(1) << shift;
    // No start sector at all (end of chain, free) wraps round too.
    const quint32 start = u32(header, 0x30);
    const qint64 offset = (qint64(start) + 1) * sectorSize;
    // With 512-byte sectors, start 3 gives offset 2048, which must lie inside the file.
    if (offset >= file.size())
        return QStringLiteral("its directory lies beyond the end of the file");
    if (!file.seek(offset))
        return QString();
    const QByteArray directory = file.read(sectorSize);
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128)
        if (u16(directory, at + 0x40) > 64)
            return QStringLiteral("a directory entry of the file claims a name longer than its field");
    return QString();
}

// Reads the whole file into memory and takes the "Workbook" stream, or else "Book". A first pass
// over the globals finds the sheets and the active tab. A second pass over the active sheet's
// records collects Boolean, error and formula-result cells. A truncated record or a missing EOF
// makes it return false.
bool ReadXlsRecords(const QString& path, XlsRecords& records)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    CompoundFile compound(file.readAll());
    QByteArray stream;
    if (!compound.readStream(QStringLiteral("Workbook"), stream) && !compound.readStream(QStringLiteral("Book"), stream))
        return false;

    if (stream.size() < 6 || u16(stream, 0) != kBof)
        return false;
    // The version word in the first BOF decides how STRING record text is decoded further on.
    const bool biff8 = u16(stream, 4) == 0x0600;

    // The workbook globals: sheet offsets and the active tab.
    std::vector<std::pair<quint32, int>> sheets; // offset of the sheet's BOF, sheet type
    int activeTab = 0;
    bool windowSeen = false;
    qsizetype at = 0;
    for (;;) {
        quint16 type = 0, length = 0;
        qsizetype data = 0;
        if (!nextRecord(stream, at, type, length, data))
            return false;
        if (type == kEof)
            break;
        // Only the first WINDOW1 counts, and its active tab index is at data offset 10.
        if (type == kWindow1 && length >= 12 && !windowSeen) {
            activeTab = u16(stream, data + 10);
            windowSeen = true;
        } else if (type == kBoundSheet && length >= 6) {
            // A BOUNDSHEET gives the stream offset of the sheet's BOF and, at byte 5, the sheet
            // type.
            sheets.emplace_back(u32(stream, data), uchar(stream[data + 5]));
        }
        at = data + length;
    }
    if (sheets.empty())
        return false;
    // An active tab that names no sheet falls back to the first sheet.
    if (activeTab < 0 || activeTab >= int(sheets.size()))
        activeTab = 0;
    records.activeIndex = activeTab;
    records.activeWorksheetIndex = 0;
    // Counts only sheets of type 0 before the active one, so types 0, 2, 0 with activeTab 2 give
    // 1.
    for (int i = 0; i < activeTab; ++i)
        records.activeWorksheetIndex += sheets[size_t(i)].second == 0 ? 1 : 0;
    records.sheetCount = int(sheets.size());

    // Boolean, error and formula-text cells of the active sheet.
    at = sheets[size_t(activeTab)].first;
    qsizetype pendingText = -1; // the formula whose text result follows
    int wanted = 0;
    // The BOUNDSHEET offset must point at a BOF record inside the stream.
    if (at + 4 > stream.size() || u16(stream, at) != kBof)
        return false;
    for (;;) {
        quint16 type = 0, length = 0;
        qsizetype data = 0;
        if (!nextRecord(stream, at, type, length, data))
            return false;
        if (type == kEof)
            break;
        WorkbookCell cell;
        // A CONTINUE record extends the text only while a BIFF8 STRING just before it still wants
        // characters.
        if (type == kContinue && pendingText >= 0 && wanted > 0) {
            appendChars(stream, data, data + length, wanted, records.cells[size_t(pendingText)].cell.text);
            at = data + length;
            continue;
        }
        pendingText = -1;
        // A STRING record fills the last kept cell only when that cell is a text formula whose
        // text is still null. An empty-text result already holds "" and is left alone.
        if (type == kString && !records.cells.empty() && records.cells.back().cell.kind == CellKind::Text &&
            records.cells.back().cell.text.isNull() && length >= 2) {
            WorkbookCell& target = records.cells.back().cell;
            wanted = u16(stream, data);
            // The non-null empty text keeps a second STRING record from matching this cell.
            target.text = QStringLiteral("");
            if (biff8) {
                appendChars(stream, data + 2, data + length, wanted, target.text);
                pendingText = qsizetype(records.cells.size()) - 1;
            } else {
                // In older BIFF the bytes go through AnsiCodec, clipped to what the record holds.
                target.text = AnsiCodec::decode(stream.constData() + data + 2, std::min<qsizetype>(wanted, length - 2));
            }
            at = data + length;
            continue;
        }
        if (type == kBoolErr && length >= 8) {
            // In a BOOLERR record, byte 6 is the value or error code and byte 7 is 1 for an error.
            const bool isError = stream[data + 7] != 0;
            cell.kind = isError ? CellKind::Error : CellKind::Boolean;
            if (isError)
                cell.text = errorText(uchar(stream[data + 6]));
            else
                cell.number = stream[data + 6] ? 1 : 0;
        } else if (type == kFormula && length >= 14 && u16(stream, data + 12) != 0xFFFF) {
            // A number result: the eight bytes are the value itself.
            const quint64 bits = quint64(u32(stream, data + 6)) | (quint64(u32(stream, data + 10)) << 32);
            // When bytes 12–13 are not 0xFFFF, the eight result bytes from offset 6 are the IEEE
            // 754 double itself, copied bit for bit.
            cell.kind = CellKind::Number;
            std::memcpy(&cell.number, &bits, sizeof bits);
        } else if (type == kFormula && length >= 14 && u16(stream, data + 12) == 0xFFFF &&
                   (stream[data + 6] == 1 || stream[data + 6] == 2)) {
            // A formula's cached result that is not a number: 1 Boolean, 2 error.
            const bool isError = stream[data + 6] == 2;
            // For a non-number result, byte 6 gives its type and byte 8 its value.
            cell.kind = isError ? CellKind::Error : CellKind::Boolean;
            if (isError)
                cell.text = errorText(uchar(stream[data + 8]));
            else
                cell.number = stream[data + 8] ? 1 : 0;
        } else if (type == kFormula && length >= 14 && u16(stream, data + 12) == 0xFFFF &&
                   (stream[data + 6] == 0 || stream[data + 6] == 3)) {
            // A text result: 3 is the empty text; 0 has its text in the STRING record after it.
            cell.kind = CellKind::Text;
            if (stream[data + 6] == 3)
                cell.text = QStringLiteral("");
        }
        // Cells left Empty are not kept. Rows and columns are 0-based in the record, so row 0,
        // column 2 is kept as row 1, column 3.
        if (cell.kind != CellKind::Empty) {
            const int row = u16(stream, data) + 1, column = u16(stream, data + 2) + 1;
            records.cells.push_back({WorkbookReader::key(row, column), cell});
        }
        at = data + length;
    }
    return true;
}

} // namespace qf::workbook_detail
