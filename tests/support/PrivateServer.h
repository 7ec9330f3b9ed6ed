#pragma once

#include "core/Database.h"

#include <QStringList>
#include <QTemporaryDir>

// A MariaDB server of its own (scripts/db in a temporary folder) for a test that kills it and
// starts it again; stopped and removed when the test ends, however it ends.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Starts the server (again, after kill(): on the same port and data); returns the port.
    QString start();
    // SIGKILL, and waits until the process is gone.
    void kill();
    // SIGSTOP: the process stays and the kernel still accepts connections on its port, but
    // nothing answers (a hung host, a dead network path). thaw() lets it go on (SIGCONT).
    void freeze();
    void thaw();
    // Runs scripts/db with the arguments and this server's folder; returns its last line.
    QString run(const QString& command, const QStringList& args = {});

    // The user tarnov on the server, no database chosen.
    DbSettings settings() const { return m_settings; }

private:
    qint64 pid();

    QTemporaryDir m_dir;
    DbSettings m_settings;
};
