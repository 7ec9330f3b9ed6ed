/*
 * Runs a QTcpServer inside the thread's own event loop and answers requests from a path table the
 * test fills. start() blocks on a semaphore until run() has bound its port, so port() and url()
 * are valid once it returns. The test thread and the server thread share m_files, m_held and
 * m_requests, always under m_mutex. The destructor quits the event loop and joins the thread.
 */
#include "TestHttpServer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
// A global because run() takes no arguments; it is set only during start(), so one start() may be
// in progress at a time.
QSemaphore* g_ready = nullptr;
}

TestHttpServer::TestHttpServer() = default;

TestHttpServer::~TestHttpServer()
{
    quit();
    wait();
}

QString TestHttpServer::start()
{
    QSemaphore ready;
    g_ready = &ready;
    QThread::start();
    // run() writes m_port before releasing, so reading it after acquire() sees the bound port.
    ready.acquire();
    g_ready = nullptr;
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void TestHttpServer::setFile(const QString& path, const QByteArray& body, int status)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(path, Entry{body, status});
}

void TestHttpServer::remove(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_files.remove(path);
}

void TestHttpServer::hold(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_held.insert(path);
}

void TestHttpServer::release(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_held.remove(path);
}

QStringList TestHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void TestHttpServer::run()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port.
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // peek() leaves the data buffered until the blank line ending the headers has
                // arrived; readyRead fires again as more comes, and only the first 64 KiB are
                // examined.
                const QByteArray request = socket->peek(64 * 1024);
                if (!request.contains("\r\n\r\n"))
                    return;
                socket->readAll();
                // "GET /a.png HTTP/1.1" splits on spaces to the path "/a.png"; a first line
                // without a space gives an empty path.
                const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
                const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
                Entry e{QByteArray("not found"), 404};
                {
                    QMutexLocker lock(&m_mutex);
                    // Every request is recorded, including unknown and held paths.
                    m_requests << path;
                    if (m_files.contains(path))
                        e = m_files.value(path);
                }
                // The reason phrase is always "X"; the body length is exact, and the socket is
                // closed after writing.
                const QByteArray head = "HTTP/1.0 " + QByteArray::number(e.status) + " X\r\nContent-Length: " +
                                        QByteArray::number(e.body.size()) + "\r\nConnection: close\r\n\r\n";
                // A held answer looks again every few milliseconds until it is released.
                auto answer = std::make_shared<std::function<void()>>();
                *answer = [this, socket, path, reply = head + e.body, weak = std::weak_ptr(answer)] {
                    bool held = false;
                    {
                        QMutexLocker lock(&m_mutex);
                        held = m_held.contains(path);
                    }
                    if (held) {
                        // With the socket as context, pending retries are dropped once the socket
                        // is deleted.
                        QTimer::singleShot(10, socket, [again = weak.lock()] {
                            if (again)
                                (*again)();
                        });
                        return;
                    }
                    socket->write(reply);
                    socket->disconnectFromHost();
                };
                (*answer)();
            });
            // deleteLater runs on this thread's event loop.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Released only after the port is bound and the handler connected.
    if (g_ready)
        g_ready->release();
    // Runs until quit() from the destructor; the server and its sockets live for this call.
    exec();
}

QByteArray testPng(int w, int h)
{
    // A solid colour, PNG-encoded into memory through a QBuffer; 8×8 by default.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x5d, 0x8a));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
