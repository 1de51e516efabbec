#include "platform/FileSaver.h"

#include <QSaveFile>

namespace qf {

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
