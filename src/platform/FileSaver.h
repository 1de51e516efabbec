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
// file as it was and is reported. A symbolic link stays and the file it names
// is replaced; a replaced file keeps its mode, and its owner and group where
// the process may give them; a file the user may not write is refused. The
// temporary file that a killed save leaves behind is removed by the next save
// into the same folder.
class FileSaver {
public:
    static SaveResult save(const QString& path, const QByteArray& bytes);

    // For writers that stream (an encrypting device, a large list). The
    // writer returns false, optionally with a reason, to abandon the save.
    using Writer = std::function<bool(QIODevice& out, QString& error)>;
    static SaveResult save(const QString& path, const Writer& writer);
};

} // namespace qf
