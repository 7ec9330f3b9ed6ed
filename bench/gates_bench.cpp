// Fills a database with ten busy years of the four gate logs (300 entries a day each,
// about 1.1 million rows a log) and measures the gate-log search (Form29) over one year:
// the time until its first rows are on screen and the time of its whole-list .xls export,
// next to the mariadb client's time for the same statement written to a file.
// Run through bench/gates, which starts a private server and passes it in VZ_BENCH_DB_*.

#include "BenchSupport.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "gates/GateLogSearchWindow.h"
#include "ui/AppContext.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/LabeledEdit.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Ten years of days; every log is considered full when it holds exactly perDay() * Days rows,
// which main checks to decide whether to refill it.
constexpr int Days = 3650;
// Rows per INSERT … SELECT statement, so one statement never generates a whole log at once.
constexpr int Chunk = 250000;
constexpr int Runs = 3;

// Row count of a whole table, read through the alias n.
int count(const QSqlDatabase& db, const QString& table)
{
    return SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table), {},
                            QStringLiteral("n"))
        .toInt();
}

// Elapsed time of a timer in milliseconds, with sub-millisecond precision from nanoseconds.
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One gate log as the bench drives it: group chooses the window's edit LabeledEdit(group + 1) and
// search button Button(2 * group + 1), so group 2 uses LabeledEdit3 and Button5.
struct Log {
    int group; // the search group of Form29
    QString table;
    QString what; // the second column: person, locality or company
    // The select list of the statement the mariadb client runs for comparison; the staff log has
    // no number-plate column.
    QString columns;
};

// Built once on first call and shared by the fill loop and the measuring loop, which both walk the
// logs in this order.
const QList<Log>& logs()
{
    static const QList<Log> list = {
        {0, QStringLiteral("tszemelyek"), QStringLiteral("nev"), QStringLiteral("datum,nev,erkezes,tavozas")},
        {1, QStringLiteral("szennyesbelfold"), QStringLiteral("helyseg"),
         QStringLiteral("datum,helyseg,rendszam,erkezes,tavozas")},
        {2, QStringLiteral("szennyeskulfold"), QStringLiteral("helyseg"),
         QStringLiteral("datum,helyseg,rendszam,erkezes,tavozas")},
        {3, QStringLiteral("tisztaovezeti"), QStringLiteral("ceg"),
         QStringLiteral("datum,ceg,rendszam,erkezes,tavozas")},
    };
    return list;
}

// Bulk generation on the server: each chunk is one INSERT … SELECT over the sequence engine.
// The entries of a day spread over its hours; rows go in day by day, as the gate writes them.
// 300 entries a day beside 1.5 million deliveries, fewer with smaller bench data.
int perDay()
{
    return Bench::scaled(300);
}

void fill(const QSqlDatabase& db, const Log& log)
{
    // Rows of the whole log, e.g. 300 a day over 3650 days gives 1 095 000.
    const int perLog = perDay() * Days;
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE %1").arg(log.table));
    // The staff log gets a name only; the other three also get a number plate.
    const bool staff = log.table == QLatin1String("tszemelyek");
    // ELT cycles through the fixed names by seq, so consecutive entries rotate over eight people,
    // five companies or six localities; plates repeat every 1000 entries.
    const QString values =
        log.table == QLatin1String("tszemelyek")
            ? QStringLiteral(
                  "ELT(1 + s.seq MOD 8, 'Balogh Péter', 'Farkas Judit', 'Horváth Gábor', 'Kiss Anna', "
                  "'Lakatos Zoltán', 'Molnár Éva', 'Nagy István', 'Szabó Katalin')")
        : log.table == QLatin1String("tisztaovezeti")
            ? QStringLiteral(
                  "ELT(1 + s.seq MOD 5, 'Hús-Trans Kft.', 'Frigo-Speed Zrt.', 'Alföld Logisztika Kft.', "
                  "'Hűtőkocsi Bt.', 'Meat Express s.r.o.'), CONCAT('HTK-', LPAD(s.seq MOD 1000, 3, '0'))")
            : QStringLiteral("ELT(1 + s.seq MOD 6, 'Bóly', 'Hódmezővásárhely', 'Pápa', 'Dalmand', "
                             "'Velké Meziříčí', 'Kecskemét'), CONCAT('RKB-', LPAD(s.seq MOD 1000, 3, '0'))");
    const QString columns = staff ? QStringLiteral("datum, nev, erkezes, tavozas")
                                  : QStringLiteral("datum, %1, rendszam, erkezes, tavozas").arg(log.what);
    // Chunks cover seq from 0 to perLog - 1; with 1 095 000 rows and 250 000 a chunk, the last one
    // is 1 000 000 to 1 094 999.
    for (int from = 0; from < perLog; from += Chunk) {
        const int to = std::min(perLog, from + Chunk) - 1;
        QElapsedTimer t;
        t.start();
        // seq DIV perDay is the day index, so seq 0 falls Days - 1 days back and the last day's
        // entries fall on today; the arrival hour is (seq MOD perDay) * 24 DIV perDay, e.g. entry
        // 150 of 300 arrives at 12, and departure is two hours later, wrapped past midnight.
        SqlQuery::execute(
            db, QStringLiteral(
                    "INSERT INTO %1 (%2) SELECT "
                    "DATE_FORMAT(CURDATE() - INTERVAL (%3 - 1 - s.seq DIV %4) DAY, '%Y-%m-%d'), %5, "
                    "CONCAT(LPAD((s.seq MOD %4) * 24 DIV %4, 2, '0'), ':', LPAD(s.seq MOD 6 * 10, 2, '0')), "
                    "CONCAT(LPAD(((s.seq MOD %4) * 24 DIV %4 + 2) MOD 24, 2, '0'), ':', "
                    "LPAD(s.seq MOD 6 * 10, 2, '0')) "
                    "FROM seq_0_to_%6 s WHERE s.seq BETWEEN %7 AND %8 ORDER BY s.seq")
                    .arg(log.table, columns)
                    .arg(Days)
                    .arg(perDay())
                    .arg(values)
                    .arg(perLog - 1)
                    .arg(from)
                    .arg(to));
        Bench::say(QStringLiteral("  %1 %2-%3: %4 s").arg(log.table).arg(from).arg(to).arg(ms(t) / 1000, 0, 'f', 1));
    }
    SqlQuery q(db);
    // Refreshes the table statistics after the bulk load so the server plans the search over the
    // new rows.
    q.exec(QStringLiteral("ANALYZE TABLE %1").arg(log.table));
}

// Whether a grid has painted rows.
class PaintProbe : public QObject {
public:
    // Watches paints of the grid's viewport, where the rows are drawn.
    explicit PaintProbe(DataGrid* grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    bool shownRows() const { return m_shown; }
    void reset() { m_shown = false; }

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

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // --refill regenerates every log even when its row count already matches.
    const bool refill = app.arguments().contains(QStringLiteral("--refill"));
    const DbSettings settings = Bench::settingsFromEnvironment();

    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        for (const Log& log : logs())
            if (refill || count(db, log.table) != perDay() * Days) {
                Bench::say(QStringLiteral("Filling %1 …").arg(log.table));
                fill(db, log);
            }

        Bench::ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;
        // Holds the exported files, which are removed after each run, and the client's output
        // file.
        QTemporaryDir out;
        // The previous calendar year, whose days all lie inside the generated ten years.
        const QString year = QString::number(QDate::currentDate().year() - 1);

        Bench::say(QString());
        Bench::say(QStringLiteral("| Log | Rows of %1 | First rows on screen (ms) | Whole list to .xls (ms) | "
                           "mariadb --batch into a file (ms) | .xls / client |")
                .arg(year));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
        for (const Log& log : logs()) {
            // datum is written as YYYY-MM-DD, so LIKE 'YYYY%' selects the whole year; the order
            // puts the newest entries first, ties broken by arrival and id.
            const QString sql =
                QStringLiteral("SELECT %1 FROM %2 WHERE datum like '%3%' ORDER BY datum DESC, "
                               "erkezes DESC, id DESC")
                    .arg(log.columns, log.table, year);
            QList<double> screen;
            QList<double> xls;
            QList<double> client;
            for (int i = 0; i < Runs; ++i) {
                // A fresh window on every run, so no run reuses the previous run's grid or
                // results.
                GateLogSearchWindow window(ctx);
                window.show();
                auto* grid = window.findChild<DataGrid*>(QStringLiteral("DBGrid1"));
                // Installed before the search is started, so the first paint with rows is not
                // missed.
                PaintProbe probe(grid);
                window.findChild<LabeledEdit*>(QStringLiteral("LabeledEdit%1").arg(log.group + 1))
                    ->setText(year);
                QElapsedTimer t;
                t.start();
                window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(2 * log.group + 1))->click();
                // Polls the event loop in slices of up to 5 ms until rows are painted, giving up
                // after 300 s.
                while (!probe.shownRows()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    if (t.elapsed() > 300000)
                        throw AppError(QStringLiteral("no rows on screen after 300 s"));
                }
                screen << ms(t);

                // ConsoleDialogs returns this path from its save dialog, so the export writes here
                // without a click.
                dialogs.saveAs = out.filePath(QStringLiteral("%1-%2.xls").arg(log.table).arg(i));
                t.restart();
                window.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
                // The click returns only after the export has run, so this time covers the whole
                // export.
                xls << ms(t);
                if (!QFile::exists(dialogs.saveAs))
                    throw AppError(QStringLiteral("no file written: %1").arg(dialogs.saveAs));
                QFile::remove(dialogs.saveAs);
                // The client overwrites the same output file on every run.
                client << Bench::clientMs(settings, sql, out.filePath(QStringLiteral("client.tsv")));
            }
            // The year's row count, read separately for the table, with the year as a bound LIKE
            // pattern.
            const QString rows = SqlQuery::scalar(
                db, QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE datum like :p").arg(log.table),
                {{QStringLiteral("p"), year + QLatin1Char('%')}}, QStringLiteral("n"));
            Bench::say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                    .arg(log.table, rows)
                    .arg(Bench::median(screen), 0, 'f', 1)
                    .arg(Bench::median(xls), 0, 'f', 0)
                    .arg(Bench::median(client), 0, 'f', 0)
                    .arg(Bench::median(xls) / Bench::median(client), 0, 'f', 2));
        }
        Bench::say(QStringLiteral("(medians of %1 runs; the search and the export run in the real Form29 window)")
                .arg(Runs));
        // Any error reported through the dialogs fails the run, even when all timings were taken.
        return dialogs.errors == 0 ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_gates_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
