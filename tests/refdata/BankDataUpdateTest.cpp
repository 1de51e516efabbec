/*
 * Tests the update of the bank-number and card-BIN tables. It covers reading the upgrade address
 * from system/config.ini, checking table formats, installing cardbin.txt and roleid.txt from a zip
 * archive (with rollback, and with recovery after a kill) and the CUpdateInfoDlg download from a
 * LoopbackHttpServer, including cancels at several moments. Each test runs in a fresh
 * TempAppDirectory seeded with old tables and an unrelated recacc.txt, whose survival shows that
 * an install touches nothing else. SetUpdateStageHook and FileSaver's step recorder let a test
 * watch the worker or hold it at a stage. Tests that install their own prompt or hook put the
 * defaults back and call StopUpdateWorkers before checking files, so no worker is still writing.
 */
#include "common/TestSupport.h"
#include "framework/CardBin.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/BankTable.h"
#include "refdata/TableFileCheck.h"
#include "refdata/TableLoader.h"
#include "refdata/CUpdateInfoDlg.h"
#include "refdata/LoopbackHttpServer.h"
#include "refdata/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qf::test {
namespace {

const QString kReadFailed = QStringLiteral("读取配置文件信息失败,请检查配置文件升级配置");
const QString kUpdateFailed = QStringLiteral("更新支付系统联行号和卡BIN失败");
const QString kCancelQuestion = QStringLiteral("是否取消更新？");

// The old tables every test starts from, so a test can tell whether anything was replaced.
const QByteArray kOldCardBin = "607549,1001\r\n";
const QByteArray kOldBanks = AnsiCodec::encode(QStringLiteral("0|102100099996|旧银行|102100099996\r\n"));
// Spaces around the comma are accepted, as TablesAreRecognisedByTheirFormat shows.
const QByteArray kNewCardBin = "621753 , 2001\r\n623218,3001\r\n";
// The blank line and the fifth field of the second record are accepted too. The table still counts
// two records.
const QByteArray kNewBanks = AnsiCodec::encode(
    QStringLiteral("0|102100099996|工商银行|102100099996\r\n\r\n1|313100000013|北京银行|313100000013|x\r\n"));

// Builds the archive in a temporary folder, reads it back as bytes and lets the folder go when the
// function returns.
QByteArray ZipBytes(const QList<Entry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    WriteZip(path, entries);
    return ReadBytes(path);
}

QByteArray GoodArchive()
{
    return ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}});
}

// A prompt that lets the test act while a box is open; it answers Yes/OK
// unless the hook says otherwise.
class HookPrompt final : public Prompt {
public:
    // Every text the code showed, in order, including those the hook answers.
    QStringList texts;
    std::function<Answer(const QString&)> hook;
    // No file dialog is expected in these tests, so both pickers return an empty path.
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return QString();
    }

protected:
    // Records the text and then answers with the hook, or with the box's first button when no hook
    // is set.
    Answer showMessage(QWidget*, const QString& text, const QString&, Buttons buttons, Icon, DefaultButton) override
    {
        texts.append(text);
        return hook ? hook(text) : FirstButton(buttons);
    }
};

class BankDataUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DropProxySettings();
        WriteBytes(m_app.filePath(QStringLiteral("system/cardbin.txt")), kOldCardBin);
        WriteBytes(m_app.filePath(QStringLiteral("system/roleid.txt")), kOldBanks);
        // A file outside the two tables, which an install must leave exactly as it is.
        WriteBytes(m_app.filePath(QStringLiteral("system/recacc.txt")), "roster");
    }
    // Stops any update worker still running so that it cannot write into the next test's folder.
    void TearDown() override { StopUpdateWorkers(); }

    void writeConfig(const QByteArray& text)
    {
        WriteBytes(m_app.filePath(QStringLiteral("system/config.ini")), text);
    }
    // Points the update at the loopback server on the given port over plain http.
    void writeConfigFor(int port, const QByteArray& path = "/eweb/etransfer.zip")
    {
        writeConfig("[upgrade_address]\r\nURI=http://127.0.0.1\r\nPORT=" + QByteArray::number(port)
                    + "\r\nURIPath=" + path + "\r\n");
    }

    QMap<QString, QByteArray> systemFiles() const { return Snapshot(m_app.filePath(QStringLiteral("system"))); }
    // An archive handed to the installation, outside system/.
    QString archivePath() const { return m_app.filePath(QStringLiteral("UnionBankNo.zip")); }
    QByteArray file(const char* name) const
    {
        return ReadBytes(m_app.filePath(QStringLiteral("system/") + QLatin1String(name)));
    }
    // A download's file in system/.
    bool downloadLeft() const
    {
        return !QDir(m_app.filePath(QStringLiteral("system"))).entryList({QStringLiteral("etransfer-*")}, QDir::Files).isEmpty();
    }

    TempAppDirectory m_app;
    ScopedScriptedPrompt m_prompt;
};

TEST_F(BankDataUpdateTest, SettingsAreReadByProfileRules)
{
    // Sections and keys are matched without regard to case or surrounding spaces, and values are
    // trimmed. Within the section the first value of a key wins ("URI=second" is ignored), and a
    // later repeat of the section does not override it (PORT stays 8443, not 1).
    writeConfig("; the update server\r\n[other]\r\nURI=wrong\r\n"
                "[ Upgrade_Address ]\r\n  uri  =  https://bank.example  \r\nPort=8443\r\n"
                "uripath=/a,b%20c.zip\r\nURI=second\r\n[upgrade_address]\r\nPORT=1\r\n");
    QString port, host, path;
    EXPECT_EQ(ReadUpgradeAddress(port, host, path), 1);
    EXPECT_EQ(host, QStringLiteral("https://bank.example"));
    EXPECT_EQ(port, QStringLiteral("8443"));
    EXPECT_EQ(path, QStringLiteral("/a,b%20c.zip"));

    // A host longer than 255 characters is cut to 255 rather than refused.
    writeConfig("[upgrade_address]\nURI=" + QByteArray(300, 'h') + "\nPORT=80\nURIPath=/x\n");
    EXPECT_EQ(ReadUpgradeAddress(port, host, path), 1);
    EXPECT_EQ(host, QString(255, QLatin1Char('h')));

    // An empty port, a missing path, a blank host or the keys in another section each make the
    // read fail with 0.
    const QList<QByteArray> incomplete = {
        "[upgrade_address]\nURI=h\nPORT=\nURIPath=/x\n",
        "[upgrade_address]\nURI=h\nPORT=80\n",
        "[upgrade_address]\nURI=   \nPORT=80\nURIPath=/x\n",
        "[other]\nURI=h\nPORT=80\nURIPath=/x\n",
    };
    for (const QByteArray& text : incomplete) {
        writeConfig(text);
        EXPECT_EQ(ReadUpgradeAddress(port, host, path), 0) << text.constData();
    }
    QFile::remove(UpdateSettingsFilePath());
    EXPECT_EQ(ReadUpgradeAddress(port, host, path), 0);

    // DecimalValue skips leading spaces, stops at the first non-digit, gives 0 when there are no
    // digits, keeps a sign and clamps an overflow to INT_MAX.
    const std::pair<const char*, int> ports[] = {
        {"8080", 8080}, {" 443", 443}, {"80x", 80}, {"abc", 0}, {"-5", -5}, {"99999999999", INT_MAX}};
    for (const auto& [text, value] : ports)
        EXPECT_EQ(DecimalValue(QString::fromLatin1(text)), value) << text;
}

TEST_F(BankDataUpdateTest, TablesAreRecognisedByTheirFormat)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool cardBin;
        bool banks;
    };
    // A card-BIN line needs a BIN of at least six digits and exactly two comma-separated fields. A
    // bank line needs an ASCII-digit number, a non-empty name and at least three fields, and it
    // must decode as GBK. A file of blank lines alone is neither kind.
    const QList<Case> cases = {
        {"card BINs", kNewCardBin, true, false},
        {"bank numbers", kNewBanks, false, true},
        {"empty", QByteArray(), false, false},
        {"only blank lines", "\r\n\n", false, false},
        {"BIN too short", "62175,2001\r\n", false, false},
        {"third field", "621753,2001,9\r\n", false, false},
        {"bank number not digits", AnsiCodec::encode(QStringLiteral("0|10A|工行|1\r\n")), false, false},
        {"no bank name", "0|102||102\r\n", false, false},
        {"no clearing number", AnsiCodec::encode(QStringLiteral("0|102|工行\r\n")), false, true},
        {"two fields", AnsiCodec::encode(QStringLiteral("0|102\r\n")), false, false},
        {"a full-width digit", AnsiCodec::encode(QStringLiteral("0|10２|工行|102\r\n")), false, false},
        {"not GBK", "0|102|\xff\xff|102\r\n", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckTableBytes(TableFileKind::CardBins, c.bytes).ok(), c.cardBin) << c.name;
        EXPECT_EQ(CheckTableBytes(TableFileKind::Banks, c.bytes).ok(), c.banks) << c.name;
    }
}

TEST_F(BankDataUpdateTest, InstallTakesOnlyTheTwoTablesAndRemovesTheArchive)
{
    // The card-BIN table is loaded now, so the test can show that an install does not change it in
    // memory.
    LoadCardBinTable();
    const QList<CardBinEntry> loaded = CardBinEntries();
    // Names are matched without regard to case, so "CardBin.txt" counts. config.ini, recacc.txt
    // and the nested file must not be copied over system/.
    WriteBytes(archivePath(),
               ZipBytes({{"CardBin.txt", kNewCardBin},
                         {"roleid.txt", kNewBanks},
                         {"config.ini", "[upgrade_address]\r\nURI=evil\r\n"},
                         {"recacc.txt", "replaced roster"},
                         {"docs/readme.txt", "hello"}}));

    // Done once both tables are on the disk: renamed into place, then
    // system/ synced.
    using Step = FileSaver::DiskStep;
    // Collects each renaming and folder sync in the order FileSaver performs them.
    QList<QPair<Step, QString>> steps;
    FileSaver::SetDiskStepRecorder([&steps](Step step, const QString& what) { steps.append({step, what}); });
    QString reason;
    EXPECT_EQ(InstallBankData(archivePath(), reason), 0);
    FileSaver::SetDiskStepRecorder({});
    EXPECT_TRUE(reason.isEmpty());
    const QString system = QDir::cleanPath(m_app.filePath(QStringLiteral("system")));
    const qsizetype cardBins = steps.indexOf(qMakePair(Step::Renamed, system + QStringLiteral("/cardbin.txt")));
    const qsizetype banks = steps.indexOf(qMakePair(Step::Renamed, system + QStringLiteral("/roleid.txt")));
    ASSERT_GE(cardBins, 0);
    ASSERT_GE(banks, 0);
    // The folder sync must be the last step, and both renamings must come before it, so the tables
    // are durable only once both are in place.
    EXPECT_EQ(steps.lastIndexOf(qMakePair(Step::FolderSynced, system)), steps.size() - 1);
    EXPECT_LT(std::max(cardBins, banks), steps.size() - 1);

    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
    // Hidden entries are listed too, so no temporary file of the install can go unseen.
    const QStringList left = QDir(m_app.filePath(QStringLiteral("system")))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({QStringLiteral("cardbin.txt"), QStringLiteral("recacc.txt"),
                                 QStringLiteral("roleid.txt")}));
    EXPECT_EQ(file("recacc.txt"), QByteArray("roster"));
    // The card-BIN table takes the new file at the next start.
    EXPECT_EQ(CardBinEntries(), loaded);
    ClearCardBinTable();
}

TEST_F(BankDataUpdateTest, RefusedArchivesLeaveSystemAsItWasAndSayWhy)
{
    const QByteArray badBanks = AnsiCodec::encode(QStringLiteral("0|102100099996|工行|102100099996\r\n0|102\r\n"));
    const QString notAnArchive = QStringLiteral("更新包不是有效的压缩文件");
    struct Case {
        const char* name;
        QByteArray archive;
        QString reason;
    };
    // A table must sit at the archive's root. The two tables are checked for their own formats,
    // and a failure names the file and the line. One entry that leaves the folder, or a cut
    // archive, makes the whole archive invalid. Two card-BIN entries differing only in case are
    // rejected as a duplicate.
    const QList<Case> cases = {
        {"no card BINs", ZipBytes({{"roleid.txt", kNewBanks}}), "更新包中没有cardbin.txt"},
        {"no bank numbers", ZipBytes({{"cardbin.txt", kNewCardBin}}), "更新包中没有roleid.txt"},
        {"tables in a folder", ZipBytes({{"data/cardbin.txt", kNewCardBin}, {"data/roleid.txt", kNewBanks}}),
         "更新包中没有cardbin.txt"},
        {"bank table of another format", ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", badBanks}}),
         "roleid.txt：第2行格式不正确"},
        {"card BINs of another format", ZipBytes({{"cardbin.txt", kNewBanks}, {"roleid.txt", kNewBanks}}),
         "cardbin.txt：第1行格式不正确"},
        {"an entry leaving the folder",
         ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"../config.ini", "x"}}), notAnArchive},
        {"two card-BIN tables",
         ZipBytes({{"cardbin.txt", kNewCardBin}, {"CARDBIN.TXT", kNewCardBin}, {"roleid.txt", kNewBanks}}),
         "更新包中有多个cardbin.txt"},
        {"not an archive", "PK not really", notAnArchive},
        {"cut short", GoodArchive().left(GoodArchive().size() / 2), notAnArchive},
    };
    const QMap<QString, QByteArray> before = systemFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(archivePath(), c.archive);
        QString reason;
        EXPECT_EQ(InstallBankData(archivePath(), reason), -1);
        EXPECT_EQ(reason, c.reason);
        // Every refusal leaves each file in system/ byte for byte as before.
        EXPECT_EQ(systemFiles(), before);
    }
    QFile::remove(archivePath());
    QString reason;
    // An archive that does not exist fails as well.
    EXPECT_EQ(InstallBankData(archivePath(), reason), -1);
    EXPECT_EQ(systemFiles(), before);
}

TEST_F(BankDataUpdateTest, TableThatCannotTakeItsPlaceRollsTheOtherBack)
{
    // roleid.txt is placed second; a folder in its way fails it.
    QFile::remove(m_app.filePath(QStringLiteral("system/roleid.txt")));
    // A non-empty folder named roleid.txt makes the second renaming fail after cardbin.txt has
    // already been placed.
    ASSERT_TRUE(QDir().mkpath(m_app.filePath(QStringLiteral("system/roleid.txt/inside"))));
    const QMap<QString, QByteArray> before = systemFiles();
    WriteBytes(archivePath(), GoodArchive());

    QString reason;
    EXPECT_EQ(InstallBankData(archivePath(), reason), -1);
    EXPECT_FALSE(reason.isEmpty()) << "the system's reason is kept";
    // The card-BIN table that was placed is rolled back, so the two tables never disagree.
    EXPECT_EQ(systemFiles(), before);
    EXPECT_EQ(file("cardbin.txt"), kOldCardBin);
}

// Killed at any step, the update is found whole at the next start: both
// tables old before it was decided, both new after, and nothing of it or of
// a killed download left in system/. A download that runs keeps its file.
TEST_F(BankDataUpdateTest, AKilledUpdateIsWholeAtTheNextStart)
{
    // Each case kills the install at the times-th arrival at a stage. Staged comes before the
    // tables are placed and TablePlaced after each one, so the recovery must roll the first case
    // back and the other two forward.
    const struct {
        const char* what;
        UpdateStage stage;
        int times; // the stage is reached this often before the kill
        bool installed;
    } cases[] = {
        {"the tables ready beside the old ones", UpdateStage::Staged, 1, false},
        {"between the two tables", UpdateStage::TablePlaced, 1, true},
        {"both tables in place", UpdateStage::TablePlaced, 2, true},
    };
    WriteBytes(archivePath(), GoodArchive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(m_app.filePath(QStringLiteral("system/cardbin.txt")), kOldCardBin);
        WriteBytes(m_app.filePath(QStringLiteral("system/roleid.txt")), kOldBanks);
        // The install runs in a forked child so it can be killed outright with SIGKILL, which
        // leaves no chance to clean up.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);
            // Counts the arrivals at the stage, so that the kill can fall after the first table or
            // after the second.
            int reached = 0;
            SetUpdateStageHook([&](UpdateStage stage) {
                if (stage == c.stage && ++reached == c.times)
                    ::raise(SIGKILL);
            });
            QString reason;
            InstallBankData(archivePath(), reason);
            // Reached only if the kill never came. Leaving with exit status 1 makes the
            // WIFSIGNALED check fail.
            std::_Exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        // A killed download's file, and one a download that runs holds.
        WriteBytes(m_app.filePath(QStringLiteral("system/etransfer-Ab12Cd.tmp")), "killed download");
        WriteBytes(m_app.filePath(QStringLiteral("system/etransfer-Zz98Yx.tmp")), "running download");
        QFile running(m_app.filePath(QStringLiteral("system/etransfer-Zz98Yx.tmp")));
        ASSERT_TRUE(running.open(QIODevice::ReadOnly));
        ASSERT_EQ(::flock(running.handle(), LOCK_EX), 0);

        // Must finish or undo the killed update and clear the unlocked download file.
        FinishInterruptedUpdates();
        EXPECT_EQ(file("cardbin.txt"), c.installed ? kNewCardBin : kOldCardBin);
        EXPECT_EQ(file("roleid.txt"), c.installed ? kNewBanks : kOldBanks);
        const QStringList left = QDir(m_app.filePath(QStringLiteral("system")))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList({QStringLiteral("cardbin.txt"), QStringLiteral("etransfer-Zz98Yx.tmp"),
                                     QStringLiteral("recacc.txt"), QStringLiteral("roleid.txt")}));
        // The locked file is removed so the next case starts with system/ as SetUp left it.
        running.remove();
    }
}

TEST_F(BankDataUpdateTest, DownloadFromTheConfiguredServerInstallsTheTables)
{
    const QByteArray archive = GoodArchive();
    // Serves the good archive with a correct Content-Length to whatever is requested.
    LoopbackHttpServer server([&archive](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(archive.size()) + "\r\n",
                          archive));
    });
    // "http://" keeps the download plain HTTP.
    writeConfigFor(server.port(), "/updates/bank.zip");

    CUpdateInfoDlg dialog;
    // exec returns only once the download and the install have ended, with Accepted and m_nResult
    // 0 on success.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nResult, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更新银行信息"));
    EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("1378"))->value(), 100);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1358"))->text(),
              QStringLiteral("正在更新：已下载100%"));
    EXPECT_TRUE(server.lastRequest().startsWith("GET /updates/bank.zip HTTP/1.1\r\n"));
    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
    // The download's temporary file is gone once the tables are installed.
    EXPECT_FALSE(downloadLeft());
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(BankDataUpdateTest, FailuresEndInTheFramesMessageAndLeaveSystemAsItWas)
{
    // An entry named with a backslash and ".." must make the archive invalid, just like "../".
    const QByteArray hostile =
        ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"..\\x.txt", "x"}});
    LoopbackHttpServer notFound([](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("404 Not Found", "Content-Length: 3\r\n", "no!"));
    });
    LoopbackHttpServer hostileServer([&hostile](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(hostile.size()) + "\r\n",
                          hostile));
    });
    struct Case {
        const char* name;
        QByteArray config;
        QStringList messages;
    };
    const QByteArray local = "[upgrade_address]\r\nURI=http://127.0.0.1\r\nURIPath=/e.zip\r\n";
    // Settings that cannot be read give two messages. Port 0, a 404 or a bad archive give only the
    // failure message, and for a bad archive the install's reason follows it on a new line.
    const QList<Case> cases = {
        {"no settings file", QByteArray(), {kReadFailed, kUpdateFailed}},
        {"empty port", local + "PORT=\r\n", {kReadFailed, kUpdateFailed}},
        {"no host", "[upgrade_address]\r\nPORT=80\r\nURIPath=/e.zip\r\n", {kReadFailed, kUpdateFailed}},
        {"port 0", local + "PORT=0\r\n", {kUpdateFailed}},
        {"not found", local + "PORT=" + QByteArray::number(notFound.port()) + "\r\n", {kUpdateFailed}},
        {"hostile archive", local + "PORT=" + QByteArray::number(hostileServer.port()) + "\r\n",
         {kUpdateFailed + QStringLiteral("\n更新包不是有效的压缩文件")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->clear();
        // An empty config in a case means no settings file at all.
        if (c.config.isEmpty())
            QFile::remove(UpdateSettingsFilePath());
        else
            writeConfig(c.config);
        const QMap<QString, QByteArray> before = systemFiles();
        // The command is run without a window, so the messages still come through the installed
        // prompt.
        OnBankDataUpdateCommand(nullptr, nullptr);
        EXPECT_EQ(m_prompt->messages(), c.messages);
        for (const auto& call : m_prompt->calls())
            EXPECT_EQ(call.caption, QStringLiteral("提示"));
        EXPECT_EQ(systemFiles(), before);
        EXPECT_FALSE(downloadLeft()) << "a refused download leaves nothing behind";
    }

    m_prompt->clear();
    QFile::remove(UpdateSettingsFilePath());
    OnCardBinUpdateCommand(nullptr, nullptr);
    // The card-BIN command shows its own failure message after the same read failure.
    EXPECT_EQ(m_prompt->messages(), QStringList({kReadFailed, QStringLiteral("更新卡BIN失败")}));
}

// The server sends the first part of the archive, then the rest once the
// test lets it.
class SplitServer {
public:
    explicit SplitServer(const QByteArray& body)
        : m_body(body), m_server([this](ServerConnection& c, const QByteArray&) {
              // Sends the headers for the whole body with only its first half, then keeps the
              // connection open until release.
              const qsizetype half = m_body.size() / 2;
              c.send(HttpAnswer("200 OK",
                                "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n",
                                m_body.left(half)));
              while (!m_release)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              c.send(m_body.mid(half));
              // Set only after the second half has been handed to the connection.
              m_restSent = true;
          })
    {
    }
    // Releases a handler still waiting, so that m_server, destroyed after this body runs, can end
    // its connection thread. m_body and the atomics are declared before m_server, so they outlive
    // the handler that uses them.
    ~SplitServer() { m_release = true; }

    int port() const { return m_server.port(); }
    void release() { m_release = true; }
    bool restSent() const { return m_restSent; }

private:
    QByteArray m_body;
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_restSent{false};
    LoopbackHttpServer m_server;
};

TEST_F(BankDataUpdateTest, CancelQuestionHoldsTheDownloadNoResumesYesStops)
{
    // Incompressible entry data, so the archive is big enough to arrive in
    // several chunks.
    QByteArray noise;
    // A fixed pattern modulo 251 that zip cannot shrink much, so the archive is several hundred
    // kilobytes.
    for (int i = 0; i < 200000; ++i)
        noise.append(char((i * 7919) % 251));
    const QByteArray archive =
        ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"noise.bin", noise}});

    // No must let the held download finish and install it. Yes must stop it and leave system/ as
    // it was.
    for (const Prompt::Answer answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        const bool resume = answer == Prompt::Answer::No;
        SCOPED_TRACE(resume ? "No" : "Yes");
        WriteBytes(m_app.filePath(QStringLiteral("system/cardbin.txt")), kOldCardBin);
        WriteBytes(m_app.filePath(QStringLiteral("system/roleid.txt")), kOldBanks);
        SplitServer server(archive);
        writeConfigFor(server.port());
        const QMap<QString, QByteArray> before = systemFiles();

        std::atomic<bool> downloaded{false};
        // Records whether the worker reached Downloaded at any point. It is read while the cancel
        // question is open.
        SetUpdateStageHook([&downloaded](UpdateStage stage) { downloaded = downloaded || stage == UpdateStage::Downloaded; });
        HookPrompt prompt;
        bool completedWhileAsked = true;
        // On the cancel question it releases the rest of the body, waits until all of it has been
        // sent and 300 ms more, then notes whether the worker had reached Downloaded meanwhile.
        // The answer is given only after that.
        prompt.hook = [&](const QString& text) {
            if (text != kCancelQuestion)
                return Prompt::Answer::Ok;
            server.release();
            EXPECT_TRUE(QTest::qWaitFor([&server] { return server.restSent(); }, 20000));
            QTest::qWait(300);
            completedWhileAsked = downloaded;
            return answer;
        };
        Prompt::install(&prompt);

        auto dialog = std::make_unique<CUpdateInfoDlg>();
        auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("1378"));
        QTimer poll;
        // Presses cancel (button 2) as soon as the progress bar moves, while the second half is
        // still held back.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (progress->value() > 0) {
                poll.stop();
                dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            }
        });
        poll.start(5);
        const int ended = dialog->exec();
        const int result = dialog->m_nResult;
        // The dialog is destroyed before StopUpdateWorkers, because its worker may still be
        // finishing. Hook and prompt are put back only after that.
        dialog.reset(); // the worker may still be finishing
        StopUpdateWorkers();
        SetUpdateStageHook({});
        Prompt::install(&*m_prompt);

        EXPECT_EQ(prompt.texts, QStringList{kCancelQuestion});
        // The download must not have completed while the question was open: asking holds the
        // transfer.
        EXPECT_FALSE(completedWhileAsked);
        if (resume) {
            EXPECT_EQ(ended, QDialog::Accepted);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
            EXPECT_EQ(file("roleid.txt"), kNewBanks);
        } else {
            EXPECT_EQ(ended, QDialog::Rejected);
            EXPECT_EQ(systemFiles(), before);
        }
    }
}

TEST_F(BankDataUpdateTest, YesRightAfterTheDownloadInstallsNothing)
{
    const QByteArray archive = GoodArchive();
    LoopbackHttpServer server([&archive](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(archive.size()) + "\r\n",
                          archive));
    });
    writeConfigFor(server.port());
    const QMap<QString, QByteArray> before = systemFiles();

    // The archive is complete; the worker waits here until the user has
    // pressed 取消更新, so the press comes between download and install.
    std::atomic<bool> downloaded{false};
    std::atomic<bool> asked{false};
    // Holds the worker right after the archive is complete and before the install, until the
    // prompt has been shown.
    SetUpdateStageHook([&](UpdateStage stage) {
        if (stage != UpdateStage::Downloaded)
            return;
        downloaded = true;
        while (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    HookPrompt prompt;
    // Sets asked first so the worker is freed while the box is still open, then answers Yes to the
    // cancel question after 300 ms.
    prompt.hook = [&](const QString& text) {
        asked = true;
        QTest::qWait(300);
        return text == kCancelQuestion ? Prompt::Answer::Yes : Prompt::Answer::Ok;
    };
    Prompt::install(&prompt);

    auto dialog = std::make_unique<CUpdateInfoDlg>();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (downloaded) {
            poll.stop();
            dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
        }
    });
    poll.start(5);
    const int ended = dialog->exec();
    dialog.reset();
    StopUpdateWorkers();
    SetUpdateStageHook({});
    Prompt::install(&*m_prompt);

    EXPECT_EQ(prompt.texts, QStringList{kCancelQuestion});
    EXPECT_EQ(ended, QDialog::Rejected);
    // A Yes given after the download but before the install keeps every file in system/ unchanged.
    EXPECT_EQ(systemFiles(), before);
}

// Once the installation has begun a cancel could no longer undo it: the
// press asks nothing, and the box ends with the real result.
TEST_F(BankDataUpdateTest, CancelOnceTheInstallationHasBegunIsIgnoredAndTheResultIsTheRealOne)
{
    const QByteArray archive = GoodArchive();
    LoopbackHttpServer server([&archive](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(archive.size()) + "\r\n",
                          archive));
    });
    writeConfigFor(server.port());

    std::atomic<bool> installing{false};
    std::atomic<bool> pressed{false};
    // Holds the worker at Installing until the press, or for 2000 × 5 ms = 10 s at most, so a
    // missing press cannot hang the test.
    SetUpdateStageHook([&](UpdateStage stage) {
        if (stage != UpdateStage::Installing)
            return;
        installing = true;
        for (int waited = 0; !pressed && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });

    auto dialog = std::make_unique<CUpdateInfoDlg>();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (installing) {
            poll.stop();
            dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            pressed = true;
        }
    });
    poll.start(5);
    const int ended = dialog->exec();
    const int result = dialog->m_nResult;
    dialog.reset();
    StopUpdateWorkers();
    SetUpdateStageHook({});

    EXPECT_TRUE(pressed);
    // No message box is opened: the cancel question is not asked once installing has begun.
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    EXPECT_EQ(ended, QDialog::Accepted);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
}


// An update whose cancel came while its server had not answered: a late
// answer must not reach the files of the update started after it.
TEST_F(BankDataUpdateTest, ALateAnswerToACancelledUpdateLeavesTheNextUpdateWhole)
{
    // A bank table the late answer would install, so its presence in roleid.txt would show that
    // the late answer got through.
    const QByteArray lateBanks = AnsiCodec::encode(QStringLiteral("0|888800000001|迟到银行|888800000001\r\n"));
    QByteArray noise;
    for (int i = 0; i < 200000; ++i)
        noise.append(char((i * 7919) % 251));
    const QByteArray late = ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", lateBanks}, {"noise.bin", noise}});
    std::atomic<bool> asked{false};
    std::atomic<bool> answerLate{false};
    // Keeps the first update waiting for its answer until the second update is under way, then
    // sends the late archive.
    LoopbackHttpServer first([&](ServerConnection& c, const QByteArray&) {
        asked = true;
        while (!answerLate)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(late.size()) + "\r\n", late));
    });
    const QByteArray archive =
        ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"noise.bin", noise}});
    SplitServer second(archive);

    HookPrompt prompt;
    Prompt::install(&prompt);
    writeConfigFor(first.port());
    CUpdateInfoDlg cancelled;
    QTimer poll;
    // Cancels the first update as soon as its request has reached the server, before any answer
    // has come.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (asked) {
            poll.stop();
            cancelled.findChild<QPushButton*>(QStringLiteral("2"))->click();
        }
    });
    poll.start(5);
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);

    writeConfigFor(second.port());
    CUpdateInfoDlg next;
    auto* progress = next.findChild<QProgressBar*>(QStringLiteral("1378"));
    QTimer nextPoll;
    // When the second download is running, the first server is let answer, and 500 ms later the
    // second server sends the rest of its archive.
    QObject::connect(&nextPoll, &QTimer::timeout, [&] {
        if (progress->value() > 0) {
            nextPoll.stop();
            answerLate = true;
            QTest::qWait(500);
            second.release();
        }
    });
    nextPoll.start(5);
    EXPECT_EQ(next.exec(), QDialog::Accepted);
    EXPECT_EQ(next.m_nResult, 0);
    StopUpdateWorkers();
    Prompt::install(&*m_prompt);

    EXPECT_EQ(prompt.texts, QStringList{kCancelQuestion});
    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
    // Only the tables, the settings and the roster are left, so neither download's temporary file
    // remains.
    EXPECT_EQ(Snapshot(m_app.filePath(QStringLiteral("system"))).keys(),
              QStringList({"cardbin.txt", "config.ini", "recacc.txt", "roleid.txt"}))
        << "no download is left behind";
}

// A cancel while the server has not sent its headers ends the transfer at
// once; nothing is said after the failure the frame reports.
TEST_F(BankDataUpdateTest, ACancelBeforeTheHeadersEndsTheTransferAndSaysNothingMore)
{
    std::atomic<bool> asked{false};
    std::atomic<bool> dropped{false};
    // Sends nothing and waits for the client to close the connection. dropped shows that the
    // cancel really closed it.
    LoopbackHttpServer server([&](ServerConnection& c, const QByteArray&) {
        asked = true;
        c.waitForClientClose();
        dropped = true;
    });
    writeConfigFor(server.port());
    const QMap<QString, QByteArray> before = Snapshot(m_app.filePath(QStringLiteral("system")));

    HookPrompt prompt;
    Prompt::install(&prompt);
    QTimer poll;
    // The box is found as the active modal widget because OnBankDataUpdateCommand creates it
    // itself.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (asked) {
            poll.stop();
            if (auto* box = qobject_cast<CUpdateInfoDlg*>(QApplication::activeModalWidget()))
                box->findChild<QPushButton*>(QStringLiteral("2"))->click();
        }
    });
    poll.start(5);
    OnBankDataUpdateCommand(nullptr, nullptr);
    // The time-out of the transfer is 30 s: the connection goes long before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped.load(); }, 10000));
    StopUpdateWorkers();
    Prompt::install(&*m_prompt);

    // The cancel question is answered with the first button, and then the failure message is the
    // only other text.
    EXPECT_EQ(prompt.texts, QStringList({kCancelQuestion, kUpdateFailed}));
    EXPECT_EQ(Snapshot(m_app.filePath(QStringLiteral("system"))), before);
}

// A successful update says so, and the replaced tables are the ones in use.
TEST_F(BankDataUpdateTest, ASuccessfulUpdateSaysSoAndTheNewTablesAreInUse)
{
    RefTableLoader::instance().setPreWaitMs(0);
    LoadCardBinTable();
    const QByteArray archive = GoodArchive();
    LoopbackHttpServer server([&archive](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(archive.size()) + "\r\n", archive));
    });
    writeConfigFor(server.port());

    // After a successful update the tables are reloaded in the background, so the test waits for
    // the loader to go idle before reading them.
    OnBankDataUpdateCommand(nullptr, nullptr);
    ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));

    ASSERT_EQ(m_prompt->messages(), QStringList{QStringLiteral("更新支付系统联行号和卡BIN成功")});
    EXPECT_EQ(m_prompt->calls().at(0).caption, QStringLiteral("提示"));
    EXPECT_EQ(Snapshot(m_app.filePath(QStringLiteral("system"))).keys(),
              QStringList({"cardbin.txt", "config.ini", "recacc.txt", "roleid.txt"}));
    const std::optional<BankRecord> bank = BankTable().findByKey(QStringLiteral("102100099996"));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->bankName, QStringLiteral("工商银行"));
    // Two bank records: the blank line of kNewBanks adds none.
    EXPECT_EQ(BankTable().size(), 2);
    // The card BINs now in use are the new ones, with the spaces around the comma trimmed.
    EXPECT_EQ(CardBinEntries(), (QList<CardBinEntry>{{"621753", "2001"}, {"623218", "3001"}}));
    // The tables are process-wide, so they are emptied for the tests that follow.
    ClearCardBinTable();
    BankTable().clear();
    OwnBankTable().clear();
    MemberCodeTable().clear();
}

} // namespace
} // namespace qf::test
