/*
 * Drives one HTTP or HTTPS GET through a libcurl multi handle on the caller's thread, in steps.
 * Open checks the host and makes the session, SendRequest builds the URL and pumps until a status
 * line arrives, and ReceiveResponse pumps until the final headers end. DownloadToFile then streams
 * the body into a locked temporary file. Run is the shared pump: libcurl's callbacks fill a
 * Response that the steps test, while the atomic stop flag and the running event let other threads
 * stop or pause the work between polls. Every failure path goes through CloseHandles.
 */
#include "refdata/CHttpDownloader.h"

#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qf {
namespace {

const QString kHttpsPrefix = QStringLiteral("https://");
const QString kHttpPrefix = QStringLiteral("http://");
constexpr int kSecurePort = 443;

void EnsureCurlReady()
{
    static std::once_flag once;
    // curl_global_init must run before the first handle is made and not concurrently, hence once
    // per process before curl_multi_init.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A worker never opens a box itself: the box is shown on the GUI thread and
// the worker waits for it to be closed.
void ShowDownloadMessage(const QString& text)
{
    const auto show = [text] { Prompt::instance().message(nullptr, text); };
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when already on its thread, the box is shown directly;
    // from a worker, the blocking queued call waits until the box is closed.
    if (!app || QThread::currentThread() == app->thread())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

// The two messages of the request and response steps.
void ShowStepFailure(CURLcode code)
{
    // Only a time-out gets its own wording; every other code, including CURLE_GOT_NOTHING for an
    // answer that ended early, is shown by number.
    if (code == CURLE_OPERATION_TIMEDOUT)
        ShowDownloadMessage(QStringLiteral("连接超时，请检查网络或重连"));
    else
        ShowDownloadMessage(
            QString::asprintf("(FirstRequest)WinHttpSendRequest failed\n 错误代码：%d", int(code)));
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take only part of the buffer: the loop advances by what was written, retries an
    // interrupted call, and treats a zero or failing write as an error.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

struct CHttpDownloader::Connection {
    QString host;
    int port = 0;
    bool secure = false;
};

// What the transfer has delivered so far; filled by libcurl's callbacks.
struct CHttpDownloader::Response {
    bool statusSeen = false;
    bool headersDone = false;
    long status = 0;
    QByteArray pending;
    bool finished = false;
    CURLcode result = CURLE_OK;
    const std::atomic<bool>* stop = nullptr;

    // libcurl asks this while it waits and while data comes: a stop ends the
    // transfer there and then, in whatever step it is.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto* response = static_cast<const Response*>(self);
        return response->stop && response->stop->load() ? 1 : 0;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* response = static_cast<Response*>(self);
        const QByteArray line(data, qsizetype(size * count));
        // After "HTTP/1.1 100 Continue" and its blank line, status 100 keeps headersDone false;
        // the next status line restarts the wait for the final headers' blank line.
        if (line.startsWith("HTTP/")) {
            response->statusSeen = true;
            response->headersDone = false;
            // From "HTTP/1.1 200 OK" the second space-separated field gives 200.
            response->status = line.split(' ').value(1).toLong();
        } else if (line == "\r\n" || line == "\n") {
            // An interim 1xx answer is followed by the real one.
            if (response->status >= 200)
                response->headersDone = true;
        }
        return size * count;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* self)
    {
        static_cast<Response*>(self)->pending.append(data, qsizetype(size * count));
        return size * count;
    }
};

bool UpdateAddressIsSecure(const QString& address, int port)
{
    return port == kSecurePort || !address.startsWith(kHttpPrefix, Qt::CaseInsensitive);
}

CHttpDownloader::CHttpDownloader(QObject* owner) : m_pOwner(owner) {}

CHttpDownloader::~CHttpDownloader()
{
    CloseHandles();
    DiscardDownload();
}

QString CHttpDownloader::TemporaryFilePattern()
{
    return GetAppDirectory() + QStringLiteral("system/etransfer-XXXXXX.tmp");
}

void CHttpDownloader::DiscardDownload()
{
    if (!m_file.isEmpty())
        ::unlink(QFile::encodeName(m_file).constData());
    m_file.clear();
    if (m_fileLock >= 0)
        ::close(m_fileLock);
    m_fileLock = -1;
}

int CHttpDownloader::Open(const QString& address, int port)
{
    // Each Open starts from no handles, so a second Open on the same downloader drops the earlier
    // session and request.
    CloseHandles();
    QString host = address;
    if (host.startsWith(kHttpsPrefix, Qt::CaseInsensitive))
        host.remove(0, kHttpsPrefix.size());
    else if (host.startsWith(kHttpPrefix, Qt::CaseInsensitive))
        host.remove(0, kHttpPrefix.size());
    if (host.isEmpty() || port == 0)
        return -1;

    EnsureCurlReady();
    m_hSession = curl_multi_init();
    if (!m_hSession)
        return -2;

    // Only a bare host name or address is taken: a path, a user or a port
    // hidden in the settings text leaves the connection unmade.
    QUrl check;
    check.setScheme(QStringLiteral("http"));
    check.setHost(host, QUrl::StrictMode);
    // A host that fails the strict check still returns 0 here; the connection stays empty, and
    // SendRequest then reports -4 with its message.
    if (check.isValid() && !check.host().isEmpty() && port > 0 && port <= 65535)
        m_hConnect = std::make_unique<Connection>(
            Connection{check.host(), port, UpdateAddressIsSecure(address, port)});
    return 0;
}

int CHttpDownloader::SendRequest(int port, const QString& path)
{
    if (Stopped()) {
        CloseHandles();
        return -6;
    }
    if (!m_hConnect) {
        ShowDownloadMessage(QStringLiteral("网络连接失败，请检查网络"));
        CloseHandles();
        return -4;
    }

    // "files/a.zip?v=2" becomes "/files/a.zip?v=2", which is split into path "/files/a.zip" and
    // query "v=2" so QUrl encodes each part on its own.
    QString target = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const qsizetype query = target.indexOf(QLatin1Char('?'));
    QUrl url;
    url.setScheme(m_hConnect->secure || port == kSecurePort ? QStringLiteral("https")
                                                            : QStringLiteral("http"));
    url.setHost(m_hConnect->host);
    url.setPort(m_hConnect->port);
    url.setPath(query < 0 ? target : target.left(query));
    if (query >= 0)
        url.setQuery(target.mid(query + 1));
    CURL* request = url.isValid() ? curl_easy_init() : nullptr;
    if (!request) {
        CloseHandles();
        return -5;
    }
    m_hRequest = request;
    m_response = std::make_unique<Response>();
    // The response must exist before the options point the callbacks at it; it lives until
    // CloseHandles, which removes the request handle before resetting it.
    m_response->stop = &m_stopEvent;

    const long timeout = m_timeoutSeconds;
    curl_easy_setopt(request, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(request, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(request, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(request, CURLOPT_USERAGENT, "NXBC");
    curl_easy_setopt(request, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(request, CURLOPT_NOSIGNAL, 1L);
    // Certificate and host name are always checked.
    curl_easy_setopt(request, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(request, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(request, CURLOPT_CONNECTTIMEOUT, timeout);
    // A transfer that stays below one byte per second for the whole timeout is abandoned as a
    // time-out, so the same setting covers both connecting and stalling.
    curl_easy_setopt(request, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(request, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(request, CURLOPT_HEADERFUNCTION, &Response::OnHeader);
    curl_easy_setopt(request, CURLOPT_HEADERDATA, m_response.get());
    curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, &Response::OnData);
    curl_easy_setopt(request, CURLOPT_WRITEDATA, m_response.get());
    curl_easy_setopt(request, CURLOPT_XFERINFOFUNCTION, &Response::OnProgress);
    curl_easy_setopt(request, CURLOPT_XFERINFODATA, m_response.get());
    curl_easy_setopt(request, CURLOPT_NOPROGRESS, 0L);
    if (curl_multi_add_handle(static_cast<CURLM*>(m_hSession), request) != CURLM_OK) {
        CloseHandles();
        return -5;
    }

    // Resolving, connecting, the TLS handshake and sending all belong to
    // this step, until the first line of the answer is in.
    return AwaitAnswer([](const Response& r) { return r.statusSeen; });
}

int CHttpDownloader::ReceiveResponse()
{
    return AwaitAnswer([](const Response& r) { return r.headersDone; });
}

int CHttpDownloader::AwaitAnswer(bool (*reached)(const Response&))
{
    // Without a request there is nothing to pump, so the step counts as failed and is reported as
    // CURLE_FAILED_INIT.
    const Drive drive = m_hRequest ? Run(reached) : Drive::Failed;
    if (drive == Drive::Reached)
        return 0;
    // A stopped update says nothing more: the user has been told already.
    if (drive == Drive::Stopped || Stopped()) {
        CloseHandles();
        return -6;
    }
    // A transfer that ended normally before the awaited point still counts as a failure and is
    // shown with CURLE_GOT_NOTHING.
    CURLcode code = m_hRequest ? CURLE_GOT_NOTHING : CURLE_FAILED_INIT;
    if (m_response && m_response->result != CURLE_OK)
        code = m_response->result;
    ShowStepFailure(code);
    CloseHandles();
    return -6;
}

int CHttpDownloader::DownloadToFile()
{
    long status = 0;
    // Stays -1 when libcurl reports no length, and such an answer is refused below, as is an empty
    // body.
    curl_off_t length = -1;
    if (m_hRequest) {
        curl_easy_getinfo(static_cast<CURL*>(m_hRequest), CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(static_cast<CURL*>(m_hRequest), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                          &length);
    }
    // A larger answer is no bank data: it would only fill the disk.
    if (status != 200 || length <= 0 || length > kMaxUpdateArchiveBytes) {
        CloseHandles();
        return -4;
    }
    if (GetAppDirectory().isEmpty()) {
        CloseHandles();
        return -1;
    }
    // A stopped update makes no file.
    if (Stopped()) {
        CloseHandles();
        return -2;
    }
    DiscardDownload();
    m_failure.clear();

    // A name of its own, made with the file (never one that is there
    // already), so that no other download writes or removes it.
    const QString temporary = TemporaryFilePattern();
    QByteArray temporaryName = QFile::encodeName(temporary);
    QDir().mkpath(QFileInfo(temporary).path());
    constexpr int kSuffixLength = 4; // ".tmp"
    // mkostemps replaces the six X's and keeps the 4-character ".tmp" suffix; O_CLOEXEC keeps the
    // descriptor out of programs started later.
    int fd = ::mkostemps(temporaryName.data(), kSuffixLength, O_CLOEXEC);
    // Locked from the start: the start of another program on this data
    // folder takes an unlocked one for a killed download's.
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        fd = -1;
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            ShowDownloadMessage(
                QStringLiteral("无权限做此操作\n请关闭此程序后以管理员身份重新运行zazezozur"));
        else
            ShowDownloadMessage(
                QString::asprintf("打开文件失败%s失败", temporary.toUtf8().constData()));
        CloseHandles();
        return -1;
    }
    // Every failure after the file exists goes through here: the descriptor is closed, the
    // half-written file is unlinked and the handles are closed.
    const auto abandon = [&](int result) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporaryName.constData());
        CloseHandles();
        return result;
    };

    qint64 total = 0;
    qint64 lastPosted = 0;
    for (;;) {
        // Blocks while Hold has reset the event; Stop sets it again, so a held download wakes and
        // leaves at the next check.
        m_running.wait();
        if (Stopped())
            return abandon(-2);
        if (m_response->pending.isEmpty()) {
            // Pumps only when nothing is buffered; a Finished result with the buffer still empty
            // leaves an empty chunk, which ends the loop below.
            const Drive drive = Run([](const Response& r) { return !r.pending.isEmpty(); });
            if (drive == Drive::Stopped)
                return abandon(-2);
            if (drive == Drive::Failed)
                return abandon(-3);
        }
        // Swapping takes the whole buffer at once, so each received byte is written exactly once.
        const QByteArray chunk = std::exchange(m_response->pending, QByteArray());
        total += chunk.size();
        if (total > kMaxUpdateArchiveBytes)
            return abandon(-4);
        // 64 bits: a 32-bit product would overflow past about 21 MB.
        const qint64 percent = total * 100 / qint64(length);
        if (percent != lastPosted && percent <= 100) {
            lastPosted = percent;
            if (m_pOwner)
                QCoreApplication::postEvent(m_pOwner,
                                            new PageMessageEvent(WM_UPDATE_PROGRESS, 0, percent));
        }
        if (!WriteAll(fd, chunk)) {
            m_failure = SystemErrorText(errno);
            return abandon(-5);
        }
        if (chunk.isEmpty())
            break;
    }

    if (::fsync(fd) != 0) {
        m_failure = SystemErrorText(errno);
        return abandon(-5);
    }
    m_file = QFile::decodeName(temporaryName);
    m_fileLock = fd;
    CloseHandles();
    return 0;
}

int CHttpDownloader::CloseHandles()
{
    if (m_hRequest) {
        // An easy handle must leave its multi handle before either one is cleaned up.
        if (m_hSession)
            curl_multi_remove_handle(static_cast<CURLM*>(m_hSession),
                                     static_cast<CURL*>(m_hRequest));
        curl_easy_cleanup(static_cast<CURL*>(m_hRequest));
        m_hRequest = nullptr;
    }
    m_hConnect.reset();
    if (m_hSession) {
        curl_multi_cleanup(static_cast<CURLM*>(m_hSession));
        m_hSession = nullptr;
    }
    m_response.reset();
    return 0;
}

void CHttpDownloader::Stop()
{
    // For good: a download belongs to one update.
    m_stopEvent = true;
    // A held download wakes to see the stop.
    m_running.set();
}

void CHttpDownloader::Hold()
{
    // Only DownloadToFile waits on this event, between chunks; a transfer already under way in Run
    // is not paused.
    m_running.reset();
}

void CHttpDownloader::Resume()
{
    m_running.set();
}

CHttpDownloader::Drive CHttpDownloader::Run(bool (*reached)(const Response&))
{
    auto* session = static_cast<CURLM*>(m_hSession);
    Response& response = *m_response;
    for (;;) {
        int running = 0;
        // A failing perform is recorded as a finished transfer with CURLE_FAILED_INIT, unless a
        // result was already in.
        if (curl_multi_perform(session, &running) != CURLM_OK && !response.finished) {
            response.finished = true;
            response.result = CURLE_FAILED_INIT;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(session, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                response.finished = true;
                response.result = message->data.result;
            }
        }
        // Stop is checked before the goal, so a stopped download never reports Reached.
        if (Stopped())
            return Drive::Stopped;
        if (reached(response))
            return Drive::Reached;
        if (response.finished)
            return response.result == CURLE_OK ? Drive::Finished : Drive::Failed;
        // Waits at most 100 ms for socket activity, which bounds how late a stop is seen.
        curl_multi_poll(session, nullptr, 0, 100, nullptr);
    }
}

} // namespace qf
