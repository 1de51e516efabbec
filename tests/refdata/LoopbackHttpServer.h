#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

namespace qf::test {

// One client connection of the loopback server, as the script sees it.
class ServerConnection {
public:
    explicit ServerConnection(int fd) : m_fd(fd) {}

    int fd() const { return m_fd; }

    // Reads until the end of the request headers (or of the stream).
    QByteArray readRequest()
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        return request;
    }

    bool send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                     MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Blocks until the client closes its end.
    void waitForClientClose()
    {
        char buffer[4096];
        while (::recv(m_fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

private:
    int m_fd;
};

// An HTTP server on 127.0.0.1 and an ephemeral port that answers each
// connection with a script, on a thread of its own.
class LoopbackHttpServer {
public:
    // Runs once the request is in (Raw: at once, with no request read).
    using Script = std::function<void(ServerConnection&, const QByteArray& request)>;
    enum class Mode { Http, Raw };

    explicit LoopbackHttpServer(Script script, Mode mode = Mode::Http)
        : m_script(std::move(script)), m_mode(mode)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 8);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }

    // The first bytes the last client sent (its request).
    QByteArray lastRequest() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastRequest;
    }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            ServerConnection connection(client);
            const QByteArray request =
                m_mode == Mode::Http ? connection.readRequest() : QByteArray();
            {
                std::lock_guard lock(m_mutex);
                m_lastRequest = request;
            }
            m_script(connection, request);
            ::close(client);
        }
    }

    Script m_script;
    Mode m_mode;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_lastRequest;
};

// The loopback server is reached directly, whatever the environment says.
inline void DropProxySettings()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                             "all_proxy"})
        qunsetenv(name);
}

// "HTTP/1.1 <status>" with the given header lines and body.
inline QByteArray HttpAnswer(const QByteArray& status, const QByteArray& headers,
                             const QByteArray& body = QByteArray())
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

} // namespace qf::test
