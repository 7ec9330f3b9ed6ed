/*
 * Checks that paged lists, the row readers and the statement builder return the same rows, in the
 * same order, that the database server gives for a plain ORDER BY over the whole table.
 * initTestCase builds lista_proba with ties, NULLs and texts that the collation holds equal, then
 * opens a second Database connection that every model and reader uses, while serverOrder reads the
 * expected order through TestDb's own handle. The tests cover forward, backward and jumping reads,
 * the count arriving after the first page, pages being dropped and read again, rows vanishing
 * after the count, and EXPLAIN of a page statement. Some tests create or fill tables of their own
 * and drop or empty them at the end, so the shared table stays as initTestCase left it.
 */
#include "TestDb.h"
#include "core/AppError.h"
#include "core/ByteListReader.h"
#include "core/ClientLibrary.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int Rows = 2600; // the first page, two full pages and a part

// The :pmin filter is bound to 0 below and ids start at 1, so every row passes; the statement
// still carries a named parameter through each way of paging.
const QString Select = QStringLiteral("SELECT id, a, s, d FROM lista_proba WHERE id > :pmin");
const SqlParams Params = {{QStringLiteral("pmin"), QStringLiteral("0")}};

// The server's own order of the whole table: what every way of paging must reproduce.
QVector<int> serverOrder(TestDb& db, const QString& order)
{
    QVector<int> ids;
    QSqlQuery q(db.handle());
    // qFatal stops the whole run: without the server's order there is nothing to compare the model
    // against.
    if (!q.exec(QStringLiteral("SELECT id FROM lista_proba ORDER BY ") + order))
        qFatal("order: %s", qPrintable(order));
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

int idAt(const PagedQueryModel& model, int row)
{
    // field gives text; an empty text, as for a row past the end, turns into 0 here.
    return model.field(row, QStringLiteral("id")).toInt();
}
} // namespace

class ListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyWayOfReadingKeepsTheOrder_data();
    void everyWayOfReadingKeepsTheOrder();
    void namedParametersBecomePositional_data();
    void namedParametersBecomePositional();
    void countArrivesWithoutBlockingTheFirstPage();
    void scrollingBackAfterPagesWereDropped();
    void tailIsReadBackwardsFromTheEnd();
    void listShorterThanCounted();
    void viewReadsArriveAfterThePaint();
    void wholeStatementsAreReadAsWritten();
    void orderMustNameResultColumns();
    void pagedStatementUsesTheIndex();

private:
    // Owns the test database for the whole run; deleted in cleanupTestCase after m_db.
    TestDb* m_test = nullptr;
    // The connection the code under test reads through, kept apart from TestDb's handle so the
    // expected order does not come through it.
    Database* m_db = nullptr;
};

void ListModelTest::initTestCase()
{
    m_test = new TestDb;
    // Ties everywhere, NULLs in every key column, and texts that the _ci collation holds
    // equal ("a", "A", "á") or apart only by trailing blanks (PAD SPACE).
    m_test->execScript(QStringLiteral(
        "CREATE TABLE lista_proba (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, a INT NULL,\n"
        "  s VARCHAR(20) NULL, d DATE NULL, KEY lista_a (a), KEY lista_s (s)) COLLATE utf8mb4_unicode_ci;\n"
        "INSERT INTO lista_proba (a, s, d)\n"
        "  SELECT IF(seq % 7 = 0, NULL, seq % 5),\n"
        "         CASE seq % 9 WHEN 0 THEN NULL WHEN 1 THEN 'a' WHEN 2 THEN 'A' WHEN 3 THEN 'á'\n"
        "                      WHEN 4 THEN 'b ' WHEN 5 THEN 'B' WHEN 6 THEN '' ELSE CONCAT('x', seq % 4) END,\n"
        "         IF(seq % 11 = 0, NULL, '2024-01-01' + INTERVAL (seq % 13) DAY)\n"
        "  FROM seq_1_to_2600 ORDER BY seq;\n"));
    // The ids are 1 to Rows in seq order, which later tests rely on (row r of an id ASC list holds
    // id r + 1). For example seq 14 gives a NULL (14 % 7 = 0), s 'B' (14 % 9 = 5) and d 2024-01-02
    // (14 % 13 = 1).
    QCOMPARE(m_test->count(QStringLiteral("lista_proba")), Rows);
    m_db = new Database(QStringLiteral("ZCon_list"));
    m_db->open(m_test->settings());
}

void ListModelTest::cleanupTestCase()
{
    // The connection goes first, while the database it points at still exists.
    delete m_db;
    delete m_test;
}

void ListModelTest::everyWayOfReadingKeepsTheOrder_data()
{
    QTest::addColumn<QString>("order");
    // Every order ends with id, the primary key, so it is total and the expected sequence is
    // unique despite the ties.
    QTest::newRow("number ascending, NULL first") << QStringLiteral("a ASC, id ASC");
    QTest::newRow("number descending, NULL last") << QStringLiteral("a DESC, id DESC");
    QTest::newRow("mixed directions") << QStringLiteral("a DESC, s ASC, id DESC");
    QTest::newRow("text under _ci") << QStringLiteral("s ASC, id ASC");
    QTest::newRow("text descending, number ascending") << QStringLiteral("s DESC, a ASC, id ASC");
    QTest::newRow("date, text, key ascending") << QStringLiteral("d DESC, s DESC, id ASC");
    QTest::newRow("key alone") << QStringLiteral("id DESC");
}

// Forward page by page, backwards from the end, jumps into the middle, and the export's
// reader: every way gives each row exactly once, in the server's own order.
void ListModelTest::everyWayOfReadingKeepsTheOrder()
{
    QFETCH(QString, order);
    const QVector<int> expected = serverOrder(*m_test, order);
    // Guards against an order text that the server accepted but that lost or doubled rows.
    QCOMPARE(expected.size(), Rows);
    const ListQuery query = ListQuery::paged(Select, Params, order);

    PagedQueryModel forward;
    forward.setQuery(m_db->handle(), query);
    // Waits for the count, so rowCount covers every row and not just the first page.
    forward.ensureCount();
    QCOMPARE(forward.rowCount(), Rows);
    for (int row = 0; row < Rows; ++row)
        QCOMPARE(idAt(forward, row), expected[row]);
    // A full forward pass keeps only the most recent pages in memory; older ones are dropped.
    QVERIFY(forward.loadedRows() <= PagedQueryModel::KeptPages * PagedQueryModel::NextPage);

    PagedQueryModel backward;
    backward.setQuery(m_db->handle(), query);
    backward.ensureCount();
    for (int row = Rows - 1; row >= 0; --row)
        QCOMPARE(idAt(backward, row), expected[row]);

    PagedQueryModel jumps;
    jumps.setQuery(m_db->handle(), query);
    jumps.ensureCount();
    // Mixes adjacent rows in both directions (1700 then 1699, 1300 then 1301), the last row, the
    // first row and far jumps.
    for (int row : {1700, 1699, 2599, 1300, 2000, 1301, 0, 2100})
        QCOMPARE(idAt(jumps, row), expected[row]);

    QVector<int> streamed;
    ListReader reader(m_db->handle(), query, 700);
    while (reader.next())
        streamed.append(reader.row()[0].toInt());
    QCOMPARE(streamed, expected);

    QVector<int> asBytes;
    ByteListReader bytes(m_db->handle(), query, 700);
    while (bytes.next())
        asBytes.append(int(bytes.integer(0)));
    QCOMPARE(asBytes, expected);
}

void ListModelTest::namedParametersBecomePositional_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("values");
    // Values come in the order the names appear in the text, not the order of the params list.
    QTest::newRow("in order of use") << "SELECT * FROM t WHERE b = :pb AND a = :pa" << "SELECT * FROM t WHERE b = ? AND a = ?"
                                     << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    QTest::newRow("a name used twice") << "WHERE a = :pa OR c = :pa" << "WHERE a = ? OR c = ?"
                                       << QStringList{QStringLiteral("A"), QStringLiteral("A")};
    // Names inside single, double or backtick quotes are text and stay; only the bare :pa is
    // replaced.
    QTest::newRow("quoted names stay") << "SELECT ':pa', \":pa\", `:pa`, :pa" << "SELECT ':pa', \":pa\", `:pa`, ?"
                                       << QStringList{QStringLiteral("A")};
    // A colon not followed by a name, as in a::b or 1 : 2, is left as written and binds nothing.
    QTest::newRow("no name after the colon") << "SELECT a::b, ': ', 1 : 2" << "SELECT a::b, ': ', 1 : 2" << QStringList();
    QTest::newRow("a null value binds as ''") << "WHERE n = :pnull" << "WHERE n = ?" << QStringList{QString()};
}

void ListModelTest::namedParametersBecomePositional()
{
    QFETCH(QString, sql);
    QFETCH(QString, positional);
    QFETCH(QStringList, values);
    const SqlParams params = {{QStringLiteral("pa"), QStringLiteral("A")},
                              {QStringLiteral("pb"), QStringLiteral("B")},
                              {QStringLiteral("pnull"), QString()}};
    QStringList bound;
    QCOMPARE(positionalStatement(sql, params, &bound), positional);
    QCOMPARE(bound, values);
    // pnull holds a null QString; it must be bound as an empty, non-null text.
    for (const QString& value : bound)
        QVERIFY(!value.isNull());
    // A name with no value in params is an error, not an empty binding.
    QVERIFY_THROWS_EXCEPTION(AppError, positionalStatement(QStringLiteral("WHERE a = :pnincs"), params, &bound));
}

void ListModelTest::countArrivesWithoutBlockingTheFirstPage()
{
    PagedQueryModel model;
    QSignalSpy counted(&model, &PagedQueryModel::countKnown);
    model.setQuery(m_db->handle(), ListQuery::paged(Select, Params, QStringLiteral("id ASC")));
    // The first page is there at once; the count follows from its own connection.
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
    QVERIFY(!model.isCountKnown());
    QVERIFY(model.canFetchMore());
    // The count comes once, by the countKnown signal, carrying the full row count.
    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toInt(), Rows);
    QCOMPARE(model.rowCount(), Rows);
    QVERIFY(!model.canFetchMore());
    // Four columns, from the select list id, a, s, d; header 2 is its name, s.
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("s"));

    // A refresh starts again from the first page; a short list is known at once.
    model.refresh();
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage);
    // A 150-row list is counted at once, with no countKnown to wait for.
    model.setQuery(m_db->handle(), ListQuery::paged(QStringLiteral("SELECT id FROM lista_proba WHERE id <= :n"),
                                                    {{QStringLiteral("n"), QStringLiteral("150")}},
                                                    QStringLiteral("id")));
    QVERIFY(model.isCountKnown());
    QCOMPARE(model.rowCount(), 150);

    // Before the count the grid grows page by page as it scrolls to the end.
    model.setQuery(m_db->handle(), ListQuery::paged(Select, Params, QStringLiteral("id DESC")));
    // No ensureCount here: before the count, fetchMore adds one page of rows to the grid.
    model.fetchMore();
    QCOMPARE(model.rowCount(), PagedQueryModel::FirstPage + PagedQueryModel::NextPage);
    // With id DESC row r holds id Rows - r, so row FirstPage holds Rows - FirstPage.
    QCOMPARE(idAt(model, PagedQueryModel::FirstPage), Rows - PagedQueryModel::FirstPage);
}

void ListModelTest::scrollingBackAfterPagesWereDropped()
{
    m_test->exec(QStringLiteral("CREATE TABLE lista_hosszu (id INT NOT NULL PRIMARY KEY, t VARCHAR(20) NOT NULL)"));
    // id equals seq, so row r holds id r + 1 and t 'sor r+1'.
    m_test->exec(QStringLiteral("INSERT INTO lista_hosszu SELECT seq, CONCAT('sor ', seq) FROM seq_1_to_15000"));
    PagedQueryModel model;
    model.setQuery(m_db->handle(),
                   ListQuery::paged(QStringLiteral("SELECT id, t FROM lista_hosszu"), {}, QStringLiteral("id ASC")));
    model.ensureCount();
    for (int row = 0; row < 15000; row += 37)
        QCOMPARE(idAt(model, row), row + 1);
    QVERIFY(model.loadedRows() <= PagedQueryModel::KeptPages * PagedQueryModel::NextPage);
    // Reading towards the end dropped the first pages, so row 0 is no longer in memory.
    QVERIFY(!model.isLoaded(0));
    QVERIFY(model.isLoaded(14999 - 37));
    // The backward walk reloads the dropped pages from the end and still stays within the
    // kept-page limit.
    for (int row = 14999; row >= 0; row -= 29)
        QCOMPARE(model.field(row, QStringLiteral("t")), QStringLiteral("sor %1").arg(row + 1));
    QVERIFY(model.loadedRows() <= PagedQueryModel::KeptPages * PagedQueryModel::NextPage);
    m_test->exec(QStringLiteral("DROP TABLE lista_hosszu"));
}

void ListModelTest::tailIsReadBackwardsFromTheEnd()
{
    PagedQueryModel model;
    model.setQuery(m_db->handle(), ListQuery::paged(Select, Params, QStringLiteral("s DESC, id DESC")));
    model.ensureCount();
    const QVector<int> expected = serverOrder(*m_test, QStringLiteral("s DESC, id DESC"));
    // Asking for the last row of a counted list reads its last page in reverse order from the end,
    // not every page before it.
    QCOMPARE(idAt(model, Rows - 1), expected.last());
    // Only the first page and the last rows are in memory: nothing in between was read.
    QVERIFY(model.isLoaded(Rows - PagedQueryModel::NextPage));
    QVERIFY(!model.isLoaded(Rows - PagedQueryModel::NextPage - 1));
    QVERIFY(!model.isLoaded(PagedQueryModel::FirstPage));
    // First page plus one page at the end, and nothing else.
    QCOMPARE(model.loadedRows(), PagedQueryModel::FirstPage + PagedQueryModel::NextPage);
    for (int row = Rows - 1; row >= Rows - 1500; --row)
        QCOMPARE(idAt(model, row), expected[row]);
}

// Rows deleted after the count: reading where they were finds the real end, and the grid
// shrinks to it instead of showing rows twice or empty ones.
void ListModelTest::listShorterThanCounted()
{
    // A copy, so rows can be deleted without touching lista_proba.
    m_test->exec(QStringLiteral("CREATE TABLE lista_fogy AS SELECT id, s FROM lista_proba"));
    const ListQuery query = ListQuery::paged(QStringLiteral("SELECT id, s FROM lista_fogy"), {}, QStringLiteral("id"));
    PagedQueryModel walked;
    walked.setQuery(m_db->handle(), query);
    walked.ensureCount();
    PagedQueryModel jumped;
    jumped.setQuery(m_db->handle(), query);
    jumped.ensureCount();
    QCOMPARE(jumped.rowCount(), Rows);

    m_test->exec(QStringLiteral("DELETE FROM lista_fogy WHERE id > 1500"));
    for (int row = 0; row < 1500; ++row)
        QCOMPARE(idAt(walked, row), row + 1);
    // The row past the real end comes back empty, and rowCount shrinks from 2600 to 1500 with it.
    QCOMPARE(walked.field(1500, QStringLiteral("id")), QString());
    QCOMPARE(walked.rowCount(), 1500);

    m_test->exec(QStringLiteral("DELETE FROM lista_fogy WHERE id > 600"));
    // A jump straight to the last counted row finds nothing there; the model finds the real end at
    // 600, not 1500, and shrinks to it.
    QCOMPARE(jumped.field(Rows - 1, QStringLiteral("id")), QString());
    QCOMPARE(jumped.rowCount(), 600);
    QCOMPARE(idAt(jumped, 599), 600);
    m_test->exec(QStringLiteral("DROP TABLE lista_fogy"));
}

// The view never waits for a page while it paints: the rows come with dataChanged.
void ListModelTest::viewReadsArriveAfterThePaint()
{
    PagedQueryModel model;
    model.setQuery(m_db->handle(), ListQuery::paged(Select, Params, QStringLiteral("id ASC")));
    model.ensureCount();
    QSignalSpy changed(&model, &PagedQueryModel::dataChanged);
    // data on a row not in memory answers at once with an invalid QVariant and starts a read.
    QCOMPARE(model.data(model.index(1500, 0)), QVariant());
    QCOMPARE(model.data(model.index(1510, 0)), QVariant());
    // Both requests, rows 1500 and 1510, come back in one dataChanged covering the range between
    // them.
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1500);
    QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 1510);
    // Row 1505 now holds id 1506, since row r holds id r + 1 under id ASC.
    QCOMPARE(model.data(model.index(1505, 0)).toString(), QStringLiteral("1506"));
}

void ListModelTest::wholeStatementsAreReadAsWritten()
{
    PagedQueryModel model;
    model.setQuery(m_db->handle(), ListQuery::whole(QStringLiteral("SELECT a, COUNT(*) AS db FROM lista_proba "
                                                                   "GROUP BY a ORDER BY a")));
    // A whole statement is read at once: the count is known and there is nothing more to fetch.
    QVERIFY(model.isCountKnown());
    QVERIFY(!model.canFetchMore());
    // Five values of seq % 5 plus the NULL group.
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.field(0, QStringLiteral("a")), QString()); // NULL first
    // Multiples of 7 up to 2600 have a NULL: 2600 / 7 = 371 in integer division.
    QCOMPARE(model.field(0, QStringLiteral("db")), QString::number(Rows / 7));
    model.setQuery(m_db->handle(),
                   ListQuery::whole(QStringLiteral("SELECT id FROM lista_proba ORDER BY id DESC LIMIT 1")));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.field(0, QStringLiteral("id")), QString::number(Rows));
    // A row past the end gives an empty text, not an error.
    QCOMPARE(model.field(1, QStringLiteral("id")), QString());
    // A column name not in the result is an error, unlike a row past the end.
    QVERIFY_THROWS_EXCEPTION(DbError, model.field(0, QStringLiteral("nincs")));
    int streamed = 0;
    model.forEachRow([&](const QVector<QVariant>&) { ++streamed; });
    QCOMPARE(streamed, 1);
}

void ListModelTest::orderMustNameResultColumns()
{
    QVERIFY_THROWS_EXCEPTION(AppError, ListQuery::paged(QStringLiteral("Select 1"), {}, QString()));
    // UP is not a direction, so the order is refused.
    QVERIFY_THROWS_EXCEPTION(AppError, ListQuery::paged(QStringLiteral("Select 1"), {}, QStringLiteral("a UP")));
    // Blanks around the statement are trimmed, a missing direction becomes ASC, directions are
    // upper-cased and commas get one blank after them.
    QCOMPARE(ListQuery::paged(QStringLiteral(" Select * from t "), {}, QStringLiteral("datum DESC,ora, ID desc")).sql(),
             QStringLiteral("Select * from t ORDER BY datum DESC, ora ASC, ID DESC"));
    // A qualified column in the order names the result's column.
    PagedQueryModel model;
    model.setQuery(m_db->handle(), ListQuery::paged(QStringLiteral("SELECT l.id, l.s FROM lista_proba l"), {},
                                                    QStringLiteral("l.s DESC, l.id ASC")));
    QCOMPARE(idAt(model, 0), serverOrder(*m_test, QStringLiteral("s DESC, id ASC")).first());
    // The order names id, which the select list does not give back, so setQuery throws.
    QVERIFY_THROWS_EXCEPTION(AppError, model.setQuery(m_db->handle(),
                                                      ListQuery::paged(QStringLiteral("SELECT s FROM lista_proba"),
                                                                       {}, QStringLiteral("s, id"))));
    // After the failed setQuery the model holds no query.
    QVERIFY(!model.isActive());
}

// The page after a key is a range on the list's index, not a sort of the table.
void ListModelTest::pagedStatementUsesTheIndex()
{
    m_test->exec(QStringLiteral("INSERT INTO beszallitasok(datum,ora,tenyeszet) "
                                "SELECT '2026-03-01' - INTERVAL (seq % 400) DAY, seq % 14, 'F' FROM seq_1_to_20000"));
    // Updates the table statistics so the plan below matches the rows just inserted.
    m_test->exec(QStringLiteral("ANALYZE TABLE beszallitasok"));
    const ListQuery query = ListQuery::paged(QStringLiteral("Select * from beszallitasok Where datum like :pdatum"),
                                             {{QStringLiteral("pdatum"), QStringLiteral("2025%")}},
                                             QStringLiteral("datum DESC, ora DESC, ID DESC"));
    SqlParams params;
    const QString sql = query.pageSql(ListQuery::From::After, false, PagedQueryModel::NextPage,
                                      {QStringLiteral("2025-06-01"), 7, 1000}, {false, false, false}, &params);
    SqlQuery plan(m_db->handle());
    plan.exec(QStringLiteral("EXPLAIN ") + sql, params);
    // One plan row and no more: a single range read on the index, with no derived table or sort of
    // its own.
    QVERIFY(plan.next());
    QCOMPARE(plan.value(QStringLiteral("select_type")), QStringLiteral("SIMPLE")); // the derived table merged
    QCOMPARE(plan.value(QStringLiteral("type")), QStringLiteral("range"));
    QCOMPARE(plan.value(QStringLiteral("key")), QStringLiteral("beszallitasok_datum_ora"));
    QVERIFY2(!plan.value(QStringLiteral("Extra")).contains(QStringLiteral("filesort")),
             qPrintable(plan.value(QStringLiteral("Extra"))));
    QVERIFY(!plan.next());
    // Empties the table so its rows do not stay for the other tests.
    m_test->exec(QStringLiteral("DELETE FROM beszallitasok"));
}

QTEST_GUILESS_MAIN(ListModelTest)
#include "tst_listmodel.moc"
