// The delivery and slaughter lists and statistics on the benchmark database that bench/run
// fills (1.5 million deliveries, 4 million batches): each list's first page, each
// statistic and total, whole-list exports and a long print, each next to the mariadb
// client running the same SQL. Run through bench/stats after bench/run has filled the data.

#include "BenchSupport.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/ListQuery.h"
#include "core/PagedQueryModel.h"
#include "output/Printing.h"
#include "output/TemplateReport.h"
#include "output/XlsWriter.h"
#include "ui/AppContext.h"
#include "ui/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// An odd count, so the median below is a single middle value: with 5 runs sorted, index 5 / 2 = 2
// is the third.
constexpr int Runs = 5;

// Wall-clock time of the whole callable in milliseconds, taken from nanoseconds. Anything the
// callable does is counted, including destructors that run when its scope ends.
double ms(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Calls run Runs times, sorts the results and takes the middle one. Whatever run does besides its
// returned time, such as settling, adds to the wall time of the bench but not to the value.
double median(const std::function<double()>& run)
{
    QList<double> values;
    for (int i = 0; i < Runs; ++i)
        values << run();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The statement with the bench's parameter values written in, for the client.
QString literal(QString sql, const SqlParams& params)
{
    // Longer names first, so ":pdatum" does not eat into ":pdatum1".
    SqlParams sorted = params;
    // Longest names first, because the replace below matches any text that starts with ":name".
    // With pdatum = "%hús%" and pdatum1 = "20%", doing pdatum first would turn ":pdatum1" into
    // "'%hús%'1". Equal-length names cannot be prefixes of each other, so their order does not
    // matter.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& p : sorted)
        sql.replace(QLatin1Char(':') + p.first, QLatin1Char('\'') + p.second + QLatin1Char('\''));
    return sql;
}

// Runs EXPLAIN on the statement with the same bound parameters and condenses each plan row into
// "table type key=… rows=… Extra". The rows are joined with "; ", so a statement touching several
// tables gives one line.
QString plan(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    SqlQuery q(db);
    q.exec(QStringLiteral("EXPLAIN ") + sql, params);
    QStringList parts;
    while (q.next())
        parts << QStringLiteral("%1 %2 key=%3 rows=%4 %5")
                     .arg(q.value(QStringLiteral("table")), q.value(QStringLiteral("type")),
                          q.value(QStringLiteral("key")), q.value(QStringLiteral("rows")),
                          q.value(QStringLiteral("Extra")));
    return parts.join(QStringLiteral("; "));
}

// The bench data has no certified, household or integrator deliveries: mark a share of
// them, and add the lists' indexes to a database loaded before they existed.
void prepare(const QSqlDatabase& db)
{
    // A multi-column index has one STATISTICS row per column, so any count other than "0" means
    // the index exists.
    const auto hasIndex = [&](const QString& name) {
        SqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                              "AND INDEX_NAME = :n"),
               {{QStringLiteral("n"), name}});
        q.next();
        return q.value(QStringLiteral("n")) != QLatin1String("0");
    };
    // Each pair holds the index name and "table (columns)". For example, "vagas (datum, db,
    // sorsz_intra)" splits at its first space into "vagas" and "(datum, db, sorsz_intra)". That
    // gives "ALTER TABLE vagas ADD KEY vagas_datum_db (datum, db, sorsz_intra)".
    const QList<QPair<QString, QString>> indexes = {
        {QStringLiteral("beszallitasok_tenyeszet"), QStringLiteral("beszallitasok (tenyeszet, datum)")},
        {QStringLiteral("beszallitasok_rendszam"), QStringLiteral("beszallitasok (rendszam, datum)")},
        {QStringLiteral("beszallitasok_fert"), QStringLiteral("beszallitasok (fert, datum)")},
        {QStringLiteral("vagas_datum_db"), QStringLiteral("vagas (datum, db, sorsz_intra)")}};
    for (const auto& [name, table] : indexes)
        if (!hasIndex(name)) {
            Bench::say(QStringLiteral("adding index %1").arg(name));
            const QString t = table.section(QLatin1Char(' '), 0, 0);
            SqlQuery::execute(db, QStringLiteral("ALTER TABLE %1 ADD KEY %2 %3").arg(t, name, table.section(QLatin1Char(' '), 1)));
        }
    // The three updates run together, but only fert = 'I' is checked. Once any certified delivery
    // exists, none of them is repeated.
    if (SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM beszallitasok WHERE fert = 'I'"), {},
                         QStringLiteral("n")) == QLatin1String("0")) {
        Bench::say(QStringLiteral("marking certified, household and integrator deliveries"));
        // About one delivery in 50 becomes certified, one in 6 gets an integrator, and only
        // custom-slaughter ones with an ID divisible by 12 become household.
        SqlQuery::execute(db, QStringLiteral("UPDATE beszallitasok SET fert = 'I' WHERE ID MOD 50 = 7"));
        SqlQuery::execute(db, QStringLiteral("UPDATE beszallitasok SET ht = 'I' WHERE bervagas = 'Bérvágás' AND ID MOD 12 = 0"));
        SqlQuery::execute(db, QStringLiteral("UPDATE beszallitasok SET integrator = 'Integra Kft.' WHERE ID MOD 6 = 2"));
    }
    SqlQuery q(db);
    // Refreshes the tables' statistics after the new indexes and updates, so the optimizer's
    // choices and the EXPLAIN row estimates below use them.
    q.exec(QStringLiteral("ANALYZE TABLE beszallitasok, vagas"));
}

// Waits until no other statement runs on the bench's database: a list's row count goes on in
// the background after its first page, and must not slow the next measurement. (Other
// databases' statements are not its own: the smoke run shares the test suite's server.)
void settle(const QSqlDatabase& db)
{
    // At most 3000 polls with 10 ms sleeps, about 30 seconds plus the query time. After that it
    // returns without an error, and the next measurement runs regardless.
    for (int i = 0; i < 3000; ++i) {
        // Counts connections other than this one that are running a statement in the same
        // database.
        if (SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE "
                                                "COMMAND = 'Query' AND ID <> CONNECTION_ID() AND DB = DATABASE()"),
                             {}, QStringLiteral("n")) == QLatin1String("0"))
            return;
        QThread::msleep(10);
    }
}

// A list as a window shows it: the label printed in the table and the paged query the model runs.
struct ListCase {
    QString view;
    ListQuery query;
};

// A statistic read in full: its label, the SQL and the named parameters bound into it.
struct WholeCase {
    QString view;
    QString sql;
    SqlParams params;
};
} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const DbSettings settings = Bench::settingsFromEnvironment();

    // Any AppError from opening, preparing, measuring or saving ends up in the catch at the
    // bottom, which prints it and exits with 1.
    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        // Runs before any timing, so index creation, marking and ANALYZE are never part of a
        // measured value.
        prepare(db);
        // Turns a C-string parameter name and a value into the name/value pair that SqlParams
        // holds.
        const auto p = [](const char* name, const QString& value) { return qMakePair(QString::fromUtf8(name), value); };
        const QString year = QStringLiteral("2021");
        const QString yearLike = year + QLatin1Char('%');
        // Appended to the slaughter statements that run over vagas as v. It keeps only batches
        // whose sorsz_intra has at least one delivery whose bervagas differs from :pbervagas.
        const QString own = QStringLiteral(
            " AND EXISTS (SELECT 1 FROM beszallitasok b WHERE b.sorsz_intra = v.sorsz_intra AND b.bervagas <> :pbervagas)");

        // The lists as the windows run them: each first page next to the client's first page.
        const QList<ListCase> lists = {
            {QStringLiteral("Form2 2021, newest first"),
             ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"), {p("pdatum", yearLike)},
                              QStringLiteral("datum DESC, ora DESC, ID DESC"))},
            {QStringLiteral("Form2 2021, by supplier"),
             ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"), {p("pdatum", yearLike)},
                              QStringLiteral("tenyeszet ASC, datum ASC, ID ASC"))},
            {QStringLiteral("Form2 every year, by plate Z-A"),
             ListQuery::paged(QStringLiteral("Select * from beszallitasok"), {}, QStringLiteral("rendszam DESC, datum DESC, ID DESC"))},
            {QStringLiteral("Form15 date 2021-05"),
             ListQuery::paged(QStringLiteral("Select datum,ora,kod,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,"
                                             "szallas,integrator,ID from beszallitasok WHERE datum like :pdatum"),
                              {p("pdatum", QStringLiteral("2021-05%"))}, QStringLiteral("datum DESC, ora DESC, ID DESC"))},
            {QStringLiteral("Form15 supplier contains 'hús', every year"),
             ListQuery::paged(QStringLiteral("Select datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,ID "
                                             "from beszallitasok WHERE tenyeszet like :pdatum AND datum like :pdatum1"),
                              {p("pdatum", QStringLiteral("%hús%")), p("pdatum1", QStringLiteral("20%"))},
                              QStringLiteral("datum DESC, ora DESC, ID DESC"))},
            {QStringLiteral("Form15 plate 'RKB-1', 2021"),
             ListQuery::paged(QStringLiteral("Select datum,ora,rendszam,pot,tenyeszet,cim,db,bervagas,ID from "
                                             "beszallitasok WHERE rendszam like :pdatum AND datum like :pdatum1"),
                              {p("pdatum", QStringLiteral("RKB-1%")), p("pdatum1", yearLike)},
                              QStringLiteral("datum DESC, ora DESC, ID DESC"))},
            {QStringLiteral("Form36 own purchases 2021-05"),
             ListQuery::paged(QStringLiteral("Select datum,megye,CONCAT(tenyeszet,\" - \", cim) as beszallito,db,kg,ID from "
                                             "beszallitasok WHERE datum like :pdatum AND integrator = :pintegrator AND "
                                             "bervagas = :pbervagas"),
                              {p("pdatum", QStringLiteral("2021-05%")), p("pintegrator", QStringLiteral("-")),
                               p("pbervagas", QString())},
                              QStringLiteral("megye ASC, datum ASC, ID ASC"))},
            {QStringLiteral("Form58 certified, every date"),
             ListQuery::paged(QStringLiteral("SELECT datum,tenyeszet, cim, megye, db, fert, ID FROM beszallitasok WHERE "
                                             "fert=:pfert"),
                              {p("pfert", QStringLiteral("I"))}, QStringLiteral("datum DESC, ID DESC"))},
            {QStringLiteral("Form18 day"),
             ListQuery::paged(QStringLiteral("Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas,ID "
                                             "from vagas FORCE INDEX (vagas_datum) WHERE datum like :pdatum"),
                              {p("pdatum", QStringLiteral("2021-05-20%"))}, QStringLiteral("ID ASC"))},
            {QStringLiteral("Form18 month, batch by batch"),
             ListQuery::paged(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,ID from vagas FORCE INDEX "
                                             "(vagas_datum) WHERE datum like :pdatum"),
                              {p("pdatum", QStringLiteral("2021-05%"))}, QStringLiteral("ID ASC"))},
            {QStringLiteral("Form18 year, batch by batch"),
             ListQuery::paged(QStringLiteral("Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,ID from vagas "
                                             "WHERE datum like :pdatum"),
                              {p("pdatum", yearLike)}, QStringLiteral("datum ASC, ID ASC"))},
            {QStringLiteral("Form37 own slaughter 2021"),
             ListQuery::paged(QStringLiteral("SELECT v.datum, v.db, v.tenyeszet,v.cim, v.sorsz_intra, v.ID FROM vagas v "
                                             "WHERE v.datum LIKE :pdatum") + own,
                              {p("pdatum", yearLike), p("pbervagas", QStringLiteral("Bérvágás"))},
                              QStringLiteral("datum DESC, ID DESC"))},
        };

        QStringList plans;
        Bench::say(QString());
        Bench::say(QStringLiteral("| List | First page into the grid's model (ms) | mariadb client, same first page (ms) | ratio |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|"));
        for (const ListCase& c : lists) {
            SqlParams pageParams;
            // The first page's SQL as the model would build it, with the parameters it binds
            // returned in pageParams. The client gets this exact statement with the values written
            // in, so both sides fetch the same page.
            const QString page =
                c.query.pageSql(ListQuery::From::Start, false, PagedQueryModel::FirstPage, {}, {}, &pageParams);
            // Settling happens outside ms, so only building the model and loading the first page
            // are timed, plus destroying the model when the inner lambda ends.
            const double app = median([&] {
                settle(db);
                return ms([&] {
                    PagedQueryModel model;
                    model.setQuery(db, c.query);
                });
            });
            const double client = median([&] {
                settle(db);
                // The client's time includes starting its process, connecting and printing the
                // page.
                return Bench::clientMs(settings, literal(page, pageParams));
            });
            // A ratio above 1 means the program took longer than the client for the same page.
            Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 |")
                    .arg(c.view)
                    .arg(app, 0, 'f', 1)
                    .arg(client, 0, 'f', 1)
                    .arg(app / client, 0, 'f', 2));
            // The plan is taken with bound parameters rather than the literal text the client
            // received.
            plans << QStringLiteral("%1: %2").arg(c.view, plan(db, page, pageParams));
        }

        // Statistics and totals, read whole.
        const QString besz = QStringLiteral(" from beszallitasok WHERE tenyeszet like :pdatum AND datum like :pdatum1");
        const SqlParams supplier = {p("pdatum", QStringLiteral("%hús%")), p("pdatum1", QStringLiteral("20%"))};
        // In the first case, QString(besz) copies the tail before replace, so besz stays intact
        // for the totals case. The copy turns " from beszallitasok WHERE" into " from
        // beszallitasok IGNORE INDEX (beszallitasok_tenyeszet) WHERE".
        const QList<WholeCase> wholes = {
            {QStringLiteral("Form15 summary per supplier, 'hús', every year"),
             QStringLiteral("Select tenyeszet, cim, COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb, bervagas") +
                 QString(besz).replace(QStringLiteral("beszallitasok "),
                                       QStringLiteral("beszallitasok IGNORE INDEX (beszallitasok_tenyeszet) ")) +
                 QStringLiteral(" GROUP BY tenyeszet ORDER BY tenyeszet DESC"),
             supplier},
            {QStringLiteral("Form15 totals, 'hús', every year"),
             QStringLiteral("Select COUNT(tenyeszet) as beerkezess,SUM(db) as osszesdbb") + besz, supplier},
            {QStringLiteral("Form15 summary per plate 'RKB-1', 2021"),
             QStringLiteral("Select rendszam, pot, COUNT(tenyeszet) as beszallitas, SUM(db) as beszallitottdb from "
                            "beszallitasok WHERE rendszam like :pdatum AND datum like :pdatum1 GROUP BY rendszam ORDER BY "
                            "rendszam DESC"),
             {p("pdatum", QStringLiteral("RKB-1%")), p("pdatum1", yearLike)}},
            {QStringLiteral("Form15 totals by date 2021"),
             QStringLiteral("Select COUNT(tenyeszet) as beszallitas , SUM(db) as osszesen from beszallitasok WHERE datum "
                            "like :pdatum"),
             {p("pdatum", yearLike)}},
            {QStringLiteral("Form18 month per day 2021-05"),
             QStringLiteral("Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum ORDER BY MIN(ID) ASC"),
             {p("pdatum", QStringLiteral("2021-05%"))}},
            {QStringLiteral("Form18 year per month 2021"),
             QStringLiteral("Select CAST(substr(datum, 6, 2) as signed) as honap, SUM(db) from vagas WHERE datum like "
                            ":pdatum GROUP BY honap ORDER BY honap"),
             {p("pdatum", yearLike)}},
            {QStringLiteral("Form18 year per day 2021"),
             QStringLiteral("Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum ORDER BY datum ASC"),
             {p("pdatum", yearLike)}},
            {QStringLiteral("Form18 year total 2021"),
             QStringLiteral("Select SUM(db) as napivagas from vagas WHERE datum like :pdatum"), {p("pdatum", yearLike)}},
            {QStringLiteral("Form37 own slaughter total 2021"),
             QStringLiteral("SELECT SUM(v.db) as osszesdb FROM vagas v WHERE v.datum LIKE :pdatum") + own,
             {p("pdatum", yearLike), p("pbervagas", QStringLiteral("Bérvágás"))}},
            {QStringLiteral("Form58 total, every date"),
             QStringLiteral("SELECT SUM(db) as osszesdb FROM beszallitasok WHERE fert=:pfert"), {p("pfert", QStringLiteral("I"))}},
        };
        Bench::say(QString());
        Bench::say(QStringLiteral("| Statistic (read whole) | Rows | Program (ms) | mariadb client (ms) | ratio |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|"));
        for (const WholeCase& c : wholes) {
            // Set inside the timed work, so the printed count is the one from the last of the Runs
            // runs.
            int rows = 0;
            const double app = median([&] {
                settle(db);
                return ms([&] {
                    PagedQueryModel model;
                    // ListQuery::whole loads the statement in full, with no paging, so the row
                    // count after it covers every row.
                    model.setQuery(db, ListQuery::whole(c.sql, c.params));
                    rows = model.rowCount();
                });
            });
            const double client = median([&] {
                settle(db);
                return Bench::clientMs(settings, literal(c.sql, c.params));
            });
            Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                    .arg(c.view)
                    .arg(rows)
                    .arg(app, 0, 'f', 1)
                    .arg(client, 0, 'f', 1)
                    .arg(app / client, 0, 'f', 2));
            plans << QStringLiteral("%1: %2").arg(c.view, plan(db, c.sql, c.params));
        }

        // Whole-list exports (the "XLS mentés" path: every row by key into the writer) next to
        // the client writing the same rows into a file; one long print into a PDF.
        QTemporaryDir out;
        Bench::say(QString());
        Bench::say(QStringLiteral("| Export / print | Rows | Program (ms) | mariadb client into a file (ms) | ratio |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|"));
        // These indexes point into lists: 0 is "Form2 2021, newest first", 9 is "Form18 month,
        // batch by batch" and 11 is "Form37 own slaughter 2021". Reordering lists changes which
        // lists are exported.
        for (int i : {0, 9, 11}) {
            const ListCase& c = lists[i];
            int rows = 0;
            // Each export is timed once rather than as a median, as the note printed at the end
            // says.
            settle(db);
            const double app = ms([&] {
                PagedQueryModel model;
                model.setQuery(db, c.query);
                // The writer's columns come from the model's record, so each row passed by
                // forEachRow matches them in order.
                XlsWriter writer(XlsWriter::columnsOf(model.record()));
                // Reset inside the timed work so the count always describes this single pass.
                rows = 0;
                model.forEachRow([&](const QVector<QVariant>& row) {
                    writer.addRow(row);
                    ++rows;
                });
                // A failed save throws, which stops the whole bench through the catch instead of
                // printing a misleading time.
                if (!writer.save(out.filePath(QStringLiteral("list.xls"))))
                    throw AppError(writer.errorString());
            });
            settle(db);
            // The client gets the list's full SQL rather than a page and writes every row to
            // list.tsv, to match the export's full pass.
            const double client =
                Bench::clientMs(settings, literal(c.query.sql(), c.query.params()), out.filePath(QStringLiteral("list.tsv")));
            Bench::say(QStringLiteral("| XLS: %1 | %2 | %3 | %4 | %5 |")
                    .arg(c.view)
                    .arg(rows)
                    .arg(app, 0, 'f', 0)
                    .arg(client, 0, 'f', 0)
                    .arg(app / client, 0, 'f', 2));
        }
        {
            // Only the database and printing are set in this context for the report.
            AppContext ctx;
            ctx.db = &database;
            Printing printing;
            ctx.printing = &printing;
            // The monthly batch list (index 9) feeds the template under the dataset name
            // frDBDataSet1. Every template variable is answered with "2021-05".
            const ListCase& c = lists[9];
            PagedQueryModel model;
            // The model is loaded before the clock starts, so only the PDF export itself is timed.
            model.setQuery(db, c.query);
            TemplateReport report(ctx, QStringLiteral("havitetelesvagas.lrf"));
            report.addDataSet(QStringLiteral("frDBDataSet1"), model);
            report.setVariables([](const QString&) { return QStringLiteral("2021-05"); });
            settle(db);
            const double app = ms([&] { report.exportPdf(out.filePath(QStringLiteral("month.pdf"))); });
            settle(db);
            const double client = Bench::clientMs(settings, literal(c.query.sql(), c.query.params()),
                                           out.filePath(QStringLiteral("month.tsv")));
            // The row column shows "whole month" or "0" rather than a count, and the ratio is
            // printed with one decimal instead of two.
            Bench::say(QStringLiteral("| PDF: %1, havitetelesvagas.lrf, %2 pages | %3 | %4 | %5 | %6 |")
                    .arg(c.view)
                    .arg(report.pageCount())
                    .arg(model.rowCount() > 0 ? QStringLiteral("whole month") : QStringLiteral("0"))
                    .arg(app, 0, 'f', 0)
                    .arg(client, 0, 'f', 0)
                    .arg(app / client, 0, 'f', 1));
        }
        Bench::say(QStringLiteral("(medians of %1 runs for the lists and statistics; exports and the print once)").arg(Runs));
        Bench::say(QString());
        Bench::say(QStringLiteral("Query plans (EXPLAIN of the first page or the statement):"));
        // Plans are printed after all tables, in measurement order: first the lists, then the
        // statistics.
        for (const QString& line : plans)
            Bench::say(QStringLiteral("  ") + line);
        return 0;
    } catch (const AppError& e) {
        // Reports the error and returns 1 so the calling script sees the bench fail.
        std::fprintf(stderr, "vz_stats_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
