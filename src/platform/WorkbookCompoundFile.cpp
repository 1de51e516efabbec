// The compound file an .xls lives in: its sectors, chains and directory,
// checked whole before any stream of it is read.
#include "platform/WorkbookLoad.h"

#include <algorithm>

namespace qf::workbook_detail {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// The streams of a compound file, as far as reading one stream and checking
// the structure a reader follows need.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : m_bytes(bytes) {}

    // Why the file cannot be read safely; empty when every chain, name and
    // size it holds stays inside the file.
    QString fault()
    {
        if (const QString header = readHeader(); !header.isEmpty())
            return header;
        if (const QString fat = readFat(); !fat.isEmpty())
            return fat;
        const std::vector<qint64> lengths = chainLengths(m_fat, m_sectorCount);
        const quint32 directoryStart = u32(m_bytes, 0x30);
        if (directoryStart >= m_sectorCount)
            return QStringLiteral("its directory lies beyond the end of the file");
        QByteArray& directory = m_directory;
        if (lengths[directoryStart] < 0 || !chain(directoryStart, &directory))
            return QStringLiteral("the sector chain of its directory is broken");
        if (directory.size() < 128 || directory[0x42] != 5)
            return QStringLiteral("its directory has no root entry");
        const quint64 entries = quint64(directory.size() / 128);
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = u16(directory, at + 0x40);
            if (nameBytes > 64 || nameBytes % 2 != 0)
                return QStringLiteral("a directory entry of the file claims a name longer than its field");
            const int type = directory[at + 0x42];
            if (type != 0 && type != 1 && type != 2 && type != 5)
                return QStringLiteral("a directory entry of the file is of an unknown kind");
            for (int link : {0x44, 0x48, 0x4C}) // left and right sibling, child
                if (const quint32 id = u32(directory, at + link); id != kFreeSector && id >= entries)
                    return QStringLiteral("a directory entry of the file points past the directory");
        }
        // The root's stream holds the small streams in 64-byte sectors.
        qint64 miniSectors = 0;
        if (const QString root = streamFault(lengths, directory, 0, miniSectors); !root.isEmpty())
            return root;
        std::vector<quint32> miniTable;
        if (!miniFat(&miniTable))
            return QStringLiteral("the sector chain of its small-stream table is broken");
        const std::vector<qint64> miniLengths = chainLengths(miniTable, miniSectors);
        for (qsizetype at = 128; at + 128 <= directory.size(); at += 128) {
            if (directory[at + 0x42] != 2)
                continue;
            if (const QString stream = streamFault(lengths, directory, at, miniSectors, &miniLengths);
                !stream.isEmpty())
                return stream;
        }
        return QString();
    }

    // A stream of a file that fault() has passed.
    bool readStream(const QString& name, QByteArray& out) const
    {
        const QByteArray& directory = m_directory;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = u16(directory, at + 0x40);
            if (nameBytes < 2 || nameBytes > 64 || directory[at + 0x42] != 2) // streams only
                continue;
            const QString entryName = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(directory, at + 0x74);
            const quint64 size = streamSize(directory, at);
            if (size > quint64(m_bytes.size()))
                return false;
            if (size >= kMiniCutoff) {
                if (!chain(start, &out))
                    return false;
            } else {
                QByteArray miniStream;
                std::vector<quint32> table;
                if (!chain(u32(directory, 0x74), &miniStream) || !miniFat(&table))
                    return false;
                out.clear();
                if (!miniChain(table, start, miniStream, out))
                    return false;
            }
            if (out.size() < qsizetype(size))
                return false;
            out.truncate(qsizetype(size));
            return true;
        }
        return false;
    }

private:
    static constexpr quint32 kMiniCutoff = 4096;

    QString readHeader()
    {
        if (m_bytes.size() < 512)
            return QStringLiteral("the file is shorter than its header");
        const int shift = u16(m_bytes, 0x1E);
        if (shift != 9 && shift != 12)
            return QStringLiteral("its sector size is not one a workbook has");
        if (u16(m_bytes, 0x20) != 6 || u32(m_bytes, 0x38) != kMiniCutoff)
            return QStringLiteral("its small-stream layout is not one a workbook has");
        m_sectorSize = qsizetype(1) << shift;
        m_sectorCount = quint32(std::max<qsizetype>(m_bytes.size() / m_sectorSize - 1, 0));
        return QString();
    }

    // A whole sector of the file (the header takes the place of sector -1).
    const char* sector(quint32 s) const
    {
        if (s >= m_sectorCount)
            return nullptr;
        return m_bytes.constData() + (qsizetype(s) + 1) * m_sectorSize;
    }

    QString readFat()
    {
        if (!m_fat.empty())
            return QString();
        const quint32 fatCount = u32(m_bytes, 0x2C);
        if (fatCount == 0 || fatCount > m_sectorCount)
            return QStringLiteral("its allocation table claims more sectors than the file holds");
        std::vector<quint32> fatSectors;
        for (quint32 i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(m_bytes, 0x4C + i * 4));
        const qsizetype perSector = m_sectorSize / 4;
        quint32 difat = u32(m_bytes, 0x44);
        const quint32 difatCount = u32(m_bytes, 0x48);
        for (quint32 n = 0; n < difatCount && fatSectors.size() < fatCount; ++n) {
            const char* data = sector(difat);
            if (!data)
                return QStringLiteral("the sector chain of its allocation table is broken");
            const QByteArray block = QByteArray::fromRawData(data, m_sectorSize);
            for (qsizetype i = 0; i < perSector - 1 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(block, i * 4));
            difat = u32(block, (perSector - 1) * 4);
        }
        if (fatSectors.size() < fatCount)
            return QStringLiteral("its allocation table claims more sectors than the file holds");
        m_fat.reserve(fatSectors.size() * size_t(perSector));
        for (quint32 s : fatSectors) {
            const char* data = sector(s);
            if (!data) {
                m_fat.clear();
                return QStringLiteral("the sector chain of its allocation table is broken");
            }
            const QByteArray block = QByteArray::fromRawData(data, m_sectorSize);
            for (qsizetype i = 0; i < perSector; ++i)
                m_fat.push_back(u32(block, i * 4));
        }
        return QString();
    }

    // Gathers the bytes of the chain of sectors from start. False when the
    // chain leaves the file or runs round: a chain longer than the file's
    // sectors has met one twice.
    bool chain(quint32 start, QByteArray* out) const
    {
        out->clear();
        qsizetype steps = 0;
        for (quint32 s = start; s != kEndOfChain; s = m_fat[s]) {
            const char* data = sector(s);
            if (!data || s >= m_fat.size() || ++steps > qsizetype(m_sectorCount))
                return false;
            out->append(data, m_sectorSize);
        }
        return true;
    }

    // The table of the small streams' sectors, when its chain holds.
    bool miniFat(std::vector<quint32>* table) const
    {
        const quint32 start = u32(m_bytes, 0x3C);
        if (start == kEndOfChain || start == kFreeSector)
            return true;
        QByteArray bytes;
        if (!chain(start, &bytes))
            return false;
        if (table)
            for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
                table->push_back(u32(bytes, i));
        return true;
    }

    // Gathers the bytes of a chain of 64-byte sectors of the mini stream.
    static bool miniChain(const std::vector<quint32>& table, quint32 start, const QByteArray& miniStream,
                          QByteArray& out)
    {
        const qsizetype sectors = miniStream.size() / 64;
        qsizetype steps = 0;
        for (quint32 s = start; s != kEndOfChain; s = table[s]) {
            if (s >= table.size() || qsizetype(s) >= sectors || ++steps > sectors)
                return false;
            out.append(miniStream.constData() + qsizetype(s) * 64, 64);
        }
        return true;
    }

    // Files of 512-byte sectors keep only the low half of a size.
    quint64 streamSize(const QByteArray& directory, qsizetype at) const
    {
        const quint64 low = u32(directory, at + 0x78);
        return m_sectorSize == 512 ? low : low | (quint64(u32(directory, at + 0x7C)) << 32);
    }

    // For every sector below count, how many sectors its chain through next
    // holds to its end; -1 where the chain leaves the range or runs round.
    // Each sector is walked once, however many chains share it.
    static std::vector<qint64> chainLengths(const std::vector<quint32>& next, qint64 count)
    {
        count = std::min<qint64>(count, qint64(next.size()));
        constexpr qint64 kUnknown = -2, kOnPath = -3;
        std::vector<qint64> lengths(size_t(count), kUnknown);
        std::vector<quint32> path;
        for (qint64 first = 0; first < count; ++first) {
            quint32 s = quint32(first);
            path.clear();
            qint64 tail = 0;
            for (;;) {
                if (s == kEndOfChain) {
                    tail = 0;
                    break;
                }
                if (qint64(s) >= count || lengths[s] == kOnPath) {
                    tail = -1;
                    break;
                }
                if (lengths[s] != kUnknown) {
                    tail = lengths[s];
                    break;
                }
                lengths[s] = kOnPath;
                path.push_back(s);
                s = next[s];
            }
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                lengths[*it] = tail < 0 ? -1 : ++tail;
        }
        return lengths;
    }

    // Checks the stream of the entry at at against its chain; the root's
    // sets miniSectors, the 64-byte sectors its stream holds, and the others
    // need miniLengths, the chain lengths of those.
    QString streamFault(const std::vector<qint64>& lengths, const QByteArray& directory, qsizetype at,
                        qint64& miniSectors, const std::vector<qint64>* miniLengths = nullptr) const
    {
        const bool root = at == 0;
        const quint32 start = u32(directory, at + 0x74);
        const quint64 size = streamSize(directory, at);
        if (size > quint64(m_bytes.size()))
            return QStringLiteral("one of its streams claims to be longer than the file");
        if (size == 0 && (root || start == kEndOfChain || start == kFreeSector))
            return QString();
        const bool big = root || size >= kMiniCutoff;
        const std::vector<qint64>& table = big ? lengths : *miniLengths;
        const qint64 length = start < table.size() ? table[start] : -1;
        if (length < 0)
            return QStringLiteral("the sector chain of one of its streams is broken");
        const quint64 sectorSize = big ? quint64(m_sectorSize) : 64;
        if (quint64(length) * sectorSize < size)
            return QStringLiteral("one of its streams claims to be longer than its chain");
        if (root)
            miniSectors = qint64(size / 64);
        return QString();
    }

    const QByteArray& m_bytes;
    QByteArray m_directory;
    qsizetype m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    std::vector<quint32> m_fat;
};

} // namespace

QString ReadXlsWorkbookStream(const QByteArray& file, QByteArray& stream)
{
    CompoundFile compound(file);
    if (const QString fault = compound.fault(); !fault.isEmpty())
        return fault;
    if (!compound.readStream(QStringLiteral("Workbook"), stream) && !compound.readStream(QStringLiteral("Book"), stream))
        return QStringLiteral("the file holds no workbook stream");
    return QString();
}

} // namespace qf::workbook_detail
