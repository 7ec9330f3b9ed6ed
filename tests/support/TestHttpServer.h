#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

class QTcpServer;

// A tiny HTTP/1.0 server on 127.0.0.1 running in its own thread, so that the program's
// blocking fetches on the main thread can reach it. Paths not added answer 404.
class TestHttpServer : public QThread {
public:
    TestHttpServer();
    ~TestHttpServer() override;

    // Starts listening; returns the base address "http://127.0.0.1:PORT".
    QString start();
    quint16 port() const { return m_port; }
    QString url(const QString& path) const;

    void setFile(const QString& path, const QByteArray& body, int status = 200);
    void remove(const QString& path);
    // Answers for path wait until release(path) (a slow server, for as long as the test wants).
    void hold(const QString& path);
    void release(const QString& path);
    QStringList requests() const;

protected:
    void run() override;

private:
    struct Entry {
        QByteArray body;
        int status = 200;
    };
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_files;
    QSet<QString> m_held;
    QStringList m_requests;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
};

// A small valid PNG picture, for dashboard and photo fetches.
QByteArray testPng(int w = 8, int h = 8);
