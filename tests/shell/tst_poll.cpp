/*
 * Runs the whole program through ProgramFixture and inserts chatdb rows from outside the program,
 * then drives the main window's message poll by ticking its CountdownTimer. The helpers set the
 * order of calls: startAsPorta writes the chat user before start and checks that the poll is
 * active. send appends one row with a fixed time and sender, and poll ticks six times, which is
 * one poll round. The cases cover which row gets announced, repeat announcements, the tick rate,
 * database faults, opening the messenger by login level, starting with no server, and a frozen
 * server that must not block the GUI thread.
 */
#include "Modal.h"
#include "PrivateServer.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "Ticks.h"
#include "shell/MessagePoll.h"
#include "shell/PopupNotifier.h"
#include "ui/CountdownTimer.h"
#include "ui/FormBase.h"
#include "ui/WindowRegistry.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

// The main window's new-message poll: the newest messenger row, announced once when it is
// addressed to this workstation ("Porta" in its config.ini).
class PollTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void announcesOnlyTheOwnNewestMessage_data();
    void announcesOnlyTheOwnNewestMessage();
    void announcesEachMessageOnce();
    void pollRunsEverySixthTick();
    void databaseErrorIsReportedOnceAndPollRecovers_data();
    void databaseErrorIsReportedOnceAndPollRecovers();
    void closingThePopupOpensTheMessengerOnlyAfterLogin_data();
    void closingThePopupOpensTheMessengerOnlyAfterLogin();
    void noPollWithoutConnection();
    void frozenServerNeverStallsTheWindows();
};

namespace {
void startAsPorta(ProgramFixture& f)
{
    // Written before start so that the program reads this name when it starts.
    f.config.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("Porta"));
    f.start();
    QVERIFY(f.main().messagePoll()->isActive());
}

void send(ProgramFixture& f, const QString& receiver, const QString& message)
{
    // The time and the sender are fixed, so the whole popup text can be compared. The receiver and
    // the message are bound values, so an empty or accented name goes in exactly as given.
    f.db.exec(QStringLiteral("INSERT INTO chatdb(time,sender,delim,receiver,message) "
                             "VALUES('2023. 06. 14. 10:22:05','Iroda','=>',:r,:m)"),
              {{QStringLiteral("r"), receiver}, {QStringLiteral("m"), message}});
}

void poll(ProgramFixture& f)
{
    // Six ticks make one poll round, as pollRunsEverySixthTick shows.
    for (int i = 0; i < 6; ++i)
        tickOnce(*f.main().messagePoll()->timer());
}

PopupNotifier* popup(ProgramFixture& f)
{
    return f.main().messagePoll()->popup();
}

void closePopup(ProgramFixture& f)
{
    popup(f)->closeButton()->click();
    QVERIFY(!popup(f)->isVisible());
}
} // namespace

void PollTest::announcesOnlyTheOwnNewestMessage_data()
{
    // Rows get ids 1, 2, 3 in this order. In "two for us", rows 2 and 3 are both ours, and only
    // the newest, 3, is announced. In "ours followed by another's", the newest row 3 goes
    // elsewhere, so the own row 2 is never shown.
    QTest::addColumn<QStringList>("receivers"); // one message each, in this order
    QTest::addColumn<QString>("announced");     // the message announced, "" for none
    QTest::newRow("first row (id 1) is never announced") << QStringList{"Porta"} << "";
    QTest::newRow("own newest") << QStringList{"Iroda", "Porta"} << "2";
    QTest::newRow("two for us: the newer only") << QStringList{"Iroda", "Porta", "Porta"} << "3";
    QTest::newRow("ours followed by another's") << QStringList{"Iroda", "Porta", "Vágóhíd"} << "";
    // The name match is case-sensitive, so "porta" is not the configured "Porta".
    QTest::newRow("name differs in case") << QStringList{"Iroda", "porta"} << "";
    QTest::newRow("no receiver") << QStringList{"Iroda", ""} << "";
}

void PollTest::announcesOnlyTheOwnNewestMessage()
{
    QFETCH(QStringList, receivers);
    QFETCH(QString, announced);
    ProgramFixture f;
    startAsPorta(f);
    for (int i = 0; i < receivers.size(); ++i)
        send(f, receivers[i], QStringLiteral("@  %1").arg(i + 1));
    poll(f);
    QCOMPARE(popup(f)->isVisible(), !announced.isEmpty());
    if (announced.isEmpty())
        return;
    QCOMPARE(popup(f)->title(), QStringLiteral("Új üzenet!"));
    QCOMPARE(popup(f)->text(),
             QStringLiteral("Idő: 2023. 06. 14. 10:22:05\r\nFeladó: Iroda\r\nCímzett: Porta\r\n"
                            "Üzenet: @  %1")
                 .arg(announced));
    QCOMPARE(f.main().messagePoll()->lastChatId(), announced.toInt());
}

void PollTest::announcesEachMessageOnce()
{
    ProgramFixture f;
    startAsPorta(f);
    send(f, QStringLiteral("Iroda"), QStringLiteral("@  nyitás"));
    send(f, QStringLiteral("Porta"), QStringLiteral("@  egy"));
    poll(f);
    QVERIFY(popup(f)->isVisible());
    closePopup(f);
    // Two more rounds with no new row must not show the closed popup again.
    poll(f);
    poll(f);
    QVERIFY(!popup(f)->isVisible());

    send(f, QStringLiteral("Porta"), QStringLiteral("@  kettő"));
    poll(f);
    QVERIFY(popup(f)->isVisible());
    QVERIFY(popup(f)->text().endsWith(QStringLiteral("Üzenet: @  kettő")));
    // Row 3 is the third insert: the opening row, the first own message, then this one.
    QCOMPARE(f.main().messagePoll()->lastChatId(), 3);
}

void PollTest::pollRunsEverySixthTick()
{
    ProgramFixture f;
    startAsPorta(f);
    send(f, QStringLiteral("Iroda"), QStringLiteral("@  nyitás"));
    send(f, QStringLiteral("Porta"), QStringLiteral("@  egy"));
    CountdownTimer* timer = f.main().messagePoll()->timer();
    QCOMPARE(timer->objectName(), QStringLiteral("Timer1"));
    for (int i = 0; i < 5; ++i)
        tickOnce(*timer);
    QVERIFY(!popup(f)->isVisible());
    tickOnce(*timer);
    QVERIFY(popup(f)->isVisible());
    // The real timer, a second a tick.
    closePopup(f);
    send(f, QStringLiteral("Porta"), QStringLiteral("@  kettő"));
    // Waits on the running timer instead of tickOnce; sixty seconds leaves room for several rounds
    // at a second a tick.
    QTRY_VERIFY_WITH_TIMEOUT(popup(f)->isVisible(), 60000);
}

void PollTest::databaseErrorIsReportedOnceAndPollRecovers_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("table gone") << "table";
    QTest::newRow("connection closed") << "connection";
}

void PollTest::databaseErrorIsReportedOnceAndPollRecovers()
{
    QFETCH(QString, fault);
    ProgramFixture f;
    startAsPorta(f);
    send(f, QStringLiteral("Iroda"), QStringLiteral("@  nyitás"));
    // The table case renames chatdb away and back on the server; the other case closes and reopens
    // the program's connection through its context.
    if (fault == QLatin1String("table"))
        f.db.exec(QStringLiteral("RENAME TABLE chatdb TO chatdb_away"));
    else
        f.program->context().db->close();
    f.dialogs.expectError(); // once, not at every round
    // Four rounds are 24 ticks, yet only one error dialog is expected, and the poll must stay
    // active.
    for (int round = 0; round < 4; ++round)
        poll(f);
    QVERIFY(f.dialogs.expectedErrorsCame());
    QVERIFY(f.main().messagePoll()->isActive());

    if (fault == QLatin1String("table"))
        f.db.exec(QStringLiteral("RENAME TABLE chatdb_away TO chatdb"));
    else
        f.program->context().db->open(f.db.settings());
    // After the repair, this own row is newer than the opening row, so the next round announces
    // it.
    send(f, QStringLiteral("Porta"), QStringLiteral("@  újra megy"));
    poll(f);
    QVERIFY(popup(f)->isVisible());
    QVERIFY(f.main().messagePoll()->isActive());
}

void PollTest::closingThePopupOpensTheMessengerOnlyAfterLogin_data()
{
    QTest::addColumn<QString>("level"); // "" for no login
    QTest::addColumn<bool>("opens");
    // Without a login, and at levels 4 and 5, closing the popup opens nothing; levels 0 and 3 open
    // the messenger.
    QTest::newRow("before login") << "" << false;
    QTest::newRow("level 0") << "0" << true;
    QTest::newRow("level 3") << "3" << true;
    QTest::newRow("level 4 hides the messenger") << "4" << false;
    QTest::newRow("level 5 hides the messenger") << "5" << false;
}

void PollTest::closingThePopupOpensTheMessengerOnlyAfterLogin()
{
    QFETCH(QString, level);
    QFETCH(bool, opens);
    ProgramFixture f;
    // The user exists in every row, with level 0 when no login follows.
    f.addUser(QStringLiteral("user"), QStringLiteral("x"), level.isEmpty() ? QStringLiteral("0") : level);
    startAsPorta(f);
    if (!level.isEmpty()) {
        f.logIn(QStringLiteral("user"), QStringLiteral("x"));
        QVERIFY(f.main().isLoggedIn());
    }
    send(f, QStringLiteral("Iroda"), QStringLiteral("@  nyitás"));
    send(f, QStringLiteral("Porta"), QStringLiteral("@  gyere"));
    poll(f);
    QVERIFY(popup(f)->isVisible());

    QString caption;
    bool opened = false;
    if (opens)
        onNextModal([&](QWidget* w) {
            opened = w->objectName() == QLatin1String("Form34");
            caption = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        });
    closePopup(f);
    // The messenger opens from a queued call: deliver it, whatever it does.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(opened, opens);
    if (opens)
        QCOMPARE(caption, QStringLiteral("Egy rém egyszerű Üzenetküldő"));
    else
        QVERIFY(!f.program->windows().current(QStringLiteral("Form34")));
}

void PollTest::noPollWithoutConnection()
{
    ProgramFixture f;
    // Port 1 makes the connection fail at start, which gives the error dialog, no poll and a
    // disabled main window.
    f.config.setValue(QStringLiteral("db"), QStringLiteral("sql_port"), QStringLiteral("1"));
    f.dialogs.expectError(QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz"));
    f.expectNoDatabaseAtStart();
    f.start();
    QVERIFY(!f.main().messagePoll()->isActive());
    QVERIFY(!f.main().isEnabled());
}


// The poll reads off the GUI thread: with the server stopped (SIGSTOP: the kernel still takes
// connections, nothing answers) the event loop goes on serving while the poll waits, and the
// outage is reported once the poll gives up.
void PollTest::frozenServerNeverStallsTheWindows()
{
    PrivateServer server;
    server.run(QStringLiteral("load"), {QStringLiteral("vz_poll_frozen")});
    DbSettings settings = server.settings();
    settings.database = QStringLiteral("vz_poll_frozen");
    ProgramFixture f;
    // Points the program at the private server's own database, so freezing that server affects
    // only this test.
    setDbSection(f.config, settings);
    startAsPorta(f);
    CountdownTimer* timer = f.main().messagePoll()->timer();
    for (int i = 0; i < 6; ++i)
        tickOnce(*timer); // a poll that answers: its connection stays open

    server.freeze();
    auto thaw = qScopeGuard([&] { server.thaw(); });
    f.dialogs.expectError(QStringLiteral("Megszakadt a kapcsolat az adatbázissal"));
    for (int i = 0; i < 6; ++i)
        timer->tick();
    QVERIFY(timer->isRefreshing());
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Records the longest time between two 10 ms timeouts. A blocked event loop would make one
        // gap as long as the block.
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    ticker.start();
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isRefreshing(), 60000);
    ticker.stop();
    QVERIFY(f.dialogs.expectedErrorsCame());
    qInfo("longest gap between 10 ms ticks while the poll waited: %lld ms", longestGap);
    // A stall of the event loop would be the connect or read time-out, seconds long.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    QVERIFY(f.main().messagePoll()->isActive());

    // The guard is dismissed and the server is thawed once here, before the writer needs it.
    thaw.dismiss();
    server.thaw();
    // The next polls read again by themselves.
    Database writer(QStringLiteral("poll_writer"));
    writer.open(settings);
    // Iroda's row is inserted first, so the newer row is the one for Porta and is announced.
    for (const QString& receiver : {QStringLiteral("Iroda"), QStringLiteral("Porta")})
        SqlQuery::execute(writer.handle(),
                          QStringLiteral("INSERT INTO chatdb(time,sender,delim,receiver,message) "
                                         "VALUES('2023. 06. 14. 10:22:05','Iroda','=>',:r,'@  újra megy')"),
                          {{QStringLiteral("r"), receiver}});
    QTRY_VERIFY_WITH_TIMEOUT(popup(f)->isVisible(), 60000);
}

VZ_TEST_MAIN(PollTest)
#include "tst_poll.moc"
