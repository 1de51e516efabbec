#include "refdata/ZipArchive.h"

#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <unzip.h>
#include <zip.h>

#include <sys/stat.h>

#include <cstdio>

namespace qf {
namespace {

constexpr int kChunkSize = 4096;
constexpr uLong kMaxEntryNameBytes = 256;
constexpr int kDeflateMemLevel = 8;
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kEncryptedFlag = 1u;
constexpr uLong kMadeByUnix = 3;

// Budget shared by the entries of one archive.
struct UnpackBudget {
    quint64 bytesLeft = 0;
};

// One entry unpacked into the staging folder, by its parts below the root.
struct StagedItem {
    QStringList parts;
    bool folder = false;
};

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool IsSymbolicLinkEntry(const unz_file_info64& info)
{
    if ((info.version >> 8) != kMadeByUnix)
        return false;
    return ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's name as text, or empty when it cannot be trusted: undecodable,
// holding a NUL or a control character.
QString DecodeEntryName(const QByteArray& raw, uLong flags)
{
    if (raw.isEmpty() || raw.contains('\0'))
        return QString();
    QString name;
    if (flags & kUtf8NameFlag) {
        name = QString::fromUtf8(raw);
        if (name.toUtf8() != raw)
            return QString();
    } else {
        name = AnsiToUnicode(raw);
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    }
    return name;
}

// The folder and file parts of an entry name, or false when the name would
// leave the destination: absolute, a drive, or a ".." part. The name is split
// as text, so a GBK character whose second byte is '\' stays whole.
bool SplitEntryName(const QString& name, QStringList& parts, bool& folder)
{
    if (name.isEmpty() || IsSeparator(name.front()))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    folder = IsSeparator(name.back());
    parts.clear();
    QString part;
    const auto takePart = [&parts, &part] {
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
        part.clear();
    };
    for (QChar c : name) {
        if (IsSeparator(c))
            takePart();
        else
            part.append(c);
    }
    takePart();
    return !parts.contains(QLatin1String(".."));
}

bool MakeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (info.exists())
        return info.isDir();
    return QDir().mkdir(path);
}

QDateTime EntryTime(const tm_unz& t)
{
    return QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                     QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)));
}

// Copies the open entry into the file; false on a read or write failure or
// when the budget is spent.
bool CopyEntryData(unzFile archive, QFile& file, UnpackBudget& budget)
{
    char buffer[kChunkSize];
    for (;;) {
        const int read = unzReadCurrentFile(archive, buffer, kChunkSize);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (quint64(read) > budget.bytesLeft)
            return false;
        budget.bytesLeft -= quint64(read);
        if (file.write(buffer, read) != read)
            return false;
    }
}

// Closes the current entry on every path; a CRC mismatch on a fully read
// entry turns its success into a failure.
class CurrentEntry {
public:
    explicit CurrentEntry(unzFile archive) : m_archive(archive) {}
    ~CurrentEntry()
    {
        if (m_open)
            unzCloseCurrentFile(m_archive);
    }
    CurrentEntry(const CurrentEntry&) = delete;
    CurrentEntry& operator=(const CurrentEntry&) = delete;

    bool open()
    {
        m_open = unzOpenCurrentFile(m_archive) == UNZ_OK;
        return m_open;
    }
    bool close()
    {
        m_open = false;
        return unzCloseCurrentFile(m_archive) == UNZ_OK;
    }

private:
    unzFile m_archive;
    bool m_open = false;
};

int ExtractCurrentEntry(unzFile archive, const QString& folder, UnpackBudget& budget,
                        QList<StagedItem>& staged)
{
    unz_file_info64 info{};
    char rawName[kMaxEntryNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(archive, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return 0;
    CurrentEntry entry(archive);
    if (!entry.open())
        return 0;
    // A longer name was cut by the reader and would name another file.
    if (info.size_filename > kMaxEntryNameBytes)
        return 0;
    if ((info.flag & kEncryptedFlag) || IsSymbolicLinkEntry(info))
        return 0;

    StagedItem item;
    const QString name = DecodeEntryName(QByteArray(rawName, qsizetype(info.size_filename)),
                                         info.flag);
    if (!SplitEntryName(name, item.parts, item.folder))
        return 0;
    if (item.parts.isEmpty())
        return item.folder ? 1 : 0;

    QString path = folder;
    const qsizetype folderParts = item.folder ? item.parts.size() : item.parts.size() - 1;
    for (qsizetype i = 0; i < folderParts; ++i) {
        path += QLatin1Char('/') + item.parts.at(i);
        if (!MakeFolder(path))
            return 0;
    }
    if (item.folder) {
        staged.append(item);
        return 1;
    }

    // The declared size is refused up front; the count of bytes really
    // inflated is held to the same budget below.
    if (info.uncompressed_size > budget.bytesLeft)
        return 0;
    path += QLatin1Char('/') + item.parts.back();
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    if (!CopyEntryData(archive, file, budget) || !file.flush())
        return 0;
    if (!entry.close())
        return 0;
    const QDateTime time = EntryTime(info.tmu_date);
    if (!file.setFileTime(time, QFileDevice::FileAccessTime)
        || !file.setFileTime(time, QFileDevice::FileModificationTime))
        return 0;
    file.close();
    staged.append(item);
    return 1;
}

// True when no part of the path below the destination is a symbolic link
// and the item can take its place (a folder stays a folder, a file a file).
bool CanPlace(const QString& destination, const StagedItem& item)
{
    QString path = destination;
    for (qsizetype i = 0; i < item.parts.size(); ++i) {
        path += QLatin1Char('/') + item.parts.at(i);
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (!info.exists())
            continue;
        const bool mustBeFolder = item.folder || i + 1 < item.parts.size();
        if (info.isDir() != mustBeFolder)
            return false;
    }
    return true;
}

bool Place(const QString& staging, const QString& destination, const StagedItem& item)
{
    QString target = destination;
    const qsizetype folderParts = item.folder ? item.parts.size() : item.parts.size() - 1;
    for (qsizetype i = 0; i < folderParts; ++i) {
        target += QLatin1Char('/') + item.parts.at(i);
        if (!MakeFolder(target))
            return false;
    }
    if (item.folder)
        return true;
    const QString relative = item.parts.join(QLatin1Char('/'));
    // rename() replaces the target itself and never follows a link there.
    return std::rename(QFile::encodeName(staging + QLatin1Char('/') + relative).constData(),
                       QFile::encodeName(target + QLatin1Char('/') + item.parts.back()).constData())
        == 0;
}

int UnpackAll(unzFile archive, const QString& destination, const UnzipLimits& limits)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > limits.maxEntries)
        return 0;
    if (!QDir().mkpath(destination))
        return 0;
    QTemporaryDir staging(destination + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid())
        return 0;

    UnpackBudget budget{limits.maxTotalBytes};
    QList<StagedItem> staged;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (!ExtractCurrentEntry(archive, staging.path(), budget, staged))
            return 0;
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK)
            return 0;
    }

    // Every check first, so a refused archive leaves the destination as it was.
    QSet<QString> seen;
    QList<StagedItem> unique;
    for (const StagedItem& item : staged) {
        if (!CanPlace(destination, item))
            return 0;
        const QString key = item.parts.join(QLatin1Char('/'));
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(item);
        }
    }
    for (const StagedItem& item : unique) {
        if (!Place(staging.path(), destination, item))
            return 0;
    }
    return 1;
}

// minizip reads and writes through these: the archive being read, or the
// save helper's device.
voidpf OpenDevice(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ReadDevice(voidpf, voidpf stream, void* buffer, uLong size)
{
    const qint64 read = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer),
                                                              qint64(size));
    return read < 0 ? 0 : uLong(read);
}

uLong WriteDevice(voidpf, voidpf stream, const void* buffer, uLong size)
{
    const qint64 written =
        static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buffer), qint64(size));
    return written < 0 ? 0 : uLong(written);
}

ZPOS64_T TellDevice(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

long SeekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = device->size();
    return device->seek(base + qint64(offset)) ? 0 : -1;
}

int CloseDevice(voidpf, voidpf)
{
    return 0;
}

int DeviceError(voidpf, voidpf)
{
    return 0;
}

// minizip reads or writes the open device; it neither opens nor closes it.
zlib_filefunc64_def DeviceFunctions(QIODevice& device)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenDevice;
    functions.zread_file = ReadDevice;
    functions.zwrite_file = WriteDevice;
    functions.ztell64_file = TellDevice;
    functions.zseek64_file = SeekDevice;
    functions.zclose_file = CloseDevice;
    functions.zerror_file = DeviceError;
    functions.opaque = &device;
    return functions;
}

// The file's last-write time as the entry's local date and time; DOS time
// cannot go before 1980.
tm_zip ZipEntryTime(const QDateTime& modified)
{
    QDateTime time = modified.toLocalTime();
    const QDateTime earliest(QDate(1980, 1, 1), QTime(0, 0));
    if (time < earliest)
        time = earliest;
    tm_zip t{};
    t.tm_year = uInt(time.date().year());
    t.tm_mon = uInt(time.date().month() - 1);
    t.tm_mday = uInt(time.date().day());
    t.tm_hour = uInt(time.time().hour());
    t.tm_min = uInt(time.time().minute());
    t.tm_sec = uInt(time.time().second());
    return t;
}

int AddFileToZip(const QByteArray& entryName, const QString& sourcePath, zipFile archive)
{
    const QFileInfo source(sourcePath);
    QFile file(sourcePath);
    // A FIFO or device among the files would block the packing or never end.
    if (!source.isDir() && !OpenRegularFile(file))
        return 0;

    zip_fileinfo info{};
    info.tmz_date = ZipEntryTime(source.lastModified());
    if (zipOpenNewFileInZip3_64(archive, entryName.constData(), &info, nullptr, 0, nullptr, 0,
                                nullptr, Z_DEFLATED, 9, 0, -MAX_WBITS, kDeflateMemLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0)
        != ZIP_OK)
        return 0;
    bool ok = true;
    if (!source.isDir()) {
        char buffer[kChunkSize];
        for (;;) {
            const qint64 read = file.read(buffer, kChunkSize);
            if (read <= 0) {
                ok = read == 0;
                break;
            }
            if (zipWriteInFileInZip(archive, buffer, unsigned(read)) != ZIP_OK) {
                ok = false;
                break;
            }
        }
    }
    return zipCloseFileInZip(archive) == ZIP_OK && ok ? 1 : 0;
}

// The pattern is a path whose last part may hold '*' and '?'. Symbolic links
// found below the top are left out: following them could loop or pack files
// from elsewhere.
int AddFolderToZip(zipFile archive, const QByteArray& prefix, const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folderPart = pattern.left(slash + 1);
    const QString namePart = pattern.mid(slash + 1);

    QFileInfoList items;
    if (namePart.contains(QLatin1Char('*')) || namePart.contains(QLatin1Char('?'))) {
        const QDir folder(folderPart.isEmpty() ? QStringLiteral(".") : folderPart);
        if (!folder.exists())
            return 0;
        items = folder.entryInfoList({namePart},
                                     QDir::AllEntries | QDir::Hidden | QDir::System
                                         | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                     QDir::Unsorted);
    } else {
        const QFileInfo item(pattern);
        if (namePart.isEmpty() || !item.exists())
            return 0;
        items.append(item);
    }

    for (const QFileInfo& item : items) {
        const QByteArray name = UnicodeToAnsi(item.fileName());
        if (name.isEmpty())
            return 0;
        const QString source = folderPart + item.fileName();
        if (item.isDir()) {
            const QByteArray entry = prefix + name + '/';
            if (!AddFileToZip(entry, source, archive)
                || !AddFolderToZip(archive, entry, source + QStringLiteral("/*")))
                return 0;
        } else if (!AddFileToZip(prefix + name, source, archive)) {
            return 0;
        }
    }
    return 1;
}

// minizip never finds the end record at offset 0, so it cannot open an
// archive that is nothing but that record: an archive without entries.
bool IsArchiveWithoutEntries(QIODevice& file)
{
    constexpr qsizetype kEndRecordSize = 22;
    if (file.size() != kEndRecordSize || !file.seek(0))
        return false;
    const QByteArray record = file.readAll();
    return record.startsWith("PK\x05\x06")
        && record.mid(4, kEndRecordSize - 4) == QByteArray(kEndRecordSize - 4, '\0');
}

} // namespace

QByteArray UnicodeToAnsi(const QString& text)
{
    bool ok = false;
    const QByteArray bytes = AnsiCodec::encode(text, &ok);
    return ok ? bytes : QByteArray();
}

QString AnsiToUnicode(const QByteArray& text)
{
    const QString decoded = AnsiCodec::decode(text);
    // The decoder never fails; a text that does not come back to the same
    // bytes was not GBK.
    return AnsiCodec::encode(decoded) == text ? decoded : QString();
}

int UnzipToFolder(const QString& archivePath, const QString& destinationFolder,
                  const UnzipLimits& limits)
{
    if (archivePath.isEmpty() || destinationFolder.isEmpty())
        return 0;
    QString destination = destinationFolder;
    while (destination.size() > 1 && destination.endsWith(QLatin1Char('/')))
        destination.chop(1);
    // Read through a file opened here, so a FIFO or device in the archive's
    // place is refused before anything waits on it.
    QFile file(archivePath);
    if (!OpenRegularFile(file))
        return 0;
    zlib_filefunc64_def functions = DeviceFunctions(file);
    unzFile archive = unzOpen2_64("", &functions);
    if (!archive)
        return IsArchiveWithoutEntries(file) && QDir().mkpath(destination) ? 1 : 0;
    const int result = UnpackAll(archive, destination, limits);
    unzClose(archive);
    return result;
}

int ZipFolder(const QString& sourcePath, const QString& archivePath)
{
    QString pattern = sourcePath;
    while (pattern.size() > 1 && pattern.endsWith(QLatin1Char('/')))
        pattern.chop(1);
    if (pattern.isEmpty() || archivePath.isEmpty())
        return 0;
    // An archive written inside the folder it packs would pack itself while
    // it grows.
    const QString folder = QFileInfo(pattern).absoluteFilePath() + QLatin1Char('/');
    if (QFileInfo(archivePath).absoluteFilePath().startsWith(folder))
        return 0;

    const SaveResult saved = FileSaver::save(archivePath, [&pattern](QIODevice& out, QString&) {
        zlib_filefunc64_def functions = DeviceFunctions(out);
        zipFile archive = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
        if (!archive)
            return false;
        const bool added = AddFolderToZip(archive, QByteArray(), pattern) == 1;
        return zipClose(archive, nullptr) == ZIP_OK && added;
    });
    return saved.ok ? 1 : 0;
}

} // namespace qf
