#pragma once

#include <QString>
#include <QThread>
#include <atomic>

// A picture server that misbehaves, on 127.0.0.1 in its own thread: Silent accepts every
// connection and never answers; Endless answers 200 and streams bytes without end.
class StubbornHttpServer : public QThread {
public:
    enum class Mode { Silent, Endless };
    explicit StubbornHttpServer(Mode mode);
    ~StubbornHttpServer() override;

    // Starts listening; returns the base address "http://127.0.0.1:PORT".
    QString start();
    // Bytes sent so far (Endless).
    qint64 sent() const { return m_sent.load(); }

protected:
    void run() override;

private:
    Mode m_mode;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
};
