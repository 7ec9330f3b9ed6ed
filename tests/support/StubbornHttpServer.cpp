/*
 * Serves misbehaving HTTP from a raw loopback socket on a thread of its own. start() binds a
 * kernel-chosen port and starts run(). run() loops until the destructor sets m_stop, accepting
 * connections. In Endless mode it sends each client the header once, then 64 KiB chunks without
 * blocking, adding to m_sent.
 */
#include "StubbornHttpServer.h"

#include <QList>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

StubbornHttpServer::StubbornHttpServer(Mode mode) : m_mode(mode) {}

StubbornHttpServer::~StubbornHttpServer()
{
    // The loop sees the flag within one poll round; the listening socket is closed only after
    // wait(), so run() never polls a closed descriptor.
    m_stop = true;
    wait();
    if (m_listen >= 0)
        ::close(m_listen);
}

QString StubbornHttpServer::start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname reads back.
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        qFatal("StubbornHttpServer: cannot listen");
    QThread::start();
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(addr.sin_port));
}

void StubbornHttpServer::run()
{
    QList<int> clients;
    static const char header[] = "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n";
    const QByteArray chunk(64 * 1024, 'x');
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // Waits 20 ms when there is nothing to stream, and 0 ms while Endless has clients, so
        // sending is not slowed.
        if (::poll(&p, 1, clients.isEmpty() || m_mode == Mode::Silent ? 20 : 0) > 0) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                clients << c;
                if (m_mode == Mode::Endless)
                    ::send(c, header, sizeof header - 1, MSG_NOSIGNAL);
            }
        }
        if (m_mode != Mode::Endless)
            continue;
        // Walks backwards so removeAt does not skip an entry; EAGAIN only means a full send buffer
        // and keeps the client.
        for (int i = clients.size() - 1; i >= 0; --i) {
            const ssize_t n = ::send(clients[i], chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                m_sent += n;
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                ::close(clients[i]);
                clients.removeAt(i);
            }
        }
        if (!clients.isEmpty())
            QThread::usleep(200);
    }
    for (int c : clients)
        ::close(c);
}
