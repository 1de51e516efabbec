#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qf::test {

// A fresh program folder (with system/ in it) that GetAppDirectory points at
// for the life of the object.
class TempAppDirectory {
public:
    TempAppDirectory();
    ~TempAppDirectory();
    TempAppDirectory(const TempAppDirectory&) = delete;
    TempAppDirectory& operator=(const TempAppDirectory&) = delete;

    QString path() const; // with a trailing '/'
    QString filePath(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// A fixture file under tests/fixtures/.
QString FixturePath(const QString& name);

} // namespace qf::test
