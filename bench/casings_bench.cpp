// Traceability of casings containers on the benchmark database (filled by bench/run with the
// intake road's deliveries and slaughter batches, or here with batches alone): adds containers with their
// processing days once, then traces containers back to their slaughter batches and suppliers through the
// traceability window (Form46: the container's days, then each day's batches) and compares the time with the
// mariadb client's for the same statements.

#include "BenchSupport.h"
#include "casings/CasingTraceWindow.h"
#include "ui/AppContext.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int Traced = 20;

// 20 000 containers beside 1.5 million deliveries, fewer with smaller bench data.
int containers()
{
    return Bench::scaled(20000, Traced);
}
constexpr int Runs = 3;

int count(const QSqlDatabase& db, const QString& table)
{
    return SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table), {},
                            QStringLiteral("n"))
        .toInt();
}

// Without bench/run's data: ten years of slaughter batches, about 1 100 a day (4 million),
// so that a day's batches are as many as on the intake road's benchmark.
void fillBatches(const QSqlDatabase& db)
{
    const int batches = Bench::scaled(4000000);
    constexpr int Chunk = 500000;
    for (int from = 1; from <= batches; from += Chunk)
        SqlQuery::execute(
            db, QStringLiteral(
                    "INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, "
                    "sorszam, bervagas) "
                    "SELECT DATE_FORMAT(CURDATE() - INTERVAL ((%1 - s.seq) DIV %4) DAY, '%Y-%m-%d'), "
                    "CAST(1 + s.seq MOD 6 AS CHAR), CAST(10000000 + s.seq DIV 3 AS CHAR), "
                    "ELT(1 + s.seq MOD 6, 'Agrár-Sertés Kft.', 'Hód-Mezőgazda Zrt.', 'Pápai Hús-Farm Kft.', "
                    "'Dalmandi Sertéstartó Zrt.', 'ZD Velké Meziříčí', 'Kovács és Társa Bt.'), "
                    "ELT(1 + s.seq MOD 6, 'Bóly', 'Hódmezővásárhely', 'Pápa', 'Dalmand', 'Velké Meziříčí', "
                    "'Kecskemét'), "
                    "30 + s.seq MOD 60, DATE_FORMAT(CURDATE() - INTERVAL ((%1 - s.seq) DIV %4) DAY, "
                    "'%Y-%m-%d'), "
                    "CAST(1 + s.seq MOD 8 AS CHAR), '1 - 60', '' "
                    "FROM seq_1_to_%1 s WHERE s.seq BETWEEN %2 AND %3 ORDER BY s.seq")
                    .arg(batches)
                    .arg(from)
                    .arg(from + Chunk - 1)
                    .arg(Bench::perDay(1096)));
    SqlQuery q(db);
    q.exec(QStringLiteral("ANALYZE TABLE vagas"));
}

// Containers started every few hours over the slaughter days of the batches, each with two
// to four processing days that had slaughter.
void fill(const QSqlDatabase& db)
{
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE belsorsz"));
    SqlQuery::execute(db, QStringLiteral("TRUNCATE TABLE beltetel"));
    SqlQuery::execute(
        db,
        QStringLiteral(
            "INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, "
            "kidatum, "
            "keszito, db) "
            "SELECT CONCAT(x.seq, '/', DATE_FORMAT(x.d, '%y')), DATE_FORMAT(x.d, '%Y-%m-%d'), "
            "ELT(1 + x.seq MOD 5, 'vékonybél', 'gyomor', 'vastagbél', 'bélháj', 'húgyhólyag'), "
            "ELT(1 + x.seq MOD 4, 'láda', 'rekesz', 'hordó', 'kád'), "
            "DATE_FORMAT(x.d + INTERVAL 4 DAY, '%Y-%m-%d'), DATE_FORMAT(x.d + INTERVAL 1 YEAR, '%Y-%m-%d'), "
            "'DARM-Natur GmbH', DATE_FORMAT(x.d + INTERVAL 9 DAY, '%Y-%m-%d'), 'Kiss Anikó', "
            "CAST(20 + x.seq MOD 30 AS CHAR) "
            "FROM (SELECT s.seq, CURDATE() - INTERVAL 3650 DAY + INTERVAL (s.seq * 3650 DIV %1) DAY AS d "
            "FROM seq_1_to_%1 s) x ORDER BY x.seq")
            .arg(containers()));
    SqlQuery::execute(db, QStringLiteral("INSERT INTO beltetel (sorszam, tdatum) "
                                         "SELECT c.sorszam, DATE_FORMAT(STR_TO_DATE(c.kdatum, '%Y-%m-%d') + "
                                         "INTERVAL k.seq DAY, '%Y-%m-%d') "
                                         "FROM belsorsz c JOIN seq_0_to_3 k ON k.seq <= 1 + c.ID MOD 3 "
                                         "ORDER BY c.ID, k.seq"));
    SqlQuery q(db);
    q.exec(QStringLiteral("ANALYZE TABLE belsorsz, beltetel"));
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const DbSettings settings = Bench::settingsFromEnvironment();
    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        if (count(db, QStringLiteral("vagas")) == 0)
            fillBatches(db);
        if (app.arguments().contains(QStringLiteral("--refill")) ||
            count(db, QStringLiteral("belsorsz")) != containers())
            fill(db);
        Bench::say(QStringLiteral("vagas: %1 rows, belsorsz: %2 rows, beltetel: %3 rows")
                .arg(count(db, QStringLiteral("vagas")))
                .arg(count(db, QStringLiteral("belsorsz")))
                .arg(count(db, QStringLiteral("beltetel"))));

        Bench::ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;
        CasingTraceWindow window(ctx);
        window.resize(1180, 640);
        window.show();
        auto* days = window.findChild<DataGrid*>(QStringLiteral("DBGrid1"));
        auto* batches = window.findChild<DataGrid*>(QStringLiteral("DBGrid2"));

        // Containers spread over the ten years.
        QStringList serials;
        for (int i = 0; i < Traced; ++i)
            serials << SqlQuery::scalar(
                db, QStringLiteral("SELECT sorszam FROM belsorsz WHERE ID = :pid"),
                {{QStringLiteral("pid"), QString::number(1 + i * (containers() / Traced))}},
                QStringLiteral("sorszam"));

        // The window: the container's days, then a click on every day lists its batches.
        QList<double> windowRuns;
        int batchRows = 0;
        for (int run = 0; run < Runs; ++run) {
            QElapsedTimer t;
            t.start();
            batchRows = 0;
            for (const QString& serial : std::as_const(serials)) {
                window.setContainer({QString(), serial, {}, {}, {}, {}, {}, {}, {}, {}, {}});
                QApplication::sendEvent(&window, new QEvent(QEvent::WindowActivate));
                for (int row = 0; row < days->queryModel()->rowCount(); ++row) {
                    days->selectRow(row);
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                      days->visualRect(days->queryModel()->index(row, 0)).center());
                    batchRows += batches->queryModel()->rowCount();
                }
            }
            windowRuns << double(t.nsecsElapsed()) / 1e6;
        }

        // The client: the same statements with their whole results (the window shows a day's
        // first page of batches and reads on as the grid scrolls), one client run for all.
        QStringList statements;
        for (const QString& serial : std::as_const(serials)) {
            statements << QStringLiteral(
                              "SELECT sorszam,tdatum FROM beltetel WHERE sorszam=%1 ORDER by tdatum DESC, "
                              "id DESC")
                              .arg(Bench::quoted(serial));
            SqlQuery q(db);
            q.exec(QStringLiteral("SELECT tdatum FROM beltetel WHERE sorszam=:p"),
                   {{QStringLiteral("p"), serial}});
            while (q.next())
                statements << QStringLiteral("Select ID,datum,sorsz_intra,kod,tenyeszet,cim,db from vagas "
                                             "Where datum= %1 ORDER BY ID")
                                  .arg(Bench::quoted(q.value(QStringLiteral("tdatum"))));
        }
        QList<double> clientRuns;
        for (int run = 0; run < Runs; ++run)
            clientRuns << Bench::clientMs(settings, statements.join(QStringLiteral(";\n")));

        const double w = Bench::median(windowRuns);
        const double c = Bench::median(clientRuns);
        Bench::say(QString());
        Bench::say(QStringLiteral("| Trace | Statements | Batch rows on screen | Form46 (ms) | mariadb client, "
                           "whole results (ms) | ratio |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
        Bench::say(QStringLiteral("| %1 containers, every day clicked | %2 | %3 | %4 | %5 | %6 |")
                .arg(Traced)
                .arg(statements.size())
                .arg(batchRows)
                .arg(w, 0, 'f', 1)
                .arg(c, 0, 'f', 1)
                .arg(w / c, 0, 'f', 2));
        Bench::say(QStringLiteral("(medians of %1 runs; the client's time includes starting it once)").arg(Runs));
        // A smoke run's few rows time nothing worth comparing.
        return dialogs.errors == 0 && (Bench::smoke() || w <= 1.5 * c) ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_casings_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
