#include "common/TestSupport.h"
#include "framework/CardBin.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/CUpdateInfoDlg.h"
#include "refdata/LoopbackHttpServer.h"
#include "refdata/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

namespace qf::test {
namespace {

const QString kReadFailed = QStringLiteral("读取配置文件信息失败,请检查配置文件升级配置");
const QString kUpdateFailed = QStringLiteral("更新支付系统联行号和卡BIN失败");
const QString kCancelQuestion = QStringLiteral("是否取消更新？");
const QString kArchiveName = QStringLiteral("UnionBankNo.zip");

const QByteArray kOldCardBin = "607549,1001\r\n";
const QByteArray kOldBanks = AnsiCodec::encode(QStringLiteral("0|102100099996|旧银行|102100099996\r\n"));
const QByteArray kNewCardBin = "621753 , 2001\r\n623218,3001\r\n";
const QByteArray kNewBanks = AnsiCodec::encode(
    QStringLiteral("0|102100099996|工商银行|102100099996\r\n\r\n1|313100000013|北京银行|313100000013|x\r\n"));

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
    QStringList texts;
    std::function<Answer(const QString&)> hook;
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return QString();
    }

protected:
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
        WriteBytes(m_app.filePath(QStringLiteral("system/recacc.txt")), "roster");
    }
    void TearDown() override { StopUpdateWorkers(); }

    void writeConfig(const QByteArray& text)
    {
        WriteBytes(m_app.filePath(QStringLiteral("system/config.ini")), text);
    }
    void writeConfigFor(int port, const QByteArray& path = "/eweb/etransfer.zip")
    {
        writeConfig("[upgrade_address]\r\nURI=http://127.0.0.1\r\nPORT=" + QByteArray::number(port)
                    + "\r\nURIPath=" + path + "\r\n");
    }

    // Everything in system/ but the downloaded archive.
    QMap<QString, QByteArray> systemFiles() const
    {
        QMap<QString, QByteArray> files = Snapshot(m_app.filePath(QStringLiteral("system")));
        files.remove(kArchiveName);
        return files;
    }
    QByteArray file(const char* name) const
    {
        return ReadBytes(m_app.filePath(QStringLiteral("system/") + QLatin1String(name)));
    }
    bool archiveThere() const { return QFileInfo::exists(CHttpDownloader::ArchiveFilePath()); }

    TempAppDirectory m_app;
    ScopedScriptedPrompt m_prompt;
};

TEST_F(BankDataUpdateTest, SettingsAreReadByProfileRules)
{
    writeConfig("; the update server\r\n[other]\r\nURI=wrong\r\n"
                "[ Upgrade_Address ]\r\n  uri  =  https://bank.example  \r\nPort=8443\r\n"
                "uripath=/a,b%20c.zip\r\nURI=second\r\n[upgrade_address]\r\nPORT=1\r\n");
    QString port, host, path;
    EXPECT_EQ(ReadUpgradeAddress(port, host, path), 1);
    EXPECT_EQ(host, QStringLiteral("https://bank.example"));
    EXPECT_EQ(port, QStringLiteral("8443"));
    EXPECT_EQ(path, QStringLiteral("/a,b%20c.zip"));

    writeConfig("[upgrade_address]\nURI=" + QByteArray(300, 'h') + "\nPORT=80\nURIPath=/x\n");
    EXPECT_EQ(ReadUpgradeAddress(port, host, path), 1);
    EXPECT_EQ(host, QString(255, QLatin1Char('h')));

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
    const QList<Case> cases = {
        {"card BINs", kNewCardBin, true, false},
        {"bank numbers", kNewBanks, false, true},
        {"empty", QByteArray(), false, false},
        {"only blank lines", "\r\n\n", false, false},
        {"BIN too short", "62175,2001\r\n", false, false},
        {"third field", "621753,2001,9\r\n", false, false},
        {"bank number not digits", AnsiCodec::encode(QStringLiteral("0|10A|工行|1\r\n")), false, false},
        {"no bank name", "0|102||102\r\n", false, false},
        {"three fields", AnsiCodec::encode(QStringLiteral("0|102|工行\r\n")), false, false},
        {"not GBK", "0|102|\xff\xff|102\r\n", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCardBinTableText(c.bytes), c.cardBin) << c.name;
        EXPECT_EQ(IsBankTableText(c.bytes), c.banks) << c.name;
    }
}

TEST_F(BankDataUpdateTest, InstallTakesOnlyTheTwoTablesAndRemovesTheArchive)
{
    LoadCardBinTable();
    const QList<CardBinEntry> loaded = CardBinEntries();
    WriteBytes(CHttpDownloader::ArchiveFilePath(),
               ZipBytes({{"CardBin.txt", kNewCardBin},
                         {"roleid.txt", kNewBanks},
                         {"config.ini", "[upgrade_address]\r\nURI=evil\r\n"},
                         {"recacc.txt", "replaced roster"},
                         {"docs/readme.txt", "hello"}}));

    EXPECT_EQ(InstallBankData(), 0);

    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
    EXPECT_FALSE(archiveThere());
    const QStringList left = QDir(m_app.filePath(QStringLiteral("system")))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({QStringLiteral("cardbin.txt"), QStringLiteral("recacc.txt"),
                                 QStringLiteral("roleid.txt")}));
    EXPECT_EQ(file("recacc.txt"), QByteArray("roster"));
    // The card-BIN table takes the new file at the next start.
    EXPECT_EQ(CardBinEntries(), loaded);
    ClearCardBinTable();
}

TEST_F(BankDataUpdateTest, RefusedArchivesLeaveSystemAsItWasAndKeepTheArchive)
{
    const QByteArray badBanks = AnsiCodec::encode(QStringLiteral("0|102|工行\r\n"));
    struct Case {
        const char* name;
        QByteArray archive;
    };
    const QList<Case> cases = {
        {"no card BINs", ZipBytes({{"roleid.txt", kNewBanks}})},
        {"no bank numbers", ZipBytes({{"cardbin.txt", kNewCardBin}})},
        {"tables in a folder", ZipBytes({{"data/cardbin.txt", kNewCardBin}, {"data/roleid.txt", kNewBanks}})},
        {"bank table of another format", ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", badBanks}})},
        {"card BINs of another format", ZipBytes({{"cardbin.txt", kNewBanks}, {"roleid.txt", kNewBanks}})},
        {"an entry leaving the folder",
         ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"../config.ini", "x"}})},
        {"two card-BIN tables",
         ZipBytes({{"cardbin.txt", kNewCardBin}, {"CARDBIN.TXT", kNewCardBin}, {"roleid.txt", kNewBanks}})},
        {"not an archive", "PK not really"},
        {"cut short", GoodArchive().left(GoodArchive().size() / 2)},
    };
    const QMap<QString, QByteArray> before = systemFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(CHttpDownloader::ArchiveFilePath(), c.archive);
        EXPECT_EQ(InstallBankData(), -1);
        EXPECT_EQ(systemFiles(), before);
        EXPECT_EQ(ReadBytes(CHttpDownloader::ArchiveFilePath()), c.archive);
    }
    QFile::remove(CHttpDownloader::ArchiveFilePath());
    EXPECT_EQ(InstallBankData(), -1);
    EXPECT_EQ(systemFiles(), before);
}

TEST_F(BankDataUpdateTest, TableThatCannotTakeItsPlaceRollsTheOtherBack)
{
    // roleid.txt is placed second; a folder in its way fails it.
    QFile::remove(m_app.filePath(QStringLiteral("system/roleid.txt")));
    ASSERT_TRUE(QDir().mkpath(m_app.filePath(QStringLiteral("system/roleid.txt/inside"))));
    const QMap<QString, QByteArray> before = systemFiles();
    WriteBytes(CHttpDownloader::ArchiveFilePath(), GoodArchive());

    EXPECT_EQ(InstallBankData(), -1);
    EXPECT_EQ(systemFiles(), before);
    EXPECT_EQ(file("cardbin.txt"), kOldCardBin);
    EXPECT_TRUE(archiveThere());
}

TEST_F(BankDataUpdateTest, DownloadFromTheConfiguredServerInstallsTheTables)
{
    const QByteArray archive = GoodArchive();
    LoopbackHttpServer server([&archive](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(archive.size()) + "\r\n",
                          archive));
    });
    // "http://" keeps the download plain HTTP.
    writeConfigFor(server.port(), "/updates/bank.zip");

    CUpdateInfoDlg dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nResult, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更新银行信息"));
    EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("1378"))->value(), 100);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1358"))->text(),
              QStringLiteral("正在更新：已下载100%"));
    EXPECT_TRUE(server.lastRequest().startsWith("GET /updates/bank.zip HTTP/1.1\r\n"));
    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
    EXPECT_FALSE(archiveThere());
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(BankDataUpdateTest, FailuresEndInTheFramesMessageAndLeaveSystemAsItWas)
{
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
    const QList<Case> cases = {
        {"no settings file", QByteArray(), {kReadFailed, kUpdateFailed}},
        {"empty port", local + "PORT=\r\n", {kReadFailed, kUpdateFailed}},
        {"no host", "[upgrade_address]\r\nPORT=80\r\nURIPath=/e.zip\r\n", {kReadFailed, kUpdateFailed}},
        {"port 0", local + "PORT=0\r\n", {kUpdateFailed}},
        {"not found", local + "PORT=" + QByteArray::number(notFound.port()) + "\r\n", {kUpdateFailed}},
        {"hostile archive", local + "PORT=" + QByteArray::number(hostileServer.port()) + "\r\n",
         {kUpdateFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->clear();
        if (c.config.isEmpty())
            QFile::remove(UpdateSettingsFilePath());
        else
            writeConfig(c.config);
        const QMap<QString, QByteArray> before = systemFiles();
        OnBankDataUpdateCommand(nullptr, nullptr);
        EXPECT_EQ(m_prompt->messages(), c.messages);
        for (const auto& call : m_prompt->calls())
            EXPECT_EQ(call.caption, QStringLiteral("提示"));
        EXPECT_EQ(systemFiles(), before);
    }

    m_prompt->clear();
    QFile::remove(UpdateSettingsFilePath());
    OnCardBinUpdateCommand(nullptr, nullptr);
    EXPECT_EQ(m_prompt->messages(), QStringList({kReadFailed, QStringLiteral("更新卡BIN失败")}));
}

// The server sends the first part of the archive, then the rest once the
// test lets it.
class SplitServer {
public:
    explicit SplitServer(const QByteArray& body)
        : m_body(body), m_server([this](ServerConnection& c, const QByteArray&) {
              const qsizetype half = m_body.size() / 2;
              c.send(HttpAnswer("200 OK",
                                "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n",
                                m_body.left(half)));
              while (!m_release)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              c.send(m_body.mid(half));
              m_restSent = true;
          })
    {
    }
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
    for (int i = 0; i < 200000; ++i)
        noise.append(char((i * 7919) % 251));
    const QByteArray archive =
        ZipBytes({{"cardbin.txt", kNewCardBin}, {"roleid.txt", kNewBanks}, {"noise.bin", noise}});

    for (const Prompt::Answer answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        const bool resume = answer == Prompt::Answer::No;
        SCOPED_TRACE(resume ? "No" : "Yes");
        WriteBytes(m_app.filePath(QStringLiteral("system/cardbin.txt")), kOldCardBin);
        WriteBytes(m_app.filePath(QStringLiteral("system/roleid.txt")), kOldBanks);
        SplitServer server(archive);
        writeConfigFor(server.port());
        const QMap<QString, QByteArray> before = systemFiles();

        HookPrompt prompt;
        bool completedWhileAsked = true;
        prompt.hook = [&](const QString& text) {
            if (text != kCancelQuestion)
                return Prompt::Answer::Ok;
            server.release();
            EXPECT_TRUE(QTest::qWaitFor([&server] { return server.restSent(); }, 20000));
            QTest::qWait(300);
            completedWhileAsked = archiveThere();
            return answer;
        };
        Prompt::install(&prompt);

        auto dialog = std::make_unique<CUpdateInfoDlg>();
        auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("1378"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (progress->value() > 0) {
                poll.stop();
                dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            }
        });
        poll.start(5);
        const int ended = dialog->exec();
        const int result = dialog->m_nResult;
        dialog.reset(); // the worker may still be finishing
        StopUpdateWorkers();
        Prompt::install(&*m_prompt);

        EXPECT_EQ(prompt.texts, QStringList{kCancelQuestion});
        EXPECT_FALSE(completedWhileAsked);
        if (resume) {
            EXPECT_EQ(ended, QDialog::Accepted);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
            EXPECT_EQ(file("roleid.txt"), kNewBanks);
        } else {
            EXPECT_EQ(ended, QDialog::Rejected);
            EXPECT_EQ(systemFiles(), before);
            EXPECT_FALSE(archiveThere());
            EXPECT_FALSE(QFileInfo::exists(CHttpDownloader::TemporaryFilePath()));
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
    SetUpdateStageHook([&](UpdateStage stage) {
        if (stage != UpdateStage::Downloaded)
            return;
        downloaded = true;
        while (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    HookPrompt prompt;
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
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    EXPECT_EQ(ended, QDialog::Accepted);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file("cardbin.txt"), kNewCardBin);
    EXPECT_EQ(file("roleid.txt"), kNewBanks);
}

} // namespace
} // namespace qf::test
