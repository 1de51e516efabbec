/*
 * Drives CHttpDownloader against an in-process loopback server and checks each step's result code,
 * the file left under system/, the progress reports and the message boxes. RunSteps calls Open,
 * SendRequest, ReceiveResponse and DownloadToFile in that order and stops at the first nonzero
 * result, so a list such as {0, -6} tells which step failed and with what. The fixture drops proxy
 * variables and gives each test a temporary application directory and a scripted prompt that
 * records boxes. It also owns the ProgressRecorder every downloader reports to. StepWorker runs
 * the steps on a second thread, so the test thread can call Stop or Resume, or serve boxes,
 * meanwhile.
 */
#include "common/TestSupport.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/CHttpDownloader.h"
#include "refdata/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <atomic>
#include <sys/stat.h>
#include <memory>

namespace qf::test {
namespace {

// The request target; the first test checks that it appears verbatim in the GET line the server
// received.
const QString kPath = QStringLiteral("/eweb/etransfer.zip");
const QString kLocal = QStringLiteral("http://127.0.0.1");
// Start of the box text when a request fails; some cases append a number to it, others only check
// that a box starts with it.
const QString kRequestFailed = QStringLiteral("(FirstRequest)WinHttpSendRequest failed\n 错误代码：");
const QString kTimedOut = QStringLiteral("连接超时，请检查网络或重连");

// Keeps the lParam of each WM_UPDATE_PROGRESS event delivered to it, in arrival order; every other
// event goes on to QObject.
class ProgressRecorder : public QObject {
public:
    QList<long long> percents;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != WM_UPDATE_PROGRESS)
            return QObject::event(e);
        percents.append(static_cast<PageMessageEvent*>(e)->lParam());
        return true;
    }
};

// Records on which thread each box was shown.
class ThreadRecordingPrompt final : public Prompt {
public:
    QStringList texts;
    QList<QThread*> threads;
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return QString();
    }

protected:
    // Every box is answered Ok, so no step waits on a user; texts and threads are appended
    // together and stay index-aligned.
    Answer showMessage(QWidget*, const QString& text, const QString&, Buttons, Icon, DefaultButton) override
    {
        texts.append(text);
        threads.append(QThread::currentThread());
        return Answer::Ok;
    }
};

// The steps in the update's order, up to the first that fails.
QList<int> RunSteps(CHttpDownloader& downloader, const QString& address, int port)
{
    QList<int> results;
    const auto step = [&results](int result) {
        results.append(result);
        return result == 0;
    };
    // && short-circuits, so each step runs only when the one before returned 0 and the failing
    // result is the list's last entry: {0, 0, -6} means ReceiveResponse failed after Open and
    // SendRequest succeeded.
    step(downloader.Open(address, port)) && step(downloader.SendRequest(port, kPath))
        && step(downloader.ReceiveResponse()) && step(downloader.DownloadToFile());
    return results;
}

QByteArray Body(qsizetype size)
{
    QByteArray body(size, Qt::Uninitialized);
    // Byte i is (i * 7) % 251, so bytes 0, 1, 2 are 0, 7, 14. Since 7 and 251 share no factor, the
    // pattern repeats only every 251 bytes, and a chunk written at the wrong offset changes the
    // content.
    for (qsizetype i = 0; i < size; ++i)
        body[i] = char((i * 7) % 251);
    return body;
}

class HttpDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DropProxySettings();
    }

    QList<long long> progress()
    {
        // Delivers the progress events still queued for m_owner, so the returned list is complete
        // up to this call.
        QCoreApplication::sendPostedEvents(&m_owner, WM_UPDATE_PROGRESS);
        return m_owner.percents;
    }

    // The downloads' files in system/.
    QStringList downloads() const
    {
        // Matches files and folders alike, so a leftover of either kind shows up in the
        // comparisons.
        return QDir(m_app.filePath(QStringLiteral("system"))).entryList({QStringLiteral("etransfer-*")}, QDir::AllEntries);
    }

    TempAppDirectory m_app;
    ScopedScriptedPrompt m_prompt;
    ProgressRecorder m_owner;
};

TEST_F(HttpDownloaderTest, DownloadReportsRisingProgressTo100AndReplacesTheArchive)
{
    // Large enough that a 32-bit percent product would overflow.
    const QByteArray body = Body(24 * 1024 * 1024);
    // The body goes out in 256 KiB sends after the headers, so the client sees many chunks.
    // 25165824 bytes times 100 is 2516582400, above the 2147483647 a signed 32-bit int holds.
    LoopbackHttpServer server([&body](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
        for (qsizetype at = 0; at < body.size(); at += 256 * 1024)
            c.send(body.mid(at, 256 * 1024));
    });
    CHttpDownloader downloader(&m_owner);
    EXPECT_EQ(RunSteps(downloader, kLocal, server.port()), QList<int>({0, 0, 0, 0}));

    EXPECT_EQ(ReadBytes(downloader.DownloadedFile()), body);
    // Exactly one etransfer-* file, the finished download, remains until DiscardDownload removes
    // it.
    EXPECT_EQ(downloads(), QStringList{QFileInfo(downloader.DownloadedFile()).fileName()});
    downloader.DiscardDownload();
    EXPECT_TRUE(downloads().isEmpty());
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    const QList<long long> percents = progress();
    ASSERT_FALSE(percents.isEmpty());
    // Every report is above zero and strictly above the one before, and the last one is 100.
    EXPECT_GT(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    for (qsizetype i = 1; i < percents.size(); ++i)
        EXPECT_LT(percents[i - 1], percents[i]) << "at " << i;
    // lastRequest holds the headers the server read, so the request line and the User-Agent header
    // can be checked exactly.
    const QByteArray request = server.lastRequest();
    EXPECT_TRUE(request.startsWith("GET /eweb/etransfer.zip HTTP/1.1\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("\r\nUser-Agent: NXBC\r\n")) << request.constData();
}

// One scripted server answer, with the step results and the box it must produce.
struct AnswerCase {
    const char* name;
    QByteArray answer; // sent after the request, then the connection is closed
    QList<int> steps;
    QString message; // the start of the one box shown; empty: none
};

TEST_F(HttpDownloaderTest, FailedAnswersGiveTheirStepsResultAndLeaveNoFile)
{
    // DownloadToFile returns -4 for every answer that arrives complete but cannot be saved: a
    // non-200 status, a chunked or missing length, a zero length, and a length of 3221225472,
    // which is 3 GiB. A body cut short gives -3 and no box. Only answers that break off inside the
    // headers, or are absent, end in -6 with the request-failed box.
    const QList<AnswerCase> cases = {
        {"not found", HttpAnswer("404 Not Found", "Content-Length: 9\r\n", "not found"),
         {0, 0, 0, -4}, {}},
        {"chunked", HttpAnswer("200 OK", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"),
         {0, 0, 0, -4}, {}},
        {"no length", HttpAnswer("200 OK", "", "hello"), {0, 0, 0, -4}, {}},
        {"zero length", HttpAnswer("200 OK", "Content-Length: 0\r\n"), {0, 0, 0, -4}, {}},
        {"larger than any bank data", HttpAnswer("200 OK", "Content-Length: 3221225472\r\n", Body(400)),
         {0, 0, 0, -4}, {}},
        {"dropped in the body", HttpAnswer("200 OK", "Content-Length: 1000\r\n", Body(400)),
         {0, 0, 0, -3}, {}},
        {"cut in the headers", "HTTP/1.1 200 OK\r\nContent-Le", {0, 0, -6}, kRequestFailed},
        {"no answer at all", QByteArray(), {0, -6}, kRequestFailed + QStringLiteral("52")},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->clear();
        // A new server and downloader are made for each case. The lambda's reference to the case
        // stays valid because the server's destructor joins its thread at the end of the loop
        // body.
        LoopbackHttpServer server(
            [&c](ServerConnection& connection, const QByteArray&) { connection.send(c.answer); });
        CHttpDownloader downloader(&m_owner);
        EXPECT_EQ(RunSteps(downloader, kLocal, server.port()), c.steps);
        EXPECT_TRUE(downloads().isEmpty());
        // A failed download leaves no file on disk and leaves DownloadedFile empty too.
        EXPECT_TRUE(downloader.DownloadedFile().isEmpty());
        const QStringList shown = m_prompt->messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.front().startsWith(c.message)) << shown.front().toStdString();
        }
    }
}

TEST_F(HttpDownloaderTest, UnreachableOrSilentServerFailsTheRequestStep)
{
    // A port nobody listens on.
    int port = 0;
    {
        // Destroying the server closes its listening socket, leaving a port with no listener
        // behind it.
        LoopbackHttpServer closed([](ServerConnection&, const QByteArray&) {});
        port = closed.port();
    }
    CHttpDownloader refused(&m_owner);
    EXPECT_EQ(RunSteps(refused, kLocal, port), QList<int>({0, -6}));
    EXPECT_EQ(m_prompt->messages(), QStringList{kRequestFailed + QStringLiteral("7")});

    m_prompt->clear();
    LoopbackHttpServer silent(
        [](ServerConnection& c, const QByteArray&) { c.waitForClientClose(); });
    CHttpDownloader waiting(&m_owner);
    // The silent server keeps the connection open without answering. A one-second timeout makes
    // SendRequest fail with the timeout box instead of the request-failed one.
    waiting.SetTimeoutSeconds(1);
    EXPECT_EQ(RunSteps(waiting, kLocal, silent.port()),
              QList<int>({0, -6}));
    EXPECT_EQ(m_prompt->messages(), QStringList{kTimedOut});
    EXPECT_TRUE(downloads().isEmpty());
}

TEST_F(HttpDownloaderTest, SchemeAndPortChooseTls)
{
    struct Case {
        const char* address;
        int port;
        bool secure;
    };
    const Case cases[] = {
        {"https://bank.example", 8080, true}, {"bank.example", 8080, true},
        {"http://bank.example", 443, true},   {"http://bank.example", 8080, false},
        {"HTTP://bank.example", 80, false},   {"xhttp://bank.example", 80, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateAddressIsSecure(QString::fromLatin1(c.address), c.port), c.secure)
            << c.address << ":" << c.port;

}

// A TLS server whose certificate no authority signed: only a client that
// checks nothing would get its answer.
TEST_F(HttpDownloaderTest, TlsIsUsedAndAnUntrustedCertificateIsRefused)
{
    // The server context loads a certificate and key from the test fixtures; the downloader is
    // expected to reject that certificate.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(SSL_CTX_use_certificate_file(
                  context, QFile::encodeName(FixturePath(QStringLiteral("tls/loopback-cert.pem"))),
                  SSL_FILETYPE_PEM),
              1);
    ASSERT_EQ(SSL_CTX_use_PrivateKey_file(
                  context, QFile::encodeName(FixturePath(QStringLiteral("tls/loopback-key.pem"))),
                  SSL_FILETYPE_PEM),
              1);
    std::atomic<int> handshakes = 0;
    // Counts handshake attempts and answers only when SSL_accept succeeds, so any response would
    // show the client had accepted the certificate.
    const auto script = [context, &handshakes](ServerConnection& c, const QByteArray&) {
        SSL* tls = SSL_new(context);
        SSL_set_fd(tls, c.fd());
        ++handshakes;
        if (SSL_accept(tls) == 1) {
            char request[4096];
            SSL_read(tls, request, sizeof request);
            const QByteArray answer = HttpAnswer("200 OK", "Content-Length: 5\r\n", "hello");
            SSL_write(tls, answer.constData(), int(answer.size()));
            SSL_shutdown(tls);
        }
        SSL_free(tls);
    };

    // The address without a scheme must pick TLS too, following the rule checked in
    // SchemeAndPortChooseTls.
    for (const char* address : {"https://127.0.0.1", "127.0.0.1"}) {
        SCOPED_TRACE(address);
        m_prompt->clear();
        handshakes = 0;
        {
            // Raw mode hands over the socket before reading anything, since the first bytes are a
            // TLS handshake, not an HTTP request.
            LoopbackHttpServer server(script, LoopbackHttpServer::Mode::Raw);
            CHttpDownloader downloader(&m_owner);
            EXPECT_EQ(RunSteps(downloader, QString::fromLatin1(address), server.port()),
                      QList<int>({0, -6}));
        }
        // Checked after the server's scope has ended, when its thread has joined and the count is
        // final. One handshake shows TLS was tried, and the box carries the curl verification
        // error code.
        EXPECT_EQ(handshakes, 1);
        EXPECT_EQ(m_prompt->messages(),
                  QStringList{kRequestFailed + QString::number(CURLE_PEER_FAILED_VERIFICATION)});
        EXPECT_TRUE(downloads().isEmpty());
    }
    SSL_CTX_free(context);
}

TEST_F(HttpDownloaderTest, UnusableAddressesStopBeforeTheNetwork)
{
    struct Case {
        QString address;
        int port;
        QList<int> steps;
        QStringList messages;
    };
    const QStringList noConnection{QStringLiteral("网络连接失败，请检查网络")};
    // An empty address, port 0 or a scheme with no host fail Open with -1 and show no box. A path,
    // user info or a port above 65535 pass Open, then fail SendRequest with -4 and the
    // connection-failure box.
    const QList<Case> cases = {
        {QString(), 8080, {-1}, {}},
        {QStringLiteral("bank.example"), 0, {-1}, {}},
        {QStringLiteral("https://"), 8080, {-1}, {}},
        {QStringLiteral("bank.example/evil"), 8080, {0, -4}, noConnection},
        {QStringLiteral("user@bank.example"), 8080, {0, -4}, noConnection},
        {QStringLiteral("bank.example"), 70000, {0, -4}, noConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        m_prompt->clear();
        CHttpDownloader downloader(&m_owner);
        EXPECT_EQ(RunSteps(downloader, c.address, c.port), c.steps);
        EXPECT_EQ(m_prompt->messages(), c.messages);
    }
}

// Runs the steps on a worker thread while the GUI thread keeps serving
// events (progress, message boxes).
class StepWorker {
public:
    // The thread body writes m_result, which is declared before m_thread and so already exists
    // when the thread starts.
    StepWorker(CHttpDownloader& downloader, int port)
        : m_thread(QThread::create([this, &downloader, port] {
              m_result = RunSteps(downloader, kLocal, port);
          }))
    {
        m_thread->start();
    }
    // Joining here keeps the thread from outliving the downloader and this object, both of which
    // it references.
    ~StepWorker() { m_thread->wait(); }

    // qWaitFor processes events on the calling thread while it waits, so queued progress and boxes
    // from the worker are delivered; it gives up after 20 s.
    bool finish() { return QTest::qWaitFor([this] { return m_thread->isFinished(); }, 20000); }
    QList<int> result() const { return m_result; }

private:
    QList<int> m_result;
    std::unique_ptr<QThread> m_thread;
};

TEST_F(HttpDownloaderTest, StopMidDownloadRemovesItsFileAndLeavesOthersAlone)
{
    // Announces 1000000 bytes but sends only 20000, then holds the connection open, so the
    // download stalls until it is stopped.
    LoopbackHttpServer server([](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: 1000000\r\n", Body(20000)));
        c.waitForClientClose();
    });
    // An unrelated etransfer-* file that Stop must leave in place with its content.
    WriteBytes(m_app.filePath(QStringLiteral("system/etransfer-other.tmp")), "another download");

    CHttpDownloader downloader(&m_owner);
    StepWorker worker(downloader, server.port());
    // A first progress report shows that DownloadToFile is already writing when Stop is called.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_owner.percents.isEmpty(); }, 20000));
    downloader.Stop();
    ASSERT_TRUE(worker.finish());

    // Stop makes DownloadToFile return -2 and remove only its own temporary file, without showing
    // a box.
    EXPECT_EQ(worker.result(), QList<int>({0, 0, 0, -2}));
    EXPECT_EQ(downloads(), QStringList{QStringLiteral("etransfer-other.tmp")});
    EXPECT_EQ(ReadBytes(m_app.filePath(QStringLiteral("system/etransfer-other.tmp"))), QByteArray("another download"));
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(HttpDownloaderTest, HeldDownloadTakesNoChunkUntilResumed)
{
    std::atomic<bool> sent = false;
    LoopbackHttpServer server([&sent](ServerConnection& c, const QByteArray&) {
        c.send(HttpAnswer("200 OK", "Content-Length: 5000\r\n", Body(5000)));
        sent = true;
    });
    CHttpDownloader downloader(&m_owner);
    // Held before the worker starts, so the hold applies from the first chunk.
    downloader.Hold();
    StepWorker worker(downloader, server.port());
    ASSERT_TRUE(QTest::qWaitFor([&sent] { return sent.load(); }, 20000));
    // A further 100 ms gives a chunk time to be taken if holding had no effect; no progress and no
    // file may appear.
    QTest::qWait(100);
    EXPECT_TRUE(progress().isEmpty());
    EXPECT_TRUE(downloader.DownloadedFile().isEmpty());

    downloader.Resume();
    ASSERT_TRUE(worker.finish());
    EXPECT_EQ(worker.result(), QList<int>({0, 0, 0, 0}));
    EXPECT_EQ(ReadBytes(downloader.DownloadedFile()), Body(5000));
    // The whole 5000-byte body yields a single report of 100.
    EXPECT_EQ(progress(), QList<long long>{100});
}

TEST_F(HttpDownloaderTest, WorkerMessagesAreShownOnTheGuiThread)
{
    ThreadRecordingPrompt prompt;
    // Replaces the fixture's prompt. It is put back once the worker has joined and before this
    // local prompt is destroyed.
    Prompt::install(&prompt);
    // The script sends nothing, so the closed connection makes SendRequest fail with -6 and a box
    // raised from the worker thread.
    LoopbackHttpServer server([](ServerConnection&, const QByteArray&) {});
    CHttpDownloader downloader(&m_owner);
    {
        StepWorker worker(downloader, server.port());
        EXPECT_TRUE(worker.finish());
        EXPECT_EQ(worker.result(), QList<int>({0, -6}));
    }
    Prompt::install(&*m_prompt);
    ASSERT_EQ(prompt.threads.size(), 1);
    // The box must have been shown on the application's main thread, not on the worker.
    EXPECT_EQ(prompt.threads.front(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(prompt.texts.front().startsWith(kRequestFailed));
}

TEST_F(HttpDownloaderTest, AFileThatCannotBeMadeFailsWithItsMessage)
{
    // The folder of the temporary file pattern is the one each case breaks.
    const QString pattern = CHttpDownloader::TemporaryFilePattern();
    const QString system = QFileInfo(pattern).path();
    struct Case {
        const char* name;
        std::function<bool()> arrange; // false: not possible here
        QString message;
    };
    const QList<Case> cases = {
        {"a file in place of the folder",
         [&system] {
             QDir(system).removeRecursively();
             // With a plain file in the folder's place the temporary file cannot be created, and
             // the box names the pattern.
             WriteBytes(system, "not a folder");
             return QFileInfo(system).isFile();
         },
         QStringLiteral("打开文件失败") + pattern + QStringLiteral("失败")},
        {"no write permission",
         [&system] {
             // Leaves the owner read and execute rights only. The case is skipped when running as
             // root.
             return ::geteuid() != 0
                 && QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         QStringLiteral("无权限做此操作\n请关闭此程序后以管理员身份重新运行zazezozur")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->clear();
        // Recreates the folder each round, since the previous case removed it or changed its
        // rights.
        QDir().mkpath(system);
        if (!c.arrange())
            continue; // as root every folder is writable
        LoopbackHttpServer server([](ServerConnection& connection, const QByteArray&) {
            connection.send(HttpAnswer("200 OK", "Content-Length: 5\r\n", "hello"));
        });
        CHttpDownloader downloader(&m_owner);
        // Both cases fail DownloadToFile with -1 after a complete 200 answer.
        EXPECT_EQ(RunSteps(downloader, kLocal, server.port()),
                  QList<int>({0, 0, 0, -1}));
        EXPECT_EQ(m_prompt->messages(), QStringList{c.message});
        EXPECT_TRUE(downloader.DownloadedFile().isEmpty());
        // Restores write rights, then removes the path if it was left a plain file; QFile::remove
        // does not delete a directory.
        QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
        QFile::remove(system);
    }
}

} // namespace
} // namespace qf::test
