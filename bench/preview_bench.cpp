// How soon the preview of a long list shows its first page, how long turning to its last and
// its middle page and paging on and back from there take, and the peak resident memory, for
// lists of 1 000, 100 000 and 1 500 000 rows of the benchmark database that bench/run fills.
// Then what a saved preview costs per page to open, save as PDF, print and save again: a
// list's pages, and 1 000 to 100 000 empty pages (the reader's page bound), whose cost per page
// should be no more than the list's.
// Run through bench/preview, which starts the server and passes it in VZ_BENCH_DB_*.

#include "BenchSupport.h"
#include "core/AppPaths.h"
#include "core/Database.h"
#include "output/PreparedReport.h"
#include "output/PreviewPane.h"
#include "output/PreviewWindow.h"
#include "output/Printing.h"
#include "output/TemplateReport.h"
#include "ui/AppContext.h"
#include "ui/Application.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class EmptyPages : public Printable {
public:
    explicit EmptyPages(int pages) : m_pages(pages) {}
    QString documentName() const override { return QStringLiteral("Üres oldalak"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    int pageCount() const override { return m_pages; }
    void paintPage(QPainter&, int, const QRectF&) const override {}

private:
    int m_pages;
};

// The document saved as a preview, then opened, saved as PDF, printed on a PDF printer (the
// engine under every printer) and saved as a preview again: CPU seconds of each, the PDF's and
// the print's per page, and the peak resident memory.
void measureSavedPreview(const QString& what, const Printable& document, const QString& folder)
{
    const QString file = folder + QStringLiteral("/elonezet.vzp");
    PreparedReport::write(document, file);
    Bench::resetPeak();
    double start = cpuSeconds();
    const std::unique_ptr<PreparedReport> report = PreparedReport::read(file);
    const double open = cpuSeconds() - start;

    Printing printing;
    start = cpuSeconds();
    printing.exportPdf(*report, folder + QStringLiteral("/elonezet.pdf"));
    const double pdf = cpuSeconds() - start;

    start = cpuSeconds();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + QStringLiteral("/nyomtatas.pdf"));
    Printing::setUp(printer, *report);
    QPainter painter(&printer);
    Printing::paintPages(*report, painter, printer, Printing::fullPageRect(printer));
    painter.end();
    const double print = cpuSeconds() - start;

    start = cpuSeconds();
    PreparedReport::write(*report, folder + QStringLiteral("/masolat.vzp"));
    const double save = cpuSeconds() - start;

    const int pages = report->pageCount();
    Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                   .arg(what)
                   .arg(pages)
                   .arg(open, 0, 'f', 2)
                   .arg(pdf, 0, 'f', 2)
                   .arg(print, 0, 'f', 2)
                   .arg(save, 0, 'f', 2)
                   .arg(pdf * 1e6 / pages, 0, 'f', 0)
                   .arg(print * 1e6 / pages, 0, 'f', 0)
                   .arg(Bench::peakMiB(), 0, 'f', 0));
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    try {
        Database database;
        database.open(Bench::settingsFromEnvironment());
        Bench::ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;
        Printing printing(&dialogs);
        ctx.printing = &printing;
        AppPaths::setAppDir(QStringLiteral(VZ_SOURCE_DIR "/tests/output/data"));
        const int maxId = SqlQuery::scalar(database.handle(), QStringLiteral("SELECT MAX(ID) AS n FROM beszallitasok"),
                                           {}, QStringLiteral("n"))
                              .toInt();
        const QString select = QStringLiteral(
            "SELECT ID, datum, tenyeszet AS nev, db, sorsz_intra AS sorszam FROM beszallitasok WHERE ID > :pmin");

        Bench::say(QStringLiteral("| Preview of a list (lista.lrf) | Pages | Open: first page on screen (ms) | "
                                  "To the last page (ms) | To the middle page (ms) | Next page there (ms, median of 50) | "
                                  "Page before there (ms, median of 50) | Resident before (MiB) | Peak RSS (MiB) |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|---:|---:|---:|"));
        QStringList rowsAsked = app.arguments().mid(1);
        if (rowsAsked.isEmpty())
            rowsAsked = {QStringLiteral("1000"), QStringLiteral("100000"), QStringLiteral("1500000")};
        for (const QString& asked : rowsAsked) {
            const int rows = asked.toInt();
            TemplateReport report(ctx, QStringLiteral("lista.lrf"));
            report.setVariables([](const QString& name) {
                return name == QLatin1String("cim") ? QStringLiteral("Szállítmányok") : QString();
            });
            report.addDataSet(QStringLiteral("ZQuery10"), database.handle(),
                              ListQuery::paged(select, {{QStringLiteral("pmin"), QString::number(qMax(0, maxId - rows))}},
                                               QStringLiteral("ID DESC")));
            const double before = Bench::residentMiB();
            Bench::resetPeak();
            // As TemplateReport::preview opens it: prepared, then the window on its first page.
            QElapsedTimer t;
            t.start();
            report.prepare();
            PreviewWindow window(report, printing);
            window.resize(1280, 1000);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                throw AppError(QStringLiteral("the preview window was not shown"));
            window.grab();
            const double open = msSince(t);
            PreviewPane* pane = window.pane();

            t.restart();
            pane->setCurrentPage(pane->pageCount());
            window.grab();
            const double last = msSince(t);

            t.restart();
            const int middlePage = pane->pageCount() / 2;
            pane->setCurrentPage(middlePage);
            window.grab();
            const double jump = msSince(t);

            // Page by page from the middle, onwards and back.
            QList<double> onwards;
            QList<double> back;
            for (int i = 1; i <= 50; ++i) {
                t.restart();
                pane->setCurrentPage(middlePage + i);
                window.grab();
                onwards << msSince(t);
            }
            for (int i = 1; i <= 50; ++i) {
                t.restart();
                pane->setCurrentPage(middlePage - i);
                window.grab();
                back << msSince(t);
            }
            Bench::say(QStringLiteral("| %1 rows | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                           .arg(rows)
                           .arg(pane->pageCount())
                           .arg(open, 0, 'f', 0)
                           .arg(last, 0, 'f', 0)
                           .arg(jump, 0, 'f', 0)
                           .arg(Bench::median(onwards), 0, 'f', 1)
                           .arg(Bench::median(back), 0, 'f', 1)
                           .arg(before, 0, 'f', 0)
                           .arg(Bench::peakMiB(), 0, 'f', 0));
        }

        Bench::say(QString());
        Bench::say(QStringLiteral("| Saved preview | Pages | Open (CPU s) | PDF (CPU s) | Print (CPU s) | Saved again (CPU s) | "
                                  "PDF per page (CPU µs) | Print per page (CPU µs) | Peak RSS (MiB) |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|---:|---:|---:|"));
        QTemporaryDir folder;
        {
            const int rows = qMin(maxId, Bench::smoke() ? maxId : 50000);
            TemplateReport list(ctx, QStringLiteral("lista.lrf"));
            list.addDataSet(QStringLiteral("ZQuery10"), database.handle(),
                            ListQuery::paged(select, {{QStringLiteral("pmin"), QString::number(maxId - rows)}},
                                             QStringLiteral("ID DESC")));
            list.prepare();
            measureSavedPreview(QStringLiteral("a list of %1 rows (lista.lrf)").arg(rows), list, folder.path());
        }
        for (const int pages : Bench::smoke() ? QList<int>{100, 1000} : QList<int>{1000, 10000, 100000})
            measureSavedPreview(QStringLiteral("empty pages"), EmptyPages(pages), folder.path());
        return dialogs.errors == 0 ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_preview_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
