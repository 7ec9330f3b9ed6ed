#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

// Runs command once this test process has ended, however it ended (an aborted or killed
// test skips its own clean-up): servers a test starts never outlive it.
inline void runWhenTestEnds(const QStringList& command)
{
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; exec \"$@\"")
                         .arg(QCoreApplication::applicationPid()),
                     QStringLiteral("watchdog")};
    args += command;
    QProcess::startDetached(QStringLiteral("/bin/sh"), args);
}
