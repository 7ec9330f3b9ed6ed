/*
 * Drives MessengerWindow through its widgets, found by object name, with two Workstation fixtures
 * that share one test database but each keep their own folder and config.ini. Before a window is
 * built or a registration or delete is clicked, use() points AppPaths at that workstation's
 * folder, so what the window saves lands in the right config.ini; open() then copies the shared
 * database and RecordingDialogs into the workstation's context. Results are read straight from the
 * chatuser and chatdb tables, from config.ini through configName(), and from the recorded dialog
 * messages. The refresh timer is advanced by hand with tickRefresh() instead of waiting for real
 * time.
 */
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"
#include "Ticks.h"
#include "core/AppConfig.h"
#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "shell/MessengerWindow.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// The messenger between two workstations, each with its own config.ini, on one database.
class MessengerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void registrationIsTrimmedAndLocked();
    void emptyNameIsNotRegistered();
    void deleteRemovesOnlyTheOwnRegistration();
    void connectListsTheOthersAndLogOutCloses();
    void messagesGoBetweenTwoWorkstations();
    void sendingNeedsARegisteredName();
    void refreshErrorIsReportedOnceAndRecovers();

private:
    // One workstation: the folder of its executable with its config.ini, and its program's
    // context (the settings it read at start).
    struct Workstation {
        // Stands for the executable's folder; it lives as long as the test object, so init()
        // deletes its config.ini before each test.
        QTemporaryDir dir;
        // Handed to MessengerWindow by open() and refilled there at each opening from the shared
        // database, the dialogs and this folder's config.ini.
        AppContext ctx;
        // Reads config.ini afresh, so it shows what the window last saved, not what ctx holds.
        QString configName() const { return config().chatUsername; }
        // As the program reads it; none (each test starts so) gives the defaults.
        AppConfig config() const
        {
            const QString path = dir.filePath(QStringLiteral("config.ini"));
            return QFile::exists(path) ? AppConfig::load(path) : AppConfig();
        }
    };

    std::unique_ptr<MessengerWindow> open(Workstation& ws);
    void use(Workstation& ws) { AppPaths::setAppDir(ws.dir.path()); }
    void registerAs(Workstation& ws, MessengerWindow& w, const QString& name);
    // LabeledEdit1 takes the name to register, Button1 registers, Button2 deletes the
    // registration, Button3 connects and Button4 logs out, as the tests below use them;
    // LabeledEdit2 shows the registered name and LabeledEdit3 the chosen receiver.
    static LabeledEdit* edit(QWidget* w, const char* name)
    {
        return w->findChild<LabeledEdit*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name)
    {
        return w->findChild<QPushButton*>(QLatin1String(name));
    }
    static QComboBox* users(QWidget* w)
    {
        // After connecting, this combo lists the other registered users to choose a receiver from.
        return w->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    }
    // Shows the chatdb messages of the connected user.
    static DataGrid* grid(QWidget* w) { return w->findChild<DataGrid*>(QStringLiteral("DBGrid1")); }
    static void pickReceiver(QWidget* w, const QString& name);
    static void type(QWidget* w, const QString& text);
    static void tickRefresh(MessengerWindow& w);
    QStringList registered();

    // Reset after m_db in cleanup(), so the open Database goes before the database it was opened
    // on.
    std::unique_ptr<TestDb> m_testDb;
    std::unique_ptr<Database> m_db;
    RecordingDialogs m_dialogs;
    // Holds only the parts both workstations share, the database and the dialogs; open() copies
    // them into each Workstation's ctx.
    AppContext m_ctx;
    Workstation m_porta;
    Workstation m_scale;
};

// Each test gets a fresh TestDb with a Database opened on its settings, an empty dialog log and no
// config.ini in either folder, because the folders outlive single tests.
void MessengerTest::init()
{
    m_testDb = std::make_unique<TestDb>();
    m_db = std::make_unique<Database>();
    m_db->open(m_testDb->settings());
    m_ctx.db = m_db.get();
    m_ctx.dialogs = &m_dialogs;
    m_dialogs.clear();
    for (Workstation* ws : {&m_porta, &m_scale})
        QFile::remove(ws->dir.filePath(QStringLiteral("config.ini")));
}

// Checks the errors the test announced with expectError(), then closes the Database before
// dropping TestDb.
void MessengerTest::cleanup()
{
    m_dialogs.checkExpectedErrors();
    m_db.reset();
    m_testDb.reset();
}

// use() comes before the window is built so that anything it resolves through AppPaths points at
// this workstation's folder.
std::unique_ptr<MessengerWindow> MessengerTest::open(Workstation& ws)
{
    use(ws);
    ws.ctx.db = m_ctx.db;
    ws.ctx.dialogs = m_ctx.dialogs;
    // Read from the file at each opening, so a second open() of the same workstation sees a name
    // saved by an earlier window, the way a restart of the program would.
    ws.ctx.config = ws.config();
    return std::make_unique<MessengerWindow>(ws.ctx);
}

// Calls use() again because another workstation may have been opened since this window was; the
// later configName() checks show that the name goes into the folder AppPaths names at the moment
// of the click.
void MessengerTest::registerAs(Workstation& ws, MessengerWindow& w, const QString& name)
{
    use(ws);
    edit(&w, "LabeledEdit1")->setText(name);
    button(&w, "Button1")->click();
}

// setCurrentIndex() does not emit activated(), which Qt sends only for user choices, so the signal
// is emitted by hand to run the window's handler.
void MessengerTest::pickReceiver(QWidget* w, const QString& name)
{
    QComboBox* combo = users(w);
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Return in the line edit sends the message; the tests expect the field cleared after a send and
// kept after a refusal.
void MessengerTest::type(QWidget* w, const QString& text)
{
    auto* line = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Advances the window's refresh timer six times through tickOnce() without waiting; the tests
// treat each call as one refresh round of the user list and the messages.
void MessengerTest::tickRefresh(MessengerWindow& w)
{
    for (int i = 0; i < 6; ++i)
        tickOnce(*w.refreshTimer());
}

// Lists chatuser rows in insertion order as name/active, e.g. "Porta 1/N" after registering and
// "Porta/Y" once connected, so whole lists can be compared.
QStringList MessengerTest::registered()
{
    QStringList out;
    SqlQuery q(m_testDb->handle());
    q.exec(QStringLiteral("SELECT user, active FROM chatuser ORDER BY id"));
    while (q.next())
        out << q.value(QStringLiteral("user")) + QLatin1Char('/') + q.value(QStringLiteral("active"));
    return out;
}

// The name is trimmed before it goes into chatuser and config.ini; afterwards the name field and
// Button1 are locked, Button2 opens up and LabeledEdit2 shows the name.
void MessengerTest::registrationIsTrimmedAndLocked()
{
    auto w = open(m_porta);
    QVERIFY(edit(w.get(), "LabeledEdit1")->isEnabled());
    QVERIFY(button(w.get(), "Button1")->isEnabled());
    QVERIFY(!button(w.get(), "Button2")->isEnabled());

    // "  Porta 1  " is stored as "Porta 1": the outer spaces go, the inner one stays.
    registerAs(m_porta, *w, QStringLiteral("  Porta 1  "));
    QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("Porta 1 felhasználó regisztrálva...")});
    QCOMPARE(registered(), QStringList{QStringLiteral("Porta 1/N")});
    QCOMPARE(m_porta.configName(), QStringLiteral("Porta 1"));
    QCOMPARE(edit(w.get(), "LabeledEdit1")->text(), QStringLiteral("Porta 1"));
    QVERIFY(edit(w.get(), "LabeledEdit1")->isReadOnly());
    QVERIFY(!edit(w.get(), "LabeledEdit1")->isEnabled());
    QVERIFY(!button(w.get(), "Button1")->isEnabled());
    QVERIFY(button(w.get(), "Button2")->isEnabled());
    QCOMPARE(edit(w.get(), "LabeledEdit2")->text(), QStringLiteral("Porta 1"));
    QVERIFY(edit(w.get(), "LabeledEdit2")->isReadOnly());

    // The next opening finds the workstation registered; the other one is not.
    auto again = open(m_porta);
    QCOMPARE(again->registeredName(), QStringLiteral("Porta 1"));
    QVERIFY(!edit(again.get(), "LabeledEdit1")->isEnabled());
    QVERIFY(!button(again.get(), "Button1")->isEnabled());
    // m_scale has no config.ini, so its window comes up unregistered although chatuser holds Porta
    // 1.
    auto other = open(m_scale);
    QCOMPARE(other->registeredName(), QString());
    QVERIFY(button(other.get(), "Button1")->isEnabled());
}

// A name of only spaces trims to empty: a single dialog message answers it, nothing reaches
// chatuser or config.ini, and Button1 stays usable.
void MessengerTest::emptyNameIsNotRegistered()
{
    auto w = open(m_porta);
    registerAs(m_porta, *w, QStringLiteral("   "));
    QCOMPARE(m_dialogs.messages.size(), 1);
    QVERIFY(registered().isEmpty());
    QCOMPARE(m_porta.configName(), QString());
    QVERIFY(button(w.get(), "Button1")->isEnabled());
}

void MessengerTest::deleteRemovesOnlyTheOwnRegistration()
{
    auto porta = open(m_porta);
    registerAs(m_porta, *porta, QStringLiteral("Porta"));
    auto scale = open(m_scale);
    registerAs(m_scale, *scale, QStringLiteral("Mérleg"));
    // Look-alike names of other workstations, registered before this one.
    m_testDb->exec(QStringLiteral("INSERT INTO chatuser(user,active) VALUES('porta','N'),('Pórta','N')"));
    m_dialogs.clear();

    // Needed because m_scale was the folder used last; the delete must clear porta's config.ini
    // and leave scale's.
    use(m_porta);
    button(porta.get(), "Button2")->click();
    QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("Porta felhasználó törölve...")});
    // Names match exactly: the lower-case and accented look-alikes survive, and only the Porta row
    // goes.
    QCOMPARE(registered(),
             (QStringList{QStringLiteral("Mérleg/N"), QStringLiteral("porta/N"), QStringLiteral("Pórta/N")}));
    QCOMPARE(m_porta.configName(), QString());
    QCOMPARE(m_scale.configName(), QStringLiteral("Mérleg"));
    QCOMPARE(edit(porta.get(), "LabeledEdit1")->text(), QString());
    QVERIFY(edit(porta.get(), "LabeledEdit1")->isEnabled());
    QVERIFY(!edit(porta.get(), "LabeledEdit1")->isReadOnly());
    QCOMPARE(edit(porta.get(), "LabeledEdit2")->text(), QString());
    QVERIFY(button(porta.get(), "Button1")->isEnabled());
    QVERIFY(!button(porta.get(), "Button2")->isEnabled());

    // Two workstations under one name: one registration goes, the other stays.
    registerAs(m_porta, *porta, QStringLiteral("Mérleg"));
    use(m_porta);
    button(porta.get(), "Button2")->click();
    // One Mérleg row remains and scale's config.ini still holds the name, so the delete took a
    // single row, not every row of that name.
    QCOMPARE(registered().count(QStringLiteral("Mérleg/N")), 1);
    QCOMPARE(m_scale.configName(), QStringLiteral("Mérleg"));
}

void MessengerTest::connectListsTheOthersAndLogOutCloses()
{
    // Inserted in the order Vágóhíd, Iroda, before Porta registers.
    m_testDb->exec(QStringLiteral("INSERT INTO chatuser(user,active) VALUES('Vágóhíd','N'),('Iroda','N')"));
    auto w = open(m_porta);
    registerAs(m_porta, *w, QStringLiteral("Porta"));
    m_testDb->exec(QStringLiteral(
        "INSERT INTO chatdb(time,sender,delim,receiver,message) "
        "VALUES('t1','Iroda','=>','Porta','@  első'),('t2','Porta','=>','Iroda','@  második')"));

    button(w.get(), "Button3")->click();
    QStringList listed;
    for (int i = 0; i < users(w.get())->count(); ++i)
        listed << users(w.get())->itemText(i);
    // The list leaves out the own name and comes in name order, not in the insertion order, which
    // put Vágóhíd first.
    QCOMPARE(listed, (QStringList{QStringLiteral("Iroda"), QStringLiteral("Vágóhíd")}));
    // No receiver is preselected after connecting.
    QCOMPARE(users(w.get())->currentIndex(), -1);
    // Connecting turns the own row's active flag to Y.
    QVERIFY(registered().contains(QStringLiteral("Porta/Y")));
    QVERIFY(!button(w.get(), "Button3")->isEnabled());
    QVERIFY(button(w.get(), "Button4")->isEnabled());
    QVERIFY(w->refreshTimer()->isActive());
    // Both seeded messages show: the one sent to Porta and the one sent by it.
    QCOMPARE(grid(w.get())->queryModel()->rowCount(), 2);
    QVERIFY(!grid(w.get())->horizontalHeader()->isVisible());

    pickReceiver(w.get(), QStringLiteral("Vágóhíd"));
    QCOMPARE(edit(w.get(), "LabeledEdit3")->text(), QStringLiteral("Vágóhíd"));
    QVERIFY(edit(w.get(), "LabeledEdit3")->isReadOnly());
    // A refresh keeps the picked receiver and lists a newly registered user.
    m_testDb->exec(QStringLiteral("INSERT INTO chatuser(user,active) VALUES('Bélüzem','N')"));
    tickRefresh(*w);
    // Iroda, Vágóhíd and the new Bélüzem, still without the own name.
    QCOMPARE(users(w.get())->count(), 3);
    QCOMPARE(users(w.get())->currentText(), QStringLiteral("Vágóhíd"));

    // Logging out sets active back to N, empties the user list, the grid and the receiver, and
    // stops the timer.
    button(w.get(), "Button4")->click();
    QVERIFY(registered().contains(QStringLiteral("Porta/N")));
    QCOMPARE(users(w.get())->count(), 0);
    QCOMPARE(grid(w.get())->queryModel()->rowCount(), 0);
    QCOMPARE(edit(w.get(), "LabeledEdit3")->text(), QString());
    QVERIFY(!w->refreshTimer()->isActive());
    QVERIFY(button(w.get(), "Button3")->isEnabled());
    QVERIFY(!button(w.get(), "Button4")->isEnabled());

    // Logged out, Enter stores nothing: the addressee went with the list.
    type(w.get(), QStringLiteral("szia"));
    QCOMPARE(m_testDb->count(QStringLiteral("chatdb")), 2);
    QCOMPARE(m_dialogs.messages.size(), 2); // the registration's and this refusal
    QVERIFY(m_dialogs.messages.last().contains(QStringLiteral("válasszon címzettet")));
}

void MessengerTest::messagesGoBetweenTwoWorkstations()
{
    auto porta = open(m_porta);
    registerAs(m_porta, *porta, QStringLiteral("Porta"));
    auto scale = open(m_scale);
    registerAs(m_scale, *scale, QStringLiteral("Mérleg"));
    button(porta.get(), "Button3")->click();
    button(scale.get(), "Button3")->click();

    pickReceiver(porta.get(), QStringLiteral("Mérleg"));
    // Holds an apostrophe, backslashes and double quotes, with spaces on both ends.
    const QString typed = QStringLiteral("  It's a C:\\mérleg\\ \"kettő\"   ");
    type(porta.get(), typed);
    QCOMPARE(porta->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QString());

    SqlQuery q(m_testDb->handle());
    q.exec(QStringLiteral("SELECT time,sender,delim,receiver,message FROM chatdb ORDER BY id"));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("sender")), QStringLiteral("Porta"));
    QCOMPARE(q.value(QStringLiteral("delim")), QStringLiteral("=>"));
    QCOMPARE(q.value(QStringLiteral("receiver")), QStringLiteral("Mérleg"));
    // Stored as "@  " plus the text with only the trailing spaces cut, so the two leading spaces
    // remain and four spaces follow the @.
    QCOMPARE(q.value(QStringLiteral("message")), QStringLiteral("@    It's a C:\\mérleg\\ \"kettő\""));
    // The time is checked by its shape only, since the clock moves: year, month and day each
    // followed by a dot and a space, then hours, minutes and seconds.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}\\. \\d\\d\\. \\d\\d\\. \\d\\d:\\d\\d:\\d\\d$"))
                .match(q.value(QStringLiteral("time")))
                .hasMatch());
    // A single send stores a single row.
    QVERIFY(!q.next());

    // The answer shows on the first workstation at its next refresh, newest first.
    pickReceiver(scale.get(), QStringLiteral("Porta"));
    type(scale.get(), QStringLiteral("Rendben"));
    // Only porta's timer is ticked, which is enough for the answer to reach porta's grid.
    tickRefresh(*porta);
    PagedQueryModel* model = grid(porta.get())->queryModel();
    QCOMPARE(model->rowCount(), 2);
    // The five chatdb columns from time to message, in that order.
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->record().fieldName(0), QStringLiteral("time"));
    QCOMPARE(model->record().fieldName(4), QStringLiteral("message"));
    QCOMPARE(model->field(0, QStringLiteral("sender")), QStringLiteral("Mérleg"));
    QCOMPARE(model->field(0, QStringLiteral("message")), QStringLiteral("@  Rendben"));
    QCOMPARE(model->field(1, QStringLiteral("sender")), QStringLiteral("Porta"));

    // No addressee picked: nothing is stored and the typed text waits for one.
    auto fresh = open(m_porta);
    // Cleared after opening, so only the refusal of this send is counted.
    m_dialogs.clear();
    type(fresh.get(), QStringLiteral("mindenkinek"));
    QCOMPARE(m_testDb->count(QStringLiteral("chatdb")), 2);
    QCOMPARE(m_dialogs.messages.size(), 1);
    QCOMPARE(fresh->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("mindenkinek"));
}

// Text typed into the name field without pressing Button1 is no registration: the send is refused
// with one message and nothing is stored.
void MessengerTest::sendingNeedsARegisteredName()
{
    auto w = open(m_porta);
    edit(w.get(), "LabeledEdit1")->setText(QStringLiteral("Porta"));
    type(w.get(), QStringLiteral("szia"));
    QCOMPARE(m_dialogs.messages.size(), 1);
    QCOMPARE(m_testDb->count(QStringLiteral("chatdb")), 0);
}

void MessengerTest::refreshErrorIsReportedOnceAndRecovers()
{
    auto w = open(m_porta);
    registerAs(m_porta, *w, QStringLiteral("Porta"));
    button(w.get(), "Button3")->click();
    // From here every query on chatdb fails until the table is renamed back.
    m_testDb->exec(QStringLiteral("RENAME TABLE chatdb TO chatdb_away"));
    m_dialogs.expectError(QStringLiteral("chatdb")); // once, not at every round
    for (int round = 0; round < 3; ++round)
        tickRefresh(*w);
    QVERIFY(m_dialogs.expectedErrorsCame());
    // The timer keeps running after the failure, so later rounds can recover.
    QVERIFY(w->refreshTimer()->isActive());

    m_testDb->exec(QStringLiteral("RENAME TABLE chatdb_away TO chatdb"));
    m_testDb->exec(QStringLiteral("INSERT INTO chatdb(time,sender,delim,receiver,message) "
                                  "VALUES('t','Iroda','=>','Porta','@  vissza')"));
    // One refresh after the rename back is enough for the grid to show the new message.
    tickRefresh(*w);
    QCOMPARE(grid(w.get())->queryModel()->rowCount(), 1);

    // A new failure after the recovery is reported again.
    m_testDb->exec(QStringLiteral("RENAME TABLE chatuser TO chatuser_away"));
    m_dialogs.expectError(QStringLiteral("chatuser"));
    tickRefresh(*w);
    // Two more rounds with the failing table, and still a single reported error.
    tickRefresh(*w);
    QVERIFY(m_dialogs.expectedErrorsCame());
    QVERIFY(w->refreshTimer()->isActive());
    m_testDb->exec(QStringLiteral("RENAME TABLE chatuser_away TO chatuser"));
}

VZ_TEST_MAIN(MessengerTest)
#include "tst_messenger.moc"
