#include "TestDb.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/PagedQueryModel.h"

#include <QSet>
#include <QTest>
#include <climits>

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
    void connectFailures_data();
    void connectFailures();
    void pagedModelFetchesInPages();
    void pagedModelKeepsOwnLimit();
    void forEachRowStreamsEverything();
    void tieBreakerKeepsPagesApart();
    void listQueryOrderAndWholeStatements();

private:
    TestDb* m_test = nullptr;
    Database* m_db = nullptr;
};

void DatabaseTest::initTestCase()
{
    m_test = new TestDb;
    m_db = new Database(QStringLiteral("ZCon_test"));
    m_db->open(m_test->settings());
}

void DatabaseTest::cleanupTestCase()
{
    delete m_db;
    delete m_test;
}

void DatabaseTest::init()
{
    m_test->exec(QStringLiteral("DELETE FROM sajatvagas"));
}

void DatabaseTest::boundValuesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quote") << "O'Brien Kft.";
    QTest::newRow("backslash") << "C:\\temp\\ 'x' \\";
    QTest::newRow("sql") << "x'); DELETE FROM sajatvagas; --";
    QTest::newRow("accents") << "Árvíztűrő tükörfúrógép €";
    QTest::newRow("empty") << "";
}

void DatabaseTest::boundValuesRoundTrip()
{
    QFETCH(QString, name);
    SqlQuery::execute(m_db->handle(),
                      QStringLiteral("Insert into sajatvagas(kod,beszallito,helyseg,megye) values(:k,:b,:h,:m)"),
                      {{QStringLiteral("k"), QStringLiteral("1")},
                       {QStringLiteral("b"), name},
                       {QStringLiteral("h"), QString()},
                       {QStringLiteral("m"), QStringLiteral("Pest")}});
    QCOMPARE(m_test->count(QStringLiteral("sajatvagas")), 1);
    SqlQuery q(*m_db);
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
    q.exec(QStringLiteral("Select kod, beszallito, COUNT(*) as n from sajatvagas GROUP BY megye"));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("n")), QStringLiteral("2"));
}

void DatabaseTest::errorsCarryServerText()
{
    SqlQuery q(*m_db);
    try {
        q.exec(QStringLiteral("Select nosuchcol from sajatvagas"));
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("nosuchcol")), qPrintable(e.message()));
    }
    q.exec(QStringLiteral("Select kod from sajatvagas"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("nosuchfield")));
}

void DatabaseTest::missingRowReadsEmpty()
{
    SqlQuery q(*m_db);
    q.exec(QStringLiteral("SELECT user, password, level  FROM login WHERE user=:puser"),
           {{QStringLiteral("puser"), QStringLiteral("senki")}});
    QVERIFY(!q.next());
    QCOMPARE(q.value(QStringLiteral("level")), QString());
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :p"),
                              {{QStringLiteral("p"), QStringLiteral("x")}}, QStringLiteral("kiadott")),
             QString());
}

void DatabaseTest::connectFailures_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("wrong password") << 0;
    QTest::newRow("no such database") << 1;
    QTest::newRow("nothing listening") << 2;
}

void DatabaseTest::connectFailures()
{
    QFETCH(int, what);
    DbSettings s = m_test->settings();
    if (what == 0)
        s.password += QStringLiteral("x");
    if (what == 1)
        s.database = QStringLiteral("nincs_ilyen_adatbazis");
    if (what == 2)
        s.port = 1;
    Database db(QStringLiteral("failing"));
    QVERIFY_THROWS_EXCEPTION(DbError, db.open(s));
    QVERIFY(!db.isOpen());
    SqlQuery q(db.handle());
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec(QStringLiteral("SELECT 1")));
}

void DatabaseTest::pagedModelFetchesInPages()
{
    m_test->exec(QStringLiteral("INSERT INTO sajatvagas(kod,beszallito,helyseg,megye) "
                                "SELECT LPAD(seq, 5, '0'), CONCAT('Farm ', seq), 'X', 'Pest' FROM seq_1_to_1500"));
    PagedQueryModel model;
    model.setQuery(m_db->handle(), QStringLiteral("Select * from sajatvagas ORDER BY kod ASC "));
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("beszallito"));
    QCOMPARE(model.field(0, QStringLiteral("kod")), QStringLiteral("00001"));
    QVERIFY(model.canFetchMore());
    model.fetchMore();
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage + PagedQueryModel::NextPage);
    QCOMPARE(model.field(PagedQueryModel::FirstPage, QStringLiteral("kod")), QStringLiteral("00201"));
    model.fetchMore();
    QCOMPARE(model.rowCount(), 1500);
    QVERIFY(!model.canFetchMore());
    QCOMPARE(model.field(1499, QStringLiteral("beszallito")), QStringLiteral("Farm 1500"));
    QCOMPARE(model.field(1500, QStringLiteral("kod")), QString());
    model.refresh();
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
}

void DatabaseTest::pagedModelKeepsOwnLimit()
{
    m_test->exec(QStringLiteral("INSERT INTO sajatvagas(kod,beszallito,helyseg,megye) "
                                "SELECT seq, 'F', 'X', 'Pest' FROM seq_1_to_300"));
    PagedQueryModel model;
    model.setQuery(m_db->handle(), QStringLiteral("SELECT kod FROM sajatvagas ORDER BY kod+0 DESC LIMIT 1"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.field(0, QStringLiteral("kod")), QStringLiteral("300"));
    QVERIFY(!model.canFetchMore());
}

void DatabaseTest::forEachRowStreamsEverything()
{
    m_test->exec(QStringLiteral("INSERT INTO sajatvagas(kod,beszallito,helyseg,megye) "
                                "SELECT seq, 'F', 'X', 'Pest' FROM seq_1_to_45000"));
    PagedQueryModel model;
    model.setQuery(m_db->handle(), QStringLiteral("Select kod from sajatvagas Where megye = :m"),
                   {{QStringLiteral("m"), QStringLiteral("Pest")}});
    int rows = 0;
    qint64 sum = 0;
    model.forEachRow([&](const QVector<QVariant>& row) {
        ++rows;
        sum += row[0].toLongLong();
    });
    QCOMPARE(rows, 45000);
    QCOMPARE(sum, qint64(45000) * 45001 / 2);
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
}

void DatabaseTest::tieBreakerKeepsPagesApart()
{
    // Every row sorts equal: without a tie-breaker the pages may repeat and skip rows.
    m_test->exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_test->exec(QStringLiteral("INSERT INTO beszallitasok(datum,ora,tenyeszet) "
                                "SELECT '2026-03-01', 7, CONCAT('F', seq) FROM seq_1_to_2500"));
    for (const QString& sql :
         {QStringLiteral("Select * from beszallitasok Where datum like :pdatum ORDER BY datum DESC, ora DESC "),
          QStringLiteral("Select * from beszallitasok Where datum like :pdatum")}) {
        PagedQueryModel model;
        model.setQuery(m_db->handle(), sql, {{QStringLiteral("pdatum"), QStringLiteral("2026%")}},
                       QStringLiteral("ID DESC"));
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), 2500);
        QSet<int> ids;
        int previous = INT_MAX;
        for (int row = 0; row < model.rowCount(); ++row) {
            const int id = model.field(row, QStringLiteral("ID")).toInt();
            QVERIFY(id < previous);
            previous = id;
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 2500);
        int streamed = 0;
        model.forEachRow([&](const QVector<QVariant>&) { ++streamed; });
        QCOMPARE(streamed, 2500);
    }
}

void DatabaseTest::listQueryOrderAndWholeStatements()
{
    QVERIFY_THROWS_EXCEPTION(AppError, ListQuery::paged(QStringLiteral("Select 1"), {}, QString()));
    QVERIFY_THROWS_EXCEPTION(AppError, ListQuery::paged(QStringLiteral("Select 1"), {}, QStringLiteral("a UP")));
    QCOMPARE(ListQuery::paged(QStringLiteral(" Select * from t "), {}, QStringLiteral("datum DESC,ora, ID desc")).sql(),
             QStringLiteral("Select * from t ORDER BY datum DESC, ora ASC, ID DESC"));

    m_test->exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_test->exec(QStringLiteral("INSERT INTO beszallitasok(datum,ora,tenyeszet) "
                                "SELECT '2026-03-01', seq % 3, CONCAT('F', seq) FROM seq_1_to_1300"));
    PagedQueryModel model;
    model.setQuery(m_db->handle(),
                   ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"),
                                    {{QStringLiteral("pdatum"), QStringLiteral("2026%")}},
                                    QStringLiteral("datum DESC, ora DESC, ID DESC")));
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), 1300);
    QCOMPARE(model.field(0, QStringLiteral("ora")), QStringLiteral("2"));
    QCOMPARE(model.field(1299, QStringLiteral("ora")), QStringLiteral("0"));
    model.refresh();
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);

    // A grouped statement is read whole, as written.
    model.setQuery(m_db->handle(),
                   ListQuery::whole(QStringLiteral("SELECT ora, COUNT(*) AS db FROM beszallitasok GROUP BY ora "
                                                   "ORDER BY ora")));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(!model.canFetchMore());
    QCOMPARE(model.field(2, QStringLiteral("db")), QStringLiteral("433"));
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
