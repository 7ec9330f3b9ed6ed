/*
 * Tests Database and SqlQuery against a live test database: named parameters bound with any text,
 * empty and blank values, grouped selects, error text, reads past the last row, independence from
 * the default locale, connection failures and the Hungarian cause text from dbErrorCause. One
 * Database opened in initTestCase serves every test, and init empties sajatvagas before each one
 * so row counts start at zero. Each data-driven test pairs a _data table with the test that
 * QFETCHes its columns.
 */
#include "TestDb.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/DbCause.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

class DatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void oneBlankFindsEmptyText();
    void groupedSelectRuns();
    void errorsCarryServerText();
    void missingRowReadsEmpty();
    void valuesIgnoreTheDefaultLocale();
    void connectFailures_data();
    void connectFailures();
    void causes_data();
    void causes();

private:
    // Owns the test database fixture; it is created in initTestCase and deleted in cleanupTestCase
    // after m_db, which connects with its settings.
    TestDb* m_test = nullptr;
    Database* m_db = nullptr;
};

void DatabaseTest::initTestCase()
{
    m_test = new TestDb;
    m_db = new Database(QStringLiteral("ZCon_test"));
    // Opened once with the fixture's settings; every test below reuses this connection.
    m_db->open(m_test->settings());
}

void DatabaseTest::cleanupTestCase()
{
    delete m_db;
    delete m_test;
}

void DatabaseTest::init()
{
    // QtTest runs init before each test function and before each data row, so every row of
    // boundValuesRoundTrip inserts into an empty table and the count of 1 holds.
    m_test->exec(QStringLiteral("DELETE FROM sajatvagas"));
}

void DatabaseTest::boundValuesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    // Each row is a text that would break a statement built by pasting values into it: quotes,
    // backslashes, statement text, characters outside Latin-1 and the empty text. Each must come
    // back unchanged through a bound parameter.
    QTest::newRow("quote") << "O'Brien Kft.";
    QTest::newRow("backslash") << "C:\\temp\\ 'x' \\";
    QTest::newRow("sql") << "x'); DELETE FROM sajatvagas; --";
    QTest::newRow("accents") << "Árvíztűrő tükörfúrógép €";
    QTest::newRow("empty") << "";
}

void DatabaseTest::boundValuesRoundTrip()
{
    QFETCH(QString, name);
    // The static execute binds each named parameter from the list; kod is fixed at "1" and helyseg
    // gets a null QString.
    SqlQuery::execute(m_db->handle(),
                      QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,:b,:h,:m)"),
                      {{QStringLiteral("k"), QStringLiteral("1")},
                       {QStringLiteral("b"), name},
                       {QStringLiteral("h"), QString()},
                       {QStringLiteral("m"), QStringLiteral("Pest")}});
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 1);
    SqlQuery q(*m_db);
    // The row is found only if the text bound for the search compares equal to the text stored by
    // the insert.
    q.exec(QStringLiteral("Select * from sajatvagas Where beszallito = :b"), {{QStringLiteral("b"), name}});
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("beszallito")), name);
    // A null text is bound as the empty text, never NULL.
    QCOMPARE(m_test->scalar(QStringLiteral("SELECT helyseg IS NULL FROM sajatvagas")), QStringLiteral("0"));
}

void DatabaseTest::oneBlankFindsEmptyText()
{
    m_test->exec(QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','a','',''),"
                                "('2','b','x','')"));
    SqlQuery q(*m_db);
    // A single bound blank finds only row '1', whose helyseg is empty, and not row '2', which
    // holds 'x'; the second next() shows that no further row exists.
    q.exec(QStringLiteral("Select kod from sajatvagas Where helyseg = :p"), {{QStringLiteral("p"), QStringLiteral(" ")}});
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("kod")), QStringLiteral("1"));
    QVERIFY(!q.next());
}

void DatabaseTest::groupedSelectRuns()
{
    m_test->exec(QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values('1','a','x','Pest'),"
                                "('2','b','y','Pest')"));
    SqlQuery q(*m_db);
    // kod and beszallito are neither grouped nor aggregated, which the server refuses while
    // ONLY_FULL_GROUP_BY is in the session's sql_mode. The two Pest rows fold into one group, so n
    // is 2.
    q.exec(QStringLiteral("Select kod, beszallito, COUNT(*) as n from sajatvagas GROUP BY megye"));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("n")), QStringLiteral("2"));
}

void DatabaseTest::errorsCarryServerText()
{
    SqlQuery q(*m_db);
    try {
        // An unknown column must throw DbError whose message keeps the server's text naming the
        // column; reaching QFAIL means exec returned normally.
        q.exec(QStringLiteral("Select nosuchcol from sajatvagas"));
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("nosuchcol")), qPrintable(e.message()));
    }
    q.exec(QStringLiteral("Select kod from sajatvagas"));
    // Reading a field that the result does not have also throws, rather than returning an empty
    // value.
    QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("nosuchfield")));
}

void DatabaseTest::missingRowReadsEmpty()
{
    SqlQuery q(*m_db);
    // No login row has user 'senki', so next() returns false.
    q.exec(QStringLiteral("SELECT user, password, level  FROM login WHERE user=:puser"),
           {{QStringLiteral("puser"), QStringLiteral("senki")}});
    QVERIFY(!q.next());
    // After the last row, value() reads as an empty text instead of throwing.
    QCOMPARE(q.value(QStringLiteral("level")), QString());
    // SUM over no matching rows is NULL in SQL, and scalar returns it as an empty text.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :p"),
                              {{QStringLiteral("p"), QStringLiteral("x")}}, QStringLiteral("kiadott")),
             QString());
}

// The program runs with Hungarian as the default locale for Qt's dialogs: a number or a time
// bound and read back keeps its stored form ("." for decimals), whatever that default.
void DatabaseTest::valuesIgnoreTheDefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // QCOMPARE returns from the function when it fails, so the guard is what puts the C locale
    // back for the tests that follow.
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const auto read = [this](const QString& sql) {
        return SqlQuery::scalar(m_db->handle(), sql, {{QStringLiteral("v"), QStringLiteral("1234.5")}},
                                QStringLiteral("x"));
    };
    // Worked: 1234.5 + 0.25 gives 1234.75. A comma anywhere in the result would show the locale
    // leaking into binding or reading.
    QCOMPARE(read(QStringLiteral("SELECT :v + 0.25 AS x")), QStringLiteral("1234.75"));
    // DECIMAL(10,2) keeps two decimal places, so 1234.5 reads back as 1234.50.
    QCOMPARE(read(QStringLiteral("SELECT CAST(:v AS DECIMAL(10,2)) + 0 AS x")), QStringLiteral("1234.50"));
    // :v - :v is an interval of zero, so this timestamp and the date below come back unchanged, in
    // the server's own layout.
    QCOMPARE(read(QStringLiteral("SELECT TIMESTAMP('2026-12-15 06:47:29') + INTERVAL :v - :v SECOND AS x")),
             QStringLiteral("2026-12-15 06:47:29"));
    QCOMPARE(read(QStringLiteral("SELECT DATE('2026-12-15') + INTERVAL :v - :v DAY AS x")),
             QStringLiteral("2026-12-15"));
}

void DatabaseTest::connectFailures_data()
{
    // Selects which single setting connectFailures spoils: 0 the password, 1 the database name, 2
    // the port.
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("cause"); // in Hungarian, with the error's number
    QTest::newRow("wrong password")
        << 0 << "a felhasználónév vagy a jelszó nem megfelelő, vagy a felhasználó erről a gépről nem léphet be – "
                "hibakód: 1045";
    QTest::newRow("no such database") << 1 << "nincs ilyen nevű adatbázis a kiszolgálón – hibakód: 1049";
    QTest::newRow("nothing listening")
        << 2 << "nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz: az adatbázis-kiszolgáló nem fogadta a "
                "kapcsolódást: nem fut, más porton figyel, vagy a gépe nem érhető el – hibakód: 2002, "
                "rendszerhiba: 115";
}

// The message names the cause in Hungarian and keeps the number for the operator; the client
// library's English never shows.
void DatabaseTest::connectFailures()
{
    QFETCH(int, what);
    QFETCH(QString, cause);
    DbSettings s = m_test->settings();
    // Only one setting changes per row, and the rest stay valid, so the failure comes from that
    // change alone.
    if (what == 0)
        s.password += QStringLiteral("x");
    if (what == 1)
        s.database = QStringLiteral("nincs_ilyen_adatbazis");
    // Nothing listens on port 1, which gives the "nothing listening" row.
    if (what == 2)
        s.port = 1;
    // This test uses a connection of its own, so m_db stays open for the other tests.
    Database db(QStringLiteral("failing"));
    try {
        db.open(s);
        QFAIL("connected");
    } catch (const DbError& e) {
        // The expected message holds the host, the port and the quoted database name from the
        // spoiled settings, followed by the cause from the data row.
        QCOMPARE(e.message(), QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz (%1:%2, \u201e%3\u201d): %4")
                                  .arg(s.host)
                                  .arg(s.port)
                                  .arg(s.database, cause));
    }
    // A failed open leaves the Database closed, and a query on its handle throws DbError instead
    // of running.
    QVERIFY(!db.isOpen());
    SqlQuery q(db.handle());
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec(QStringLiteral("SELECT 1")));
}

void DatabaseTest::causes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // as the client library or the server gives it
    QTest::addColumn<QString>("cause");
    // The rows cover client codes with and without a cause of their own, server codes with and
    // without one, and no code at all. Worked: for 2055, the trailing "system error: 104" becomes
    // "rendszerhiba: 104" after the code.
    QTest::newRow("line broken, with the system's reason")
        << 2055 << "Lost connection to server at 'handshake: reading initial communication packet', system error: 104"
        << "megszakadt a kapcsolat az adatbázis-kiszolgálóval: a kiszolgáló gépe bontotta a kapcsolatot – "
           "hibakód: 2055, rendszerhiba: 104";
    // The "(-2)" after the host name is not carried into the cause, unlike the "(12)" in the next
    // row.
    QTest::newRow("host name not found")
        << 2005 << "Unknown server host 'nincs.ilyen' (-2)"
        << "az adatbázis-kiszolgáló gépneve nem található (névfeloldás) – hibakód: 2005";
    // A client code with no cause of its own gets a general cause, and the number in parentheses
    // at the end of the text is kept as the system error.
    QTest::newRow("client number without a cause of its own")
        << 2099 << "Something new (12)" << "az adatbázis-kliens hibát jelzett – hibakód: 2099, rendszerhiba: 12";
    QTest::newRow("lock wait") << 1205 << "Lock wait timeout exceeded; try restarting transaction"
                               << "lejárt a várakozás egy zárolt adatra – hibakód: 1205";
    // The server's own text names what is involved.
    QTest::newRow("other server error") << 1062 << "Duplicate entry '7' for key 'PRIMARY'"
                                        << "Duplicate entry '7' for key 'PRIMARY' – hibakód: 1062";
    // With code 0 and an empty text, the cause is a fixed sentence with no code in it.
    QTest::newRow("no number, no text") << 0 << "" << "Ismeretlen adatbázis-hiba.";
}

void DatabaseTest::causes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, cause);
    // dbErrorCause is called with only a code and a text, without any connection.
    QCOMPARE(dbErrorCause(code, text), cause);
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
