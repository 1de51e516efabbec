/*
 * Answers system questions from Linux sources: uname for the machine and kernel release, the
 * process's user and group ids, /proc/self/exe and dlinfo for paths, and systemctl for services.
 * Both service getters take one path. QueryService checks the name, runs `systemctl show` with a
 * timeout and fills a ServiceState. ServiceQuery then hands that state to a mapping function and
 * turns a failed query or a std::exception into -2. Calls with no counterpart here return a fixed
 * answer.
 */
#include "refdata/SystemUtilities.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <dlfcn.h>
#include <grp.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace qf {
namespace {

// The buffer size CutToExeFolder assumes; a path of 260 bytes or more is refused, since the
// terminator needs a byte too.
constexpr std::size_t kPathBuffer = 260;
// Only the first 20 characters of a version text are read.
constexpr int kVersionBytes = 20;
// Program and its arguments never come from a shell; the name is checked.
const QString kSystemctl = QStringLiteral("/usr/bin/systemctl");
// A systemctl still running after 5 s is killed and counted as a failure.
constexpr int kSystemctlTimeoutMs = 5000;

// The number at the start of the text; -1 when it does not start with a
// digit.
int LeadingNumber(QStringView text)
{
    // -1 means no digit seen yet, so "0" gives 0, not -1; "5.15.0" gives 5, stopping at '.'.
    int value = -1;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = (value < 0 ? 0 : value) * 10 + (c.unicode() - '0');
        // Stopping once past 100000 keeps the value below about a million, far from overflowing
        // int.
        if (value > 100000)
            break;
    }
    return value;
}

QString ExecutablePath()
{
    char path[PATH_MAX + 1] = {};
    // readlink writes no terminator; the returned size bounds the text, and 0 or -1 gives an empty
    // path.
    const ssize_t size = ::readlink("/proc/self/exe", path, PATH_MAX);
    return size > 0 ? QFile::decodeName(QByteArray(path, size)) : QString();
}

bool IsServiceName(const QString& name)
{
    // One to 255 characters, the first never '-', so together with "--" a name cannot be read as
    // an option.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9:_.@\\\\][A-Za-z0-9:_.@\\\\-]{0,254}$"));
    return valid.match(name).hasMatch();
}

bool QueryService(const QString& name, ServiceState& state)
{
    // No systemctl means no systemd here: false, which ServiceQuery turns into -2.
    if (!IsServiceName(name) || !QFile::exists(kSystemctl))
        return false;
    QProcess process;
    process.start(kSystemctl, {QStringLiteral("show"),
                               QStringLiteral("--property=LoadState,ActiveState,UnitFileState"),
                               QStringLiteral("--"), name});
    if (!process.waitForFinished(kSystemctlTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // A timeout, crash or non-zero exit ends the process and waits for it before the QProcess
        // goes out of scope.
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Lines read like "ActiveState=active"; section(…, 1) keeps everything after the first '='. A
    // property not printed leaves its field empty.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (line.startsWith(QLatin1String("LoadState=")))
            state.loadState = value;
        else if (line.startsWith(QLatin1String("ActiveState=")))
            state.activeState = value;
        else if (line.startsWith(QLatin1String("UnitFileState=")))
            state.unitFileState = value;
    }
    return true;
}

int ServiceQuery(const QString& name, int (*map)(const ServiceState&))
{
    try {
        ServiceState state;
        // -2 is also the "anything else" answer of both mapping functions.
        return QueryService(name, state) ? map(state) : -2;
    } catch (const std::exception&) {
        return -2;
    }
}

} // namespace

int IsRunningUnderWow64()
{
    // Only a 32-bit build can be a 32-bit process on a 64-bit machine.
    if (sizeof(void*) != 4)
        return 0;
    utsname system{};
    if (::uname(&system) != 0)
        return 0;
    const QByteArray machine(system.machine);
    return machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" ? 1 : 0;
}

void ToUtf8(const QString& text, char** buffer)
{
    if (!buffer)
        return;
    const QByteArray utf8 = text.toUtf8();
    *buffer = new (std::nothrow) char[std::size_t(utf8.size()) + 1]();
    if (*buffer)
        std::memcpy(*buffer, utf8.constData(), std::size_t(utf8.size()));
}

int IsUserAdministrator()
{
    if (::geteuid() == 0)
        return 1;
    const int count = ::getgroups(0, nullptr);
    if (count < 0)
        return 0;
    // One spare slot in case a group is added between the two calls; the vector is then cut to
    // what was returned.
    std::vector<gid_t> groups(std::size_t(count) + 1);
    const int got = ::getgroups(int(groups.size()), groups.data());
    if (got < 0)
        return 0;
    groups.resize(std::size_t(got));
    // The effective group id may be missing from the supplementary list.
    groups.push_back(::getegid());
    for (const char* name : {"sudo", "wheel", "admin"}) {
        const group* entry = ::getgrnam(name);
        if (!entry)
            continue;
        for (gid_t id : groups) {
            if (id == entry->gr_gid)
                return 1;
        }
    }
    return 0;
}

int ServiceRunState(const ServiceState& state)
{
    // An unknown unit (LoadState "not-found") is -2; so is an ActiveState such as "activating".
    if (state.loadState != QLatin1String("loaded"))
        return -2;
    if (state.activeState == QLatin1String("active"))
        return 0;
    if (state.activeState == QLatin1String("inactive") || state.activeState == QLatin1String("failed"))
        return -1;
    return -2;
}

int ServiceAutoStartState(const ServiceState& state)
{
    if (state.loadState != QLatin1String("loaded") || state.unitFileState.isEmpty())
        return -2;
    // Any other file state, such as "disabled" or "static", is -1.
    return state.unitFileState == QLatin1String("enabled") ? 0 : -1;
}

int GetServiceRunState(const QString& serviceName)
{
    return ServiceQuery(serviceName, &ServiceRunState);
}

int GetServiceAutoStartState(const QString& serviceName)
{
    return ServiceQuery(serviceName, &ServiceAutoStartState);
}

int EnableAndStartService(const QString&)
{
    return 103;
}

int IsNtVersion5OrLater()
{
    utsname system{};
    if (::uname(&system) != 0)
        return 0;
    // Release "6.1.0" gives 6, so 1; "4.19" gives 0.
    return LeadingNumber(QString::fromLatin1(system.release)) > 4 ? 1 : 0;
}

int IsVersionText4OrLater(const QString& version)
{
    return LeadingNumber(QStringView(version).left(kVersionBytes)) > 3 ? 1 : 0;
}

int IsInternetExplorer4OrLater()
{
    // An empty text has no leading digit, so LeadingNumber gives -1 and this gives 0.
    return IsVersionText4OrLater(QString());
}

QString GetModuleFolder(void* module)
{
    QString path;
    if (!module) {
        path = ExecutablePath();
    } else {
        link_map* map = nullptr;
        // The program's own handle carries no name.
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map)
            path = map->l_name && *map->l_name ? QFile::decodeName(map->l_name) : ExecutablePath();
    }
    // Keeps the trailing '/'; a path with no '/', such as an empty one, gives an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

char* CutToExeFolder(char* buffer)
{
    if (!buffer)
        return nullptr;
    const QByteArray path = QFile::encodeName(ExecutablePath());
    if (path.isEmpty() || std::size_t(path.size()) >= kPathBuffer)
        return nullptr;
    // The terminator is copied too.
    std::memcpy(buffer, path.constData(), std::size_t(path.size()) + 1);
    // For "/opt/app/run" the buffer becomes "/opt/app" and cut points at the former '/'.
    char* cut = std::strrchr(buffer, '/');
    if (cut)
        *cut = '\0';
    return cut;
}

int LoadImageFromResource(void*, unsigned resourceId, const QString& resourceType, QImage*& picture)
{
    // Cleared first, so every failure leaves the pointer null.
    delete picture;
    picture = nullptr;
    try {
        // Type "PNG" with id 101 gives ":/PNG/101".
        QFile resource(QStringLiteral(":/%1/%2").arg(resourceType).arg(resourceId));
        if (resourceType.isEmpty() || !resource.open(QIODevice::ReadOnly))
            return 0;
        auto image = std::make_unique<QImage>(QImage::fromData(resource.readAll()));
        if (image->isNull())
            return 0;
        // The caller owns the image only once it has loaded.
        picture = image.release();
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

bool RunInConsoleUserSession(const QString&, const QString&)
{
    return false;
}

void OpenUrlInInternetExplorer(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode rejects a malformed address; a host and an http or https scheme are required too.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QDesktopServices::openUrl(url);
}

} // namespace qf
