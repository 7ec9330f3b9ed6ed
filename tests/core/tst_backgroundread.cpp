/*
 * Checks BackgroundRead, which runs a list of statements with named parameters on a database
 * handle and reports either finished, with one row set per statement, or failed, with a message
 * and a code. Every test starts its reads on the handle of one named connection opened in
 * initTestCase. The tests watch the server's process list through TestDb's own connection to see
 * whether a slow statement is still running. Each test gives SLEEP its own fraction, so one test's
 * process-list count never matches another test's statement.
 */
#include "TestDb.h"
#include "core/AppError.h"
#include "core/BackgroundRead.h"

#include <QSignalSpy>
#include <QTest>

// Reads off the GUI thread: results come once, for the newest read only, never after their
// reader is gone, and errors say what the query idiom would.
class BackgroundReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rowsComeBySignal();
    void newerReadSupersedesTheOlder();
    void readDroppedWhileRunningNeverArrives();
    void failuresSayWhy_data();
    void failuresSayWhy();

private:
    // Statements of this test running on the server (other connections than the test's own).
    int running(const QString& fragment);

    TestDb m_testDb;
    // Every read gets this connection's handle. It is separate from m_testDb's connection, which
    // only runs the process-list counts.
    Database m_db{QStringLiteral("background_source")};
};

int BackgroundReadTest::running(const QString& fragment)
{
    // Skipping the caller's own connection keeps this counting query out of its own count. LIKE
    // '%fragment%' matches the fragment anywhere in the statement text.
    return m_testDb
        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                               "WHERE ID <> CONNECTION_ID() AND INFO LIKE :p"),
                {{QStringLiteral("p"), QLatin1Char('%') + fragment + QLatin1Char('%')}})
        .toInt();
}

void BackgroundReadTest::initTestCase()
{
    m_testDb.execScript(QStringLiteral("CREATE TABLE hatter (id INT NOT NULL PRIMARY KEY, nev VARCHAR(20) NULL);\n"
                                       "INSERT INTO hatter VALUES (1, 'egy'), (2, 'kettő'), (3, NULL);\n"));
    m_db.open(m_testDb.settings());
}

void BackgroundReadTest::rowsComeBySignal()
{
    BackgroundRead read;
    QSignalSpy finished(&read, &BackgroundRead::finished);
    QSignalSpy failed(&read, &BackgroundRead::failed);
    // Two statements give two row sets in the same order. pid is bound as the text "3", so ids 1
    // and 2 come back.
    read.start(m_db.handle(), {{QStringLiteral("SELECT nev FROM hatter WHERE id < :pid ORDER BY id"),
                                {{QStringLiteral("pid"), QStringLiteral("3")}}},
                               {QStringLiteral("SELECT COUNT(*) AS n FROM hatter"), {}}});
    // start returns before the rows do, so the read is still running here.
    QVERIFY(read.isRunning());
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!read.isRunning());
    QCOMPARE(failed.size(), 0);
    const auto rows = finished.first().first().value<QVector<ReadRows>>();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(columnTexts(rows[0], QStringLiteral("nev")), (QStringList{QStringLiteral("egy"), QStringLiteral("kettő")}));
    QCOMPARE(columnTexts(rows[1], QStringLiteral("n")), QStringList{QStringLiteral("3")});
    // A column missing from the row set gives an empty list, not an error.
    QCOMPARE(columnTexts(rows[1], QStringLiteral("nincs")), QStringList());
}

void BackgroundReadTest::newerReadSupersedesTheOlder()
{
    BackgroundRead read;
    QStringList arrived;
    connect(&read, &BackgroundRead::finished, this,
            [&](const QVector<ReadRows>& rows) { arrived += columnTexts(rows.value(0), QStringLiteral("v")); });
    // id = 1 limits the statement to one row, and the sleep keeps it on the server far longer than
    // any wait in this test.
    read.start(m_db.handle(), {{QStringLiteral("SELECT 'régi' AS v FROM hatter WHERE id = 1 AND SLEEP(30.25) = 0"), {}}});
    // The second start has to come while the first statement is visibly running, or there would be
    // nothing to supersede.
    QTRY_COMPARE(running(QStringLiteral("SLEEP(30.25)")), 1);
    read.start(m_db.handle(), {{QStringLiteral("SELECT 'új' AS v FROM hatter WHERE id = 1"), {}}});
    QTRY_COMPARE(arrived, QStringList{QStringLiteral("új")});
    // The older statement was ended on the server, and its rows never come.
    QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SLEEP(30.25)")), 0, 20000);
    // The pause gives any late delivery of the old rows time to arrive before the final check.
    QTest::qWait(200);
    QCOMPARE(arrived, QStringList{QStringLiteral("új")});
}

void BackgroundReadTest::readDroppedWhileRunningNeverArrives()
{
    // The reader goes (its window closed) while the server still works, and again right as
    // the rows are handed over: nothing reaches the freed object.
    for (const QString& sql : {QStringLiteral("SELECT id FROM hatter WHERE SLEEP(30.5) = 0"),
                               QStringLiteral("SELECT id FROM hatter")}) {
        // The reader is on the heap so it can be deleted mid-read. The lambda's context is the
        // test object, so only the reader's deletion cuts the connection.
        auto* read = new BackgroundRead;
        bool arrived = false;
        connect(read, &BackgroundRead::finished, this, [&] { arrived = true; });
        read->start(m_db.handle(), {{sql, {}}});
        // Only the slow statement is awaited on the server. The plain one is deleted right after
        // start, while its rows may be in the middle of being handed over.
        if (sql.contains(QLatin1String("SLEEP")))
            QTRY_COMPARE(running(QStringLiteral("SLEEP(30.5)")), 1);
        delete read;
        QTest::qWait(300);
        QVERIFY(!arrived);
    }
    // Reaching zero within 20 s, which is shorter than the 30.5 s sleep, shows that the dropped
    // statement was ended on the server.
    QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SLEEP(30.5)")), 0, 20000);
}

void BackgroundReadTest::failuresSayWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("server refuses") << "table" << "Az adatbázis-kiszolgáló hibát jelzett";
    QTest::newRow("closed on purpose") << "closed" << "Nincs kapcsolat az adatbázissal.";
}

void BackgroundReadTest::failuresSayWhy()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    BackgroundRead read;
    QSignalSpy failed(&read, &BackgroundRead::failed);
    // On a closed connection, start throws DbError itself, emits no failed signal and leaves no
    // read running.
    if (fault == QLatin1String("closed")) {
        m_db.close();
        // Refused at once, as a statement on the connection itself would be.
        QVERIFY_THROWS_EXCEPTION(DbError, read.start(m_db.handle(), {{QStringLiteral("SELECT id FROM hatter"), {}}}));
        QVERIFY(!read.isRunning());
        // The connection is reopened so later tests get a working handle again.
        m_db.open(m_testDb.settings());
        return;
    }
    // Only the server finds the missing table, so the error comes back through the failed signal
    // with its message and the server's error code.
    read.start(m_db.handle(), {{QStringLiteral("SELECT id FROM nincs_ilyen_tabla"), {}}});
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().startsWith(message), qPrintable(failed.first().first().toString()));
    QCOMPARE(failed.first().at(1).toInt(), 1146);
    // The same read, waited for, throws it.
    read.start(m_db.handle(), {{QStringLiteral("SELECT id FROM nincs_ilyen_tabla"), {}}});
    // When the read is waited for, the error is thrown instead, and the failed signal stays at
    // one.
    QVERIFY_THROWS_EXCEPTION(DbError, read.wait());
    QCOMPARE(failed.size(), 1);
}

QTEST_GUILESS_MAIN(BackgroundReadTest)
#include "tst_backgroundread.moc"
