/*
 * Tests the login window against a ProgramFixture that seeds the login table with users, stored
 * passwords and levels, then starts the program. They check which ribbon tabs and panes each level
 * shows, and which inputs are refused and with what message. Enter and Return submit like the
 * button. The user's photo is fetched from the dashboard HTTP server under a percent-encoded name,
 * and a missing or stalled photo never blocks picking or logging in. They also check that changing
 * the user drops the first one, and that the list starts sorted with no choice.
 */
#include "ProgramFixture.h"
#include "StubbornHttpServer.h"
#include "TestApp.h"
#include "ui/Ribbon.h"
#include "ui/Session.h"

#include <QKeyEvent>
#include <QLabel>
#include <QThreadPool>

namespace {
// openssl passwd -6 -salt abcdefgh titok
const QString Hashed = QStringLiteral(
    "$6$abcdefgh$yopRtpB8B2u.KhKyk7iE3B1MykY2nyGRn0CWUcE.WtWoQSlkkJpDVHo7ZFJmSsm04chdTfamJ0m0yjEKBO0HC/");
// The full list of ribbon tab captions in shown order. QCOMPARE on lists checks order, so it must
// match shownTabCaptions item for item.
const QStringList AllTabs = {
    QStringLiteral("ATEV kitöltő"),      QStringLiteral("Kapuk-Bejárat"),       QStringLiteral("Egyéb adatlapok"),
    QStringLiteral("Beszállítások"),     QStringLiteral("Szállítólevél - Bárca"), QStringLiteral("Statisztika"),
    QStringLiteral("Vágási adatok"),     QStringLiteral("Napi Vágás kiírás"),   QStringLiteral("Karbantartási napló"),
    QStringLiteral("Bélfeldolgozás"),    QStringLiteral("Mosási igazolás"),     QStringLiteral("Üzenetküldő")};

// Takes the list by value so AllTabs stays whole; removeAll drops every copy of each removed
// caption.
QStringList without(QStringList list, const QStringList& removed)
{
    for (const QString& r : removed)
        list.removeAll(r);
    return list;
}
} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void levels_data();
    void levels();
    void refused_data();
    void refused();
    void enterLogsInLikeTheButton();
    void photoIsFetchedWithEncodedName();
    void missingPhotoStillAllowsLogin();
    void slowPictureServerKeepsLoginUsable_data();
    void slowPictureServerKeepsLoginUsable();
    void choosingAnotherUserForgetsTheFirst();
    void listIsSortedWithoutChoice();
};

void LoginTest::levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("hiddenPanes");
    // Each row gives the expected tabs and which of SpkPane15, SpkPane20 and SpkPane27 are hidden;
    // any pane not listed must be shown. Level 1, for example, gives AllTabs minus two captions,
    // ten in all, with panes 20 and 27 hidden and 15 shown.
    QTest::newRow("0") << "0" << AllTabs << QStringList();
    QTest::newRow("1") << "1" << without(AllTabs, {QStringLiteral("Szállítólevél - Bárca"), QStringLiteral("Napi Vágás kiírás")})
                       << QStringList{QStringLiteral("SpkPane20"), QStringLiteral("SpkPane27")};
    QTest::newRow("2") << "2"
                       << QStringList{QStringLiteral("Beszállítások"),     QStringLiteral("Szállítólevél - Bárca"),
                                      QStringLiteral("Statisztika"),       QStringLiteral("Vágási adatok"),
                                      QStringLiteral("Napi Vágás kiírás"), QStringLiteral("Karbantartási napló"),
                                      QStringLiteral("Bélfeldolgozás"),    QStringLiteral("Mosási igazolás"),
                                      QStringLiteral("Üzenetküldő")}
                       << QStringList{QStringLiteral("SpkPane27")};
    QTest::newRow("3") << "3"
                       << QStringList{QStringLiteral("Beszállítások"), QStringLiteral("Szállítólevél - Bárca"),
                                      QStringLiteral("Statisztika"), QStringLiteral("Vágási adatok"),
                                      QStringLiteral("Mosási igazolás"), QStringLiteral("Üzenetküldő")}
                       << QStringList{QStringLiteral("SpkPane20"), QStringLiteral("SpkPane15"), QStringLiteral("SpkPane27")};
    QTest::newRow("4") << "4" << QStringList{QStringLiteral("Karbantartási napló")} << QStringList();
    QTest::newRow("5") << "5" << QStringList{QStringLiteral("Bélfeldolgozás")} << QStringList();
}

void LoginTest::levels()
{
    QFETCH(QString, level);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, hiddenPanes);
    ProgramFixture f;
    f.addUser(QStringLiteral("Kovács Éva"), Hashed, level);
    // A second user with a plain-text stored password sits in the same list. The login below must
    // succeed against the hashed one.
    f.addUser(QStringLiteral("plain"), QStringLiteral("titok"), level);
    f.start(true, true);
    QVERIFY(f.login()->isVisible());
    f.logIn(QStringLiteral("Kovács Éva"), QStringLiteral("titok"));

    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.main().isEnabled());
    QVERIFY(f.main().isLoggedIn());
    QCOMPARE(f.program->context().session->user(), QStringLiteral("Kovács Éva"));
    QCOMPARE(f.program->context().session->level(), level);
    QVERIFY(f.login()->isHidden());
    QVERIFY(f.main().ribbon()->isVisibleTo(&f.main()));
    QVERIFY(f.main().clockPanel()->isVisibleTo(&f.main()));
    QVERIFY(f.main().calendarPanel()->isVisibleTo(&f.main()));
    QCOMPARE(f.main().statusText(MainWindow::UserPanel), QStringLiteral("Kovács Éva"));
    QCOMPARE(f.main().ribbon()->shownTabCaptions(), tabs);
    // Each of the three panes is shown exactly when the row does not list it as hidden.
    for (const QString& pane : {QStringLiteral("SpkPane15"), QStringLiteral("SpkPane20"), QStringLiteral("SpkPane27")})
        QCOMPARE(f.main().ribbon()->isPaneShown(pane), !hiddenPanes.contains(pane));
    // SpkPane41 stays hidden at every level.
    QVERIFY(!f.main().ribbon()->isPaneShown(QStringLiteral("SpkPane41")));
}

void LoginTest::refused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The message has two spaces and is compared exactly. The next row shows that the comparison
    // is case-sensitive.
    QTest::newRow("wrong plain") << "titok" << "0" << "u" << "titkos" << "Hibás  jelszó!";
    QTest::newRow("case differs") << "titok" << "0" << "u" << "TITOK" << "Hibás  jelszó!";
    QTest::newRow("wrong hashed") << Hashed << "0" << "u" << "titkos" << "Hibás  jelszó!";
    // Typing the stored hash itself is refused, so a hashed entry is not compared as plain text.
    QTest::newRow("hash typed as it is stored") << Hashed << "0" << "u" << Hashed << "Hibás  jelszó!";
    // Levels outside the known texts, including "01" and " 1", are refused with no message, so the
    // level is matched as exact text.
    QTest::newRow("level 6") << "titok" << "6" << "u" << "titok" << "";
    QTest::newRow("level 01") << "titok" << "01" << "u" << "titok" << "";
    QTest::newRow("level blank 1") << "titok" << " 1" << "u" << "titok" << "";
    QTest::newRow("nobody chosen") << "titok" << "0" << "" << "" << "";
}

void LoginTest::refused()
{
    QFETCH(QString, stored);
    QFETCH(QString, level);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ProgramFixture f;
    f.addUser(QStringLiteral("u"), stored, level);
    f.start(true, true);
    f.logIn(user, typed);

    // Either exactly the given message or no message at all.
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!f.main().isEnabled());
    QVERIFY(!f.main().isLoggedIn());
    QVERIFY(!f.program->context().session->isLoggedIn());
    QCOMPARE(f.program->context().session->level(), QString());
    QVERIFY(f.login()->isVisible());
    // With nobody logged in, the user panel reads "...".
    QCOMPARE(f.main().statusText(MainWindow::UserPanel), QStringLiteral("..."));
    // The password field is emptied only in the rows that show the wrong-password message.
    if (!message.isEmpty())
        QCOMPARE(f.login()->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QString());
}

void LoginTest::enterLogsInLikeTheButton()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("u"), QStringLiteral("titok"), QStringLiteral("4"));
    f.start();
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    combo->setCurrentIndex(0);
    auto* password = f.login()->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    QTest::keyClicks(password, QStringLiteral("rossz"));
    // Return on the main keyboard and Enter on the keypad both submit. After the failure the field
    // is empty, so the second typing starts fresh.
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Hibás  jelszó!")});
    QCOMPARE(password->text(), QString());
    QTest::keyClicks(password, QStringLiteral("titok"));
    QTest::keyClick(password, Qt::Key_Enter);
    QVERIFY(f.main().isEnabled());
    // Level 4 shows only the maintenance tab, as in the level rows.
    QCOMPARE(f.main().ribbon()->shownTabCaptions(), QStringList{QStringLiteral("Karbantartási napló")});
}

void LoginTest::photoIsFetchedWithEncodedName()
{
    ProgramFixture f;
    // The name holds non-ASCII letters, a space and a slash. Its UTF-8 bytes are percent-encoded
    // and the slash becomes %2F, keeping the name in one path segment.
    f.addUser(QStringLiteral("Kovács J/1"), QStringLiteral("x"), QStringLiteral("0"), false);
    f.http.setFile(QStringLiteral("/Dashboard/Kov%C3%A1cs%20J%2F1.jpg"), testPng(30, 40));
    f.start();
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    combo->setCurrentIndex(0);
    auto* photo = f.login()->findChild<QLabel*>(QStringLiteral("Image2"));
    // QTRY because the photo arrives asynchronously. The 30x40 size shows that the served image
    // was the one loaded.
    QTRY_COMPARE(photo->pixmap().size(), QSize(30, 40));
    QVERIFY(f.http.requests().contains(QStringLiteral("/Dashboard/Kov%C3%A1cs%20J%2F1.jpg")));
}

void LoginTest::missingPhotoStillAllowsLogin()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("u"), QStringLiteral("titok"), QStringLiteral("0"), false);
    f.start();
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    // No file is served for this user, so the photo load fails. The expectation is set before the
    // pick that triggers it.
    f.dialogs.expectError(QStringLiteral("fényképe"));
    combo->setCurrentIndex(0);
    // Waits because the failure is reported after the pick has returned.
    QVERIFY(f.dialogs.waitForExpectedErrors());
    f.logIn(QStringLiteral("u"), QStringLiteral("titok"));
    QVERIFY(f.main().isEnabled());
}

void LoginTest::slowPictureServerKeepsLoginUsable_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("accepts and never answers") << int(StubbornHttpServer::Mode::Silent);
    QTest::newRow("streams without end") << int(StubbornHttpServer::Mode::Endless);
}

void LoginTest::slowPictureServerKeepsLoginUsable()
{
    QFETCH(int, mode);
    // Silent accepts the connection and never answers, while Endless streams forever. In both
    // modes the photo fails only when its time budget runs out.
    StubbornHttpServer pictures{StubbornHttpServer::Mode(mode)};
    ProgramFixture f;
    // Points the dashboard URL at the stubborn server, so every photo request goes there.
    f.config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"), pictures.start() + QStringLiteral("/Dashboard/"));
    f.addUser(QStringLiteral("a"), QStringLiteral("pa"), QStringLiteral("0"), false);
    f.addUser(QStringLiteral("b"), QStringLiteral("pb"), QStringLiteral("0"), false);
    f.dialogs.expectError(); // the dashboard picture fails within its budget
    f.start();
    QVERIFY(f.dialogs.expectedErrorsCame());

    // Picking does not wait for the photo, also a second pick while the first photo is on its
    // way: the photo's failure is not expected yet, so one reported inside a pick fails the test.
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    combo->setCurrentIndex(0);
    combo->setCurrentIndex(1);
    // Both picks returned without waiting, and the second one is current.
    QCOMPARE(f.login()->currentUser(), QStringLiteral("b"));
    // Only the latest pick's photo is reported, once its budget ran out.
    f.dialogs.expectError(QStringLiteral("/Dashboard/b.jpg"));
    QVERIFY(f.dialogs.waitForExpectedErrors());
    // Lets the background loads finish, then delivers their queued results, so nothing late runs
    // after the test.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();

    // A login while the photo is still loading goes through; the late photo says nothing.
    combo->setCurrentIndex(0);
    f.logIn(QStringLiteral("a"), QStringLiteral("pa"));
    QVERIFY(f.main().isLoggedIn());
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
}

void LoginTest::choosingAnotherUserForgetsTheFirst()
{
    ProgramFixture f;
    f.addUser(QStringLiteral("a"), QStringLiteral("pa"), QStringLiteral("0"));
    f.addUser(QStringLiteral("b"), QStringLiteral("pb"), QStringLiteral("5"));
    f.start();
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    combo->setCurrentIndex(0);
    QCOMPARE(f.login()->currentLevel(), QStringLiteral("0"));
    // The row disappears before the second choice: nothing of the first user remains.
    f.db.exec(QStringLiteral("DELETE FROM login WHERE user='b'"));
    combo->setCurrentIndex(1);
    QCOMPARE(f.login()->currentUser(), QString());
    QCOMPARE(f.login()->currentLevel(), QString());
    f.login()->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("pa"));
    // a's password with no user chosen must fail with the message and leave the main window
    // disabled.
    f.login()->findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
    QVERIFY(!f.main().isEnabled());
    QVERIFY(f.dialogs.messages.contains(QStringLiteral("Hibás  jelszó!")));
}

void LoginTest::listIsSortedWithoutChoice()
{
    ProgramFixture f;
    // Inserted out of order. In plain code-point order "Ádám" (Á is U+00C1) would come after
    // "zoltan", so the expected order shows case- and accent-aware sorting.
    for (const char* name : {"zoltan", "Ádám", "bela"})
        f.addUser(QString::fromUtf8(name), QStringLiteral("x"), QStringLiteral("1"));
    f.start();
    auto* combo = f.login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, (QStringList{QStringLiteral("Ádám"), QStringLiteral("bela"), QStringLiteral("zoltan")}));
    // Index -1: no user is preselected when the window opens.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(f.login()->windowTitle(), QStringLiteral("Bejelentkezés"));
    QVERIFY(f.login()->windowFlags() & Qt::WindowStaysOnTopHint);
}

VZ_TEST_MAIN(LoginTest)
#include "tst_login.moc"
