#include "PrivateServer.h"

#include "Watchdog.h"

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
    runWhenTestEnds({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                     QStringLiteral("\"$0\" stop \"$1\" && rm -rf \"$1\""), DbScript, m_dir.path()});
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

void PrivateServer::kill()
{
    QFile pidFile(m_dir.filePath(QStringLiteral("mysqld.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        qFatal("PrivateServer: no pid file");
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
        qFatal("PrivateServer: cannot kill the server");
    for (int waited = 0; ::kill(pid, 0) == 0; waited += 50) {
        if (waited > 10000)
            qFatal("PrivateServer: the server outlived SIGKILL");
        QThread::msleep(50);
    }
}
