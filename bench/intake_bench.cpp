// Fills a database with about 1.5 million deliveries and 4 million slaughter batches (ten
// times a busy plant's ten years) and measures, for the intake road's lists, the time until
// the first rows are on screen, next to the mariadb client's time for the whole result;
// then, for each big list and one month of slaughter batches, scrolling to the end, jumping to
// the end, the whole list to .xls (next to the mariadb client writing the same rows to a file)
// and lists to PDF, each with its peak resident memory.
// Run through bench/run, which starts a private server and passes it in VZ_BENCH_DB_*.

#include "BenchSupport.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/Text.h"
#include "output/Printing.h"
#include "output/TemplateReport.h"
#include "core/PagedQueryModel.h"
#include "output/XlsExport.h"
#include "ui/FormBase.h"
#include "intake/SlaughterWindow.h"
#include "intake/WeightsWindow.h"
#include "ui/AppContext.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int PerDay = 411; // 1.5 million deliveries over ten years of days
// Rows per generating statement, for both the delivery and the batch loops.
constexpr int Chunk = 250000;
constexpr int Runs = 3;

// Row count of a whole table, read through the alias n.
int count(const QSqlDatabase& db, const QString& table)
{
    return SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table), {},
                            QStringLiteral("n"))
        .toInt();
}

// Runs the work and prints its wall time in seconds with one decimal, under the given label.
void timed(const QString& what, const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    Bench::say(QStringLiteral("  %1: %2 s").arg(what).arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// Bulk generation on the server: each chunk is one INSERT … SELECT over the sequence engine.
void fill(const QSqlDatabase& db)
{
    const int deliveries = Bench::deliveries();
    // Both tables are emptied, since the batches are generated from the deliveries and must match
    // them.
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE vagas"));
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE beszallitasok"));
    // The three six-item lists are indexed by the same 1 + seq MOD 6, so a delivery's farm, place
    // and county always belong together; slot 5 is the Czech farm.
    const QString farms =
        QStringLiteral("'Agrár-Sertés Kft.','Hód-Mezőgazda Zrt.','Pápai Hús-Farm Kft.',"
                       "'Dalmandi Sertéstartó Zrt.','ZD Velké Meziříčí','Kovács és Társa Bt.'");
    const QString places =
        QStringLiteral("'Bóly','Hódmezővásárhely','Pápa','Dalmand','Velké Meziříčí','Kecskemét'");
    const QString counties =
        QStringLiteral("'Baranya','Csongrád-Csanád','Veszprém','Tolna','CZ','Bács-Kiskun'");
    // Sequences run from 1 to deliveries in chunks, e.g. 1 to 250 000 up to 1 250 001 to 1 500
    // 000.
    for (int from = 1; from <= deliveries; from += Chunk) {
        const int to = std::min(deliveries, from + Chunk - 1);
        timed(QStringLiteral("deliveries %1-%2").arg(from).arg(to), [&] {
            // (deliveries - seq) DIV perDay counts days back, so the last sequences fall on today;
            // the newest scaled(2 * PerDay, 5) deliveries stay unslaughtered ('N'); seq MOD 6 = 4
            // makes a foreign delivery with an INTRA.EU.CZ number, others get 10000000 + seq; kg
            // is head count times 112.
            SqlQuery::execute(
                db, QStringLiteral(
                        "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, "
                        "kod, "
                        "sorsz_intra, szallas, integrator, levagott, orszag, ht, kg, megye, fert) "
                        "SELECT DATE_FORMAT(CURDATE() - INTERVAL ((%1 - s.seq) DIV %2) DAY, '%Y-%m-%d'), "
                        "5 + s.seq MOD 14, ELT(1 + s.seq MOD 6, %3), ELT(1 + s.seq MOD 6, %4), "
                        "CONCAT('RKB-', LPAD(s.seq MOD 1000, 3, '0')), 'XRD-100', CAST(80 + s.seq MOD 140 AS "
                        "CHAR), "
                        "IF(s.seq MOD 6 = 0, 'Bérvágás', ''), CAST(1 + s.seq MOD 6 AS CHAR), "
                        "IF(s.seq MOD 6 = 4, CONCAT('INTRA.EU.CZ.', s.seq), CAST(10000000 + s.seq AS CHAR)), "
                        "'1 2', '-', IF(s.seq > %1 - %5, 'N', 'Y'), IF(s.seq MOD 6 = 4, 'K', 'B'), 'N', "
                        "CAST((80 + s.seq MOD 140) * 112 AS CHAR), ELT(1 + s.seq MOD 6, %6), 'N' "
                        "FROM seq_1_to_%1 s WHERE s.seq BETWEEN %7 AND %8 ORDER BY s.seq")
                        .arg(deliveries)
                        .arg(Bench::perDay(PerDay))
                        .arg(farms, places)
                        .arg(Bench::scaled(2 * PerDay, 5))
                        .arg(counties)
                        .arg(from)
                        .arg(to));
        });
    }
    // Two or three batches a slaughtered delivery: about 4 million rows. Bulk inserts leave
    // gaps in the IDs, so the chunks follow the IDs that were given out.
    const int lastId = SqlQuery::scalar(db, QStringLiteral("SELECT MAX(ID) AS n FROM beszallitasok"), {},
                                        QStringLiteral("n"))
                           .toInt();
    // Walks IDs up to the largest given out rather than up to deliveries, since the IDs may have
    // gaps.
    for (int from = 1; from <= lastId; from += Chunk) {
        const int to = std::min(lastId, from + Chunk - 1);
        timed(QStringLiteral("batches of deliveries %1-%2").arg(from).arg(to), [&] {
            // ID MOD 3 = 0 gives two batches, other IDs three; each batch takes a third of the
            // head count, and its range runs from seq * 100 + 1, so 90 head in batch 2 gives
            // szallas 2 and '201 - 230'; only slaughtered deliveries get batches.
            SqlQuery::execute(
                db, QStringLiteral(
                        "INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, "
                        "sorszam, bervagas) "
                        "SELECT d.datum, d.kod, d.sorsz_intra, d.tenyeszet, d.cim, "
                        "CAST(d.db AS UNSIGNED) DIV 3, d.datum, s.seq, "
                        "CONCAT(s.seq * 100 + 1, ' - ', s.seq * 100 + CAST(d.db AS UNSIGNED) DIV 3), "
                        "d.bervagas FROM beszallitasok d JOIN seq_1_to_3 s "
                        "ON s.seq <= 2 + (d.ID MOD 3 <> 0) "
                        "WHERE d.ID BETWEEN %1 AND %2 AND d.levagott = 'Y' ORDER BY d.ID, s.seq")
                        .arg(from)
                        .arg(to));
        });
    }
    // Refreshes both tables' statistics after the bulk load so the measured plans see the real
    // sizes.
    timed(QStringLiteral("ANALYZE"), [&] {
        SqlQuery q(db);
        q.exec(QStringLiteral("ANALYZE TABLE beszallitasok, vagas"));
    });
}

// Counts the paints of a grid that show rows.
class PaintProbe : public QObject {
public:
    // Watches paints of the grid's viewport, where the rows are drawn.
    explicit PaintProbe(DataGrid* grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    bool shownRows() const { return m_shown; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only a paint while the model already has rows counts; the empty grid painted on show
        // does not.
        if (event->type() == QEvent::Paint && m_grid->model()->rowCount() > 0)
            m_shown = true;
        // Never consumes the event, so the grid still paints normally.
        return false;
    }

private:
    DataGrid* m_grid;
    bool m_shown = false;
};

// A window under test: what opening it shows, and the grid whose first rows count.
struct Opened {
    // Owns the window; the grid lives inside it and is destroyed with it.
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
};

// Milliseconds to run the statement's first page into a grid model, without any widget.
double firstPageMs(const QSqlDatabase& db, const ListQuery& query)
{
    // The timer covers building the model and setting the query.
    QElapsedTimer t;
    t.start();
    PagedQueryModel model;
    model.setQuery(db, query);
    // An empty result would time nothing, so it stops the bench.
    if (model.rowCount() == 0)
        throw AppError(QStringLiteral("no rows: %1").arg(query.sql()));
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds from the start of opening until the grid has painted rows.
double firstRowsMs(const std::function<Opened()>& open)
{
    // The timer starts before open(), so building the window and setting its query are part of the
    // time.
    QElapsedTimer t;
    t.start();
    Opened opened = open();
    // Installed before the window is shown, so the first paint with rows is seen.
    PaintProbe probe(opened.grid);
    opened.window->show();
    opened.window->activateWindow();
    // Polls the event loop in slices of up to 5 ms until rows are painted, giving up after 300 s.
    while (!probe.shownRows()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() > 300000)
            throw AppError(QStringLiteral("no rows on screen after 300 s"));
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Joins every row of EXPLAIN into one line of access type, key, estimated rows and Extra,
// separated by semicolons.
QString plan(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    SqlQuery q(db);
    q.exec(QStringLiteral("EXPLAIN ") + sql, params);
    QStringList parts;
    while (q.next())
        parts << QStringLiteral("%1 key=%2 rows=%3 %4")
                     .arg(q.value(QStringLiteral("type")), q.value(QStringLiteral("key")),
                          q.value(QStringLiteral("rows")), q.value(QStringLiteral("Extra")));
    return parts.join(QStringLiteral("; "));
}

// A first-rows case: its label, the statement timed without a widget and through the client, and
// how to open the window that shows it.
struct Case {
    QString view;
    ListQuery query;
    std::function<Opened()> open;
};

// The first page's statement as the grid runs it.
QString firstPageSql(const ListQuery& query, SqlParams* params)
{
    // A whole query's first page is the statement itself; a paged one is asked for the statement
    // of its first PagedQueryModel::FirstPage rows from the start, which also fills *params.
    if (!query.isPaged()) {
        *params = query.params();
        return query.sql();
    }
    return query.pageSql(ListQuery::From::Start, false, PagedQueryModel::FirstPage, {}, {}, params);
}

// The statement as the client gets it: the bench's own parameter values written in.
QString literal(const ListQuery& query)
{
    // Every :name in the text is replaced by its value in single quotes, e.g. :pdatum by the year
    // pattern ending in %.
    QString sql = query.sql();
    for (const auto& p : query.params())
        sql.replace(QLatin1Char(':') + p.first, QLatin1Char('\'') + p.second + QLatin1Char('\''));
    return sql;
}

using Bench::peakMiB;
using Bench::residentMiB;
using Bench::resetPeak;

// Lets the grid read and paint what it shows now.
void settle(DataGrid* grid)
{
    // At most 1000 event rounds; the grid counts as settled once the rows at the top and bottom of
    // the viewport are loaded. If they never are, it returns anyway after the last round.
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        const int top = grid->rowAt(0);
        const int bottom = grid->rowAt(grid->viewport()->height() - 1);
        const PagedQueryModel* model = grid->queryModel();
        // top < 0 means no row is visible at all; bottom < 0 means the last row ends above the
        // viewport's bottom edge, so only the top row needs to be loaded.
        if (top < 0 || (model->isLoaded(top) && (bottom < 0 || model->isLoaded(bottom))))
            return;
    }
}

// A big list measured by scrolling, jumping and exporting.
struct ListCase {
    QString view;
    ListQuery query;
};

// One table row of results: fields ending in Ms are milliseconds, those ending in S seconds, peaks
// MiB; fields left unmeasured stay 0.
struct ListResult {
    QString view;
    int rows = 0;
    double firstPageMs = 0;
    double pageStartMs = 0;
    double pageDepthMs = 0;
    double scrollS = 0;
    double scrollPeak = 0;
    double jumpMs = 0;
    double xlsS = 0;
    double variantsS = 0;
    double clientS = 0;
    double xlsPeak = 0;
};

// A bare window sized like the application's lists, holding one DataGrid named DBGrid1; the grid
// is owned by the window and handed back through grid.
std::unique_ptr<QWidget> gridWindow(AppContext& ctx, DataGrid** grid)
{
    auto window = std::make_unique<QWidget>();
    window->resize(1077, 722);
    auto* layout = new QVBoxLayout(window.get());
    *grid = new DataGrid(QStringLiteral("DBGrid1"), *ctx.dialogs, window.get());
    layout->addWidget(*grid);
    return window;
}

// To the end a page of rows (1000) at a time, as the grid reads them, painting every
// position: the time of a step near the start and at depth, the total, the peak memory.
// The scroll bar counts rows (the grid scrolls per item).
void scrollToEnd(AppContext& ctx, const ListCase& c, ListResult* r)
{
    DataGrid* grid = nullptr;
    auto window = gridWindow(ctx, &grid);
    window->show();
    // The peak is reset before the query is set, so the scroll's peak covers the first page too.
    resetPeak();
    QElapsedTimer total;
    total.start();
    grid->setQuery(ctx.sql(), c.query);
    // The time from setting the query to its return, measured on the same timer as the whole
    // scroll.
    r->firstPageMs = double(total.nsecsElapsed()) / 1e6;
    PagedQueryModel* model = grid->queryModel();
    settle(grid);
    QScrollBar* bar = grid->verticalScrollBar();
    QList<double> start;
    QList<double> depth;
    QElapsedTimer step;
    // The scroll bar's maximum can still grow while the row count is unknown, so reaching it only
    // ends the loop once the count is known.
    while (bar->value() < bar->maximum() || !model->isCountKnown()) {
        step.start();
        // The scroll bar counts rows, so one step moves PagedQueryModel::NextPage rows down.
        bar->setValue(bar->value() + PagedQueryModel::NextPage);
        settle(grid);
        const double ms = double(step.nsecsElapsed()) / 1e6;
        const int at = grid->rowAt(0);
        // Steps taken while the count is unknown or with the top row in the first tenth count as
        // near the start, those past nine tenths as at depth, e.g. beyond row 1 350 000 of 1.5
        // million; steps in between are not recorded.
        if (!model->isCountKnown() || at < model->rowCount() / 10)
            start << ms;
        else if (at > model->rowCount() * 9 / 10)
            depth << ms;
        // Stops after 10 minutes of scrolling.
        if (total.elapsed() > 600000)
            throw AppError(QStringLiteral("scrolling took over 10 minutes"));
    }
    r->scrollS = double(total.nsecsElapsed()) / 1e9;
    r->scrollPeak = peakMiB();
    r->rows = model->rowCount();
    r->pageStartMs = start.isEmpty() ? 0 : Bench::median(start);
    r->pageDepthMs = depth.isEmpty() ? 0 : Bench::median(depth);
    // The last row must hold a value in the last order column, showing it was actually read and
    // not only counted.
    if (model->field(model->rowCount() - 1, c.query.order().last().column).isEmpty())
        throw AppError(QStringLiteral("the last row is empty"));
}

// Ctrl+End right after opening: count, tail read backwards, painted.
double jumpToEnd(AppContext& ctx, const ListCase& c)
{
    // A fresh window, settled before the timer starts, so only the jump is timed.
    DataGrid* grid = nullptr;
    auto window = gridWindow(ctx, &grid);
    window->show();
    grid->setQuery(ctx.sql(), c.query);
    settle(grid);
    QElapsedTimer t;
    t.start();
    grid->setFocus();
    // Ctrl+End is sent straight to the focused grid, without going through the event queue.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid, &press);
    settle(grid);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The jump must leave the last row current; otherwise its time would mean nothing.
    if (grid->currentRow() != grid->queryModel()->rowCount() - 1)
        throw AppError(QStringLiteral("Ctrl+End did not reach the last row"));
    return ms;
}

// The whole list through the "XLS mentés" path, next to the client writing the same rows.
void exportWhole(AppContext& ctx, Bench::ConsoleDialogs& dialogs, const DbSettings& s, const ListCase& c,
                 const QString& folder, ListResult* r)
{
    // Form99 is only the parent window for the export; its grid is never shown.
    FormBase window(ctx, QStringLiteral("Form99"));
    DataGrid grid(QStringLiteral("DBGrid1"), dialogs, &window);
    grid.setQuery(ctx.sql(), c.query);
    // ConsoleDialogs returns this path from its save dialog, so the export writes here without a
    // click.
    dialogs.saveAs = folder + QStringLiteral("/lista.xls");
    // The peak is reset right before the export, so it is the export's own peak.
    resetPeak();
    QElapsedTimer t;
    t.start();
    // A false return from the export ends the bench with an error.
    if (!saveGridAsXls(window, *grid.queryModel()))
        throw AppError(QStringLiteral("export failed"));
    r->xlsS = double(t.nsecsElapsed()) / 1e9;
    r->xlsPeak = peakMiB();
    QFile::remove(dialogs.saveAs);

    // The same file through the QVariant reads, as every export went before.
    {
        // Returns true on every step, so this export is never cancelled.
        struct NoProgress : Progress {
            bool step(qint64) override { return true; }
        } progress;
        XlsWriter writer(xlsColumnsOf(*grid.queryModel()));
        t.restart();
        // The writer must report the Variants way as the one used; any other return or a failed
        // save stops the bench.
        if (writeListRows(*grid.queryModel(), writer, progress, XlsRows::Variants) != XlsRows::Variants ||
            !writer.save(dialogs.saveAs))
            throw AppError(QStringLiteral("export through QVariants failed"));
        r->variantsS = double(t.nsecsElapsed()) / 1e9;
        QFile::remove(dialogs.saveAs);
    }

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password goes through MYSQL_PWD rather than the command line.
    environment.insert(QStringLiteral("MYSQL_PWD"), s.password);
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(folder + QStringLiteral("/lista.tsv"));
    t.restart();
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("-h"), s.host,
                  QStringLiteral("-P"), QString::number(s.port), QStringLiteral("-u"), s.user, s.database,
                  QStringLiteral("-e"), literal(c.query)});
    // Waits up to 600 s; a time-out or a non-zero exit stops the bench.
    if (!client.waitForFinished(600000) || client.exitCode() != 0)
        throw AppError(QStringLiteral("mariadb failed"));
    r->clientS = double(t.nsecsElapsed()) / 1e9;
    QFile::remove(folder + QStringLiteral("/lista.tsv"));
}

// before is the resident memory before the export, peak the high-water mark since the reset, bytes
// the PDF's size.
struct PdfResult {
    int rows = 0;
    int pages = 0;
    double seconds = 0;
    double peak = 0;
    double before = 0;
    qint64 bytes = 0;
};

PdfResult pdfOf(AppContext& ctx, const ListQuery& query, const QString& file)
{
    PdfResult r;
    PagedQueryModel model;
    model.setQuery(ctx.sql(), query);
    // The full count is read first, so rows is the whole result and not the first page.
    model.ensureCount();
    r.rows = model.rowCount();
    TemplateReport report(ctx, QStringLiteral("lista.lrf"));
    // Only the variable cim has a value, the report's title; every other variable is empty.
    report.setVariables([](const QString& name) {
        return name == QLatin1String("cim") ? QStringLiteral("Szállítmányok") : QString();
    });
    report.addDataSet(QStringLiteral("ZQuery10"), model);
    // Read before the peak is reset, so the model's own memory shows apart from the export's.
    r.before = residentMiB();
    resetPeak();
    QElapsedTimer t;
    t.start();
    report.exportPdf(file);
    r.seconds = double(t.nsecsElapsed()) / 1e9;
    r.peak = peakMiB();
    r.pages = report.pageCount();
    // The size is read before the file is removed.
    r.bytes = QFileInfo(file).size();
    QFile::remove(file);
    return r;
}
} // namespace

// A read time-out for the fill's connection, long enough for statements that write millions of
// rows.
constexpr int FillReadTimeoutSeconds = 3600;

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const bool refill = app.arguments().contains(QStringLiteral("--refill"));
    const DbSettings settings = Bench::settingsFromEnvironment();

    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        // Refills on --refill, when the delivery count differs from VZ_BENCH_ROWS, or when there
        // are fewer than 1.5 batches a delivery; with 1.5 million deliveries that is under 2 250
        // 000 batches.
        if (refill || count(db, QStringLiteral("beszallitasok")) != Bench::deliveries() ||
            count(db, QStringLiteral("vagas")) < 3 * Bench::deliveries() / 2) {
            Bench::say(QStringLiteral("Filling %1 …").arg(settings.database));
            // The fill's statements write millions of rows each: a connection of its own that
            // waits for them as the upgrade program does.
            Database filler(QStringLiteral("vz_fill"));
            filler.open(settings, FillReadTimeoutSeconds);
            timed(QStringLiteral("fill"), [&] { fill(filler.handle()); });
        }
        // Counted again after a possible fill, for the report.
        const int deliveries = count(db, QStringLiteral("beszallitasok"));
        const int batches = count(db, QStringLiteral("vagas"));
        Bench::say(QStringLiteral("beszallitasok: %1 rows, vagas: %2 rows").arg(deliveries).arg(batches));

        Bench::ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;

        // Returns a factory rather than a window, so the window is built inside the timed call;
        // the query is copied into the factory and ctx captured by reference.
        const auto openGrid = [&](const ListQuery& query) {
            return [&ctx, query] {
                Opened o;
                o.window = gridWindow(ctx, &o.grid);
                o.grid->setQuery(ctx.sql(), query);
                return o;
            };
        };
        // Wraps a factory of an application window; the returned Opened takes ownership and finds
        // its grid by the name DBGrid1.
        const auto realWindow = [](const std::function<QWidget*()>& make) {
            return [make] {
                Opened o;
                o.window.reset(make());
                o.grid = o.window->findChild<DataGrid*>(QStringLiteral("DBGrid1"));
                return o;
            };
        };
        // The current year followed by %, a LIKE pattern over YYYY-MM-DD dates.
        const QString year = QString::number(QDate::currentDate().year()) + QStringLiteral("%");
        // A slaughtered delivery from the middle of the history, with its batches.
        const QString serial = QString::number(10000000 + Bench::deliveries() / 2 + 1);
        // A paged list takes its order apart from the statement; a whole list has ORDER BY in its
        // text.
        const ListQuery intake = ListQuery::paged(
            QStringLiteral("Select * from beszallitasok Where datum like :pdatum"), {{QStringLiteral("pdatum"), year}},
            QStringLiteral("datum DESC, ora DESC, ID DESC"));
        const ListQuery batchList = ListQuery::whole(
            QStringLiteral("Select datum, db, sorszam from vagas Where sorsz_intra = :psorsz ORDER BY datum DESC, ID DESC"),
            {{QStringLiteral("psorsz"), serial}});
        const ListQuery weights = ListQuery::paged(
            QStringLiteral("Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg  from beszallitasok"), {},
            QStringLiteral("ID DESC"));
        // First-rows timings run unless --lists or --xls is given; the big lists run unless
        // --first-rows is given.
        const bool firstRows = !app.arguments().contains(QStringLiteral("--lists")) &&
                               !app.arguments().contains(QStringLiteral("--xls"));
        const bool lists = !app.arguments().contains(QStringLiteral("--first-rows"));
        // --xls: of the lists, only the exports (no scrolling, no Ctrl+End, no PDF).
        const bool xlsOnly = app.arguments().contains(QStringLiteral("--xls"));
        // --only TEXT: of the lists, only those whose name holds TEXT.
        const qsizetype onlyAt = app.arguments().indexOf(QStringLiteral("--only"));
        // Index 0 is the program itself, so only a later --only counts; without a following value
        // the filter stays empty and every list runs.
        const QString only = onlyAt > 0 ? app.arguments().value(onlyAt + 1) : QString();
        if (firstRows) {
            const QList<Case> cases = {
                {QStringLiteral("Intake list (Form10, this year)"), intake, openGrid(intake)},
                {QStringLiteral("Slaughter, open deliveries (Form16)"),
                 ListQuery::whole(QStringLiteral(
                                      "Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from "
                                      "beszallitasok WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC, ID DESC"),
                                  {{QStringLiteral("plevagott"), QStringLiteral("N")}}),
                 realWindow([&ctx] { return new SlaughterWindow(ctx); })},
                {QStringLiteral("Detail sheet, batches (Form27)"), batchList, openGrid(batchList)},
                {QStringLiteral("Weights, every delivery (Form35)"), weights,
                 realWindow([&ctx] { return new WeightsWindow(ctx); })},
            };

            Bench::say(QString());
            Bench::say(QStringLiteral("| View | Rows in full result | First page into the model (ms) | "
                               "First rows on screen, first run (ms) | First rows on screen (ms) | "
                               "mariadb client, full result (ms) |"));
            Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
            QStringList plans;
            for (const Case& c : cases) {
                QList<double> page;
                QList<double> screen;
                QList<double> client;
                // The on-screen runs go first, so the first of them opens the window cold and is
                // reported apart from the median.
                for (int i = 0; i < Runs; ++i)
                    screen << firstRowsMs(c.open);
                for (int i = 0; i < Runs; ++i)
                    page << firstPageMs(db, c.query);
                for (int i = 0; i < Runs; ++i)
                    client << Bench::clientMs(settings, literal(c.query));
                // Counts the full result by wrapping the case's statement in a subquery with its
                // own parameters.
                SqlQuery rows(db);
                rows.exec(QStringLiteral("SELECT COUNT(*) AS n FROM (") + c.query.sql() +
                              QStringLiteral(") AS listed"),
                          c.query.params());
                rows.next();
                Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                        .arg(c.view, rows.value(QStringLiteral("n")))
                        .arg(Bench::median(page), 0, 'f', 1)
                        .arg(screen.first(), 0, 'f', 1)
                        .arg(Bench::median(screen), 0, 'f', 1)
                        .arg(Bench::median(client), 0, 'f', 0));
                SqlParams params;
                // The plan is that of the first page's statement, not of the whole result.
                const QString sql = firstPageSql(c.query, &params);
                plans << QStringLiteral("%1: %2").arg(c.view, plan(db, sql, params));
            }
            Bench::say(QStringLiteral("(medians of %1 runs unless marked; the first run opens the window cold)")
                    .arg(Runs));
            Bench::say(QString());
            Bench::say(QStringLiteral("Query plans of the first page:"));
            for (const QString& p : plans)
                Bench::say(QStringLiteral("  ") + p);
        }

        if (lists) {
            // The largest delivery ID, from which the PDF lists take their newest rows.
            const int lastId = SqlQuery::scalar(db, QStringLiteral("SELECT MAX(ID) AS n FROM beszallitasok"), {},
                                                QStringLiteral("n"))
                                   .toInt();
            // The ID of the scaled(330000)th newest delivery: OFFSET n - 1 skips the n - 1 newer
            // ones, so ID >= it selects exactly n rows.
            const QString newest330k = SqlQuery::scalar(
                db, QStringLiteral("SELECT ID FROM beszallitasok ORDER BY ID DESC LIMIT 1 OFFSET %1")
                        .arg(Bench::scaled(330000) - 1),
                {}, QStringLiteral("ID"));
            const QList<ListCase> big = {
                {QStringLiteral("Weights, every delivery (Form35)"), weights},
                {QStringLiteral("Every delivery, Select * (Form2 \"Összes\")"),
                 ListQuery::paged(QStringLiteral("Select * from beszallitasok"), {},
                                  QStringLiteral("datum DESC, ora DESC, ID DESC"))},
                {QStringLiteral("Every slaughter batch (vagas)"),
                 ListQuery::paged(QStringLiteral("Select ID, datum, kod, sorsz_intra, tenyeszet, cim, db, sorszam "
                                                 "from vagas"),
                                  {}, QStringLiteral("datum DESC, ID DESC"))},
                {QStringLiteral("Intake list (Form10, this year)"), intake},
                // Between the month and the whole list, for the export's memory against its time.
                {QStringLiteral("Weights, the newest %1 deliveries").arg(Bench::scaled(330000)),
                 ListQuery::paged(QStringLiteral("Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg from beszallitasok "
                                                 "WHERE ID >= :pmin"),
                                  {{QStringLiteral("pmin"), newest330k}},
                                  QStringLiteral("ID DESC"))},
                // A small export, where what a workbook costs besides its rows shows.
                {QStringLiteral("Form18 month, batch by batch (2021-05)"),
                 ListQuery::paged(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,ID from vagas FORCE "
                                                 "INDEX (vagas_datum) WHERE datum like :pdatum"),
                                  {{QStringLiteral("pdatum"), QStringLiteral("2021-05%")}}, QStringLiteral("ID ASC"))},
            };
            // Holds the export and client files; removed with its contents when the block ends.
            QTemporaryDir folder;
            Bench::say(QString());
            Bench::say(QStringLiteral("| List | Rows | First page (ms) | Step of 1000 rows near the start (ms) | "
                               "Step of 1000 rows at depth (ms) | Scrolled to the end, 1000 rows a step (s) | "
                               "Peak RSS while scrolling (MiB) | Ctrl+End after opening (ms) | "
                               "Whole list to .xls (s) | mariadb --batch to a file (s) | .xls / client | "
                               "Peak RSS of the export (MiB) | .xls through QVariants (s) | QVariants / client |"));
            Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"));
            for (const ListCase& c : big) {
                // A list runs only when its label contains the --only text.
                if (!only.isEmpty() && !c.view.contains(only))
                    continue;
                ListResult r;
                // With --xls only the full row count is read, so the first-page, scroll and jump
                // columns stay 0.
                if (xlsOnly) {
                    PagedQueryModel model;
                    model.setQuery(ctx.sql(), c.query);
                    model.ensureCount();
                    r.rows = model.rowCount();
                } else {
                    scrollToEnd(ctx, c, &r);
                    r.jumpMs = jumpToEnd(ctx, c);
                }
                exportWhole(ctx, dialogs, settings, c, folder.path(), &r);
                // --xls: twice (a list under 100 000 rows five times), the fastest of each way
                // counts (the machine may be shared).
                for (int run = 1; xlsOnly && run < (r.rows < 100000 ? 5 : 2); ++run) {
                    // A copy of the first run's results, so the extra runs leave rows and peaks of
                    // r untouched.
                    ListResult again = r;
                    exportWhole(ctx, dialogs, settings, c, folder.path(), &again);
                    r.xlsS = std::min(r.xlsS, again.xlsS);
                    r.variantsS = std::min(r.variantsS, again.variantsS);
                    r.clientS = std::min(r.clientS, again.clientS);
                    // The peak stays the first export's: later ones start on the heap the
                    // QVariant reads left behind.
                }
                Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 | %13 | %14 |")
                        .arg(c.view)
                        .arg(r.rows)
                        .arg(r.firstPageMs, 0, 'f', 1)
                        .arg(r.pageStartMs, 0, 'f', 1)
                        .arg(r.pageDepthMs, 0, 'f', 1)
                        .arg(r.scrollS, 0, 'f', 1)
                        .arg(r.scrollPeak, 0, 'f', 0)
                        .arg(r.jumpMs, 0, 'f', 0)
                        .arg(r.xlsS, 0, 'f', 2)
                        .arg(r.clientS, 0, 'f', 2)
                        .arg(r.xlsS / r.clientS, 0, 'f', 2)
                        .arg(r.xlsPeak, 0, 'f', 0)
                        .arg(r.variantsS, 0, 'f', 2)
                        .arg(r.variantsS / r.clientS, 0, 'f', 2));
            }

            // Lists to PDF through a template report: 100 000 and 1 500 000 rows.
            if (xlsOnly || app.arguments().contains(QStringLiteral("--no-pdf")))
                return dialogs.errors == 0 ? 0 : 1;
            // Points the application directory at the test suite's output data before the template
            // report named lista.lrf is built.
            AppPaths::setAppDir(QStringLiteral(VZ_SOURCE_DIR "/tests/output/data"));
            Printing printing(&dialogs);
            // The reports reach printing through ctx, so it is set before the first one.
            ctx.printing = &printing;
            // WHERE ID > pmin with pmin = lastId - rows takes the newest rows when the IDs have no
            // gaps; qMax keeps pmin from going below 0.
            const QString select = QStringLiteral(
                "SELECT ID, datum, tenyeszet AS nev, db, sorsz_intra AS sorszam FROM beszallitasok WHERE ID > :pmin");
            Bench::say(QString());
            Bench::say(QStringLiteral("| PDF of a list (lista.lrf) | Rows | Pages | Time (s) | Resident before (MiB) | "
                               "Peak RSS while writing (MiB) | File (MB) |"));
            Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|---:|"));
            QList<PdfResult> pdfs;
            // A scaled 100 000-row list and the whole delivery table.
            for (int rows : {Bench::scaled(100000), Bench::deliveries()}) {
                const PdfResult r = pdfOf(
                    ctx,
                    ListQuery::paged(select, {{QStringLiteral("pmin"), QString::number(qMax(0, lastId - rows))}},
                                     QStringLiteral("ID DESC")),
                    folder.filePath(QStringLiteral("lista.pdf")));
                pdfs << r;
                Bench::say(QStringLiteral("| %1 rows | %2 | %3 | %4 | %5 | %6 | %7 |")
                        .arg(rows)
                        .arg(r.rows)
                        .arg(r.pages)
                        .arg(r.seconds, 0, 'f', 1)
                        .arg(r.before, 0, 'f', 0)
                        .arg(r.peak, 0, 'f', 0)
                        .arg(double(r.bytes) / 1e6, 0, 'f', 1));
            }
            // The peak of the whole table over the peak of the 100 000 rows.
            Bench::say(QStringLiteral("PDF peak memory, 1.5 M rows / 100 000 rows: %1")
                    .arg(pdfs[1].peak / pdfs[0].peak, 0, 'f', 2));
        }
        // Any error reported through the dialogs fails the run, even when every timing was taken.
        return dialogs.errors == 0 ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
