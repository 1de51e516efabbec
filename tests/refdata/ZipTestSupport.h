/*
 * Builds zip archives for the tests with minizip, and reads folders back for comparison. WriteZip
 * gives every Entry the time kEntryTime, and can mark it as made on Unix with a mode. It can also
 * write RawDeflate's output as already compressed data claiming a chosen size. Snapshot maps every
 * item below a folder to a marker or its bytes, so two states of a folder compare with ==.
 */
#pragma once

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>

#include <zip.h>
#include <zlib.h>

namespace qf::test {

// One entry of an archive made for a test.
struct Entry {
    QByteArray name;
    QByteArray data;
    unsigned unixMode = 0;     // non-zero: made on Unix with this mode
    qint64 declaredSize = -1;  // >= 0: written raw, claiming this size
};

// The seconds are even, since a zip entry time stores seconds in steps of two.
inline const QDateTime kEntryTime(QDate(2021, 5, 1), QTime(12, 34, 56));

inline QByteArray RawDeflate(const QByteArray& data)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, the form a zip entry
    // holds; level 9 matches the other entries.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives a size that a single Z_FINISH call fits into, so one deflate call
    // finishes the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer is cut to the bytes actually produced.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline void WriteZip(const QString& path, const QList<Entry>& entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = uInt(kEntryTime.date().year());
        // The month counts from 0, so the May of kEntryTime is written as 4.
        info.tmz_date.tm_mon = uInt(kEntryTime.date().month() - 1);
        info.tmz_date.tm_mday = uInt(kEntryTime.date().day());
        info.tmz_date.tm_hour = uInt(kEntryTime.time().hour());
        info.tmz_date.tm_min = uInt(kEntryTime.time().minute());
        info.tmz_date.tm_sec = uInt(kEntryTime.time().second());
        // The Unix mode goes in the upper 16 bits of the external attributes; 0120777, for
        // instance, marks a link.
        info.external_fa = uLong(e.unixMode) << 16;
        // Host 3 in the high byte of "version made by" marks Unix, so readers take the mode bits
        // above; 20 is version 2.0.
        const uLong madeBy = e.unixMode ? (3u << 8) | 20u : 20u;
        const bool raw = e.declaredSize >= 0;
        // With raw set, minizip stores the bytes given as already compressed, and the sizes and
        // CRC come from the close call.
        ASSERT_EQ(zipOpenNewFileInZip4_64(archive, e.name.constData(), &info, nullptr, 0, nullptr,
                                          0, nullptr, Z_DEFLATED, 9, raw ? 1 : 0, -MAX_WBITS, 8,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0),
                  ZIP_OK);
        const QByteArray bytes = raw ? RawDeflate(e.data) : e.data;
        ASSERT_EQ(zipWriteInFileInZip(archive, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        if (raw) {
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()),
                                    uInt(e.data.size()));
            // The CRC is computed over the real data, while the stated uncompressed size is the
            // declared one, which can be smaller than what the data inflates to.
            ASSERT_EQ(zipCloseFileInZipRaw64(archive, ZPOS64_T(e.declaredSize), crc), ZIP_OK);
        } else {
            ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

// Every item below the folder, links not followed: a folder as "<dir>",
// a link as "<link> target", a file as its bytes.
inline QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> items;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        // A link is recorded by its target. The iterator does not follow it, so a link to a folder
        // is never walked through.
        if (info.isSymLink())
            items[relative] = "<link> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            items[relative] = "<dir>";
        else
            items[relative] = ReadBytes(info.filePath());
    }
    return items;
}

} // namespace qf::test
