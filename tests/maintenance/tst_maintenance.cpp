/*
 * Qt Test cases for the maintenance floor plan (Form49), its fault ticket window (Form50) and its
 * ticket operations window (Form51). They run against a local SMTP test server and the
 * karbantartas table. initTestCase starts the server, copies the six icon files beside the program
 * and writes the SMTP settings into the config, all before starting the fixture. On each refresh
 * the plan colours every point's lamp and picture from open tickets; the ticket window reports
 * faults, optionally by mail, and the operations window logs work on a ticket and closes it.
 * Helpers reach plan points through FloorPlanPoints, click grid rows by ID and read stored rows
 * back. cleanup hides the two ticket windows, which exist even without a plan, and deletes the
 * plan.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "SmtpTestServer.h"
#include "TestApp.h"
#include "Ticks.h"
#include "maintenance/FaultTicketWindow.h"
#include "maintenance/FloorPlanPoints.h"
#include "maintenance/FloorPlanWindow.h"
#include "maintenance/PlanMarkers.h"
#include "maintenance/TicketOperationsWindow.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"
#include "ui/PeriodFilter.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {
const QString kPlantUser = QStringLiteral("uzem@tarnoval.example");
const QString kPassword = QStringLiteral("jelszo1");
const QString kTicketTo = QStringLiteral("karbantartas@tarnoval.example");
// The exact and only message expected when the server cannot be reached.
const QString kNotConnected = QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!");
// The plan's open list: tickets whose ldatum equals the bound :pldatum, newest first. It is
// compared as text against the model's SQL.
const QString kOpen =
    QStringLiteral("Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas "
                   "WHERE ldatum = :pldatum ORDER BY ID DESC");
// Apply.ico is a point's normal picture and Settings.ico marks an open fault. Left.ico and
// Down.ico appear while one of the point's tickets is open in the operations window, reached from
// the open list or from the history respectively.
const QStringList kIcons = {"Apply.ico", "Settings.ico", "Left.ico", "Right.ico", "Up.ico", "Down.ico"};

void activate(QWidget* window)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &event);
}

template <class T> T* child(const QWidget* window, const QString& name)
{
    return findControl<T>(window, name);
}

// The form in which dates are stored in the table.
QString sqlDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The form used in the ticket window, in mails and in log entries.
QString shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy. MM. dd."));
}

QStringList lines(const QString& text)
{
    // Splits on LF or CRLF, so mail bodies and stored logs compare line by line whatever their
    // line endings.
    return text.split(QRegularExpression(QStringLiteral("\r?\n")));
}
} // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowsAndPoints();
    void marksFollowOpenTickets_data();
    void marksFollowOpenTickets();
    void firstRefreshOneSecondAfterOpening();
    void countdownAndRefreshButton();
    void refreshAfterDatabaseError();
    void missingIconReportedOnce();

    void ticketMailedSavedAndShownRed();
    void ticketWithoutMail();
    void mailRefusedSavesNothing_data();
    void mailRefusedSavesNothing();
    void mailSentButSaveFailedSaysSo();

    void operationsLoggedAndTicketClosed();
    void logKeepsStoredTextAndOtherEntries_data();
    void logKeepsStoredTextAndOtherEntries();
    void closingRefused_data();
    void closingRefused();
    void twoTicketsKeepPointRed();
    void historyOpensReadOnly();

    void repairsListByPeriod();
    void openTicketsAndHistoryPrinted();
    void closedPlanStopsAndHidesTicketWindows();

private:
    FloorPlanWindow* openPlan(bool activated = true);
    FaultTicketWindow* ticketWindow() const
    {
        return m_f->program->windows().current<FaultTicketWindow>(QStringLiteral("Form50"));
    }
    TicketOperationsWindow* operationsWindow() const
    {
        return m_f->program->windows().current<TicketOperationsWindow>(QStringLiteral("Form51"));
    }
    QString addTicket(const QString& code, const QString& reported, const QString& closed = QString(),
                      const QString& fault = QStringLiteral("Rozsdás"), const QString& log = QString());
    QStringList row(const QString& id);
    StatusLed* led(const QString& code) const;
    StatusImage* image(const QString& code) const;
    bool isRed(const QString& code) const { return led(code)->color() == StatusLed::red(); }
    void clickPoint(const QString& code);
    void clickRow(DataGrid* grid, const QString& id);
    void chooseFault(const QString& text);

    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    // The server accepts the same user and password that the config is given below.
    SmtpTestServer m_smtp{kPlantUser, kPassword};
    QPointer<FloorPlanWindow> m_plan;
};

void MaintenanceTest::initTestCase()
{
    // The server starts first because its port and certificate file go into the config.
    QVERIFY2(m_smtp.start(), qPrintable(m_smtp.error()));
    m_f = std::make_unique<ProgramFixture>();
    // QFile::copy refuses an existing target, which is acceptable because initTestCase runs once.
    for (const QString& icon : kIcons)
        QVERIFY(QFile::copy(QStringLiteral(VZ_SOURCE_DIR "/resources/maintenance/") + icon, m_f->path(icon)));
    const auto set = [this](const char* section, const char* key, const QString& value) {
        m_f->config.setValue(QLatin1String(section), QLatin1String(key), value);
    };
    set("smtp", "host", QStringLiteral("127.0.0.1"));
    set("smtp", "port", QString::number(m_smtp.port()));
    set("smtp", "ca_file", m_smtp.certificateFile());
    set("smtp_plant", "user", kPlantUser);
    set("smtp_plant", "password", kPassword);
    set("smtp_plant", "from", QStringLiteral("uzem@tarnoval.example"));
    set("smtp_plant", "ticket_to", kTicketTo);
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void MaintenanceTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM karbantartas"));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
}

void MaintenanceTest::cleanup()
{
    // The casts let both windows share one initializer list. The windows are only closed, not
    // deleted, because later cases reuse the same registered windows.
    for (FormBase* form :
         {static_cast<FormBase*>(ticketWindow()), static_cast<FormBase*>(operationsWindow())})
        if (form->isVisible())
            form->close();
    delete m_plan;
    m_f->dialogs.checkExpectedErrors();
}

FloorPlanWindow* MaintenanceTest::openPlan(bool activated)
{
    m_plan = qobject_cast<FloorPlanWindow*>(m_f->program->windows().create(QStringLiteral("Form49")));
    // Tests drive the countdown themselves.
    m_plan->refreshTimer()->stop();
    m_plan->show();
    if (!QTest::qWaitForWindowExposed(m_plan))
        qFatal("the floor plan was not shown");
    // Cases that expect the plan already refreshed rely on this activation; openPlan(false) leaves
    // the plan unrefreshed.
    if (activated)
        activate(m_plan);
    return m_plan;
}

QString MaintenanceTest::addTicket(const QString& code, const QString& reported, const QString& closed,
                                   const QString& fault, const QString& log)
{
    // An open ticket gets empty close fields. A closed one gets a fixed closer and an elapsed
    // value of 1.
    m_f->db.exec(
        QStringLiteral("INSERT INTO karbantartas (kod, megnev, hiba, bdatum, ldatum, lezarva, eltelt, "
                       "muvelet) VALUES (:k, 'Név', :h, :b, :l, :z, :e, :m)"),
        {{QStringLiteral("k"), code},
         {QStringLiteral("h"), fault},
         {QStringLiteral("b"), reported},
         {QStringLiteral("l"), closed},
         {QStringLiteral("z"), closed.isEmpty() ? QString() : QStringLiteral("Dani")},
         {QStringLiteral("e"), closed.isEmpty() ? QString() : QStringLiteral("1")},
         {QStringLiteral("m"), log}});
    // MAX(ID) right after the insert is the new ticket, since only this test writes the table.
    return m_f->db.scalar(QStringLiteral("SELECT MAX(ID) FROM karbantartas"));
}

QStringList MaintenanceTest::row(const QString& id)
{
    QSqlQuery q(m_f->db.handle());
    q.prepare(QStringLiteral("SELECT kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet FROM karbantartas "
                             "WHERE ID = ?"));
    q.addBindValue(id);
    // A missing ticket or a failed query returns an empty list, so the caller's comparison fails
    // visibly.
    if (!q.exec() || !q.next())
        return {};
    QStringList values;
    for (int i = 0; i < 8; ++i)
        values << q.value(i).toString();
    return values;
}

StatusLed* MaintenanceTest::led(const QString& code) const
{
    return child<StatusLed>(m_plan, FloorPlanPoints::find(code)->led);
}

StatusImage* MaintenanceTest::image(const QString& code) const
{
    return child<StatusImage>(m_plan, FloorPlanPoints::find(code)->image);
}

void MaintenanceTest::clickPoint(const QString& code)
{
    const PlanPoint* point = FloorPlanPoints::find(code);
    // Panel points are plain widgets and need a mouse press, at (5, 5) inside them; every other
    // kind is a button clicked directly.
    if (point->kind == PlanPoint::Kind::Panel)
        QTest::mouseClick(child<QWidget>(m_plan, point->control), Qt::LeftButton, {}, QPoint(5, 5));
    else
        child<QAbstractButton>(m_plan, point->control)->click();
}

void MaintenanceTest::clickRow(DataGrid* grid, const QString& id)
{
    const PagedQueryModel* model = grid->queryModel();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->field(r, QStringLiteral("ID")) == id) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(model->index(r, 1)).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no ticket %1 in %2").arg(id, grid->objectName())));
}

void MaintenanceTest::chooseFault(const QString& text)
{
    // Typing the edit text allows a fault outside the 23 listed items, including an empty one.
    child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox1"))->setEditText(text);
}

void MaintenanceTest::windowsAndPoints()
{
    // Both ticket windows exist before any plan is created.
    QVERIFY(ticketWindow() && operationsWindow());
    QVERIFY(!m_f->program->windows().current(QStringLiteral("Form49")));
    QCOMPARE(ticketWindow()->windowTitle(), QStringLiteral("Hibabejelentő"));
    QVERIFY(ticketWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(operationsWindow()->windowTitle(), QStringLiteral("Hibajegyzék műveletek"));
    QVERIFY(operationsWindow()->windowFlags() & Qt::WindowStaysOnTopHint);

    openPlan();
    QCOMPARE(m_plan->size(), QSize(1721, 810));
    // 41 points, each with its own control, lamp and picture.
    QCOMPARE(FloorPlanPoints::all().size(), 41);
    QSet<QString> names;
    for (const PlanPoint& point : FloorPlanPoints::all()) {
        QWidget* control = child<QWidget>(m_plan, point.control);
        QCOMPARE(control->toolTip(), point.name);
        // Hidden points exist but are not shown, and neither is their lamp.
        QCOMPARE(control->isVisible(), !point.hidden);
        if (point.kind == PlanPoint::Kind::Panel)
            QCOMPARE(child<QLabel>(control, point.code)->text(), point.caption);
        else
            QCOMPARE(static_cast<QAbstractButton*>(control)->text(), point.caption);
        QCOMPARE(led(point.code)->isVisible(), !point.hidden);
        QCOMPARE(image(point.code)->iconFile(), QStringLiteral("Apply.ico"));
        names << point.control << point.led << point.image;
    }
    // 3 × 41 = 123 distinct names: no two points share a control, lamp or picture name.
    QCOMPARE(names.size(), 3 * 41);
    QCOMPARE(FloorPlanPoints::find(QStringLiteral("XA"))->name, QStringLiteral("Testhűtő \"2\""));
    // Point lookup is case-sensitive.
    QVERIFY(!FloorPlanPoints::find(QStringLiteral("xa")));
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Image3", "GroupBox1", "GroupBox2", "GroupBox3",
                             "GroupBox4", "DBGrid1", "BitBtn1", "BitBtn2", "DateTimePicker1",
                             "DateTimePicker2", "uELED1", "uELED2", "Image1", "Image2", "Label1", "Label2"})
        child<QWidget>(m_plan, QLatin1String(name));
    // The countdown label reads 0 until the first refresh.
    QCOMPARE(child<QLabel>(m_plan, QStringLiteral("Label5"))->text(), QStringLiteral("0"));
    QCOMPARE(child<QPushButton>(m_plan, QStringLiteral("Button1"))->text(), QStringLiteral("Frissít"));
    QCOMPARE(child<StatusImage>(m_plan, QStringLiteral("Image2"))->iconFile(),
             QStringLiteral("Settings.ico"));

    for (const char* name :
         {"LabeledEdit1", "LabeledEdit2", "ComboBox3", "Edit1", "DateTimePicker1", "BitBtn1", "ComboBox1",
          "CheckBox1", "ComboBox2", "Button1", "GroupBox1", "DBGrid1", "Memo1"})
        child<QWidget>(ticketWindow(), QLatin1String(name));
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox1"))->count(), 23);
    // Typed text fits its column.
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox1"))->lineEdit()->maxLength(), 500);
    // 255 - 7 = 248 leaves room for the seven-character "Egyéb->" that is stored before the chosen
    // place, as the megnev checked in ticketMailedSavedAndShownRed shows.
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox3"))->lineEdit()->maxLength(), 255 - 7);
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox3"))->count(), 17);
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox3"))->currentText(),
             QStringLiteral("Hűtőautók"));
    QCOMPARE(child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox2"))->currentText(), kTicketTo);
    // The recipient can be edited only once CheckBox1 is checked.
    QVERIFY(!child<QComboBox>(ticketWindow(), QStringLiteral("ComboBox2"))->isEnabled());
    for (const char* name : {"LabeledEdit1", "LabeledEdit2", "Memo1", "Memo2", "Memo3", "Edit1", "Edit2",
                             "PageControl1", "TabSheet1", "TabSheet2", "DateTimePicker1", "ComboBox1",
                             "Button1", "ComboBox2", "LabeledEdit3", "BitBtn1", "BitBtn2", "Label3"})
        child<QWidget>(operationsWindow(), QLatin1String(name));
    QCOMPARE(child<QComboBox>(operationsWindow(), QStringLiteral("ComboBox1"))->currentText(),
             QStringLiteral("Lőrinc"));
}

void MaintenanceTest::marksFollowOpenTickets_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("red");
    QTest::newRow("no tickets") << QStringList() << QStringList() << QStringList();
    QTest::newRow("point 9") << QStringList{"9"} << QStringList() << QStringList{"9"};
    // Codes compare exactly: neither is a point, both are listed.
    QTest::newRow("no such point") << QStringList{"Z9", "xa"} << QStringList() << QStringList();
    // A hidden point still turns red.
    QTest::newRow("hidden point 10") << QStringList{"10"} << QStringList() << QStringList{"10"};
    // Closed tickets leave their points green.
    QTest::newRow("closed stays green") << QStringList{"TC"} << QStringList{"XK", "55"} << QStringList{"TC"};
    QTest::newRow("panel, button, station")
        << QStringList{"XA", "IX", "2B"} << QStringList() << QStringList{"XA", "IX", "2B"};
}

void MaintenanceTest::marksFollowOpenTickets()
{
    QFETCH(QStringList, open);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, red);
    openPlan();
    for (const QString& code : open)
        addTicket(code, QStringLiteral("2023-06-01"));
    for (const QString& code : closed)
        addTicket(code, QStringLiteral("2023-06-01"), QStringLiteral("2023-06-02"));
    // Button1 refreshes the plan at once.
    child<QPushButton>(m_plan, QStringLiteral("Button1"))->click();

    for (const PlanPoint& point : FloorPlanPoints::all()) {
        const bool fault = red.contains(point.code);
        QCOMPARE(isRed(point.code), fault);
        QCOMPARE(image(point.code)->iconFile(),
                 fault ? QStringLiteral("Settings.ico") : QStringLiteral("Apply.ico"));
    }
    const PagedQueryModel* list = child<DataGrid>(m_plan, QStringLiteral("DBGrid1"))->queryModel();
    QCOMPARE(list->sql(), kOpen);
    // Every open ticket is listed, including those whose code matches no point.
    QCOMPARE(list->rowCount(), open.size());
    // The ticket added last is the newest and heads the list.
    if (!open.isEmpty())
        QCOMPARE(list->field(0, QStringLiteral("kod")), open.last());
}

void MaintenanceTest::firstRefreshOneSecondAfterOpening()
{
    addTicket(QStringLiteral("9"), QStringLiteral("2023-06-01"));
    // Created directly rather than through openPlan, so its timer keeps running.
    m_plan = qobject_cast<FloorPlanWindow*>(m_f->program->windows().create(QStringLiteral("Form49")));
    QVERIFY(m_plan->refreshTimer()->isActive());
    QVERIFY(!isRed(QStringLiteral("9")));
    // Waits for the timer's own first refresh, with a generous timeout.
    QTRY_VERIFY_WITH_TIMEOUT(isRed(QStringLiteral("9")), 60000);
    QCOMPARE(child<QLabel>(m_plan, QStringLiteral("Label5"))->text(), QStringLiteral("300"));
    QCOMPARE(image(QStringLiteral("9"))->iconFile(), QStringLiteral("Settings.ico"));
}

void MaintenanceTest::countdownAndRefreshButton()
{
    openPlan(false);
    CountdownTimer* timer = m_plan->refreshTimer();
    auto* label = child<QLabel>(m_plan, QStringLiteral("Label5"));
    // Starting from 0 and stopping leaves tickOnce as the only thing advancing the count, and the
    // first tick refreshes.
    timer->startFrom(0);
    timer->stop();
    addTicket(QStringLiteral("XK"), QStringLiteral("2023-06-01"));
    tickOnce(*timer);
    QVERIFY(isRed(QStringLiteral("XK")));
    // A refresh tick shows the plain 300; the following ticks count down with the seconds unit.
    QCOMPARE(label->text(), QStringLiteral("300"));
    tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("300 mp"));
    tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("299 mp"));

    // Closed elsewhere: red until the next refresh, 301 ticks after the last one.
    m_f->db.exec(QStringLiteral("UPDATE karbantartas SET ldatum = '2023-06-02'"));
    // Trace: after the refresh tick the label reads "300 mp" on tick 1 and "1 mp" on tick 300, and
    // tick 301 refreshes. 299 - 298 = 1 second is left here.
    for (int n = 0; n < 298; ++n)
        tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("1 mp"));
    QVERIFY(isRed(QStringLiteral("XK")));
    tickOnce(*timer);
    QCOMPARE(label->text(), QStringLiteral("300"));
    QVERIFY(!isRed(QStringLiteral("XK")));

    addTicket(QStringLiteral("1"), QStringLiteral("2023-06-01"));
    tickOnce(*timer);
    // Button1 refreshes mid-count and restarts the countdown at 300.
    child<QPushButton>(m_plan, QStringLiteral("Button1"))->click();
    QVERIFY(isRed(QStringLiteral("1")));
    QCOMPARE(label->text(), QStringLiteral("300"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remaining(), 300);
}

void MaintenanceTest::refreshAfterDatabaseError()
{
    openPlan();
    CountdownTimer* timer = m_plan->refreshTimer();
    timer->start();
    addTicket(QStringLiteral("9"), QStringLiteral("2023-06-01"));
    // Ticks until nothing remains, then once more, which is the tick that refreshes.
    const auto refreshTick = [&] {
        while (timer->remaining() > 0)
            tickOnce(*timer);
        tickOnce(*timer);
    };
    // Renaming the table makes every read of karbantartas fail until it is renamed back.
    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas TO karbantartas_el"));
    m_f->dialogs.expectError(QStringLiteral("karbantartas")); // once, not at every run
    refreshTick();
    refreshTick();
    // Activation refreshes too, and it must not raise the error a second time either.
    activate(m_plan);
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QVERIFY(timer->isActive());
    // A failed read leaves the plan as it was.
    QVERIFY(!isRed(QStringLiteral("9")));

    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas_el TO karbantartas"));
    // Once the read works again, the plan recovers with no further message.
    refreshTick();
    QVERIFY(isRed(QStringLiteral("9")));
    QCOMPARE(child<QLabel>(m_plan, QStringLiteral("Label5"))->text(), QStringLiteral("300"));

    // A new failing run is reported again.
    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas TO karbantartas_el"));
    m_f->dialogs.expectError(QStringLiteral("karbantartas"));
    refreshTick();
    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas_el TO karbantartas"));
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QVERIFY(timer->isActive());
}

void MaintenanceTest::missingIconReportedOnce()
{
    openPlan();
    addTicket(QStringLiteral("9"), QStringLiteral("2023-06-01"));
    const QString settings = m_f->path(QStringLiteral("Settings.ico"));
    // Renaming the picture file makes loading Settings.ico fail on the next pass.
    QVERIFY(QFile::rename(settings, settings + QStringLiteral(".el")));
    CountdownTimer* timer = m_plan->refreshTimer();
    timer->startFrom(0);
    m_f->dialogs.expectError(settings); // once: the later passes say nothing
    tickOnce(*timer);
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    // The pass went on: the lamp is red, the picture empty, and the timer runs.
    QVERIFY(isRed(QStringLiteral("9")));
    // The missing picture leaves the image empty.
    QCOMPARE(image(QStringLiteral("9"))->iconFile(), QString());
    QVERIFY(timer->isActive());
    activate(m_plan);
    // A later manual refresh raises no second error, which cleanup's check of expected errors
    // enforces.
    child<QPushButton>(m_plan, QStringLiteral("Button1"))->click();

    QVERIFY(QFile::rename(settings + QStringLiteral(".el"), settings));
    child<QPushButton>(m_plan, QStringLiteral("Button1"))->click();
    // With the file back, the picture returns.
    QCOMPARE(image(QStringLiteral("9"))->iconFile(), QStringLiteral("Settings.ico"));
}

void MaintenanceTest::ticketMailedSavedAndShownRed()
{
    openPlan();
    clickPoint(QStringLiteral("TC"));
    FaultTicketWindow* form = ticketWindow();
    QVERIFY(form->isVisible());
    activate(form);
    QCOMPARE(child<LabeledEdit>(form, QStringLiteral("LabeledEdit1"))->text(), QStringLiteral("TC"));
    // For this point the name starts with the prefix to which the chosen place is appended, and
    // the list of places is shown.
    QCOMPARE(child<LabeledEdit>(form, QStringLiteral("LabeledEdit2"))->text(), QStringLiteral("Egyéb->"));
    auto* places = child<QComboBox>(form, QStringLiteral("ComboBox3"));
    QVERIFY(places->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(child<QLineEdit>(form, QStringLiteral("Edit1"))->text(), shortDate(today));
    places->setCurrentIndex(places->findText(QStringLiteral("Konyha")));
    chooseFault(QStringLiteral("Vibráló neoncső"));
    // Checking CheckBox1 asks for a mail and enables the recipient.
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(child<QComboBox>(form, QStringLiteral("ComboBox2"))->isEnabled());
    const int before = m_smtp.count();
    child<QPushButton>(form, QStringLiteral("Button1"))->click();

    // With mail, a mail is sent and the ticket saved, and a single confirmation names the
    // recipient.
    QCOMPARE(m_f->dialogs.messages,
             QStringList{QStringLiteral("Az email elküldve:  \"%1\"  részére").arg(kTicketTo)});
    QCOMPARE(m_smtp.count(), before + 1);
    const ReceivedMail mail = m_smtp.message(m_smtp.count() - 1);
    QCOMPARE(mail.login, kPlantUser);
    QCOMPARE(mail.fromName, QStringLiteral("Tarnoval Kft. Vezérlőpult"));
    QCOMPARE(mail.envelopeRecipients, QStringList{kTicketTo});
    QCOMPARE(mail.subject, QStringLiteral("Új eszköz hibajegy kiállítva - ") + shortDate(today));
    QCOMPARE(mail.contentType, QStringLiteral("text/plain"));
    const QStringList expected = {QStringLiteral("Eszköz megnevezése: Egyéb->"),
                                  " ",
                                  QStringLiteral("Bejelentés dátuma: ") + shortDate(today),
                                  " ",
                                  QStringLiteral("Hiba leírása: Vibráló neoncső"),
                                  " ",
                                  " ",
                                  " ",
                                  QStringLiteral("Küldte: Tarnoval Kft. Vezérlőpult alkalmazás")};
    // Only the first nine body lines are compared; the fault line sits at index 4.
    QCOMPARE(lines(mail.body).mid(0, 9), expected);

    const PagedQueryModel* history = child<DataGrid>(form, QStringLiteral("DBGrid1"))->queryModel();
    QCOMPARE(history->rowCount(), 1);
    const QString id = history->field(0, QStringLiteral("ID"));
    // megnev stores the prefix plus the place, bdatum is today in stored form, and the four
    // closing fields stay empty.
    QCOMPARE(row(id),
             (QStringList{"TC", "Egyéb->Konyha", "Vibráló neoncső", sqlDate(today), "", "", "", ""}));

    // A second ticket, for another point: the list of places hides, the mail has only its own lines.
    clickPoint(QStringLiteral("XK"));
    activate(form);
    QVERIFY(places->isHidden());
    // An apostrophe and a backslash must survive unchanged into the mail and the table.
    chooseFault(QStringLiteral("Fault's \\ text"));
    child<QPushButton>(form, QStringLiteral("Button1"))->click();
    QCOMPARE(m_smtp.count(), before + 2);
    const QStringList second = lines(m_smtp.message(m_smtp.count() - 1).body);
    QCOMPARE(second.value(0), QStringLiteral("Eszköz megnevezése: Szúró"));
    QCOMPARE(second.value(4), QStringLiteral("Hiba leírása: Fault's \\ text"));
    // At most ten lines, so nothing from the first mail carries over.
    QVERIFY(second.size() <= 10);
    QCOMPARE(history->field(0, QStringLiteral("megnev")), QStringLiteral("Szúró"));
    QCOMPARE(history->field(0, QStringLiteral("hiba")), QStringLiteral("Fault's \\ text"));

    // Activating the plan refreshes it, so both points turn red and both tickets are listed.
    activate(m_plan);
    for (const QString& code : {QStringLiteral("TC"), QStringLiteral("XK")}) {
        QVERIFY(isRed(code));
        QCOMPARE(image(code)->iconFile(), QStringLiteral("Settings.ico"));
    }
    QCOMPARE(child<DataGrid>(m_plan, QStringLiteral("DBGrid1"))->queryModel()->rowCount(), 2);
    // The ticket window is shared by later cases, so mail is switched off again.
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(false);
}

void MaintenanceTest::ticketWithoutMail()
{
    openPlan();
    clickPoint(QStringLiteral("TC"));
    FaultTicketWindow* form = ticketWindow();
    activate(form);
    // Not picked: the design's text.
    child<QComboBox>(form, QStringLiteral("ComboBox3"))->setEditText(QStringLiteral("Hűtőautók"));
    const int before = m_smtp.count();
    child<QPushButton>(form, QStringLiteral("Button1"))->click();
    // With CheckBox1 off, the ticket is saved without mail or confirmation.
    QCOMPARE(m_smtp.count(), before);
    QCOMPARE(m_f->dialogs.messages, QStringList());
    const PagedQueryModel* history = child<DataGrid>(form, QStringLiteral("DBGrid1"))->queryModel();
    QCOMPARE(history->rowCount(), 1);
    // The fault combo's own starting text is what gets saved when no fault is chosen.
    QCOMPARE(row(history->field(0, QStringLiteral("ID"))).mid(0, 3),
             (QStringList{"TC", "Egyéb->Hűtőautók", "Nem melegít"}));

    // An empty fault text is refused.
    chooseFault(QString());
    // An empty fault text is refused with this exact error, and nothing more is stored.
    m_f->dialogs.expectExactError(QStringLiteral("Adja meg a hiba leírását!"));
    child<QPushButton>(form, QStringLiteral("Button1"))->click();
    QCOMPARE(m_f->db.count(QStringLiteral("karbantartas")), 1);
}

void MaintenanceTest::mailRefusedSavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("notConnected");
    QTest::newRow("no recipient set") << QStringLiteral("recipient") << false;
    QTest::newRow("server down") << QStringLiteral("down") << true;
    QTest::newRow("recipient refused") << QStringLiteral("refused") << false;
}

void MaintenanceTest::mailRefusedSavesNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, notConnected);
    openPlan();
    clickPoint(QStringLiteral("9"));
    FaultTicketWindow* form = ticketWindow();
    activate(form);
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(true);
    auto* recipient = child<QComboBox>(form, QStringLiteral("ComboBox2"));
    AppConfig& config = m_f->program->context().config;
    // A copy of the config is taken so that changing the port affects only this click.
    const AppConfig saved = config;
    SmtpTestServer down(kPlantUser, kPassword);
    if (kind == QLatin1String("recipient")) {
        recipient->setEditText(QString());
    } else if (kind == QLatin1String("down")) {
        // The server is started only to obtain a port, then stopped, so nothing listens there.
        QVERIFY(down.start());
        config.smtpPort = QString::number(down.port());
        down.stop();
    } else {
        recipient->setEditText(QStringLiteral("valaki@refused.example"));
    }
    const int before = m_smtp.count();
    if (!notConnected)
        m_f->dialogs.expectError(kind == QLatin1String("recipient") ? QStringLiteral("ticket_to") : QString());
    child<QPushButton>(form, QStringLiteral("Button1"))->click();
    // Config, recipient and check box are restored right after the click, before any check can
    // return early.
    config = saved;
    recipient->setEditText(kTicketTo);
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(false);

    QCOMPARE(m_smtp.count(), before);
    // A refused mail saves no ticket.
    QCOMPARE(m_f->db.count(QStringLiteral("karbantartas")), 0);
    if (notConnected)
        QCOMPARE(m_f->dialogs.messages, QStringList{kNotConnected});
}

void MaintenanceTest::mailSentButSaveFailedSaysSo()
{
    openPlan();
    clickPoint(QStringLiteral("XD"));
    FaultTicketWindow* form = ticketWindow();
    activate(form);
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(true);
    // The table is renamed after the window has loaded, so only the save fails.
    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas TO karbantartas_el"));
    const int before = m_smtp.count();
    m_f->dialogs.expectError(QStringLiteral("Az email elment, de a hibajegyet nem sikerült rögzíteni"));
    child<QPushButton>(form, QStringLiteral("Button1"))->click();
    // Renamed back before the checks, so a failing check cannot leave the table missing.
    m_f->db.exec(QStringLiteral("RENAME TABLE karbantartas_el TO karbantartas"));
    child<QCheckBox>(form, QStringLiteral("CheckBox1"))->setChecked(false);
    // The mail went out even though the save failed, and exactly one message says so.
    QCOMPARE(m_smtp.count(), before + 1);
    QCOMPARE(m_f->dialogs.messages.size(), 1);
    QCOMPARE(m_f->db.count(QStringLiteral("karbantartas")), 0);
}

void MaintenanceTest::operationsLoggedAndTicketClosed()
{
    const QDate today = QDate::currentDate();
    // Reported 13 days ago, so the operations window shows 13 days.
    const QString reported = sqlDate(today.addDays(-13));
    const QString id =
        addTicket(QStringLiteral("XK"), reported, QString(), QStringLiteral("Konnektor törött"));
    openPlan();
    QVERIFY(isRed(QStringLiteral("XK")));
    clickRow(child<DataGrid>(m_plan, QStringLiteral("DBGrid1")), id);
    TicketOperationsWindow* ops = operationsWindow();
    QVERIFY(ops->isVisible());
    activate(ops);
    QCOMPARE(child<LabeledEdit>(ops, QStringLiteral("LabeledEdit1"))->text(), QStringLiteral("XK"));
    QCOMPARE(child<QPlainTextEdit>(ops, QStringLiteral("Memo1"))->toPlainText(),
             QStringLiteral("Konnektor törött"));
    QCOMPARE(child<QLineEdit>(ops, QStringLiteral("Edit1"))->text(), reported);
    QCOMPARE(child<QLabel>(ops, QStringLiteral("Label3"))->text(), QStringLiteral("13"));
    // The operations tab is available for an open ticket chosen from the plan's list.
    QVERIFY(!child<QTabWidget>(ops, QStringLiteral("PageControl1"))->isHidden());
    // The point shows the arrow towards its lamp while the ticket is open here.
    QCOMPARE(image(QStringLiteral("XK"))->iconFile(), QStringLiteral("Left.ico"));

    auto* operation = child<QComboBox>(ops, QStringLiteral("ComboBox2"));
    auto* note = child<LabeledEdit>(ops, QStringLiteral("LabeledEdit3"));
    // Each BitBtn2 click adds an entry in the form "date -> operation (note)". The note is kept
    // with its spaces and then cleared from the edit.
    operation->setCurrentIndex(3);
    child<QPushButton>(ops, QStringLiteral("BitBtn2"))->click();
    operation->setCurrentIndex(0);
    note->setText(QStringLiteral("  biztosíték  "));
    child<QPushButton>(ops, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(note->text(), QString());
    const QString first = shortDate(today) + QStringLiteral(" -> egyéb ()");
    const QString second = shortDate(today) + QStringLiteral(" -> alkatrész rendelés (  biztosíték  )");
    QCOMPARE(child<QPlainTextEdit>(ops, QStringLiteral("Memo3"))->toPlainText(), first + "\n" + second);
    // Entries stay only on screen until BitBtn1 saves them.
    QCOMPARE(row(id).value(7), QString());
    // Going to the plan and back changes neither memo.
    activate(m_plan);
    activate(ops);
    QCOMPARE(lines(child<QPlainTextEdit>(ops, QStringLiteral("Memo3"))->toPlainText()).size(), 2);

    child<QPushButton>(ops, QStringLiteral("BitBtn1"))->click();
    // Stored entries are joined with CRLF and shown with LF.
    QCOMPARE(row(id).value(7), first + "\r\n" + second);
    QCOMPARE(child<QPlainTextEdit>(ops, QStringLiteral("Memo2"))->toPlainText(), first + "\n" + second);

    // Closed on a picked day: the days run to that day.
    child<QDateEdit>(ops, QStringLiteral("DateTimePicker1"))->setDate(today.addDays(-3));
    auto* closer = child<QComboBox>(ops, QStringLiteral("ComboBox1"));
    closer->setCurrentIndex(closer->findText(QStringLiteral("Gáspár")));
    child<QPushButton>(ops, QStringLiteral("Button1"))->click();
    const QStringList stored = row(id);
    // Closing three days ago gives 13 - 3 = 10 days elapsed.
    QCOMPARE(stored.mid(4, 3), (QStringList{sqlDate(today.addDays(-3)), "Gáspár", "10"}));
    QVERIFY(!ops->isVisible());
    // Closing hides the operations window and removes the ticket from the open list.
    QCOMPARE(child<DataGrid>(m_plan, QStringLiteral("DBGrid1"))->queryModel()->rowCount(), 0);
    // Back on the plan the point turns green.
    QVERIFY(isRed(QStringLiteral("XK")));
    activate(m_plan);
    QVERIFY(!isRed(QStringLiteral("XK")));
    QCOMPARE(image(QStringLiteral("XK"))->iconFile(), QStringLiteral("Apply.ico"));
}

void MaintenanceTest::logKeepsStoredTextAndOtherEntries_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("saved");
    const QString e = QStringLiteral("<new>");
    QTest::newRow("empty") << QString() << QString() << QStringList() << e;
    // The stored log and each new entry are joined by CRLF.
    QTest::newRow("one line") << QStringLiteral("a") << QString() << QStringList{"a"} << "a\r\n" + e;
    // A final line break is not shown as an empty line and is not doubled when saving.
    QTest::newRow("final line break")
        << QStringLiteral("a\r\nb\r\n") << QString() << QStringList{"a", "b"} << "a\r\nb\r\n" + e;
    // Saving reads the stored log again and appends only the new entries, so text saved elsewhere
    // in the meantime is kept.
    QTest::newRow("saved meanwhile elsewhere")
        << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb\r\nmásik") << QStringList{"a", "b"}
        << "a\r\nb\r\nmásik\r\n" + e;
}

void MaintenanceTest::logKeepsStoredTextAndOtherEntries()
{
    QFETCH(QString, stored);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, shown);
    QFETCH(QString, saved);
    const QString id = addTicket(QStringLiteral("3"), QStringLiteral("2023-06-01"), QString(),
                                 QStringLiteral("Rozsdás"), stored);
    openPlan();
    clickRow(child<DataGrid>(m_plan, QStringLiteral("DBGrid1")), id);
    TicketOperationsWindow* ops = operationsWindow();
    QCOMPARE(child<QPlainTextEdit>(ops, QStringLiteral("Memo2"))->toPlainText(), shown.join('\n'));
    QCOMPARE(child<QPlainTextEdit>(ops, QStringLiteral("Memo3"))->toPlainText(), shown.join('\n'));
    if (!meanwhile.isEmpty())
        m_f->db.exec(QStringLiteral("UPDATE karbantartas SET muvelet = :m WHERE ID = :id"),
                     {{QStringLiteral("m"), meanwhile}, {QStringLiteral("id"), id}});
    child<QComboBox>(ops, QStringLiteral("ComboBox2"))->setCurrentIndex(1);
    child<QPushButton>(ops, QStringLiteral("BitBtn2"))->click();
    child<QPushButton>(ops, QStringLiteral("BitBtn1"))->click();
    const QString entry =
        shortDate(QDate::currentDate()) + QStringLiteral(" -> eszköz csere / új rendelés ()");
    QCOMPARE(row(id).value(7), QString(saved).replace(QStringLiteral("<new>"), entry));
    // Saving again adds nothing twice.
    child<QPushButton>(ops, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(row(id).value(7), QString(saved).replace(QStringLiteral("<new>"), entry));
}

void MaintenanceTest::closingRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Closing is refused if the ticket was closed elsewhere or if the close date falls before the
    // report day.
    QTest::newRow("closed meanwhile") << QStringLiteral("closed") << QStringLiteral("már lezárták");
    QTest::newRow("before the report") << QStringLiteral("early") << QStringLiteral("nem lehet korábbi");
}

void MaintenanceTest::closingRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString id = addTicket(QStringLiteral("5"), QStringLiteral("2023-06-01"));
    openPlan();
    clickRow(child<DataGrid>(m_plan, QStringLiteral("DBGrid1")), id);
    TicketOperationsWindow* ops = operationsWindow();
    activate(ops);
    if (kind == QLatin1String("closed"))
        m_f->db.exec(
            QStringLiteral("UPDATE karbantartas SET ldatum = '2023-06-05', lezarva = 'Dani', eltelt = '4'"));
    else
        child<QDateEdit>(ops, QStringLiteral("DateTimePicker1"))->setDate(QDate(2023, 5, 31));
    const QStringList before = row(id);
    m_f->dialogs.expectError(message);
    child<QPushButton>(ops, QStringLiteral("Button1"))->click();
    // A refused close changes nothing and leaves the window open.
    QCOMPARE(row(id), before);
    QVERIFY(ops->isVisible());
}

void MaintenanceTest::twoTicketsKeepPointRed()
{
    const QString first = addTicket(QStringLiteral("XK"), QStringLiteral("2023-06-01"));
    addTicket(QStringLiteral("XK"), QStringLiteral("2023-06-02"));
    openPlan();
    clickRow(child<DataGrid>(m_plan, QStringLiteral("DBGrid1")), first);
    activate(operationsWindow());
    // Closing one of two open tickets for the same point leaves the point red.
    child<QPushButton>(operationsWindow(), QStringLiteral("Button1"))->click();
    activate(m_plan);
    QVERIFY(isRed(QStringLiteral("XK")));
    QCOMPARE(image(QStringLiteral("XK"))->iconFile(), QStringLiteral("Settings.ico"));
}

void MaintenanceTest::historyOpensReadOnly()
{
    const QString id =
        addTicket(QStringLiteral("9"), QStringLiteral("2023-06-01"), QStringLiteral("2023-06-03"));
    // 9B shares a leading character with 9 but is a different code, so point 9's history lists
    // only its own ticket.
    addTicket(QStringLiteral("9B"), QStringLiteral("2023-06-01"));
    openPlan();
    clickPoint(QStringLiteral("9"));
    FaultTicketWindow* form = ticketWindow();
    activate(form);
    auto* history = child<DataGrid>(form, QStringLiteral("DBGrid1"));
    QCOMPARE(history->queryModel()->rowCount(), 1);
    clickRow(history, id);
    TicketOperationsWindow* ops = operationsWindow();
    QVERIFY(ops->isVisible());
    // A ticket opened from the history shows no operations tab.
    QVERIFY(child<QTabWidget>(ops, QStringLiteral("PageControl1"))->isHidden());
    activate(ops);
    QCOMPARE(image(QStringLiteral("9"))->iconFile(), QStringLiteral("Down.ico"));
}

void MaintenanceTest::repairsListByPeriod()
{
    addTicket(QStringLiteral("1"), QStringLiteral("2023-05-20"), QStringLiteral("2023-05-31"),
              QStringLiteral("Hiba május"));
    addTicket(QStringLiteral("2"), QStringLiteral("2023-06-01"), QStringLiteral("2023-06-01"),
              QStringLiteral("Hiba első"));
    addTicket(QStringLiteral("3"), QStringLiteral("2023-06-10"), QStringLiteral("2023-06-30"),
              QStringLiteral("Hiba utolsó"));
    addTicket(QStringLiteral("4"), QStringLiteral("2023-06-20"), QStringLiteral("2023-07-01"),
              QStringLiteral("Hiba július"));
    addTicket(QStringLiteral("5"), QStringLiteral("2023-06-15"), QString(), QStringLiteral("Hiba nyitott"));
    openPlan();
    child<QDateEdit>(m_plan, QStringLiteral("DateTimePicker1"))->setDate(QDate(2023, 6, 1));
    child<QDateEdit>(m_plan, QStringLiteral("DateTimePicker2"))->setDate(QDate(2023, 6, 30));
    // BitBtn2 previews repairs whose closing day falls within the period, both ends included,
    // ordered by closing day; open tickets are left out.
    child<QPushButton>(m_plan, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    const QString text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("Időszak: 2023-06-01 - 2023-06-30")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Hiba első")));
    QVERIFY(text.contains(QStringLiteral("Hiba utolsó")));
    QVERIFY(text.indexOf(QStringLiteral("Hiba első")) < text.indexOf(QStringLiteral("Hiba utolsó")));
    for (const char* other : {"Hiba május", "Hiba július", "Hiba nyitott"})
        QVERIFY2(!text.contains(QString::fromUtf8(other)), other);

    // From after to: refused, nothing printed.
    child<QDateEdit>(m_plan, QStringLiteral("DateTimePicker1"))->setDate(QDate(2023, 7, 1));
    // A start after the end is refused with this exact text, and no job is added.
    m_f->dialogs.expectExactError(PeriodFilter::reversedText(QDate(2023, 7, 1), QDate(2023, 6, 30)));
    child<QPushButton>(m_plan, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(m_printing->jobs.size(), 1);
}

void MaintenanceTest::openTicketsAndHistoryPrinted()
{
    addTicket(QStringLiteral("XK"), QStringLiteral("2023-06-01"), QString(), QStringLiteral("Nyitott hiba"),
              QStringLiteral("2023. 06. 02. -> egyéb (első)\r\n2023. 06. 03. -> egyéb (második)"));
    addTicket(QStringLiteral("XK"), QStringLiteral("2023-05-01"), QStringLiteral("2023-05-02"),
              QStringLiteral("Régi hiba"));
    openPlan();
    // The plan's BitBtn1 prints the open tickets with their logs but not closed tickets.
    child<QPushButton>(m_plan, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QString text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("Nyitott eszközhibák")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Nyitott hiba")));
    QVERIFY(text.contains(QStringLiteral("egyéb (második)")));
    QVERIFY(!text.contains(QStringLiteral("Régi hiba")));

    clickPoint(QStringLiteral("XK"));
    activate(ticketWindow());
    // The ticket window's BitBtn1 prints the point's whole history, closed tickets included.
    child<QPushButton>(ticketWindow(), QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_printing->jobs.size(), 2);
    text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("Eszköz: XK")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Nyitott hiba")));
    QVERIFY(text.contains(QStringLiteral("Régi hiba")));
}

void MaintenanceTest::closedPlanStopsAndHidesTicketWindows()
{
    // Opened the way the program opens it, not modal and with its timer left running.
    m_plan = qobject_cast<FloorPlanWindow*>(
        showTitledForm(m_f->program->context(), OpenSpec::fresh(QStringLiteral("Form49"))
                                                    .withCaption(QStringLiteral("Karbantartási napló"))
                                                    .nonModal()));
    QVERIFY(m_plan);
    // A QPointer, so the timer's destruction along with the plan can be checked.
    QPointer<CountdownTimer> timer = m_plan->refreshTimer();
    QVERIFY(timer->isActive());
    const QString id = addTicket(QStringLiteral("IA"), QStringLiteral("2023-06-01"));
    activate(m_plan);
    clickPoint(QStringLiteral("IA"));
    clickRow(child<DataGrid>(m_plan, QStringLiteral("DBGrid1")), id);
    QVERIFY(ticketWindow()->isVisible() && operationsWindow()->isVisible());
    m_plan->close();
    // Closing the plan hides both ticket windows.
    QVERIFY(!ticketWindow()->isVisible());
    QVERIFY(!operationsWindow()->isVisible());
    // QTRY waits for the event loop to finish destroying the plan.
    QTRY_VERIFY(!m_plan);
    QVERIFY(!timer);
    // The ticket windows work on without a plan.
    activate(operationsWindow());
}

VZ_TEST_MAIN(MaintenanceTest)
#include "tst_maintenance.moc"
