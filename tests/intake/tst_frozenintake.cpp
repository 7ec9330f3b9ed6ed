#include "CapturePrinting.h"
#include "FindControl.h"
#include "GridRows.h"
#include "Modal.h"
#include "PrivateServer.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Ribbon.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

// The intake window (Form10) on a server of its own that stops answering (SIGSTOP: the host
// hangs, the kernel still accepts connections) while "Rögzít" runs: the outage message comes,
// the window takes input right after, and once the server goes on nothing was stored and the
// same delivery, saved again, is stored once.
class FrozenIntakeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveOnAFrozenServerEndsWithTheOutageMessage();

private:
    int deliveries(const DbSettings& settings);
};

int FrozenIntakeTest::deliveries(const DbSettings& settings)
{
    Database check(QStringLiteral("frozen_check"));
    check.open(settings);
    return SqlQuery::scalar(check.handle(), QStringLiteral("SELECT COUNT(*) AS n FROM beszallitasok"), {},
                            QStringLiteral("n"))
        .toInt();
}

void FrozenIntakeTest::saveOnAFrozenServerEndsWithTheOutageMessage()
{
    PrivateServer server;
    server.run(QStringLiteral("load"), {QStringLiteral("vz_frozen")});
    DbSettings settings = server.settings();
    settings.database = QStringLiteral("vz_frozen");
    {
        Database setup(QStringLiteral("frozen_setup"));
        setup.open(settings);
        SqlQuery::execute(
            setup.handle(),
            QStringLiteral("INSERT INTO login(user,password,level) VALUES('admin','titok','0')"));
        SqlQuery::execute(setup.handle(),
                          QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) "
                                         "values('22','Minta Farm Kft.','Kisfalu','Pest')"));
    }

    ProgramFixture f;
    setDbSection(f.config, settings);
    f.http.setFile(QStringLiteral("/Dashboard/admin.jpg"), testPng(24, 32));
    f.start();
    f.capturePrinting();
    f.main().show();
    f.logIn(QStringLiteral("admin"), QStringLiteral("titok"));
    QVERIFY(f.main().isLoggedIn());

    auto* opener = f.main().ribbon()->findChild<QToolButton*>(QStringLiteral("SpkLargeButton12"));
    QVERIFY(opener && opener->isEnabled());
    onNextModal([&](QWidget* intake) {
        auto close = qScopeGuard([intake] { intake->close(); });
        QCOMPARE(intake->objectName(), QStringLiteral("Form10"));
        clickRow(findControl<DataGrid>(intake, QStringLiteral("DBGrid2")), QStringLiteral("kod"),
                 QStringLiteral("22"));
        QTest::keyClicks(findControl<LabeledEdit>(intake, QStringLiteral("LabeledEdit4"))->edit(),
                         QStringLiteral("HU-1234"));
        findControl<LabeledEdit>(intake, QStringLiteral("LabeledEdit6"))->setText(QStringLiteral("40"));
        auto* save = findControl<QPushButton>(intake, QStringLiteral("BitBtn1"));

        server.freeze();
        auto thaw = qScopeGuard([&] { server.thaw(); });
        f.dialogs.expectError(QStringLiteral("Megszakadt a kapcsolat az adatbázissal"));
        save->click();
        QVERIFY(f.dialogs.expectedErrorsCame());
        qInfo("\"Rögzít\" reported: %s", qPrintable(f.dialogs.errors.last()));
        QVERIFY2(!f.dialogs.errors.last().contains(QStringLiteral("mentésre került")),
                 qPrintable(f.dialogs.errors.last()));
        // The window answers at once: it is still there, and typing reaches it.
        QVERIFY(intake->isVisible() && intake->isEnabled());
        auto* heads = findControl<LabeledEdit>(intake, QStringLiteral("LabeledEdit6"));
        heads->edit()->selectAll();
        QTest::keyClicks(heads->edit(), QStringLiteral("41"));
        QCOMPARE(heads->text(), QStringLiteral("41"));

        thaw.dismiss();
        server.thaw();
        QCOMPARE(deliveries(settings), 0);
        // The same delivery saved again, with the server back, is stored once.
        save->click();
        QCOMPARE(deliveries(settings), 1);
    });
    opener->click();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(deliveries(settings), 1);
}

VZ_TEST_MAIN(FrozenIntakeTest)
#include "tst_frozenintake.moc"
