/*
 * Checks readRowsDirect, which reads a result through the client library, against what Qt's MySQL
 * driver returns for the same statement: field names, types, required status, length and
 * precision, and every value's type, nullness and sqlValueText. It also checks how direct reads
 * fail, that a deadlock during a locking read runs the whole inTransaction body again, and that a
 * lock wait in a read is waited out only once. initTestCase builds minden_tipus with three rows;
 * the tests share that table and m_db, and the deadlock test puts back what it changes.
 */
#include "TestDb.h"
#include "core/AppError.h"
#include "core/DirectRead.h"
#include "core/ListReader.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <thread>

namespace {
using Rows = QVector<QVector<QVariant>>;

// What Qt's MySQL driver gives for the statement: the reference the direct read must match.
Rows readThroughQt(const QSqlDatabase& db, const QString& sql, const SqlParams& params, QSqlRecord* record)
{
    SqlQuery q(db);
    q.exec(sql, params);
    // The wrapped QSqlQuery is read directly, so the values are the driver's own, with no
    // conversion by SqlQuery.
    QSqlQuery& raw = q.query();
    *record = raw.record();
    Rows rows;
    while (raw.next()) {
        QVector<QVariant> row;
        // Every column is copied by position, NULLs included, so row r, column c lines up with the
        // direct read.
        for (int c = 0; c < record->count(); ++c)
            row.append(raw.value(c));
        rows.append(row);
    }
    return rows;
}

QString describe(const QVariant& v)
{
    // Gives the type name and the text, for the failure message when two values differ.
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.metaType().name()), v.toString());
}
} // namespace

class DirectReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsAsQtsDriverDoes_data();
    void readsAsQtsDriverDoes();
    void failuresLeaveTheConnectionToTheQueryIdiom();
    void deadlockRunsTheTransactionAgainWhole();
    void lockWaitIsWaitedOnce();

private:
    TestDb* m_test = nullptr;
    Database* m_db = nullptr;
};

void DirectReadTest::initTestCase()
{
    // The first inserted row holds each type's limits. The second holds NULL wherever the column
    // allows it (vc is NOT NULL and gets ''), and the third holds ordinary values, empty texts and
    // an empty binary.
    m_test = new TestDb;
    // Every kind of column the plant's tables and statistics return, with NULLs, signs,
    // accents, a long text and a binary value.
    m_test->execScript(QStringLiteral(
        "CREATE TABLE minden_tipus (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,\n"
        "  t TINYINT NULL, tu TINYINT UNSIGNED NULL, sm SMALLINT NULL, me MEDIUMINT NULL, i INT NULL,\n"
        "  iu INT UNSIGNED NULL, b BIGINT NULL, bu BIGINT UNSIGNED NULL, y YEAR NULL,\n"
        "  d2 DECIMAL(10,2) NULL, d6 DECIMAL(20,6) NULL, f FLOAT NULL, dbl DOUBLE NULL,\n"
        "  da DATE NULL, dt DATETIME NULL, dt3 DATETIME(3) NULL, ts TIMESTAMP NULL, ti TIME NULL,\n"
        "  ch CHAR(5) NULL, vc VARCHAR(60) NOT NULL DEFAULT '', tx TEXT NULL, mt MEDIUMTEXT NULL,\n"
        "  vb VARBINARY(16) NULL, en ENUM('igen','nem') NULL, se SET('a','b','c') NULL)\n"
        "  COLLATE utf8mb4_unicode_ci;\n"
        "INSERT INTO minden_tipus (t, tu, sm, me, i, iu, b, bu, y, d2, d6, f, dbl, da, dt, dt3, ts, ti,\n"
        "  ch, vc, tx, mt, vb, en, se) VALUES\n"
        "  (-128, 255, -32768, -8388608, -2147483648, 4294967295, -9223372036854775808,\n"
        "   18446744073709551615, 2024, -12345678.90, 0.000001, 1.5, -2.25e-10, '2024-02-29',\n"
        "   '2024-12-31 23:59:59', '2023-06-14 08:09:10.123', '2024-03-01 00:00:00', '-838:59:59',\n"
        "   'Ödön', 'Árvíztűrő tükörfúrógép: 12 db', 'Kovács \\'Pista\\' \"bácsi\"', REPEAT('Hosszú ', 12000),\n"
        "   X'00FF10', 'igen', 'a,c'),\n"
        "  (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,\n"
        "   NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL),\n"
        "  (0, 0, 7, 8, 42, 3, 5000000000, 1, 1999, 0.00, 123456.5, 0, 3.141592653589793, '1999-01-01',\n"
        "   '2000-01-01 00:00:00', '2000-01-01 00:00:00.999', '2038-01-19 03:14:07', '12:30:00',\n"
        "   'a', 'x', '', 'rövid', X'', 'nem', '');\n"));
    m_db = new Database(QStringLiteral("ZCon_direct"));
    m_db->open(m_test->settings());
}

void DirectReadTest::cleanupTestCase()
{
    delete m_db;
    delete m_test;
}

void DirectReadTest::readsAsQtsDriverDoes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SqlParams>("params");
    // The rows cover: a SELECT * over every type; a named parameter used twice, with colons inside
    // quoted literals that must not be taken as parameters; aggregate and formatted expressions;
    // an empty result whose field list must still match; and an empty parameter.
    QTest::newRow("every column") << QStringLiteral("SELECT * FROM minden_tipus ORDER BY id") << SqlParams{};
    QTest::newRow("bound, twice, quotes with a colon")
        << QStringLiteral("SELECT id, vc, 'a:b' AS szoveg, \"c:d\" AS idezet FROM minden_tipus "
                          "WHERE vc LIKE :pminta OR vc = :pminta OR ch = :pch ORDER BY id")
        << SqlParams{{QStringLiteral("pminta"), QStringLiteral("Árvíz%")}, {QStringLiteral("pch"), QStringLiteral("a")}};
    QTest::newRow("grouped expressions")
        << QStringLiteral("SELECT COUNT(*) AS n, SUM(i) AS osszeg, AVG(dbl) AS atlag, MAX(da) AS utolso, "
                          "DATE_FORMAT(MAX(dt), '%Y. %m. %d.') AS nap, IFNULL(MIN(t), 0) AS legkisebb, "
                          "CONCAT(COUNT(*), ' db') AS felirat, SUM(d2) AS penz FROM minden_tipus")
        << SqlParams{};
    QTest::newRow("nothing found")
        << QStringLiteral("SELECT id, vc FROM minden_tipus WHERE vc = :pnincs")
        << SqlParams{{QStringLiteral("pnincs"), QStringLiteral("nincs ilyen")}};
    // Worked: the empty text matches row 2 by vc and row 3 by tx, so ids 2 and 3 come back; bound
    // as NULL, it would match no row.
    QTest::newRow("empty parameter is text, not NULL")
        << QStringLiteral("SELECT id FROM minden_tipus WHERE vc = :pures OR tx = :pures ORDER BY id")
        << SqlParams{{QStringLiteral("pures"), QString()}};
}

void DirectReadTest::readsAsQtsDriverDoes()
{
    QFETCH(QString, sql);
    QFETCH(SqlParams, params);
    QSqlRecord expectedRecord;
    // The driver's result is read first and serves as the expected answer.
    const Rows expected = readThroughQt(m_db->handle(), sql, params, &expectedRecord);

    Rows rows;
    QSqlRecord record;
    // readRowsDirect must take each of these statements itself, returning true.
    QVERIFY(readRowsDirect(m_db->handle(), sql, params, &rows, &record));
    QCOMPARE(record.count(), expectedRecord.count());
    // The field metadata must match the driver's down to length and precision, so code that
    // inspects the record sees no difference.
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField got = record.field(c);
        const QSqlField want = expectedRecord.field(c);
        QCOMPARE(got.name(), want.name());
        QCOMPARE(got.metaType(), want.metaType());
        QCOMPARE(got.requiredStatus(), want.requiredStatus());
        QCOMPARE(got.length(), want.length());
        QCOMPARE(got.precision(), want.precision());
    }
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < record.count(); ++c) {
            const QVariant& got = rows[r][c];
            const QVariant& want = expected[r][c];
            // Type and nullness are compared besides equality, since QVariant's == can hold across
            // different numeric types.
            QVERIFY2(got.metaType() == want.metaType() && got.isNull() == want.isNull() && got == want,
                     qPrintable(QStringLiteral("row %1, %2: %3 against %4")
                                    .arg(r)
                                    .arg(record.fieldName(c), describe(got), describe(want))));
            // The text each value shows must match as well.
            QCOMPARE(sqlValueText(got), sqlValueText(want));
        }
}

void DirectReadTest::failuresLeaveTheConnectionToTheQueryIdiom()
{
    Rows rows;
    QSqlRecord record;
    // A missing parameter is left to the query idiom; a statement the server refuses is its
    // error, with the server's text. Nothing is read and the connection answers in order.
    QVERIFY(!readRowsDirect(m_db->handle(), QStringLiteral("SELECT id FROM minden_tipus WHERE id = :pid"), {}, &rows,
                            &record));
    // The call above returned false without throwing, because :pid had no value in the empty list.
    // This unknown column, by contrast, throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, readRowsDirect(m_db->handle(), QStringLiteral("SELECT nincs_ilyen FROM minden_tipus"),
                                                     {}, &rows, &record));
    // Neither call filled rows.
    QVERIFY(rows.isEmpty());
    // The COUNT answering 3 shows that no unread result is left pending on the connection.
    QCOMPARE(SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT COUNT(*) AS n FROM minden_tipus"), {},
                              QStringLiteral("n")),
             QStringLiteral("3"));
    try {
        // readListRows passes the same server error on, with the column's name in its text.
        readListRows(m_db->handle(), QStringLiteral("SELECT nincs_ilyen FROM minden_tipus"), {}, &rows, &record);
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QLatin1String("nincs_ilyen")), qPrintable(e.message()));
    }
    // A valid statement afterwards reads all three rows directly.
    QVERIFY(readRowsDirect(m_db->handle(), QStringLiteral("SELECT id FROM minden_tipus ORDER BY id"), {}, &rows, &record));
    QCOMPARE(rows.size(), 3);
}

void DirectReadTest::deadlockRunsTheTransactionAgainWhole()
{
    // Another workstation holds row 1 and has written many rows, then waits for row 3, which
    // this transaction updated first; this transaction's locking read of row 1 closes the
    // circle. The server rolls the lighter transaction, this one, back. Its update must be
    // made again by running the whole transaction again, not lost by reading row 1 once more
    // and committing what is left.
    const DbSettings settings = m_test->settings();
    // The two flags order the threads: the other thread sets holdsRowOne once it has locked row 1,
    // then waits for rowThreeTaken before its update of row 3.
    std::atomic<bool> holdsRowOne{false};
    std::atomic<bool> rowThreeTaken{false};
    QString otherError;
    std::thread other([&] {
        try {
            Database db(QStringLiteral("ZCon_direct_other"));
            db.open(settings);
            inTransaction(db.handle(), [&] {
                // The select from seq_1_to_200 supplies the other transaction's 200 written rows.
                SqlQuery::execute(db.handle(), QStringLiteral("INSERT INTO minden_tipus (vc) SELECT 'suly' FROM seq_1_to_200"));
                SqlQuery::scalar(db.handle(), QStringLiteral("SELECT id FROM minden_tipus WHERE id = 1 FOR UPDATE"), {},
                                 QStringLiteral("id"));
                holdsRowOne = true;
                while (!rowThreeTaken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                SqlQuery::execute(db.handle(), QStringLiteral("UPDATE minden_tipus SET vc = 'masik' WHERE id = 3"));
            });
        } catch (const AppError& e) {
            otherError = e.message();
        }
    });
    // The loop also stops if the other thread failed, so a failed setup does not hang the test.
    while (!holdsRowOne && otherError.isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    int runs = 0;
    inTransaction(m_db->handle(), [&] {
        ++runs;
        SqlQuery::execute(m_db->handle(), QStringLiteral("UPDATE minden_tipus SET vc = 'atirva' WHERE id = 3"));
        // The release and the wait happen only on run 1; by run 2 the other transaction has moved
        // on.
        if (runs == 1) {
            rowThreeTaken = true;
            // The other workstation now waits for row 3.
            QTRY_COMPARE(m_test->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                       "WHERE ID <> CONNECTION_ID() AND INFO LIKE 'UPDATE%masik%'")),
                         QStringLiteral("1"));
        }
        // On run 1, this locking read of row 1 closes the deadlock; on run 2, it can wait only
        // until the other transaction commits.
        SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT vc FROM minden_tipus WHERE id = 1 FOR UPDATE"), {},
                         QStringLiteral("vc"));
    });
    other.join();
    // removeDatabase comes after join, once the thread's Database is gone.
    QSqlDatabase::removeDatabase(QStringLiteral("ZCon_direct_other"));
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    // Worked: the deadlock rolls run 1 back and run 2 commits, so runs is 2 and row 3 reads
    // 'atirva', although the other transaction wrote 'masik' to it in between.
    QCOMPARE(runs, 2);
    QCOMPARE(m_test->scalar(QStringLiteral("SELECT vc FROM minden_tipus WHERE id = 3")), QStringLiteral("atirva"));
    // Puts minden_tipus back as initTestCase left it: the 200 extra rows go, and row 3 gets its vc
    // 'x' back.
    m_test->exec(QStringLiteral("DELETE FROM minden_tipus WHERE vc = 'suly'"));
    m_test->exec(QStringLiteral("UPDATE minden_tipus SET vc = 'x' WHERE id = 3"));
}

void DirectReadTest::lockWaitIsWaitedOnce()
{
    // A row another workstation holds: the read waits out the lock once and reports it, rather
    // than being run again through the driver and waiting a second time.
    Database other(QStringLiteral("ZCon_direct_holder"));
    // A Database of its own holds the lock, inside an explicit transaction.
    other.open(m_test->settings());
    QSqlQuery holder(other.handle());
    QVERIFY(holder.exec(QStringLiteral("START TRANSACTION")));
    QVERIFY(holder.exec(QStringLiteral("SELECT id FROM minden_tipus WHERE id = 1 FOR UPDATE")));
    // A one-second wait keeps the test quick.
    SqlQuery::execute(m_db->handle(), QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    // The session's own count of SELECTs (this one counts itself).
    const auto selects = [&] {
        return SqlQuery::scalar(m_db->handle(),
                                QStringLiteral("SELECT VARIABLE_VALUE AS n FROM information_schema.SESSION_STATUS "
                                               "WHERE VARIABLE_NAME = 'COM_SELECT'"),
                                {}, QStringLiteral("n"))
            .toLongLong();
    };
    const qint64 before = selects();
    try {
        SqlQuery::scalar(m_db->handle(), QStringLiteral("SELECT vc FROM minden_tipus WHERE id = 1 FOR UPDATE"), {},
                         QStringLiteral("vc"));
        QFAIL("the locked row was read");
    } catch (const DbError& e) {
        QCOMPARE(e.serverCode(), 1205);
    }
    // Worked: COM_SELECT counts each SELECT as it starts, so the difference includes the second
    // counting query. One locked read gives after minus before equal to 2, and runs equal to 1.
    const qint64 runs = selects() - before - 1;
    // The timeout and the lock are put back before the check, so a failure leaves neither behind.
    SqlQuery::execute(m_db->handle(), QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(Database::LockWaitSeconds));
    QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(runs, 1);
}

QTEST_GUILESS_MAIN(DirectReadTest)
#include "tst_directread.moc"
