/*
 * Qt Test cases for the two traceability report windows (Form22 and Form23) and for the ribbon
 * entries that lead to them. One ProgramFixture is started for the whole run. init empties the
 * delivery and batch tables and the captured dialogs and print jobs before each case. cleanup
 * closes and deletes whichever report window openWindow last created, then calls the fixture's
 * checkExpectedErrors. Period cases seed rows with addHistory, open a window by its registered
 * form name and drive it through searchAndPrint, then run regular expressions over the captured
 * print text.
 */
#include "CapturePrinting.h"
#include "DeliveryRows.h"
#include "FindControl.h"
#include "Modal.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "intake/TraceReportWindow.h"
#include "output/PreviewPane.h"
#include "shell/RibbonTable.h"
#include "ui/Opener.h"
#include "ui/Ribbon.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Each private slot is a Qt Test function; a slot ending in _data supplies the rows for the slot
// with the same stem.
class TraceReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openedFromTheRibbon_data();
    void openedFromTheRibbon();
    void layout();
    void intakeReportByPeriod_data();
    void intakeReportByPeriod();
    void slaughterReportByArrivalPeriod();
    void printWantsASearchFirst();

private:
    // Aborts the whole run with qFatal rather than failing one case, because every later step
    // would dereference the window.
    TraceReportWindow* openWindow(const QString& form);
    // Searches the period with Enter in the field, prints what is shown and returns its text.
    QString searchAndPrint(TraceReportWindow* w, const QString& period);
    // The deliveries and batches of the period tests.
    void addHistory();

    // Started once in initTestCase and shared by every case, so cases stay apart only because init
    // clears the tables and captures.
    std::unique_ptr<ProgramFixture> m_f;
    // Address inside the fixture, usable only while m_f is alive.
    CapturePrinting* m_printing = nullptr;
    // A QPointer, so a window that layout already deleted reads as null in cleanup instead of
    // dangling.
    QPointer<TraceReportWindow> m_window;
};

void TraceReportsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    // The capture is looked up after start, and the test keeps only its address.
    m_printing = &m_f->capturePrinting();
}

void TraceReportsTest::init()
{
    // With both tables emptied, the rows added by addHistory are the only data a period search can
    // find.
    m_f->db.exec(QStringLiteral("DELETE FROM beszallitasok"));
    m_f->db.exec(QStringLiteral("DELETE FROM vagas"));
    m_f->dialogs.clear();
    // Emptying the job list makes jobs.last() and the job counts refer to this case alone.
    m_printing->jobs.clear();
}

void TraceReportsTest::cleanup()
{
    // Closing before deleting lets the window's close handling run; deleting a null QPointer does
    // nothing.
    if (m_window)
        m_window->close();
    delete m_window;
    // Runs after the window is gone, so dialogs raised while it closes are counted too.
    m_f->dialogs.checkExpectedErrors();
}

TraceReportWindow* TraceReportsTest::openWindow(const QString& form)
{
    // qobject_cast gives null both when the registry creates nothing and when it creates another
    // class; both cases reach the qFatal.
    m_window = qobject_cast<TraceReportWindow*>(m_f->program->windows().create(form));
    if (!m_window)
        qFatal("%s is not registered", qPrintable(form));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the report window was not shown");
    return m_window;
}

QString TraceReportsTest::searchAndPrint(TraceReportWindow* w, const QString& period)
{
    auto* field = findControl<QLineEdit>(w, QStringLiteral("Edit1"));
    field->setText(period);
    // Enter in the field is what starts the search; no search button is pressed on this path.
    QTest::keyClick(field, Qt::Key_Return);
    // Counting jobs first lets a click that printed nothing return an empty string rather than the
    // text of an earlier job.
    const int before = int(m_printing->jobs.size());
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    // Exactly one new job is accepted. No job, or more than one, returns an empty QString, and the
    // caller's period pattern then fails to match.
    if (m_printing->jobs.size() != before + 1)
        return QString();
    return m_printing->lastText();
}

void TraceReportsTest::addHistory()
{
    // Five deliveries and six batches. 614-A and 614-B share a day at hours 7 and 11, which checks
    // the ordering. Only 614-A carries the descriptive fields that the row pattern matches, and
    // 614-B gets no batch. 1230-E arrives in the previous year.
    addDelivery(m_f->db,
                {QStringLiteral("614-A"), 25, QStringLiteral("2023-06-14"), 7, QStringLiteral("Y"),
                 QStringLiteral("Árvíztűrő Kft."), QStringLiteral("Bóly"), QStringLiteral("Bérvágás")});
    addDelivery(m_f->db, {QStringLiteral("614-B"), 12, QStringLiteral("2023-06-14"), 11});
    addDelivery(m_f->db, {QStringLiteral("620-C"), 9, QStringLiteral("2023-06-20"), 6, QStringLiteral("Y")});
    addDelivery(m_f->db, {QStringLiteral("531-D"), 40, QStringLiteral("2023-05-31"), 9, QStringLiteral("Y")});
    addDelivery(m_f->db, {QStringLiteral("1230-E"), 7, QStringLiteral("2022-12-30"), 9, QStringLiteral("Y")});
    // The three 614-A batches hold 10 + 10 + 5 = 25 animals, its whole delivery, and each passes
    // its own fifth argument.
    addBatch(m_f->db, QStringLiteral("614-A"), 10, QStringLiteral("2023-06-15"), QStringLiteral("1 - 10"),
             QStringLiteral("3"));
    addBatch(m_f->db, QStringLiteral("614-A"), 10, QStringLiteral("2023-06-16"), QStringLiteral("11 - 20"),
             QStringLiteral("5"));
    addBatch(m_f->db, QStringLiteral("614-A"), 5, QStringLiteral("2023-06-17"), QStringLiteral("1 - 5"),
             QStringLiteral("7"));
    // This batch and the 531-D and 1230-E batches pass no fifth argument; the slaughter report
    // prints 1 in that column for them.
    addBatch(m_f->db, QStringLiteral("620-C"), 9, QStringLiteral("2023-06-21"), QStringLiteral("6 - 14"));
    // Arrived in May, slaughtered in June.
    addBatch(m_f->db, QStringLiteral("531-D"), 40, QStringLiteral("2023-06-01"), QStringLiteral("1 - 40"));
    // Being in the previous year, 1230-E appears only when the period is left empty.
    addBatch(m_f->db, QStringLiteral("1230-E"), 7, QStringLiteral("2023-01-02"), QStringLiteral("1 - 7"));
}

void TraceReportsTest::openedFromTheRibbon_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    // Each row names a ribbon button, the form it must open and the caption that form must carry.
    QTest::newRow("posting") << "SpkLargeButton23"
                             << "Form24"
                             << "Napi vágás kiírás";
    QTest::newRow("weekend") << "SpkLargeButton27"
                             << "Form30"
                             << "Hétvégére maradó tételek";
    QTest::newRow("trace") << "SpkLargeButton16"
                           << "Form17"
                           << "Vágásra adás nyomonkövetés";
    QTest::newRow("intake report") << "SpkLargeButton21"
                                   << "Form22"
                                   << "Nyomonkövetés - élőállat átvétel";
    QTest::newRow("slaughter report") << "SpkLargeButton22"
                                      << "Form23"
                                      << "Nyomonkövetés - vágásra adás";
}

void TraceReportsTest::openedFromTheRibbon()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    // Logs in at level 0 before any ribbon button is used.
    m_f->logInAtLevel(QStringLiteral("0"));
    // The two reports sit behind a tab that no level shows: their buttons open nothing,
    // and their table rows still say how the reports open.
    const bool hiddenTab = form == QLatin1String("Form22") || form == QLatin1String("Form23");
    QCOMPARE(m_f->main().ribbon()->isTabShown(QStringLiteral("SpkTab8")), false);
    const RibbonButtonSpec* entry = RibbonTable::button(button);
    // Binds the ribbon table to the expectation: a button sits on SpkTab8 exactly when its form is
    // one of the two reports.
    QCOMPARE(entry->tab == QLatin1String("SpkTab8"), hiddenTab);

    QString seenName, seenCaption, seenBand;
    bool modal = false;
    // Arms a one-shot hook for the next modal widget. It records the widget's name, title, band
    // text and modality, then rejects the form so its modal run ends and the click or call
    // returns. It is armed just before the action that must raise the modal, so the hidden-tab
    // ribbon call cannot use it up.
    const auto watch = [&] {
        onNextModal([&](QWidget* w) {
            seenName = w->objectName();
            seenCaption = w->windowTitle();
            // The cast assumes every modal opened here derives from FormBase.
            seenBand = static_cast<FormBase*>(w)->bandText();
            modal = w->isModal();
            static_cast<FormBase*>(w)->reject();
        });
    };
    if (hiddenTab) {
        // Opening through the entry of a hidden tab must show nothing, which the null active modal
        // widget confirms.
        m_f->main().openFromRibbon(*entry);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        watch();
        // Opens the spec the table stores for the same button, which shows that the reports still
        // open as modal titled forms.
        showTitledForm(m_f->program->context(), RibbonTable::openSpec(*entry));
    } else {
        watch();
        m_f->main().ribbon()->findChild<QToolButton*>(button)->click();
    }
    QCOMPARE(seenName, form);
    QCOMPARE(seenCaption, caption);
    // The band wraps the caption, so a caption X gives " -= X =- " with the outer spaces.
    QCOMPARE(seenBand, QStringLiteral(" -= %1 =- ").arg(caption));
    QVERIFY(modal);
}

void TraceReportsTest::layout()
{
    // Both report forms must share one layout.
    for (const char* form : {"Form22", "Form23"}) {
        TraceReportWindow* w = openWindow(QLatin1String(form));
        QCOMPARE(w->preview()->objectName(), QStringLiteral("frPreview1"));
        QCOMPARE(w->preview()->width(), 896);
        for (const char* name : {"Edit1", "BitBtn1", "BitBtn2", "Label2", "Label3"})
            QVERIFY2(w->findChild<QWidget*>(QLatin1String(name)), name);
        // The period field holds focus on opening, so typing lands in it without a click.
        QVERIFY(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->hasFocus());
        w->close();
        // Deleting here also nulls m_window, so cleanup finds nothing left to close.
        delete w;
    }
}

void TraceReportsTest::intakeReportByPeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("serials");
    // Serials in printed order: latest arrival first, and on their shared day 614-B (hour 11)
    // before 614-A (hour 7).
    QTest::newRow("year") << "2023" << texts({"620-C", "614-B", "614-A", "531-D"});
    QTest::newRow("month") << "2023-06" << texts({"620-C", "614-B", "614-A"});
    QTest::newRow("day") << "2023-06-14" << texts({"614-B", "614-A"});
    // An empty period matches every delivery, including the one from the previous year.
    QTest::newRow("everything") << "" << texts({"620-C", "614-B", "614-A", "531-D", "1230-E"});
    // A month written without its zero padding lists no delivery at all.
    QTest::newRow("nothing") << "2023-6" << QStringList{};
}

void TraceReportsTest::intakeReportByPeriod()
{
    QFETCH(QString, period);
    QFETCH(QStringList, serials);
    addHistory();
    TraceReportWindow* w = openWindow(QStringLiteral("Form22"));
    const QString text = searchAndPrint(w, period);
    // This report prints through a printer dialog, not a preview, under the document name checked
    // here.
    QCOMPARE(m_printing->jobs.last().documentName, QStringLiteral("nyom_besz.lrf"));
    QCOMPARE(m_printing->jobs.last().kind, CapturePrinting::Kind::Dialog);
    // The header repeats the typed period followed by a line break. With an empty period the
    // pattern reduces to the label, spaces and the newline.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Időszak:\\s*%1\n").arg(period))),
             qPrintable(text));
    // Even a period with no deliveries yields at least one page.
    QVERIFY(w->preview()->pageCount() >= 1);
    // One row per delivery in the period, latest arrival first, the later hour first in a day.
    QStringList found;
    // A serial is three or four digits, a hyphen and a letter from A to E, taken in order of
    // appearance. Batch ranges such as "1 - 10" have spaces around the hyphen and so never match.
    const QRegularExpression serial(QStringLiteral("\\b(\\d{3,4}-[A-E])\\b"));
    for (auto it = serial.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    QCOMPARE(found, serials);
    if (serials.contains(QStringLiteral("614-A"))) {
        // The full printed row of 614-A. Columns that addHistory does not pass still appear, so
        // this pattern also fixes their printed values. "1 ?2" accepts the value with or without a
        // space between its digits.
        const QRegularExpression row(
            QStringLiteral("2023-06-14\\s+7\\s+614-A\\s+Árvíztűrő "
                           "Kft\\.\\s+Bóly\\s+ABC-123\\s+XYZ-456\\s+25\\s+Bérvágás\\s+12\\s+1 ?2\\s+"
                           "Integra Kft\\."));
        QVERIFY2(text.contains(row), qPrintable(text));
    }
}

void TraceReportsTest::slaughterReportByArrivalPeriod()
{
    addHistory();
    TraceReportWindow* w = openWindow(QStringLiteral("Form23"));
    // This report filters by arrival month, not by slaughter date.
    QString text = searchAndPrint(w, QStringLiteral("2023-06"));
    QCOMPARE(m_printing->jobs.last().documentName, QStringLiteral("nyom_vagas.lrf"));
    QVERIFY2(text.contains(QStringLiteral("Időszak (beérkezés): 2023-06")), qPrintable(text));
    // Each batch under its delivery's columns; 614-B has no batch, 531-D arrived in May.
    QStringList deliveries;
    // A delivery line starts with a date, a number and the serial. On a batch line the serial
    // follows the date directly, and "614-A" cannot satisfy \d+ followed by whitespace, so only
    // delivery lines are captured.
    const QRegularExpression deliveryRow(QStringLiteral("^2023-\\d\\d-\\d\\d\\s+\\d+\\s+(\\S+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = deliveryRow.globalMatch(text); it.hasNext();)
        deliveries << it.next().captured(1);
    // 614-A's delivery line repeats above each of its three batches, and 620-C comes first as the
    // later arrival.
    QCOMPARE(deliveries, texts({"620-C", "614-A", "614-A", "614-A"}));
    // Batch lines read: slaughter date, serial, count, the fifth addBatch value, range. The
    // five-animal range allows the spaces around its hyphen to be missing.
    for (const char* batch :
         {"2023-06-15\\s+614-A\\s+10\\s+3\\s+1 - 10", "2023-06-16\\s+614-A\\s+10\\s+5\\s+11 - 20",
          "2023-06-17\\s+614-A\\s+5\\s+7\\s+1 ?- ?5", "2023-06-21\\s+620-C\\s+9\\s+1\\s+6 - 14"})
        QVERIFY2(text.contains(QRegularExpression(QLatin1String(batch))),
                 qPrintable(QLatin1String(batch) + text));
    QVERIFY(!text.contains(QStringLiteral("614-B")));
    QVERIFY(!text.contains(QStringLiteral("531-D")));

    // The same open window searched again for the month before. 531-D appears there although its
    // batch falls in the next month, because arrival decides.
    text = searchAndPrint(w, QStringLiteral("2023-05"));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("2023-06-01\\s+531-D\\s+40\\s+1\\s+1 - 40"))));
    QVERIFY(!text.contains(QStringLiteral("614-A")));
}

void TraceReportsTest::printWantsASearchFirst()
{
    TraceReportWindow* w = openWindow(QStringLiteral("Form23"));
    // Printing before any search raises the single message below and creates no job.
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Előbb keressen egy időszakra!")});
    QVERIFY(m_printing->jobs.isEmpty());
    // "Keres" shows the (empty) report; a cancelled printer dialog prints nothing.
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(w->preview()->pageCount(), 1);
    // The captured printer dialog now answers No. The answer is set back to true before the check,
    // so a failing QVERIFY cannot leave the refusal in place for later cases.
    m_printing->dialogAnswer = false;
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    m_printing->dialogAnswer = true;
    QVERIFY(m_printing->jobs.isEmpty());
}

VZ_TEST_MAIN(TraceReportsTest)
#include "tst_tracereports.moc"
