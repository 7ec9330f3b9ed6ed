// Saved previews damaged at random, as a mailed or hostile file would be: each is opened in a
// preview window, painted at two zooms, searched, saved as PDF and printed (to a PDF file). No file may crash
// the program, hold it beyond a time limit or take it beyond a few hundred MB.
//
// The files are made and tried by a child process (this program, given --mutants), so a crash
// or a freeze is caught and named by the file that caused it. The seed is fixed: the same
// files are tried at every run. VZ_FUZZ_MUTANTS, VZ_FUZZ_FILE_SECONDS and VZ_FUZZ_RSS_MB change
// the count, the limit per file in CPU seconds of the child and the memory limit (a sanitizer
// build is slower and larger). CPU time, not wall time: a loaded machine is no faulty file.

#include "NoteLayout.h"
#include "Specimen.h"
#include "TestApp.h"

#include "core/AppError.h"
#include "output/PreparedReport.h"
#include "output/PreviewPane.h"
#include "output/PreviewWindow.h"
#include "output/Printing.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>

namespace {

constexpr quint32 Seed = 20261214;
constexpr int DefaultMutants = 3000;
constexpr int Batch = 500;

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A page of one line of text.
class OneLine : public Printable {
public:
    QString documentName() const override { return QStringLiteral("Egy sor"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    }
    int pageCount() const override { return 2; }
    void paintPage(QPainter& painter, int page, const QRectF& pageRect) const override
    {
        QFont font;
        font.setPixelSize(int(pageRect.height() / 30));
        painter.setFont(font);
        painter.drawText(pageRect, Qt::AlignCenter, QStringLiteral("Egyetlen sor, %1. oldal").arg(page + 1));
    }
};

// A changed copy of a seed: bits flipped, a cut, values at Qt's and the format's edges, bytes
// overwritten, a run repeated or taken out. Made from the seed and the mutant's number alone.
QByteArray mutant(const QList<QByteArray>& seeds, int index)
{
    std::mt19937 random(Seed + quint32(index) * 7919u);
    QByteArray bytes = seeds[index % seeds.size()];
    const auto below = [&](qint64 bound) { return bound > 0 ? qint64(random() % quint64(bound)) : 0; };
    const auto put = [&](qint64 at, const QByteArray& value) {
        if (at + value.size() <= bytes.size())
            bytes.replace(at, value.size(), value);
    };
    const auto big = [](auto value) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << value;
        return out;
    };
    const int changes = 1 + int(below(3));
    for (int change = 0; change < changes && !bytes.isEmpty(); ++change) {
        const qint64 at = below(bytes.size());
        const int kind = int(below(100));
        if (kind < 30) {
            bytes[at] = char(bytes[at] ^ (1 << below(8)));
        } else if (kind < 50) {
            static const qint32 Ints[] = {0,  1,  -1,     2,      3,       5,         7,       -9,
                                          12, 41, 0x7fff, 0xffff, 1 << 28, 100000000, INT_MAX, INT_MIN};
            put(at, big(Ints[below(std::size(Ints))]));
        } else if (kind < 65) {
            static const double Reals[] = {std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           0,
                                           -1,
                                           1e300,
                                           -1e300,
                                           1e-300,
                                           1e9,
                                           2,
                                           1e6,
                                           65536};
            put(at, big(Reals[below(std::size(Reals))]));
        } else if (kind < 80) {
            for (qint64 i = at; i < qMin(bytes.size(), at + 1 + below(8)); ++i)
                bytes[i] = char(below(256));
        } else if (kind < 88) {
            bytes.truncate(at);
        } else if (kind < 94) {
            bytes.insert(at, bytes.mid(below(bytes.size()), below(64)));
        } else {
            bytes.remove(at, below(64));
        }
    }
    return bytes;
}

// Answers the window's file dialogs with the files the run gives; keeps the errors.
class FuzzDialogs : public Dialogs {
public:
    void message(QWidget*, const QString&) override {}
    void error(QWidget*, const QString& text) override { errors << text; }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return open; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return save;
    }
    std::unique_ptr<Progress> progress(QWidget*, const QString&, qint64) override { return nullptr; }

    QString open;
    QString save;
    QStringList errors;
};

int memoryLimitMb()
{
#ifdef __SANITIZE_ADDRESS__
    return setting("VZ_FUZZ_RSS_MB", 2500); // the sanitizer's shadow and quarantine
#else
    return setting("VZ_FUZZ_RSS_MB", 600);
#endif
}

qint64 peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QList<QByteArray> readSeeds(const QString& dir)
{
    QList<QByteArray> seeds;
    for (const QString& name : QDir(dir).entryList({QStringLiteral("seed-*.vzp")}, QDir::Files, QDir::Name)) {
        QFile file(QDir(dir).filePath(name));
        file.open(QIODevice::ReadOnly);
        seeds << file.readAll();
    }
    return seeds;
}

// The CPU seconds a running process has used (user and system), from /proc; 0 once it is gone.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: the state, then utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// The child: tries mutants first … first + count - 1, telling each before and after.
int tryMutants(const QString& dir, int first, int count)
{
    const int memoryLimit = memoryLimitMb();
#ifndef __SANITIZE_ADDRESS__
    // An allocation far beyond the limit fails at once rather than taking the machine's memory.
    const rlimit space{rlim_t(memoryLimit + 3072) * 1024 * 1024, rlim_t(memoryLimit + 3072) * 1024 * 1024};
    setrlimit(RLIMIT_AS, &space);
#endif
    const QList<QByteArray> seeds = readSeeds(dir);
    FuzzDialogs dialogs;
    Printing printing(&dialogs);
    OneLine shownFirst;
    PreviewWindow window(shownFirst, printing);
    window.resize(1000, 760);
    window.show();
    PreviewPane* pane = window.pane();
    QAction* open = window.findChild<QAction*>(QStringLiteral("Open"));
    dialogs.open = QDir(dir).filePath(QStringLiteral("mutant.vzp"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("mutant.pdf"));
    const QString printed = QDir(dir).filePath(QStringLiteral("printed.pdf"));
    int opened = 0;
    for (int index = first; index < first + count; ++index) {
        std::printf("try %d\n", index);
        std::fflush(stdout);
        QFile file(dialogs.open);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(mutant(seeds, index));
        file.close();
        dialogs.errors.clear();
        const Printable* before = pane->document();
        open->trigger();
        if (pane->document() != before) {
            ++opened;
            pane->fitToWidth();
            pane->grab();
            for (int step = 0; step < 12; ++step)
                pane->zoomIn();
            pane->grab();
            pane->setCurrentPage(pane->pageCount());
            pane->grab();
            pane->find(QStringLiteral("nincs ilyen szöveg"));
            try {
                printing.exportPdf(*pane->document(), pdf);
                // A print goes through the printer's own engine, at its resolution.
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(printed);
                Printing::setUp(printer, *pane->document());
                QPainter painter(&printer);
                Printing::paintPages(*pane->document(), painter, printer, Printing::fullPageRect(printer),
                                     nullptr);
            } catch (const AppError&) {
            }
        }
        const qint64 memory = peakMemoryMb();
        std::printf("done %d %lld\n", index, memory);
        std::fflush(stdout);
        if (memory > memoryLimit) {
            std::printf("memory %d %lld\n", index, memory);
            return 3;
        }
    }
    std::printf("opened %d\n", opened);
    return 0;
}

} // namespace

class TestPreviewFuzz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedPreviewsNeverCrashFreezeOrGrow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Every kind of call, a fixed layout, and a page of one line.
        AppContext ctx;
        NoteLayout note(ctx);
        note.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        PreparedReport::write(Specimen(2, {3, 5, 1, 2, 2}), dir.filePath(QStringLiteral("seed-1.vzp")));
        PreparedReport::write(note, dir.filePath(QStringLiteral("seed-2.vzp")));
        PreparedReport::write(OneLine(), dir.filePath(QStringLiteral("seed-3.vzp")));

        const int mutants = setting("VZ_FUZZ_MUTANTS", DefaultMutants);
        const int limitSeconds = setting("VZ_FUZZ_FILE_SECONDS", 10);
        // A child that waits without working (no CPU spent) is caught by wall time, far beyond
        // what any load makes of the CPU limit.
        const qint64 stalledMs = qint64(limitSeconds) * 30 * 1000;
        QElapsedTimer total;
        total.start();
        int opened = 0;
        for (int first = 0; first < mutants; first += Batch) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#ifdef __SANITIZE_ADDRESS__
            // The sanitizer stops the child itself beyond the memory limit.
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":hard_rss_limit_mb=%1").arg(memoryLimitMb()));
#endif
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--mutants"), dir.path(), QString::number(first),
                         QString::number(qMin(Batch, mutants - first))});
            QVERIFY(child.waitForStarted());
            int current = -1;
            double cpuAtTry = 0;
            QElapsedTimer sinceTry;
            sinceTry.start();
            QByteArray pending;
            QString failure;
            // Reads the child's complete lines: which file it tries, and how it went.
            const auto follow = [&] {
                pending += child.readAllStandardOutput();
                for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                    const QList<QByteArray> words = pending.left(end).split(' ');
                    if (words.value(0) == "try") {
                        current = words.value(1).toInt();
                        cpuAtTry = cpuSeconds(child.processId());
                        sinceTry.restart();
                    } else if (words.value(0) == "done") {
                        current = -1;
                    } else if (words.value(0) == "opened") {
                        opened += words.value(1).toInt();
                    } else if (words.value(0) == "memory") {
                        current = words.value(1).toInt();
                        failure = QStringLiteral("took the program to %1 MB")
                                      .arg(QString::fromLatin1(words.value(2)));
                    }
                }
            };
            const auto keep = [&](int index) {
                // The file that failed stays beside the test, to be tried again by hand.
                const QString kept =
                    QDir::current().filePath(QStringLiteral("previewfuzz-%1.vzp").arg(index));
                QFile file(kept);
                if (file.open(QIODevice::WriteOnly))
                    file.write(mutant(readSeeds(dir.path()), index));
                return kept;
            };
            while (child.state() != QProcess::NotRunning && failure.isEmpty()) {
                child.waitForReadyRead(100);
                follow();
                if (current < 0)
                    continue;
                if (cpuSeconds(child.processId()) - cpuAtTry > limitSeconds)
                    failure = QStringLiteral("took more than %1 CPU seconds").arg(limitSeconds);
                else if (sinceTry.elapsed() > stalledMs)
                    failure = QStringLiteral("did not finish in %1 s").arg(stalledMs / 1000);
                if (!failure.isEmpty()) {
                    child.kill();
                    child.waitForFinished();
                }
            }
            child.waitForFinished();
            follow();
            if (failure.isEmpty() && (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0))
                failure = QStringLiteral("stopped the program (exit %1)").arg(child.exitCode());
            if (!failure.isEmpty())
                QFAIL(
                    qPrintable(QStringLiteral("mutant %1 %2: %3").arg(current).arg(failure, keep(current))));
        }
        qInfo("%d mutants tried in %.1f s, %d of them opened and shown", mutants, total.elapsed() / 1000.0,
              opened);
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--mutants") == 0) {
        Application app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        return tryMutants(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPreviewFuzz test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewfuzz.moc"
