// Fills a database with about 1.5 million deliveries and 4 million slaughter batches (ten
// times a busy plant's ten years) and measures, for the intake road's lists, the time until
// the first rows are on screen, next to the mariadb client's time for the whole result.
// Run through bench/run, which starts a private server and passes it in VZ_BENCH_DB_*.

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Text.h"
#include "intake/SlaughterWindow.h"
#include "intake/WeightsWindow.h"
#include "ui/AppContext.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int Deliveries = 1500000;
constexpr int PerDay = 411; // ten years of days
constexpr int OpenDeliveries = 2 * PerDay;
constexpr int Chunk = 250000;
constexpr int Runs = 3;

// Nothing may wait for a click here: every message goes to stderr.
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
    bool question(QWidget*, const QString&) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    int errors = 0;
};

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

int count(const QSqlDatabase& db, const QString& table)
{
    return SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table), {},
                            QStringLiteral("n"))
        .toInt();
}

void timed(const QString& what, const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    say(QStringLiteral("  %1: %2 s").arg(what).arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// Bulk generation on the server: each chunk is one INSERT … SELECT over the sequence engine.
void fill(const QSqlDatabase& db)
{
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE vagas"));
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE beszallitasok"));
    const QString farms =
        QStringLiteral("'Agrár-Sertés Kft.','Hód-Mezőgazda Zrt.','Pápai Hús-Farm Kft.',"
                       "'Dalmandi Sertéstartó Zrt.','ZD Velké Meziříčí','Kovács és Társa Bt.'");
    const QString places =
        QStringLiteral("'Bóly','Hódmezővásárhely','Pápa','Dalmand','Velké Meziříčí','Kecskemét'");
    const QString counties =
        QStringLiteral("'Baranya','Csongrád-Csanád','Veszprém','Tolna','CZ','Bács-Kiskun'");
    for (int from = 1; from <= Deliveries; from += Chunk) {
        const int to = std::min(Deliveries, from + Chunk - 1);
        timed(QStringLiteral("deliveries %1-%2").arg(from).arg(to), [&] {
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
                        .arg(Deliveries)
                        .arg(PerDay)
                        .arg(farms, places)
                        .arg(OpenDeliveries)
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
    for (int from = 1; from <= lastId; from += Chunk) {
        const int to = std::min(lastId, from + Chunk - 1);
        timed(QStringLiteral("batches of deliveries %1-%2").arg(from).arg(to), [&] {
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
    timed(QStringLiteral("ANALYZE"), [&] {
        SqlQuery q(db);
        q.exec(QStringLiteral("ANALYZE TABLE beszallitasok, vagas"));
    });
}

// Counts the paints of a grid that show rows.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(DataGrid* grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    bool shownRows() const { return m_shown; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_grid->model()->rowCount() > 0)
            m_shown = true;
        return false;
    }

private:
    DataGrid* m_grid;
    bool m_shown = false;
};

// A window under test: what opening it shows, and the grid whose first rows count.
struct Opened {
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
};

// Milliseconds to run the statement's first page into a grid model, without any widget.
double firstPageMs(const QSqlDatabase& db, const QString& sql, const SqlParams& params, const QString& tie)
{
    QElapsedTimer t;
    t.start();
    PagedQueryModel model;
    model.setQuery(db, sql, params, tie);
    if (model.rowCount() == 0)
        throw AppError(QStringLiteral("no rows: %1").arg(sql));
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds from the start of opening until the grid has painted rows.
double firstRowsMs(const std::function<Opened()>& open)
{
    QElapsedTimer t;
    t.start();
    Opened opened = open();
    PaintProbe probe(opened.grid);
    opened.window->show();
    opened.window->activateWindow();
    while (!probe.shownRows()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() > 300000)
            throw AppError(QStringLiteral("no rows on screen after 300 s"));
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double clientMs(const DbSettings& s, const QString& sql)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), s.password);
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("-h"), s.host, QStringLiteral("-P"),
                  QString::number(s.port), QStringLiteral("-u"), s.user, s.database, QStringLiteral("-e"),
                  sql});
    if (!client.waitForFinished(600000) || client.exitCode() != 0)
        throw AppError(
            QStringLiteral("mariadb failed: %1").arg(QString::fromLocal8Bit(client.readAllStandardError())));
    return double(t.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString plan(const QSqlDatabase& db, const QString& sql, const SqlParams& params)
{
    SqlQuery q(db);
    q.exec(QStringLiteral("EXPLAIN ") + sql + QStringLiteral(" LIMIT 200"), params);
    QStringList parts;
    while (q.next())
        parts << QStringLiteral("%1 key=%2 rows=%3 %4")
                     .arg(q.value(QStringLiteral("type")), q.value(QStringLiteral("key")),
                          q.value(QStringLiteral("rows")), q.value(QStringLiteral("Extra")));
    return parts.join(QStringLiteral("; "));
}

struct Case {
    QString view;
    QString sql;
    SqlParams params;
    std::function<Opened()> open;
    QString tie = {}; // the window's tie-breaker while paging
};

// The first page's statement as the grid runs it.
QString pagedSql(const Case& c)
{
    return c.tie.isEmpty() ? c.sql : c.sql.trimmed() + QStringLiteral(", ") + c.tie;
}

// The statement as the client gets it: the bench's own parameter values written in.
QString literal(const Case& c)
{
    QString sql = c.sql;
    for (const auto& p : c.params)
        sql.replace(QLatin1Char(':') + p.first, QLatin1Char('\'') + p.second + QLatin1Char('\''));
    return sql;
}
} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const bool refill = app.arguments().contains(QStringLiteral("--refill"));
    DbSettings settings;
    settings.host = env("VZ_BENCH_DB_HOST");
    settings.port = env("VZ_BENCH_DB_PORT").toInt();
    settings.database = env("VZ_BENCH_DB_NAME");
    settings.user = env("VZ_BENCH_DB_USER");
    settings.password = env("VZ_BENCH_DB_PASSWORD");

    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        if (refill || count(db, QStringLiteral("beszallitasok")) != Deliveries) {
            say(QStringLiteral("Filling %1 …").arg(settings.database));
            timed(QStringLiteral("fill"), [&] { fill(db); });
        }
        const int deliveries = count(db, QStringLiteral("beszallitasok"));
        const int batches = count(db, QStringLiteral("vagas"));
        say(QStringLiteral("beszallitasok: %1 rows, vagas: %2 rows").arg(deliveries).arg(batches));

        ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;

        const auto gridWindow = [&](const QString& sql, const SqlParams& params, const QString& tie) {
            return [&ctx, sql, params, tie] {
                Opened o;
                o.window = std::make_unique<QWidget>();
                o.window->resize(1077, 722);
                auto* layout = new QVBoxLayout(o.window.get());
                o.grid = new DataGrid(QStringLiteral("DBGrid1"), *ctx.dialogs, o.window.get());
                layout->addWidget(o.grid);
                o.grid->setQuery(ctx.sql(), sql, params, tie);
                return o;
            };
        };
        const auto realWindow = [](const std::function<QWidget*()>& make) {
            return [make] {
                Opened o;
                o.window.reset(make());
                o.grid = o.window->findChild<DataGrid*>(QStringLiteral("DBGrid1"));
                return o;
            };
        };
        const QString year = QString::number(QDate::currentDate().year()) + QStringLiteral("%");
        // A slaughtered delivery from the middle of the history, with its batches.
        const QString serial = QString::number(10000000 + Deliveries / 2 + 1);
        const QString intakeSql = QStringLiteral(
            "Select * from beszallitasok Where datum like :pdatum ORDER BY datum DESC, ora DESC ");
        const QString batchesSql = QStringLiteral(
            "Select datum, db, sorszam from vagas Where sorsz_intra = :psorsz ORDER BY datum DESC ");
        const QList<Case> cases = {
            {QStringLiteral("Intake list (Form10, this year)"),
             intakeSql,
             {{QStringLiteral("pdatum"), year}},
             gridWindow(intakeSql, {{QStringLiteral("pdatum"), year}}, QStringLiteral("ID DESC")),
             QStringLiteral("ID DESC")},
            {QStringLiteral("Slaughter, open deliveries (Form16)"),
             QStringLiteral(
                 "Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from beszallitasok "
                 "WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC"),
             {{QStringLiteral("plevagott"), QStringLiteral("N")}},
             realWindow([&ctx] { return new SlaughterWindow(ctx); }),
             QStringLiteral("ID DESC")},
            {QStringLiteral("Detail sheet, batches (Form27)"),
             batchesSql,
             {{QStringLiteral("psorsz"), serial}},
             gridWindow(batchesSql, {{QStringLiteral("psorsz"), serial}}, QStringLiteral("ID DESC")),
             QStringLiteral("ID DESC")},
            {QStringLiteral("Weights, every delivery (Form35)"),
             QStringLiteral(
                 "Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg  from beszallitasok ORDER BY ID DESC"),
             {},
             realWindow([&ctx] { return new WeightsWindow(ctx); })},
        };

        say(QString());
        say(QStringLiteral("| View | Rows in full result | First page into the model (ms) | "
                           "First rows on screen, first run (ms) | First rows on screen (ms) | "
                           "mariadb client, full result (ms) |"));
        say(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
        QStringList plans;
        for (const Case& c : cases) {
            QList<double> page;
            QList<double> screen;
            QList<double> client;
            for (int i = 0; i < Runs; ++i)
                screen << firstRowsMs(c.open);
            for (int i = 0; i < Runs; ++i)
                page << firstPageMs(db, c.sql, c.params, c.tie);
            for (int i = 0; i < Runs; ++i)
                client << clientMs(settings, literal(c));
            SqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT COUNT(*) AS n FROM (") + c.sql + QStringLiteral(") AS listed"),
                      c.params);
            rows.next();
            say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                    .arg(c.view, rows.value(QStringLiteral("n")))
                    .arg(median(page), 0, 'f', 1)
                    .arg(screen.first(), 0, 'f', 1)
                    .arg(median(screen), 0, 'f', 1)
                    .arg(median(client), 0, 'f', 0));
            plans << QStringLiteral("%1: %2").arg(c.view, plan(db, pagedSql(c), c.params));
        }
        say(QStringLiteral("(medians of %1 runs unless marked; the first run opens the window cold)")
                .arg(Runs));
        say(QString());
        say(QStringLiteral("Query plans of the first page (EXPLAIN … LIMIT 200):"));
        for (const QString& p : plans)
            say(QStringLiteral("  ") + p);
        return dialogs.errors == 0 ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
