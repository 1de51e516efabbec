#pragma once

// A ZIP package's central directory taken apart and put together again, so
// a test can give a package a directory that lies: a wrong entry count,
// entries repeated, an entry whose extra field runs past the file's end.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>

namespace qf::test {

struct ZipDirectory {
    QByteArray head;           // the local entries: all before the directory
    QList<QByteArray> entries; // each directory record with its name, extra field and comment
};

// A little-endian number of `size` bytes (2 or 4) at `at`.
inline quint32 ZipNumber(const QByteArray& bytes, qsizetype at, int size)
{
    Q_ASSERT(at + size <= bytes.size());
    const char* from = bytes.constData() + at;
    return size == 2 ? qFromLittleEndian<quint16>(from) : qFromLittleEndian<quint32>(from);
}

inline void PutZipNumber(QByteArray& bytes, qsizetype at, int size, quint32 value)
{
    Q_ASSERT(at + size <= bytes.size());
    char* to = bytes.data() + at;
    if (size == 2)
        qToLittleEndian(quint16(value), to);
    else
        qToLittleEndian(value, to);
}

// The directory of a package with no file comment (as minizip writes one).
inline std::optional<ZipDirectory> ReadZipDirectory(const QByteArray& zip)
{
    constexpr qsizetype kEndRecord = 22;
    if (zip.size() < kEndRecord || ZipNumber(zip, zip.size() - kEndRecord, 4) != 0x06054b50)
        return std::nullopt;
    const qsizetype end = zip.size() - kEndRecord;
    const qsizetype count = ZipNumber(zip, end + 10, 2);
    qsizetype at = ZipNumber(zip, end + 16, 4);
    ZipDirectory directory{zip.left(at), {}};
    for (qsizetype i = 0; i < count; ++i) {
        if (at + 46 > end || ZipNumber(zip, at, 4) != 0x02014b50)
            return std::nullopt;
        const qsizetype length = 46 + ZipNumber(zip, at + 28, 2) + ZipNumber(zip, at + 30, 2) + ZipNumber(zip, at + 32, 2);
        directory.entries.append(zip.mid(at, length));
        at += length;
    }
    return directory;
}

// The package again; its end record claims claimedEntries entries (the
// number there are when negative) and a directory of the bytes written.
inline QByteArray WriteZipDirectory(const ZipDirectory& directory, int claimedEntries = -1)
{
    QByteArray zip = directory.head;
    for (const QByteArray& entry : directory.entries)
        zip += entry;
    const quint32 count = claimedEntries < 0 ? quint32(directory.entries.size()) : quint32(claimedEntries);
    QByteArray end(22, '\0');
    PutZipNumber(end, 0, 4, 0x06054b50);
    PutZipNumber(end, 8, 2, count);
    PutZipNumber(end, 10, 2, count);
    PutZipNumber(end, 12, 4, quint32(zip.size() - directory.head.size()));
    PutZipNumber(end, 16, 4, quint32(directory.head.size()));
    return zip + end;
}

// A directory record that claims an extra field of `claimed` bytes while
// holding none: placed last, the field runs over the end record and past
// the end of the file.
inline QByteArray WithClaimedExtraField(const QByteArray& entry, quint16 claimed)
{
    const qsizetype nameLength = ZipNumber(entry, 28, 2);
    QByteArray bare = entry.left(46 + nameLength);
    PutZipNumber(bare, 30, 2, claimed);
    PutZipNumber(bare, 32, 2, 0);
    return bare;
}

} // namespace qf::test
