#pragma once

// Writes small BIFF8 (.xls) workbooks for tests and benchmarks: one sheet
// "TestSheet" of shared-string and number cells in a compound file of its
// own making. Header-only, so a benchmark can use it without the test
// libraries.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace qf::test {

struct XlsCell {
    int row = 0; // 0-based, as the file counts
    int column = 0;
    int sharedString = -1; // the string's index; negative: a number cell
    double number = 0;
};

namespace xls_detail {

inline void put16(QByteArray& out, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 2);
}

inline void put32(QByteArray& out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 4);
}

inline void putRecord(QByteArray& out, quint16 type, const QByteArray& data)
{
    put16(out, type);
    put16(out, quint16(data.size()));
    out += data;
}

// The SST record and its CONTINUE records: strings of 16-bit characters, a
// string that runs past a record going on after a fresh flag byte.
inline QByteArray sharedStrings(const QStringList& strings)
{
    constexpr qsizetype kMaxData = 8224;
    std::vector<QByteArray> pieces(1);
    put32(pieces.back(), quint32(strings.size()));
    put32(pieces.back(), quint32(strings.size()));
    for (const QString& text : strings) {
        if (pieces.back().size() + 5 > kMaxData)
            pieces.emplace_back();
        put16(pieces.back(), quint16(text.size()));
        pieces.back().append('\x01');
        for (qsizetype at = 0; at < text.size();) {
            qsizetype room = (kMaxData - pieces.back().size()) / 2;
            if (room == 0) {
                pieces.emplace_back(1, '\x01');
                room = (kMaxData - 1) / 2;
            }
            const qsizetype count = std::min(room, text.size() - at);
            for (qsizetype i = 0; i < count; ++i)
                put16(pieces.back(), text.at(at + i).unicode());
            at += count;
        }
    }
    QByteArray out;
    for (size_t i = 0; i < pieces.size(); ++i)
        putRecord(out, i == 0 ? 0x00FC : 0x003C, pieces[i]);
    return out;
}

inline QByteArray workbookStream(const QStringList& strings, const std::vector<XlsCell>& cells)
{
    const auto bof = [](quint16 kind) {
        QByteArray data;
        put16(data, 0x0600);
        put16(data, kind);
        data.append(12, '\0');
        QByteArray out;
        putRecord(out, 0x0809, data);
        return out;
    };
    const auto globals = [&](quint32 sheetAt) {
        QByteArray out = bof(0x0005);
        QByteArray codePage;
        put16(codePage, 1200);
        putRecord(out, 0x0042, codePage);
        QByteArray sheet;
        put32(sheet, sheetAt);
        sheet.append(2, '\0');
        const QString name = QStringLiteral("TestSheet");
        sheet.append(char(name.size()));
        sheet.append('\x01');
        for (QChar c : name)
            put16(sheet, c.unicode());
        putRecord(out, 0x0085, sheet);
        out += sharedStrings(strings);
        putRecord(out, 0x000A, QByteArray());
        return out;
    };
    QByteArray sheet = bof(0x0010);
    for (const XlsCell& cell : cells) {
        QByteArray data;
        put16(data, quint16(cell.row));
        put16(data, quint16(cell.column));
        put16(data, 0);
        if (cell.sharedString >= 0) {
            put32(data, quint32(cell.sharedString));
            putRecord(sheet, 0x00FD, data);
        } else {
            quint64 bits = 0;
            std::memcpy(&bits, &cell.number, sizeof bits);
            put32(data, quint32(bits));
            put32(data, quint32(bits >> 32));
            putRecord(sheet, 0x0203, data);
        }
    }
    putRecord(sheet, 0x000A, QByteArray());
    QByteArray stream = globals(quint32(globals(0).size())) + sheet;
    // Streams under 4096 bytes would belong in the mini stream.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

} // namespace xls_detail

// The compound file of an .xls whose workbook stream is given: the stream in
// the first sectors, then the directory, then the allocation table.
inline QByteArray CompoundFile(QByteArray stream)
{
    using namespace xls_detail;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const quint32 size = quint32(stream.size());
    stream.append((512 - stream.size() % 512) % 512, '\0');
    const quint32 sectors = quint32(stream.size() / 512);
    quint32 fatSectors = 1;
    while (fatSectors * 128 < sectors + 1 + fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        return QByteArray(); // beyond what the header's own table names
    const quint32 directoryAt = sectors, fatAt = sectors + 1;

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    for (quint16 v : {quint16(0x3E), quint16(3), quint16(0xFFFE), quint16(9), quint16(6)})
        put16(header, v);
    header.append(10, '\0');
    for (quint32 v : {fatSectors, directoryAt, 0u, 4096u, kEnd, 0u, kEnd, 0u})
        put32(header, v);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? fatAt + i : kFree);

    const auto entry = [](const QString& name, quint8 kind, quint32 start, quint32 length, quint32 child) {
        QByteArray out;
        for (QChar c : name)
            put16(out, c.unicode());
        if (!name.isEmpty())
            put16(out, 0);
        const quint16 nameBytes = quint16(out.size());
        out.append(64 - out.size(), '\0');
        put16(out, nameBytes);
        out.append(char(kind));
        out.append('\x01');
        put32(out, kFree);
        put32(out, kFree);
        put32(out, child);
        out.append(36, '\0');
        put32(out, start);
        put32(out, length);
        put32(out, 0);
        return out;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, kEnd, 0, 1)
        + entry(QStringLiteral("Workbook"), 2, 0, size, kFree);
    directory += entry(QString(), 0, kEnd, 0, kFree) + entry(QString(), 0, kEnd, 0, kFree);

    QByteArray fat;
    for (quint32 i = 0; i + 1 < sectors; ++i)
        put32(fat, i + 1);
    put32(fat, kEnd);
    put32(fat, kEnd); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    fat.append(qsizetype(fatSectors) * 512 - fat.size(), '\xFF');
    return header + stream + directory + fat;
}

// An .xls of one sheet "TestSheet" holding the cells, the strings its
// shared-string cells name; empty when it is too large for this writer.
inline QByteArray MakeXls(const QStringList& strings, const std::vector<XlsCell>& cells)
{
    return CompoundFile(xls_detail::workbookStream(strings, cells));
}

} // namespace qf::test
