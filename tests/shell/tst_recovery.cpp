/*
 * Starts one program for the whole class, with the chat user set, and shares it between both test
 * functions. cutProgramConnection asks the program's own connection for its CONNECTION_ID and then
 * kills that id from a separate connection, so the program finds its line dead at its next read.
 * One case checks the poll and a data grid after two such cuts. The other reads the override
 * cursor inside inTransaction while a query runs.
 */
#include "ProgramFixture.h"
#include "TestApp.h"
#include "Ticks.h"
#include "shell/MessagePoll.h"
#include "shell/PopupNotifier.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/WindowRegistry.h"

#include <QGuiApplication>

// The running program after its connection was cut by the server: the timer's next tick
// and an open list's next read work without a restart and without an error; a save shows a
// wait cursor while it waits for the server.
class RecoveryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pollAndListRecoverAfterTheServerCutTheLine();
    void waitCursorWhileASaveWaits();

private:
    void cutProgramConnection();
    std::unique_ptr<ProgramFixture> m_f;
};

void RecoveryTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->config.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("Porta"));
    m_f->start();
}

void RecoveryTest::cutProgramConnection()
{
    // The id comes from the program's own connection, so the KILL hits that connection and not the
    // one issuing it.
    const QString id = SqlQuery::scalar(m_f->program->context().sql(), QStringLiteral("SELECT CONNECTION_ID() AS id"),
                                        {}, QStringLiteral("id"));
    m_f->db.exec(QStringLiteral("KILL CONNECTION %1").arg(id.toInt()));
}

void RecoveryTest::pollAndListRecoverAfterTheServerCutTheLine()
{
    m_f->db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, db, sorsz_intra, levagott) "
                                "VALUES ('2026-12-14', 7, '10', 'V-1', 'N')"));
    auto* window = m_f->program->windows().create(QStringLiteral("Form16"));
    QVERIFY(window);
    auto* grid = window->findChild<DataGrid*>(QStringLiteral("DBGrid1"));
    QCOMPARE(grid->queryModel()->rowCount(), 1);

    // The grid has already loaded its row through the connection that is cut here.
    cutProgramConnection();
    // The poll counts from message 1: the second one is news.
    for (int i = 0; i < 2; ++i)
        m_f->db.exec(QStringLiteral("INSERT INTO chatdb(time,sender,delim,receiver,message) "
                                    "VALUES('2026. 12. 14. 10:22:05','Iroda','=>','Porta','@  újra')"));
    for (int i = 0; i < 6; ++i)
        tickOnce(*m_f->main().messagePoll()->timer());
    QVERIFY(m_f->main().messagePoll()->popup()->isVisible());

    cutProgramConnection();
    m_f->db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, db, sorsz_intra, levagott) "
                                "VALUES ('2026-12-14', 8, '10', 'V-2', 'N')"));
    // The refresh runs over the connection that was cut; QTRY_COMPARE allows the rows to arrive
    // after refresh returns.
    grid->refresh();
    QTRY_COMPARE(grid->queryModel()->rowCount(), 2);
    window->close();
    delete window;
}

void RecoveryTest::waitCursorWhileASaveWaits()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    Qt::CursorShape during = Qt::ArrowCursor;
    inTransaction(m_f->program->context().sql(), [&] {
        // A query inside the transaction; the cursor is read while the transaction is still open.
        SqlQuery::scalar(m_f->program->context().sql(), QStringLiteral("SELECT 1 + 1 AS n"), {}, QStringLiteral("n"));
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            during = cursor->shape();
    });
    QCOMPARE(during, Qt::WaitCursor);
    // The wait cursor is gone once inTransaction returns.
    QVERIFY(!QGuiApplication::overrideCursor());
}

VZ_TEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
