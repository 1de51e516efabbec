/*
 * Checks the platform helpers against the running system: the fixed answers of the platform
 * queries, how version texts and service states map to results, UTF-8 buffers, the folders of the
 * program and of loaded modules, images from the program's resources, and which addresses reach
 * the browser. Each test stands alone. The last test routes every scheme it uses through
 * QDesktopServices handlers to a recorder and unsets them before comparing, so nothing is opened
 * for real.
 */
#include "refdata/SystemUtilities.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace qf::test {
namespace {

TEST(SystemUtilitiesTest, PlatformQueriesAnswerForThisSystem)
{
    // The Wow64 answer is checked only in a 64-bit build, where pointers are 8 bytes; a 32-bit
    // build leaves it unchecked.
    if (sizeof(void*) == 8) {
        EXPECT_EQ(IsRunningUnderWow64(), 0);
    }
    EXPECT_EQ(IsNtVersion5OrLater(), 1); // every kernel this builds on is past 4
    EXPECT_EQ(IsInternetExplorer4OrLater(), 0);
    // Running in the console user session is expected to fail even for /bin/true, and starting a
    // service is expected to give 103.
    EXPECT_EQ(RunInConsoleUserSession(QStringLiteral("/bin/true"), QString()), false);
    EXPECT_EQ(EnableAndStartService(QStringLiteral("cron")), 103);
    // Only a process with effective uid 0 must be reported as administrator; for other users the
    // answer is left unchecked.
    if (::geteuid() == 0) {
        EXPECT_EQ(IsUserAdministrator(), 1);
    }
}

TEST(SystemUtilitiesTest, VersionTextsAreReadByTheirLeadingNumber)
{
    // Each case pairs a text with its expected answer: 1 when the leading number is at least 4, so
    // "11.0.9600.16384" and "4.0" pass while "3.02" does not; empty text and text that starts with
    // anything but a digit, as "v11" or " 11", give 0. The last case puts 11 after twenty zeros,
    // so only zeros fall inside the counted prefix.
    const std::pair<const char*, int> cases[] = {
        {"11.0.9600.16384", 1}, {"4.0", 1}, {"3.02", 0}, {"", 0}, {"v11", 0}, {" 11", 0},
        {"0000000000000000000011", 0}, // only the first 20 characters count
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(IsVersionText4OrLater(QString::fromLatin1(text)), result) << text;
}

TEST(SystemUtilitiesTest, ServiceStatesMapToTheirResults)
{
    // A unit's load, active and unit-file states with the expected results: 0 for running or
    // enabled, -1 for stopped, failed, disabled or static, and -2 when the state tells nothing, as
    // "activating", "not-found" or an empty unit-file state.
    struct Case {
        ServiceState state;
        int run;
        int autoStart;
    };
    const QList<Case> cases = {
        {{"loaded", "active", "enabled"}, 0, 0},
        {{"loaded", "inactive", "disabled"}, -1, -1},
        {{"loaded", "failed", "static"}, -1, -1},
        {{"loaded", "activating", "enabled"}, -2, 0},
        {{"not-found", "inactive", ""}, -2, -2},
        {{"loaded", "active", ""}, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.loadState.toStdString() + "/" + c.state.activeState.toStdString());
        EXPECT_EQ(ServiceRunState(c.state), c.run);
        EXPECT_EQ(ServiceAutoStartState(c.state), c.autoStart);
    }
    // An unknown name, one starting with '-', one holding a space or a ';', and an empty name must
    // all give -2 from both lookups.
    for (const QString& name : {QStringLiteral("no-such-service-qf-test"), QStringLiteral("-x"),
                                QStringLiteral("a b"), QStringLiteral("a;reboot"), QString()}) {
        EXPECT_EQ(GetServiceRunState(name), -2) << name.toStdString();
        EXPECT_EQ(GetServiceAutoStartState(name), -2) << name.toStdString();
    }
}

TEST(SystemUtilitiesTest, TextBecomesAZeroTerminatedUtf8Buffer)
{
    char* buffer = nullptr;
    // Each call hands back a new buffer that the caller frees with delete[]; an empty string still
    // yields a buffer whose first byte is the terminator.
    ToUtf8(QStringLiteral("工资 ok"), &buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "\xe5\xb7\xa5\xe8\xb5\x84 ok");
    delete[] buffer;
    buffer = nullptr;
    ToUtf8(QString(), &buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    delete[] buffer;
    // A null destination must be accepted without a crash.
    ToUtf8(QStringLiteral("x"), nullptr);
}

TEST(SystemUtilitiesTest, ProgramAndModuleFolders)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QFileInfo(program).path() + QLatin1Char('/');
    // A null module and the handle of the main program must both name the program's folder, with a
    // trailing slash.
    EXPECT_EQ(GetModuleFolder(nullptr), folder);

    void* self = ::dlopen(nullptr, RTLD_NOW);
    EXPECT_EQ(GetModuleFolder(self), folder);
    ::dlclose(self);
    // RTLD_NOLOAD returns a handle only when libc.so.6 is already loaded, so the test loads no
    // library itself.
    void* libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    EXPECT_TRUE(GetModuleFolder(libc).endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(GetModuleFolder(libc) + QStringLiteral("libc.so.6")).exists());
    ::dlclose(libc);

    // The buffer is filled with 'x' and has no terminator, so the cut must write its own. It
    // returns a pointer to the terminator that ends the folder path, which, unlike
    // GetModuleFolder's result, has no trailing slash. A program path of 260 UTF-8 bytes or more
    // cannot fit, and the result is null.
    char buffer[260];
    std::memset(buffer, 'x', sizeof buffer);
    char* cut = CutToExeFolder(buffer);
    if (program.toUtf8().size() < 260) {
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(*cut, '\0');
        EXPECT_EQ(QString::fromUtf8(buffer), QFileInfo(program).path());
    } else {
        EXPECT_EQ(cut, nullptr);
    }
    EXPECT_EQ(CutToExeFolder(nullptr), nullptr);
}

TEST(SystemUtilitiesTest, PictureIsLoadedFromTheProgramsResources)
{
    // The image pointer is passed by reference: a load of resource 131 of type PNG leaves a 2 by 2
    // image in place of the 1 by 1 one, and a failed load leaves null.
    auto* picture = new QImage(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(LoadImageFromResource(nullptr, 131, QStringLiteral("PNG"), picture), 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(2, 2));

    // A missing resource clears the picture that was there.
    EXPECT_EQ(LoadImageFromResource(nullptr, 999, QStringLiteral("PNG"), picture), 0);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(LoadImageFromResource(nullptr, 131, QString(), picture), 0);
}

// Records each URL it is handed, so that QDesktopServices handlers point here instead of at a real
// browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(SystemUtilitiesTest, OnlyWebAddressesGoToTheBrowser)
{
    UrlRecorder recorder;
    // Every scheme used below is routed to the recorder, not just http and https, so any address
    // passed on, whatever its scheme, lands in opened.
    for (const char* scheme : {"http", "https", "file", "mailto", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    for (const char* address : {"https://bank.example/help?a=1", "http://bank.example",
                                "file:///etc/passwd", "mailto:x@example.com", "javascript:alert(1)",
                                "bank.example", "http://", "-x https://bank.example"})
        OpenUrlInInternetExplorer(QString::fromLatin1(address));
    for (const char* scheme : {"http", "https", "file", "mailto", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    EXPECT_EQ(recorder.opened, QList<QUrl>({QUrl(QStringLiteral("https://bank.example/help?a=1")),
                                            QUrl(QStringLiteral("http://bank.example"))}));
}

} // namespace
} // namespace qf::test

#include "SystemUtilitiesTest.moc"
