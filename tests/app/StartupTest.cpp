#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Starts the program offscreen in its own session folder, answering every
// message box with its first button and printing its text.
class ProgramProcess : public QProcess {
public:
    explicit ProgramProcess(const QString& runtimeDir, const QString& configDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLFAST_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
        setProcessEnvironment(env);
        start(QCoreApplication::applicationDirPath() + QStringLiteral("/QuillfastTool"), {});
    }
};

} // namespace

TEST(Startup, OneInstancePerSessionAndAKilledOneFreesTheName)
{
    QTemporaryDir runtime, config;
    ProgramProcess first(runtime.path(), config.path());
    ASSERT_TRUE(first.waitForStarted(10000));
    EXPECT_FALSE(first.waitForFinished(2000)) << first.readAllStandardError().toStdString();

    ProgramProcess second(runtime.path(), config.path());
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("message: 客户端已经启动"));
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance is not disturbed";

    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));

    ProgramProcess third(runtime.path(), config.path());
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_FALSE(third.waitForFinished(2000)) << third.readAllStandardError().toStdString();
    EXPECT_FALSE(third.readAllStandardError().contains("客户端已经启动"));
    third.terminate();
    EXPECT_TRUE(third.waitForFinished(10000));
}
