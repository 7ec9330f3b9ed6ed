#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>

// What an action costs the test's own process: CPU time (not the machine's load) and memory.

inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A field of /proc/self/status in MB ("VmRSS:", "VmHWM:").
inline qint64 statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf(field);
    const qsizetype from = at + qsizetype(qstrlen(field));
    return text.mid(from, text.indexOf('\n', at) - from).trimmed().split(' ').value(0).toLongLong() / 1024;
}

// Forgets the process's peak of resident memory, so the next peak is of what follows.
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The peak of resident memory since the start or since resetPeakMemory(), in MB.
inline qint64 peakMemorySinceMb()
{
    return statusMb("VmHWM:");
}

inline qint64 residentMb()
{
    return statusMb("VmRSS:");
}
