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
//
// The temporary file has no name until it is complete where the file system
// allows (O_TMPFILE): a killed save leaves nothing. Elsewhere (FAT, exFAT,
// network shares) it takes the first free one of the target's own temporary
// names, and is locked for as long as it has it; every later save of the
// same target removes what killed saves left under any of those names (one
// no save holds locked), whatever the file system keeps of its mode. No
// other file is ever removed, the folder is never scanned, and no mode bit
// of the saved file changes, not even for a moment. Dozens of saves of one
// file may run at once.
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

    // Removes what killed saves of the file at path left beside it (only
    // under that file's own temporary names, only files no running save
    // holds), as the next save of it would. For start-up, before the
    // leftovers fill a stick.
    static void RemoveLeftovers(const QString& path);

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
};

// A message that tells a failed save: the page's own text, then the reason
// the last save failed and its file, where a save failed since.
QString SaveFailedText(const QString& text);
// That reason for a given save: "无法保存文件/a/b.txt：磁盘空间已满".
QString SaveFailureReason(const QString& path, const SaveResult& result);

} // namespace qf
