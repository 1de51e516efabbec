#include "platform/AppDirectory.h"

#include <QFileInfo>
#include <mutex>

namespace qf {
namespace {

std::mutex g_mutex;
QString g_override;

QString executableDirectory()
{
    static const QString dir = [] {
        const QFileInfo exe(QStringLiteral("/proc/self/exe"));
        const QString target = exe.symLinkTarget();
        if (target.isEmpty())
            return QString();
        QString folder = QFileInfo(target).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    }();
    return dir;
}

} // namespace

QString GetAppDirectory()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return executableDirectory();
}

void SetAppDirectory(const QString& directory)
{
    std::lock_guard lock(g_mutex);
    g_override = directory;
    if (!g_override.isEmpty() && !g_override.endsWith(QLatin1Char('/')))
        g_override += QLatin1Char('/');
}

QString ToLocalPath(const QString& windowsPath)
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return path;
}

QString AppFilePath(const QString& windowsRelativePath)
{
    return GetAppDirectory() + ToLocalPath(windowsRelativePath);
}

} // namespace qf
