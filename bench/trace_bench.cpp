// Traceability of a delivery on the benchmark database (filled by bench/run: 1.5 million
// deliveries, 4 million slaughter batches): the traceability window (Form17) finds deliveries by
// their note number and lists each one's batches; the mariadb client runs the same statements.

#include "BenchSupport.h"
#include "intake/TraceWindow.h"
#include "ui/AppContext.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QPushButton>
#include <QTest>

namespace {
constexpr int Traced = 20;
} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const DbSettings settings = Bench::settingsFromEnvironment();
    try {
        Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        const int deliveries =
            SqlQuery::scalar(db, QStringLiteral("SELECT MAX(ID) AS n FROM beszallitasok"), {}, QStringLiteral("n"))
                .toInt();
        if (deliveries == 0)
            throw AppError(QStringLiteral("no deliveries: fill the database with bench/run first"));

        // Note numbers spread over the ten years, each with its batches.
        QStringList notes;
        for (int i = 0; i < Traced; ++i)
            notes << SqlQuery::scalar(db, QStringLiteral("SELECT sorsz_intra FROM beszallitasok WHERE ID >= :pid "
                                                         "ORDER BY ID LIMIT 1"),
                                      {{QStringLiteral("pid"), QString::number(1 + i * (deliveries / Traced))}},
                                      QStringLiteral("sorsz_intra"));

        // A smoke run only has to pass through once.
        const int runs = Bench::smoke() ? 1 : 21;
        Bench::ConsoleDialogs dialogs;
        AppContext ctx;
        ctx.db = &database;
        ctx.dialogs = &dialogs;
        TraceWindow window(ctx);
        window.resize(1180, 800);
        window.show();
        auto* noteEdit = window.findChild<LabeledEdit*>(QStringLiteral("LabeledEdit1"));
        auto* search = window.findChild<QPushButton*>(QStringLiteral("BitBtn3"));
        auto* found = window.findChild<DataGrid*>(QStringLiteral("DBGrid1"));
        auto* batches = window.findChild<DataGrid*>(QStringLiteral("DBGrid2"));

        QStringList statements;
        for (const QString& note : std::as_const(notes)) {
            statements << QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,"
                                         "szallas,ora,ID from beszallitasok WHERE sorsz_intra= %1 "
                                         "ORDER BY datum DESC, ora DESC, ID DESC")
                              .arg(Bench::quoted(note));
            statements << QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,"
                                         "bervagas,ID from vagas Where sorsz_intra= %1 ORDER BY datum DESC, ID DESC")
                              .arg(Bench::quoted(note));
            // The slaughtered total the window shows next to the batches.
            statements << QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= %1")
                              .arg(Bench::quoted(note));
        }
        const QString clientScript = statements.join(QStringLiteral(";\n"));

        // The window and the client take turns, so both see the same load on a shared machine.
        QList<double> windowRuns;
        QList<double> clientRuns;
        int deliveryRows = 0;
        int batchRows = 0;
        // Round 0 warms both up (fonts, first paints, the server's caches) and is not counted.
        for (int run = 0; run <= runs; ++run) {
            QElapsedTimer t;
            t.start();
            deliveryRows = batchRows = 0;
            for (const QString& note : std::as_const(notes)) {
                noteEdit->setText(note);
                search->click();
                for (int row = 0; row < found->queryModel()->rowCount(); ++row) {
                    found->selectRow(row);
                    QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                                      found->visualRect(found->queryModel()->index(row, 0)).center());
                    ++deliveryRows;
                    batchRows += batches->queryModel()->rowCount();
                }
            }
            const double window = double(t.nsecsElapsed()) / 1e6;
            const double client = Bench::clientMs(settings, clientScript);
            if (run > 0) {
                windowRuns << window;
                clientRuns << client;
            }
        }

        const double w = Bench::median(windowRuns);
        const double c = Bench::median(clientRuns);
        Bench::say(QStringLiteral("| Trace | Deliveries found | Batch rows on screen | Form17 (ms) | mariadb client "
                                  "(ms) | ratio |"));
        Bench::say(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
        Bench::say(QStringLiteral("| %1 note numbers, every delivery clicked (3 statements each: deliveries, batches, total) | %2 | %3 | %4 | %5 | %6 |")
                       .arg(Traced)
                       .arg(deliveryRows)
                       .arg(batchRows)
                       .arg(w, 0, 'f', 1)
                       .arg(c, 0, 'f', 1)
                       .arg(w / c, 0, 'f', 2));
        Bench::say(QStringLiteral("(medians of %1 runs; the client's time includes starting it once)").arg(runs));
        return dialogs.errors == 0 ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "vz_trace_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
