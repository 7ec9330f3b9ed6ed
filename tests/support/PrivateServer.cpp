#include "PrivateServer.h"

#include "Watchdog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtGlobal>

#include <csignal>
#include <sys/types.h>

namespace {
const QString DbScript = QStringLiteral(VZ_SOURCE_DIR "/scripts/db");
}

PrivateServer::PrivateServer()
{
    if (!m_dir.isValid())
        qFatal("PrivateServer: no temporary folder");
    // Before the first start: a test that dies during a start (a time-out under load) still
    // stops the server that start brings up, and its data goes with it.
    // A server the test froze (freeze()) is let go on first, so that its stop goes through.
    // (Set up here, before any connection: a process started later would hold the test's
    // sockets open.)
    runWhenTestEnds({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                     QStringLiteral("kill -CONT \"$(cat \"$1/mysqld.pid\" 2>/dev/null)\" 2>/dev/null; "
                                    "\"$0\" stop \"$1\" && rm -rf \"$1\""),
                     DbScript, m_dir.path()});
    m_settings.host = QStringLiteral("127.0.0.1");
    m_settings.user = QStringLiteral("tarnov");
    m_settings.port = start().toInt();
    QFile password(m_dir.filePath(QStringLiteral("password")));
    if (!password.open(QIODevice::ReadOnly))
        qFatal("PrivateServer: no password file");
    m_settings.password = QString::fromUtf8(password.readAll().trimmed());
}

PrivateServer::~PrivateServer()
{
    run(QStringLiteral("stop"));
}

QString PrivateServer::run(const QString& command, const QStringList& args)
{
    QProcess p;
    p.start(DbScript, QStringList{command, m_dir.path()} + args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("scripts/db %s failed: %s", qPrintable(command), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
}

QString PrivateServer::start()
{
    return run(QStringLiteral("start"));
}

qint64 PrivateServer::pid()
{
    QFile pidFile(m_dir.filePath(QStringLiteral("mysqld.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        qFatal("PrivateServer: no pid file");
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    if (pid <= 0)
        qFatal("PrivateServer: no process in the pid file");
    return pid;
}

void PrivateServer::freeze()
{
    const pid_t server = pid_t(pid());
    if (::kill(server, SIGSTOP) != 0)
        qFatal("PrivateServer: cannot stop the server");
    // The signal reaches each thread on its way back from the kernel: until every one shows
    // as stopped, one may still answer.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(server));
    for (int waited = 0;; waited += 10) {
        bool running = false;
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // the thread ended
            const QByteArray line = stat.readAll();
            const qsizetype state = line.lastIndexOf(')') + 2;
            if (state < line.size() && line.at(state) != 'T' && line.at(state) != 't')
                running = true;
        }
        if (!running)
            return;
        if (waited > 60000)
            qFatal("PrivateServer: the server did not stop");
        QThread::msleep(10);
    }
}

void PrivateServer::thaw()
{
    if (::kill(pid_t(pid()), SIGCONT) != 0)
        qFatal("PrivateServer: cannot continue the server");
}

void PrivateServer::kill()
{
    const pid_t pid = pid_t(this->pid());
    if (::kill(pid, SIGKILL) != 0)
        qFatal("PrivateServer: cannot kill the server");
    for (int waited = 0; ::kill(pid, 0) == 0; waited += 50) {
        if (waited > 10000)
            qFatal("PrivateServer: the server outlived SIGKILL");
        QThread::msleep(50);
    }
}
