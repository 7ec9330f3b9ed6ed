// How soon the program's login window is on screen next to a bare Qt window with the same
// kinds of widgets: each started as a whole process on the X server in DISPLAY with a
// preloaded probe that ends it at the first paint of its window "Form21"; the two are run
// in turn, the medians and their ratio printed. The program starts as at the plant: a
// config.ini beside it, the database of VZ_BENCH_DB_*, a dashboard server with 1600 x 1000
// pictures and an update folder whose version is the program's own.
// Run through bench/startup, which starts Xvfb and a private server.
//   vz_startup_bench PROGRAM BARE PROBE [RUNS]
// With VZ_STARTUP_WRAPPER set ("valgrind --tool=callgrind …") the program runs once under it
// to its first paint, for a profile, and nothing is timed.

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "core/IniFile.h"
#include "core/Version.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

// A photograph-like picture: smooth colour with grain, so it compresses as a photo does.
QByteArray dashboardPicture(int seed)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x / 7 + grain) % 256, (y / 4 + grain) % 256, ((x + y) / 11 + grain) % 256);
        }
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

// One start to the first paint; -1 when the probe did not report it.
double firstPaintMs(const QString& program, const QString& folder, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray output = process.readAll();
    if (!output.contains("first paint after")) {
        std::fprintf(stderr, "%s did not paint Form21: %s\n", qPrintable(program), output.constData());
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vz_startup_bench PROGRAM BARE PROBE [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 4 ? args[4].toInt() : 21;

    TestHttpServer http;
    const QString base = http.start();
    for (int n = 1; n <= 9; ++n)
        http.setFile(QStringLiteral("/Dashboard/%1.png").arg(n), dashboardPicture(n));
    http.setFile(QStringLiteral("/upd/verzio.ini"), "[update]\r\nuver=" VZ_VERSION "\r\n");

    // The program beside its config.ini, as installed.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("vezerlopult"));
    if (::link(QFile::encodeName(args[1]).constData(), QFile::encodeName(program).constData()) != 0 &&
        !QFile::copy(args[1], program)) {
        std::fprintf(stderr, "cannot place the program in %s\n", qPrintable(folder.path()));
        return 1;
    }
    const DbSettings db = Bench::settingsFromEnvironment();
    IniFile config;
    config.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), db.host);
    config.setValue(QStringLiteral("db"), QStringLiteral("sql_port"), QString::number(db.port));
    config.setValue(QStringLiteral("db"), QStringLiteral("sql_db"), db.database);
    config.setValue(QStringLiteral("db"), QStringLiteral("sql_user"), db.user);
    config.setValue(QStringLiteral("db"), QStringLiteral("sql_password"), db.password);
    config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"), base + QStringLiteral("/Dashboard/"));
    config.setValue(QStringLiteral("update"), QStringLiteral("host"), base + QStringLiteral("/upd/"));
    config.setValue(QStringLiteral("update"), QStringLiteral("appver"), QStringLiteral("verzio.ini"));
    config.setValue(QStringLiteral("update"), QStringLiteral("appsetup"), QStringLiteral("vezerlopult"));
    config.setValue(QStringLiteral("OS"), QStringLiteral("platform"), QStringLiteral("linux"));
    config.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("bench"));
    if (!config.saveAs(folder.filePath(QStringLiteral("config.ini")))) {
        std::fprintf(stderr, "cannot write config.ini\n");
        return 1;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LD_PRELOAD"), args[3]);
    environment.insert(QStringLiteral("VZ_PROBE_WINDOW"), QStringLiteral("Form21"));

    const QStringList wrapper =
        qEnvironmentVariable("VZ_STARTUP_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!wrapper.isEmpty()) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(wrapper.first(), wrapper.mid(1) + QStringList{program});
        process.waitForFinished(-1);
        return process.exitCode();
    }

    // One start of each first, not counted: the files are then in the page cache for both.
    firstPaintMs(args[2], folder.path(), environment);
    firstPaintMs(program, folder.path(), environment);
    QList<double> bare;
    QList<double> ours;
    for (int i = 0; i < runs; ++i) {
        // In turn, each first every other time, so a drift of the machine hits both alike.
        const bool bareFirst = i % 2 == 0;
        const double a = firstPaintMs(bareFirst ? args[2] : program, folder.path(), environment);
        const double b = firstPaintMs(bareFirst ? program : args[2], folder.path(), environment);
        const double bareMs = bareFirst ? a : b;
        const double oursMs = bareFirst ? b : a;
        if (bareMs < 0 || oursMs < 0)
            return 1;
        bare << bareMs;
        ours << oursMs;
        Bench::say(QStringLiteral("run %1: bare window %2 ms, program %3 ms")
                       .arg(i + 1)
                       .arg(bareMs, 0, 'f', 1)
                       .arg(oursMs, 0, 'f', 1));
    }
    const double bareMedian = Bench::median(bare);
    const double oursMedian = Bench::median(ours);
    Bench::say(QString());
    Bench::say(QStringLiteral("| Start to the first paint of Form21 (medians of %1 runs each) | ms |").arg(runs));
    Bench::say(QStringLiteral("|---|---:|"));
    Bench::say(QStringLiteral("| bare Qt window, same widget kinds | %1 |").arg(bareMedian, 0, 'f', 1));
    Bench::say(QStringLiteral("| the program's login window | %1 |").arg(oursMedian, 0, 'f', 1));
    Bench::say(QStringLiteral("program / bare window: %1").arg(oursMedian / bareMedian, 0, 'f', 2));
    return 0;
}
