#pragma once

// What the benchmark programs share: a dialog seam that never waits for a click, the
// connection from the environment bench scripts set, the size of the data they make, and the
// mariadb client's time for the same statements.

#include "core/AppError.h"
#include "core/Database.h"
#include "ui/Dialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace Bench {

// Every message goes to stderr; questions are answered No, file dialogs with saveAs.
class ConsoleDialogs : public Dialogs {
public:
    void message(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    void error(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        ++errors;
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return saveAs;
    }
    int errors = 0;
    QString saveAs;
};

inline void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// VZ_BENCH_DB_HOST/PORT/NAME/USER/PASSWORD, as the bench scripts export them.
inline DbSettings settingsFromEnvironment()
{
    DbSettings settings;
    settings.host = qEnvironmentVariable("VZ_BENCH_DB_HOST");
    settings.port = qEnvironmentVariable("VZ_BENCH_DB_PORT").toInt();
    settings.database = qEnvironmentVariable("VZ_BENCH_DB_NAME");
    settings.user = qEnvironmentVariable("VZ_BENCH_DB_USER");
    settings.password = qEnvironmentVariable("VZ_BENCH_DB_PASSWORD");
    return settings;
}

// VZ_BENCH_ROWS: how many deliveries the bench data holds, 1.5 million unless set; every
// other amount of data follows in proportion. The test suite's smoke run sets a few hundred.
constexpr int FullDeliveries = 1500000;
inline int deliveries()
{
    const int rows = qEnvironmentVariableIntValue("VZ_BENCH_ROWS");
    return rows > 0 ? rows : FullDeliveries;
}
inline bool smoke()
{
    return deliveries() < FullDeliveries;
}
// An amount of the full data, in the proportion of deliveries(); at least `least`.
inline int scaled(int full, int least = 1)
{
    return std::max(least, int(qint64(full) * deliveries() / FullDeliveries));
}
// A count per day of the full data in proportion, as a decimal the server can divide by (a
// smaller data set spreads over the same ten years).
inline QString perDay(int full)
{
    return QString::number(double(full) * deliveries() / FullDeliveries, 'g', 8);
}

// The mariadb client running the statements (";\n" between them) in batch mode, its output
// thrown away or written to a file.
inline double clientMs(const DbSettings& s, const QString& sql, const QString& outFile = {})
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), s.password);
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile);
    QElapsedTimer t;
    t.start();
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("-h"), s.host, QStringLiteral("-P"),
                  QString::number(s.port), QStringLiteral("-u"), s.user, s.database, QStringLiteral("-e"), sql});
    if (!client.waitForFinished(900000) || client.exitCode() != 0)
        throw AppError(QStringLiteral("mariadb failed: %1").arg(QString::fromLocal8Bit(client.readAllStandardError())));
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A value written into the client's statement text (bench data only: digits, letters, '/').
inline QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A memory figure of this process in MiB: VmHWM is the peak resident memory since the last
// resetPeak(), VmRSS the resident memory now.
inline double statusMiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
inline double peakMiB()
{
    return statusMiB("VmHWM");
}
inline double residentMiB()
{
    return statusMiB("VmRSS");
}
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace Bench
