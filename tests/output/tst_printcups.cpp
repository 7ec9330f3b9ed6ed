#include "CapturePrinting.h"
#include "RecordingDialogs.h"
#include "TestApp.h"

#include "core/AppError.h"
#include "output/PageLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>

// A direct print that reaches a real CUPS queue: a private cupsd (tests/output/cups-server.sh)
// with the cups-pdf virtual printer as its default; the PDF that cups-pdf writes is read back.
namespace {

const QString Script = QStringLiteral(VZ_SOURCE_DIR "/tests/output/cups-server.sh");

class TagLayout : public PageLayout {
public:
    explicit TagLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("FormCups"))
    {
        TextStyle title;
        title.size = 27;
        title.bold = true;
        addCaption(QRectF(38, 38, 718, 48), QStringLiteral("Nyomtatási próba"), title);
        TextStyle value;
        value.size = 20;
        addValue(QStringLiteral("RLLabel1"), QRectF(38, 100, 718, 30), value);
    }
};

// Three pages; the second cannot be painted when the document is told so (as a saved preview
// cut short while shown, or a list whose rows cannot be read).
class FailingPages : public Printable {
public:
    bool failing = true;
    QString documentName() const override { return QStringLiteral("Hibás"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    int pageCount() const override { return 3; }
    void paintPage(QPainter& painter, int page, const QRectF& rect) const override
    {
        if (failing && page == 1)
            throw AppError(QStringLiteral("A 2. oldal nem olvasható."));
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Oldal %1").arg(page + 1));
    }
};

struct Run {
    int code;
    QString out;
    QString err;
};

Run run(const QStringList& args, const QString& program = QStringLiteral("bash"))
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

class TestPrintCups : public QObject {
    Q_OBJECT
private:
    QString m_folder;
    bool m_started = false;

private Q_SLOTS:
    void initTestCase()
    {
        const Run check = run({Script, QStringLiteral("check")});
        if (check.code != 0)
            QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler here: ") + check.out));
        m_folder =
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../cups-test")).absolutePath();
        const Run start = run({Script, QStringLiteral("start"), m_folder});
        QVERIFY2(start.code == 0, qPrintable(start.err));
        m_started = true;
        // Set before the first printer query: libcups reads it once.
        qputenv("CUPS_SERVER", start.out.split(QLatin1Char('\n')).last().toUtf8());
    }

    void cleanupTestCase()
    {
        if (m_started)
            run({Script, QStringLiteral("stop"), m_folder});
    }

    void directPrintReachesTheDefaultQueue()
    {
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("VZPDF"));
        RecordingDialogs dialogs;
        AppContext ctx;
        ctx.dialogs = &dialogs;
        TagLayout layout(ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Sorszám 4711 Árvíztűrő tükörfúrógép"));
        Printing printing(&dialogs);
        Printing::setCopies(2);

        QElapsedTimer clock;
        clock.start();
        printing.printDirect(layout);
        const qint64 submitted = clock.elapsed();
        Printing::setCopies(1);

        // cups-pdf writes the file while the job runs: wait until the queue is empty.
        const QDir out(m_folder + QStringLiteral("/pdf"));
        QStringList pdfs;
        QTRY_VERIFY_WITH_TIMEOUT((pdfs = out.entryList({QStringLiteral("*.pdf")}, QDir::Files)).size() == 1 &&
                                     run({QStringLiteral("-o")}, QStringLiteral("lpstat")).out.isEmpty(),
                                 60000);
        qInfo("job submitted in %lld ms, PDF written after %lld ms", submitted, clock.elapsed());

        // The queue's PostScript step keeps Latin-1 letters searchable but not ő and ű.
        const QString text = CapturePrinting::pdfText(out.filePath(pdfs.first()));
        QVERIFY2(text.contains(QStringLiteral("Nyomtatási próba")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Sorszám 4711 Árvízt")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("tükörfúrógép")), qPrintable(text));

        // The scheduler logged one job for the queue, with the copy count asked for.
        QFile pageLog(m_folder + QStringLiteral("/log/page_log"));
        QVERIFY(pageLog.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(pageLog.readAll());
        QVERIFY2(log.contains(QStringLiteral("VZPDF")) && log.contains(QStringLiteral("total 2")),
                 qPrintable(log));
    }

    // A print whose page cannot be painted, or that is given up half way, sends no job: the
    // queue never prints it short. A whole one sent after it is the only new job.
    void brokenOrGivenUpPrintSendsNoJob_data()
    {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("a page that cannot be painted") << false;
        QTest::newRow("given up at the second page") << true;
    }

    void brokenOrGivenUpPrintSendsNoJob()
    {
        QFETCH(bool, givenUp);
        const QDir out(m_folder + QStringLiteral("/pdf"));
        const int before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
        RecordingDialogs dialogs;
        Printing printing(&dialogs);
        FailingPages document;
        document.failing = !givenUp;
        dialogs.cancelAtStep = givenUp ? 2 : 0;
        try {
            printing.printDirect(document);
            QFAIL("the print reported success");
        } catch (const Cancelled&) {
            QVERIFY(givenUp);
        } catch (const AppError& error) {
            QCOMPARE(error.message(), QStringLiteral("A 2. oldal nem olvasható."));
        }

        AppContext ctx;
        ctx.dialogs = &dialogs;
        TagLayout after(ctx);
        after.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Utána"));
        printing.printDirect(after);
        QStringList pdfs;
        QTRY_VERIFY_WITH_TIMEOUT((pdfs = out.entryList({QStringLiteral("*.pdf")}, QDir::Files)).size() >= before + 1 &&
                                     run({QStringLiteral("-o")}, QStringLiteral("lpstat")).out.isEmpty(),
                                 60000);
        QCOMPARE(pdfs.size(), before + 1);
        const QString newest = out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time).first().filePath();
        QVERIFY2(CapturePrinting::pdfText(newest).contains(QStringLiteral("Utána")), qPrintable(newest));
    }
};

VZ_TEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
