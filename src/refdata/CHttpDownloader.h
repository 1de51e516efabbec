#pragma once

#include "framework/ShellLink.h"
#include "platform/ManualResetEvent.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class QObject;

// Download progress, lParam = whole percent (1 to 100), posted to the owner.
constexpr QEvent::Type WM_UPDATE_PROGRESS = static_cast<QEvent::Type>(kWmUser + 104);

namespace qf {

// True when the download of this server address goes over TLS: whenever the
// address starts with "https://" or the port is 443. Only an address that
// starts with "http://" is fetched in plain HTTP.
bool UpdateAddressIsSecure(const QString& address, int port);

// The largest archive a download takes: the installer takes at most 128 MB
// of tables, and an archive stores them with some room for its own records.
constexpr qint64 kMaxUpdateArchiveBytes = 129ll * 1024 * 1024;

// Fetches one file with a single GET and stores it in a temporary file of
// its own in the data folder's system/ (so two downloads never share a
// file), which it owns and holds locked until DiscardDownload or its end (a
// killed download's file is removed at the next start). The steps are called
// in order on a worker thread; each returns 0 or a negative value, closes
// every handle when it fails and shows its own message (on the GUI thread,
// through Prompt: the worker waits for the box, so the GUI thread must not
// block waiting for the worker meanwhile). A stopped download shows nothing.
class CHttpDownloader {
public:
    explicit CHttpDownloader(QObject* owner);
    ~CHttpDownloader();
    CHttpDownloader(const CHttpDownloader&) = delete;
    CHttpDownloader& operator=(const CHttpDownloader&) = delete;

    // The address as the settings hold it: "https://" or "http://" in front
    // is taken off here and decides the scheme. -1: no host or port 0;
    // -2: no session.
    int Open(const QString& address, int port);
    // -4: no connection (the host was not usable); -5: no request could be
    // made; -6: the server was not reached or the request not sent.
    int SendRequest(int port, const QString& path);
    // -6: the answer ended or stalled before its headers were complete, or
    // the download was stopped.
    int ReceiveResponse();
    // -1: the file cannot be made; -2: stopped; -3: the data stopped
    // coming; -4: not a 200 answer with a content length of at most
    // kMaxUpdateArchiveBytes (more data than that is not kept either);
    // -5: a chunk could not be written. The complete file is DownloadedFile();
    // a failed one is gone.
    int DownloadToFile();
    int CloseHandles();

    // The complete download; empty before DownloadToFile succeeded.
    QString DownloadedFile() const { return m_file; }
    // Why the file could not take the download (a full disk), for the user;
    // empty unless DownloadToFile failed with -5.
    QString FailureReason() const { return m_failure; }
    // Removes the complete download (this downloader's own file, nothing else).
    void DiscardDownload();

    // Any thread. Stop ends the transfer within a poll interval, whatever
    // step it is in, and for good: no later step touches the network or a
    // file. Hold keeps it from taking the next chunk until Resume (or Stop).
    void Stop();
    void Hold();
    void Resume();

    // Seconds without a byte before a step gives up with a time-out.
    void SetTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

    // The name pattern of the downloads' files in the data folder's system/
    // (the X's stand for what makes each one's name its own).
    static QString TemporaryFilePattern();

private:
    struct Connection;
    struct Response;
    enum class Drive { Reached, Finished, Failed, Stopped };

    Drive Run(bool (*reached)(const Response&));
    int AwaitAnswer(bool (*reached)(const Response&));
    bool Stopped() const { return m_stopEvent; }

    void* m_hSession = nullptr; // libcurl multi handle
    std::unique_ptr<Connection> m_hConnect;
    void* m_hRequest = nullptr; // libcurl easy handle
    QObject* m_pOwner;
    std::atomic<bool> m_stopEvent{false};

    std::unique_ptr<Response> m_response;
    QString m_file; // the complete download
    int m_fileLock = -1; // open on it, holding its lock, while it is there
    QString m_failure;
    int m_timeoutSeconds = 30;
    ManualResetEvent m_running{true}; // reset while the download is held
};

} // namespace qf
