#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace qf {

struct SaveResult {
    bool ok = false;
    QString error; // readable reason when !ok
    // The file could not be made because the user may not write there
    // (EACCES or EPERM on the folder or on the file).
    bool accessDenied = false;
    // A save that makes a new file only: a file stood at the path already.
    bool exists = false;
    // The new file has its name, but the disk reported an error after (its
    // folder's sync failed): the earlier file is gone, and the save is ok.
    QString diskError;
    explicit operator bool() const { return ok; }
};

// Every file the program writes goes through here: the bytes go to a
// temporary file beside the target, which replaces the target only once every
// byte is on the disk, so a failed save (a full disk too) leaves any earlier
// file as it was and is reported, with the reason in the user's language.
// A save reports success only once the new file is synced, renamed into
// place and its folder synced: a stick pulled right after holds the new file.
// Once the new file has its name the save is ok, whatever the disk says
// after: an error of the folder's sync is told with the new file written
// (SaveResult::diskError), never as a failure that promises the old one.
//
// The temporary file has no name until it is complete where the file system
// allows (O_TMPFILE): a killed save leaves nothing. Elsewhere (FAT, exFAT,
// network shares) it is named after its target: "." + the target's name +
// ".qf-tmp-" + six random letters or digits (the target's name cut to keep
// the whole within 255 bytes), so saves of two files never share one, even
// where locks are not seen across machines. It is made with the mode of the
// file it replaces before any byte goes in, and locked for as long as it has
// its name. Every later save of the same file on such a file system removes
// what killed saves of it left (a regular file with one link, under exactly that pattern, that no
// save holds locked), whatever the file system keeps of its mode; to find
// them the folder's names are read, and no other file is ever removed. No
// mode bit of the saved file changes, not even for a moment. Dozens of saves
// into one folder may run at once.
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

    // Makes a file that is not there yet, by the same steps, with `mode`
    // (the umask applies) from its first byte: where a file stands at the
    // path, or one takes it meanwhile, it stays and the save fails with
    // `exists` set.
    static SaveResult saveNew(const QString& path, const QByteArray& bytes, unsigned mode);

    // Removes what killed saves of the file left beside it (only under its
    // own temporary names, only files no running save holds), as its next
    // save would. For start-up, before the leftovers fill a stick.
    static void RemoveLeftoversOf(const QString& file);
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
    // Tests: asked before each sync of a folder with the folder; an error it
    // returns (not 0) is taken as the sync's. Empty for none.
    static void SetFolderSyncHook(std::function<int(const QString&)> hook);
};

// A message that tells a failed save: the page's own text, then the reason
// the last save failed and its file, where a save failed since.
QString SaveFailedText(const QString& text);
// That reason for a given save: "无法保存文件/a/b.txt：磁盘空间已满".
QString SaveFailureReason(const QString& path, const SaveResult& result);
// A message that tells a save that wrote its file: the page's own text (may
// be empty: the page says nothing then). Where the disk reported an error
// after the last save on this thread wrote its file, that instead ("文件
// /a/b.txt已写入，但磁盘报告错误（输入/输出错误），请检查磁盘或U盘后重新保
// 存"), once: asked again for the same save (an outer command that would say
// success), nothing. ForgetFailure forgets it too.
QString SavedText(const QString& text);
// Shows what SavedText says, where it says anything; true when shown.
bool TellSaved(QWidget* parent, const QString& text, const QString& caption = QString());

} // namespace qf
