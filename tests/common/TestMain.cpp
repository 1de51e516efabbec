#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A static, so it is removed at any normal end of the process: also an
// exit() inside a test (the child of a death test), which skips main's own
// locals.
QTemporaryDir& TemporaryHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quillfast-test-XXXXXX"));
    return home;
}

void SetFolder(const char* variable, const QString& path, QFile::Permissions permissions = {})
{
    QDir().mkpath(path);
    if (permissions.toInt() != 0)
        QFile::setPermissions(path, permissions);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

int main(int argc, char* argv[])
{
    // Widget tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does reaches the user's home or session: Qt's own
    // settings (the file dialogs' history), caches, the instance lock and the
    // data folder, even of a test that forgets to point the program folder at
    // a temporary one, go to a temporary home that goes with the run. A test
    // program that a test starts (the child of a death test, which may end
    // without cleaning up) keeps the home of the one that started it.
    if (!qEnvironmentVariableIsSet("QF_TEST_HOME") && TemporaryHome().isValid()) {
        const QTemporaryDir& home = TemporaryHome();
        qputenv("QF_TEST_HOME", QFile::encodeName(home.path()));
        SetFolder("HOME", home.path());
        SetFolder("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
        SetFolder("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")));
        SetFolder("XDG_STATE_HOME", home.filePath(QStringLiteral(".local/state")));
        SetFolder("XDG_CACHE_HOME", home.filePath(QStringLiteral(".cache")));
        SetFolder("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run")),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetFolder("QUILLFAST_LOCK_DIR", home.filePath(QStringLiteral("run")),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetFolder("QUILLFAST_HOME", home.filePath(QStringLiteral("data")));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillfastTool"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
