#include "platform/FileSaver.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace qf {

namespace {

bool Denied(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) != 0 && (errno == EACCES || errno == EPERM);
}

// Why a save file could not be opened: the folder that gets the temporary
// file, or the file it replaces, refuses this user.
bool AccessDenied(const QString& path)
{
    const QFileInfo target(path);
    if (QFileInfo(target.absolutePath()).isDir() && Denied(target.absolutePath(), W_OK | X_OK))
        return true;
    return target.exists() && Denied(target.absoluteFilePath(), W_OK);
}

} // namespace

SaveResult FileSaver::save(const QString& path, const QByteArray& bytes)
{
    return save(path, [&bytes](QIODevice& out, QString& error) {
        if (out.write(bytes) != bytes.size()) {
            error = out.errorString();
            return false;
        }
        return true;
    });
}

SaveResult FileSaver::save(const QString& path, const Writer& writer)
{
    SaveResult result;
    QSaveFile file(path);
    // Never fall back to writing in place: half a file is worse than the old one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        result.accessDenied = AccessDenied(path);
        return result;
    }
    QString error;
    if (!writer(file, error)) {
        result.error = error.isEmpty() ? file.errorString() : error;
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace qf
