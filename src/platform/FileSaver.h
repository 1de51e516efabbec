#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qf {

struct SaveResult {
    bool ok = false;
    QString error; // readable reason when !ok
    // The file could not be made because the user may not write there
    // (EACCES or EPERM on the folder or on the file).
    bool accessDenied = false;
    explicit operator bool() const { return ok; }
};

// Every file the program writes goes through here: the bytes go to a
// temporary file beside the target, which replaces the target only once every
// byte is on the disk, so a failed save (a full disk too) leaves any earlier
// file as it was and is reported, with the reason in the user's language.
// A save reports success only once the new file is synced, renamed into
// place and its folder synced: a stick pulled right after holds the new file.
//
// The temporary file has no name until it is complete where the file system
// allows (O_TMPFILE): a killed save leaves nothing. Elsewhere (FAT, exFAT,
// network shares) it takes the first free one of the folder's few temporary
// names (the same in every folder), and is locked for as long as it has it;
// every later save into the same folder removes what killed saves left
// under any of those names (a regular file with one link that no save holds
// locked), whatever the file system keeps of its mode. No other file is ever
// removed, the folder is never scanned, and no mode bit of the saved file
// changes, not even for a moment. Dozens of saves into one folder may run
// at once.
//
// A symbolic link stays and the file it names is replaced; a replaced file
// keeps its mode, its extended attributes and ACL, and its owner and group,
// where the process may set them. A file with other hard links is replaced
// under the name saved to: the other names keep the earlier content. A file
// the user may not write, and anything but a regular file (a FIFO, socket,
// device, folder, a symbolic link loop), is refused and left as it was.
class FileSaver {
public:
    static SaveResult save(const QString& path, const QByteArray& bytes);

    // For writers that stream (an encrypting device, a large list). The
    // writer returns false, optionally with a reason, to abandon the save.
    using Writer = std::function<bool(QIODevice& out, QString& error)>;
    static SaveResult save(const QString& path, const Writer& writer);

    // Removes what killed saves into the folder left there (only under the
    // saver's own temporary names, only files no running save holds), as the
    // next save into it would. For start-up, before the leftovers fill a
    // stick.
    static void RemoveLeftoversIn(const QString& folder);
    // The same rule for a file another writer of the program names and
    // holds locked while it runs (a download): removed when it is a regular
    // file with one link that no process holds locked. True when removed.
    static bool RemoveIfLeftover(const QString& path);

    // For files put in place by other means (Qt's settings, the bank-data
    // update): the folder's entries on the disk, as a save leaves them.
    // 0, or the system's error.
    static int SyncFolder(const QString& folder);
    // Syncs the file at `from` and renames it to `to` (its folder is left to
    // SyncFolder, once for several). 0, or the system's error.
    static int MoveIntoPlace(const QString& from, const QString& to);

    // Why the last save on this thread failed, naming its file
    // ("无法保存文件/a/b.txt：磁盘空间已满"), taken once by the message
    // that tells the failure: empty after a save that succeeded, once taken,
    // and after ForgetFailure. The system's last-error for the commands
    // whose failure is told far from the save.
    static QString TakeFailure();
    static void ForgetFailure();

    // Tests: use the named temporary file that file systems without
    // nameless files get.
    static void ForceNamedTemporary(bool force);

    // Tests: sees each step that puts a file on the disk as it is done (the
    // new file synced, renamed into place, its folder synced), with the file
    // or folder it concerns; empty for none.
    enum class DiskStep { FileSynced, Renamed, FolderSynced };
    static void SetDiskStepRecorder(std::function<void(DiskStep, const QString&)> recorder);
};

// A message that tells a failed save: the page's own text, then the reason
// the last save failed and its file, where a save failed since.
QString SaveFailedText(const QString& text);
// That reason for a given save: "无法保存文件/a/b.txt：磁盘空间已满".
QString SaveFailureReason(const QString& path, const SaveResult& result);

} // namespace qf
