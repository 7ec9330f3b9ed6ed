/*
 * Drives the casings windows end to end through a ProgramFixture with its database, captured
 * printing and scripted dialogs. initTestCase seeds slaughter batches and buyers once for every
 * test; init empties containers and days and resets state before each; cleanup closes and deletes
 * the windows opened here. wholeLife follows one container through every window, and each other
 * test checks one refusal or edge case.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "QrDecode.h"
#include "TestApp.h"
#include "casings/CasingClosingWindow.h"
#include "casings/CasingDaysWindow.h"
#include "casings/CasingLabelLayout.h"
#include "casings/CasingSerialWindow.h"
#include "casings/CasingTraceWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// A casings container from its serial to its labelled, shipped state and back: the days
// window, the closing with its QR label, the shipping, the traceability and the unlock.
class CasingLifeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void wholeLife();
    void daysWindowWithoutOpenContainers();
    void dayNotAddedToContainerClosedMeanwhile();
    void oneOfTwoIdenticalDaysDeleted();
    void emptyQuantityRefused();
    void closingRefusedWhenClosedElsewhere();
    void recloseOnlyOwnAndUnshipped();
    void shippingNeedsBuyerAndClosedContainer();
    void containerWithoutDays();

private:
    // Each call makes a fresh instance through the registry, so it becomes the one its form name
    // stands for; a wrong type fails qobject_cast and stops the run like an unregistered name.
    template <class T> T* open(const QString& form)
    {
        auto* w = qobject_cast<T*>(m_f->program->windows().create(form));
        if (!w)
            qFatal("%s is not registered", qPrintable(form));
        m_windows << w;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qFatal("%s was not shown", qPrintable(form));
        return w;
    }
    template <class T> T* control(QWidget* w, const char* name) const
    {
        return findControl<T>(w, QLatin1String(name));
    }
    // With the defaults both lezarva and kidatum stay empty, which the windows treat as an open,
    // unshipped container, as the tests below rely on.
    void addContainer(const QString& serial, const QString& lezarva = {}, const QString& kidatum = {});
    // A mouse click on the grid's row whose column holds the value.
    void clickRow(DataGrid* grid, const QString& column, const QString& value);
    // Reads the named field of every row the model reports, in the grid's order, so comparisons
    // also check sorting.
    QStringList column(DataGrid* grid, const QString& name) const;
    void pickInDaysWindow(CasingDaysWindow* w, const QString& serial);
    void addDay(CasingDaysWindow* w, const QDate& day);
    void closeIn(CasingClosingWindow* w, const QString& serial, const QString& quantity);
    // Joins the stored fields with '|' so a whole row compares as one string, with empty fields as
    // adjacent bars; an empty string means no such row.
    QString row(const QString& serial);

    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    QList<QPointer<FormBase>> m_windows;
};

void CasingLifeTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
    // Slaughter batches of two days, and a day without any.
    m_f->db.exec(QStringLiteral("INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, "
                                "szallas, sorszam, bervagas) VALUES "
                                "('2023-06-01', '3', '8045101', 'Pápai Hús-Farm Kft.', 'Pápa', 120, "
                                "'2023-05-31', '1', '1 - 120', ''), "
                                "('2023-06-01', '5', '8045102', 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 80, "
                                "'2023-06-01', '2', '121 - 200', ''), "
                                "('2023-06-02', '9', '8045103', 'Kaposvári Sertéstenyésztő Kft.', "
                                "'Kaposvár', 95, '2023-06-01', '3', '1 - 95', '')"));
    // These buyers are what the closing window's buyer box offers for shipping.
    m_f->db.exec(
        QStringLiteral("INSERT INTO bvevo (vneve) VALUES ('DARM-Natur GmbH'), ('Hungaro-Casing Zrt.')"));
}

// Only containers and days are emptied; the seeded batches and buyers stay for all tests. Dialog
// records and captured print jobs are cleared too, so counts start at zero.
void CasingLifeTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM belsorsz"));
    m_f->db.exec(QStringLiteral("DELETE FROM beltetel"));
    m_f->db.exec(QStringLiteral("UPDATE belsor SET sor = 137 WHERE ID = 1"));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
}

// QPointer skips windows already destroyed. The trace window is opened by the program, not by
// open(), so it is only hidden and stays the current Form46 instance for later tests.
void CasingLifeTest::cleanup()
{
    for (const QPointer<FormBase>& w : std::as_const(m_windows))
        if (w) {
            w->close();
            delete w;
        }
    m_windows.clear();
    if (FormBase* trace = m_f->program->windows().current(QStringLiteral("Form46")))
        trace->hide();
    m_f->dialogs.checkExpectedErrors();
}

void CasingLifeTest::addContainer(const QString& serial, const QString& lezarva, const QString& kidatum)
{
    m_f->db.exec(
        QStringLiteral("INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, kidatum) "
                       "VALUES (:s, '2023-06-01', 'vékonybél', 'hordó', :l, :k)"),
        {{QStringLiteral("s"), serial}, {QStringLiteral("l"), lezarva}, {QStringLiteral("k"), kidatum}});
}

void CasingLifeTest::clickRow(DataGrid* grid, const QString& name, const QString& value)
{
    const PagedQueryModel* model = grid->queryModel();
    const int col = model->record().indexOf(name);
    // The first row whose value matches is clicked, which matters when rows repeat; a real click
    // at the cell's centre runs the grid's own selection handling.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->field(r, name) == value) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(model->index(r, col)).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row with %1 = %2 in %3").arg(name, value, grid->objectName())));
}

QStringList CasingLifeTest::column(DataGrid* grid, const QString& name) const
{
    QStringList values;
    for (int r = 0; r < grid->queryModel()->rowCount(); ++r)
        values << grid->queryModel()->field(r, name);
    return values;
}

// setCurrentIndex() alone does not emit activated(), which Qt keeps for user choices, so the
// signal is emitted here to run the window's pick handling.
void CasingLifeTest::pickInDaysWindow(CasingDaysWindow* w, const QString& serial)
{
    auto* box = control<QComboBox>(w, "DBLookupComboBox1");
    const int index = box->findText(serial);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// The date is set before the click, so the day added is exactly the one given.
void CasingLifeTest::addDay(CasingDaysWindow* w, const QDate& day)
{
    control<QDateEdit>(w, "DateTimePicker1")->setDate(day);
    control<QPushButton>(w, "BitBtn1")->click();
}

// The container is picked in the open grid first, then the quantity goes into Edit1 and BitBtn2
// closes it.
void CasingLifeTest::closeIn(CasingClosingWindow* w, const QString& serial, const QString& quantity)
{
    clickRow(control<DataGrid>(w, "DBGrid1"), QStringLiteral("sorszam"), serial);
    control<QLineEdit>(w, "Edit1")->setText(quantity);
    control<QPushButton>(w, "BitBtn2")->click();
}

QString CasingLifeTest::row(const QString& serial)
{
    SqlQuery q(m_f->db.handle());
    q.exec(
        QStringLiteral("SELECT sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, "
                       "keszito, db FROM belsorsz WHERE sorszam = :s"),
        {{QStringLiteral("s"), serial}});
    if (!q.next())
        return QString();
    QStringList fields;
    for (const char* f : {"sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "cimzett",
                          "kidatum", "keszito", "db"})
        fields << q.value(QLatin1String(f));
    return fields.join(QLatin1Char('|'));
}

void CasingLifeTest::wholeLife()
{
    // Issue.
    auto* serials = open<CasingSerialWindow>(QStringLiteral("Form42"));
    // The expected serial 137/23 pairs the typed 137 with the year of the chosen date.
    control<LabeledEdit>(serials, "LabeledEdit1")->setText(QStringLiteral("137"));
    control<QDateEdit>(serials, "DateTimePicker1")->setDate(QDate(2023, 6, 1));
    control<QComboBox>(serials, "ComboBox1")->setCurrentText(QStringLiteral("vékonybél"));
    control<QComboBox>(serials, "ComboBox2")->setCurrentText(QStringLiteral("hordó"));
    // The typed text ends in a comma and a space that the stored row does not have.
    control<QLineEdit>(serials, "Edit1")->setText(QStringLiteral("Kiss Anikó, "));
    control<QPushButton>(serials, "BitBtn1")->click();
    QCOMPARE(row(QStringLiteral("137/23")),
             QStringLiteral("137/23|2023-06-01|vékonybél|hordó|||||Kiss Anikó|"));

    // Processing days.
    auto* days = open<CasingDaysWindow>(QStringLiteral("Form43"));
    QCOMPARE(days->windowTitle(), QStringLiteral("Bélfeldolgozás   => napi adatfeltöltés"));
    // The add button stays disabled until a container is picked.
    QVERIFY(!control<QPushButton>(days, "BitBtn1")->isEnabled());
    pickInDaysWindow(days, QStringLiteral("137/23"));
    QVERIFY(control<QPushButton>(days, "BitBtn1")->isEnabled());
    QCOMPARE(control<QLabel>(days, "Label9")->text(), QStringLiteral("137/23"));
    QVERIFY(control<QLabel>(days, "Label9")->isVisible());
    QCOMPARE(control<QLabel>(days, "Label6")->text(), QStringLiteral("2023-06-01"));
    QCOMPARE(control<QLabel>(days, "Label7")->text(), QStringLiteral("vékonybél"));
    QCOMPARE(control<QLabel>(days, "Label8")->text(), QStringLiteral("hordó"));
    addDay(days, QDate(2023, 6, 1));
    addDay(days, QDate(2023, 6, 2));
    auto* dayGrid = control<DataGrid>(days, "DBGrid2");
    // Days are listed newest first, and their id column is kept hidden.
    QCOMPARE(column(dayGrid, QStringLiteral("tdatum")), (QStringList{"2023-06-02", "2023-06-01"}));
    QVERIFY(dayGrid->isColumnHidden(dayGrid->queryModel()->record().indexOf(QStringLiteral("id"))));
    // Clicking a day shows the slaughter batches of that date: both seeded batches of 2023-06-01,
    // eight columns with the first hidden.
    clickRow(dayGrid, QStringLiteral("tdatum"), QStringLiteral("2023-06-01"));
    auto* slaughter = control<DataGrid>(days, "DBGrid1");
    QCOMPARE(column(slaughter, QStringLiteral("sorsz_intra")), (QStringList{"8045101", "8045102"}));
    QCOMPARE(slaughter->queryModel()->record().count(), 8);
    QVERIFY(slaughter->isColumnHidden(0));
    // Each activation puts the day picker back to today.
    control<QDateEdit>(days, "DateTimePicker1")->setDate(QDate(2020, 1, 1));
    // Sending the activation directly runs the window's activation handling without relying on the
    // window manager's focus.
    QApplication::sendEvent(days, new QEvent(QEvent::WindowActivate));
    QCOMPARE(control<QDateEdit>(days, "DateTimePicker1")->date(), QDate::currentDate());

    // Closing with the label.
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    // The expiry date starts one year after today; the closing button and the QR label wait for a
    // pick.
    QCOMPARE(control<QDateEdit>(closing, "DateTimePicker2")->date(), QDate::currentDate().addYears(1));
    QVERIFY(!control<QPushButton>(closing, "BitBtn2")->isEnabled());
    QVERIFY(!control<QLabel>(closing, "BarcodeQR1")->isVisible());
    control<QDateEdit>(closing, "DateTimePicker1")->setDate(QDate(2023, 6, 14));
    control<QDateEdit>(closing, "DateTimePicker2")->setDate(QDate(2024, 6, 14));
    closeIn(closing, QStringLiteral("137/23"), QStringLiteral("40"));

    // The QR payload uses CRLF line ends and lists the days oldest first, joined by ", ", unlike
    // the newest-first grid.
    const QString expected = QStringLiteral(
        "Tarnoval Kft\r\nKod: 137/23\r\nTartalom: vékonybél\r\nTarolo: hordó\r\nMegkezdes datuma: "
        "2023-06-01\r\n"
        "Lezaras datuma: 2023-06-14\r\nFogyaszthato: 2024-06-14\r\nVagasi napok: 2023-06-01, 2023-06-02\r\n"
        "Mennyiség: 40");
    QCOMPARE(closing->qrText(), expected);
    QCOMPARE(row(QStringLiteral("137/23")),
             QStringLiteral("137/23|2023-06-01|vékonybél|hordó|2023-06-14|2024-06-14|||Kiss Anikó|40"));
    QVERIFY(control<QLabel>(closing, "BarcodeQR1")->isVisible());
    // After closing, the container leaves the open grid for the closed one, and the quantity edit
    // is emptied.
    QCOMPARE(column(control<DataGrid>(closing, "DBGrid1"), QStringLiteral("sorszam")), QStringList());
    QCOMPARE(column(control<DataGrid>(closing, "DBGrid2"), QStringLiteral("sorszam")), QStringList{"137/23"});
    QCOMPARE(control<QLineEdit>(closing, "Edit1")->text(), QString());

    // QRcode.bmp beside the executable, and the label: previewed, then the printer dialog.
    QCOMPARE(closing->qrBitmapFile(), m_f->path(QStringLiteral("QRcode.bmp")));
    QCOMPARE(zbarDecode(closing->qrBitmapFile()), expected);
    // Each closing makes two print jobs: a preview, then a printer dialog for the Form45 label
    // with one copy.
    QCOMPARE(m_printing->jobs.size(), 2);
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    QCOMPARE(m_printing->jobs[1].kind, CapturePrinting::Kind::Dialog);
    QCOMPARE(m_printing->jobs[1].documentName, QStringLiteral("Form45"));
    QCOMPARE(m_printing->jobs[1].copies, 1);
    const QString label = CapturePrinting::pdfText(m_printing->jobs[1].file, false);
    for (const char* text :
         {"Tarnoval Kft.", "Melléktermék feldolgozás", "Tartalom", "vékonybél", "Kezdés dátuma", "2023-06-01",
          "Lezárás dátuma", "2023-06-14", "Eltartható", "2024-06-14", "2023-06-01, 2023-06-02", "Sorszám",
          "137/23", "Mennyiség:", "40", "köteg/darab."})
        QVERIFY2(label.contains(QString::fromUtf8(text)), text);
    // The printed page, rendered at 150 dpi, scans to the exact text.
    QCOMPARE(zbarDecode(renderPdfPage(m_printing->jobs[1].file, 150)), expected);

    // Shipping.
    auto* closed = control<DataGrid>(closing, "DBGrid2");
    auto* ship = control<QPushButton>(closing, "BitBtn1");
    // Shipping is enabled only while a closed container is clicked; after shipping the row leaves
    // the closed grid and the button turns off again.
    QVERIFY(!ship->isEnabled());
    clickRow(closed, QStringLiteral("sorszam"), QStringLiteral("137/23"));
    QVERIFY(ship->isEnabled());
    control<QComboBox>(closing, "DBLookupComboBox2")->setCurrentText(QStringLiteral("Hungaro-Casing Zrt."));
    control<QDateEdit>(closing, "DateTimePicker3")->setDate(QDate(2023, 6, 20));
    ship->click();
    QCOMPARE(row(QStringLiteral("137/23")),
             QStringLiteral("137/23|2023-06-01|vékonybél|hordó|2023-06-14|"
                            "2024-06-14|Hungaro-Casing Zrt.|2023-06-20|Kiss Anikó|40"));
    QCOMPARE(column(closed, QStringLiteral("sorszam")), QStringList());
    QVERIFY(!ship->isEnabled());

    // The list of closed containers of one content, shipped or not.
    auto* contents = control<QComboBox>(closing, "DBLookupComboBox1");
    contents->addItem(QStringLiteral(" vékonybél "));
    contents->setCurrentText(QStringLiteral(" vékonybél "));
    // Earlier jobs are cleared so the list print is the only job counted.
    m_printing->jobs.clear();
    control<QPushButton>(closing, "BitBtn3")->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    const QString list = m_printing->lastText();
    QVERIFY2(list.contains(QStringLiteral("137/23")), qPrintable(list));
    QVERIFY(list.contains(QStringLiteral("Kiss Anikó")));

    // Traceability from the serial window.
    serials->activateWindow();
    // The activation comes before reading the grid, whose first row must show the shipping date.
    QApplication::sendEvent(serials, new QEvent(QEvent::WindowActivate));
    auto* grid = control<DataGrid>(serials, "DBGrid1");
    QCOMPARE(grid->queryModel()->field(0, QStringLiteral("kidatum")), QStringLiteral("2023-06-20"));
    // The single click selects the first row; the double click then opens the trace window, which
    // QTRY_VERIFY waits for.
    const QPoint cell = grid->visualRect(grid->queryModel()->index(0, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    auto* trace = m_f->program->windows().current<CasingTraceWindow>(QStringLiteral("Form46"));
    QTRY_VERIFY(trace->isVisible());
    QApplication::sendEvent(trace, new QEvent(QEvent::WindowActivate));
    QCOMPARE(control<QLabel>(trace, "Label14")->text(), QStringLiteral("Hungaro-Casing Zrt."));
    QCOMPARE(control<QLabel>(trace, "Label17")->text(), QStringLiteral("Kiss Anikó"));
    auto* traceDays = control<DataGrid>(trace, "DBGrid1");
    // Clicking the later day shows its single batch, with seven columns, the first hidden.
    QCOMPARE(column(traceDays, QStringLiteral("tdatum")), (QStringList{"2023-06-02", "2023-06-01"}));
    clickRow(traceDays, QStringLiteral("tdatum"), QStringLiteral("2023-06-02"));
    auto* traceSlaughter = control<DataGrid>(trace, "DBGrid2");
    QCOMPARE(column(traceSlaughter, QStringLiteral("tenyeszet")),
             QStringList{"Kaposvári Sertéstenyésztő Kft."});
    QCOMPARE(traceSlaughter->queryModel()->record().count(), 7);
    QVERIFY(traceSlaughter->isColumnHidden(0));

    // Unlock: No changes nothing; Yes reopens, and the labels stay as they were.
    auto* unlock = control<QPushButton>(trace, "Button1");
    // With no answer queued the question is refused, as the unchanged row shows; queueing true
    // makes the next click unlock.
    const QString shipped = row(QStringLiteral("137/23"));
    unlock->click();
    QCOMPARE(m_f->dialogs.questions, QStringList{QStringLiteral("Valóban fel akarod oldani a lezárást?")});
    QCOMPARE(m_f->dialogs.questionCaptions, QStringList{QStringLiteral("Feloldás")});
    QCOMPARE(row(QStringLiteral("137/23")), shipped);
    m_f->dialogs.answers.enqueue(true);
    unlock->click();
    // Unlocking clears the closing, expiry, buyer, shipping date and quantity, while the label
    // keeps the old shipping date and both day rows remain.
    QCOMPARE(row(QStringLiteral("137/23")),
             QStringLiteral("137/23|2023-06-01|vékonybél|hordó|||||Kiss Anikó|"));
    QCOMPARE(control<QLabel>(trace, "Label15")->text(), QStringLiteral("2023-06-20"));
    QCOMPARE(m_f->db.count(QStringLiteral("beltetel")), 2);

    // Open again: a new closing window offers it, and its label can be printed anew.
    auto* again = open<CasingClosingWindow>(QStringLiteral("Form44"));
    // A new closing window lists the reopened container among the open ones again.
    QCOMPARE(column(control<DataGrid>(again, "DBGrid1"), QStringLiteral("sorszam")), QStringList{"137/23"});
}

void CasingLifeTest::daysWindowWithoutOpenContainers()
{
    // The only container is already closed, so the picker is empty, the labels blank, adding is
    // disabled and Label9 hidden.
    addContainer(QStringLiteral("130/23"), QStringLiteral("2023-06-10"));
    auto* days = open<CasingDaysWindow>(QStringLiteral("Form43"));
    QCOMPARE(control<QComboBox>(days, "DBLookupComboBox1")->count(), 0);
    QCOMPARE(control<QLabel>(days, "Label6")->text(), QString());
    QCOMPARE(control<DataGrid>(days, "DBGrid2")->queryModel()->rowCount(), 0);
    QVERIFY(!control<QPushButton>(days, "BitBtn1")->isEnabled());
    QVERIFY(control<QLabel>(days, "Label9")->isHidden());
}

void CasingLifeTest::dayNotAddedToContainerClosedMeanwhile()
{
    addContainer(QStringLiteral("137/23"));
    auto* days = open<CasingDaysWindow>(QStringLiteral("Form43"));
    pickInDaysWindow(days, QStringLiteral("137/23"));
    // The container is closed behind the window's back after it was picked; adding a day must give
    // the exact error and write no day.
    m_f->db.exec(QStringLiteral("UPDATE belsorsz SET lezarva = '2023-06-14'"));
    m_f->dialogs.expectExactError(QStringLiteral(
        "A(z) 137/23 sorszámú tárolót közben lezárták (2023-06-14), ezért nap már nem adható hozzá."));
    addDay(days, QDate(2023, 6, 2));
    QCOMPARE(m_f->db.count(QStringLiteral("beltetel")), 0);
}

void CasingLifeTest::oneOfTwoIdenticalDaysDeleted()
{
    addContainer(QStringLiteral("137/23"));
    auto* days = open<CasingDaysWindow>(QStringLiteral("Form43"));
    pickInDaysWindow(days, QStringLiteral("137/23"));
    addDay(days, QDate(2023, 6, 1));
    // Adding the same date twice makes two rows; deleting the selected row after a yes removes
    // only one, and the id column stays hidden after the refresh.
    addDay(days, QDate(2023, 6, 1));
    auto* grid = control<DataGrid>(days, "DBGrid2");
    QCOMPARE(column(grid, QStringLiteral("tdatum")), (QStringList{"2023-06-01", "2023-06-01"}));
    grid->selectRow(0);
    m_f->dialogs.answers.enqueue(true);
    control<QToolButton>(days, "nbDelete")->click();
    QCOMPARE(m_f->db.count(QStringLiteral("beltetel")), 1);
    QCOMPARE(column(grid, QStringLiteral("tdatum")), QStringList{"2023-06-01"});
    QVERIFY(grid->isColumnHidden(grid->queryModel()->record().indexOf(QStringLiteral("id"))));
}

void CasingLifeTest::emptyQuantityRefused()
{
    addContainer(QStringLiteral("137/23"));
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    // An empty quantity gives a message only: the row keeps every later field empty and nothing is
    // printed.
    closeIn(closing, QStringLiteral("137/23"), QString());
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Nincs megadva mennyiség a hordóhoz")});
    QCOMPARE(row(QStringLiteral("137/23")), QStringLiteral("137/23|2023-06-01|vékonybél|hordó||||||"));
    QVERIFY(m_printing->jobs.isEmpty());
}

void CasingLifeTest::closingRefusedWhenClosedElsewhere()
{
    addContainer(QStringLiteral("137/23"));
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    clickRow(control<DataGrid>(closing, "DBGrid1"), QStringLiteral("sorszam"), QStringLiteral("137/23"));
    // The container is closed elsewhere between the pick and the click, so the window refuses and
    // the stored quantity stays 12.
    m_f->db.exec(QStringLiteral("UPDATE belsorsz SET lezarva = '2023-06-10', db = '12'"));
    control<QLineEdit>(closing, "Edit1")->setText(QStringLiteral("40"));
    m_f->dialogs.expectExactError(QStringLiteral("A(z) 137/23 sorszámú tárolót már lezárták (2023-06-10)."));
    control<QPushButton>(closing, "BitBtn2")->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT db FROM belsorsz")), QStringLiteral("12"));
    QVERIFY(m_printing->jobs.isEmpty());
}

// The kept second closing reprints the label of the container this window closed, with
// new values, until the container is shipped.
void CasingLifeTest::recloseOnlyOwnAndUnshipped()
{
    addContainer(QStringLiteral("137/23"));
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    // Clicking BitBtn2 again without a new pick recloses the same container: quantity 42, a QR
    // ending in it, and two more print jobs, four in all.
    closeIn(closing, QStringLiteral("137/23"), QStringLiteral("40"));
    control<QLineEdit>(closing, "Edit1")->setText(QStringLiteral("42"));
    control<QPushButton>(closing, "BitBtn2")->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT db FROM belsorsz")), QStringLiteral("42"));
    QVERIFY(closing->qrText().endsWith(QStringLiteral("Mennyiség: 42")));
    QCOMPARE(m_printing->jobs.size(), 4);

    // Another window did not close it: it may not close it again.
    auto* other = open<CasingClosingWindow>(QStringLiteral("Form44"));
    // The new window's open grid is empty because the container is already closed, so that window
    // cannot close it again.
    QCOMPARE(column(control<DataGrid>(other, "DBGrid1"), QStringLiteral("sorszam")), QStringList());

    // Once the database shows it shipped, the reclose is refused with the exact error and the
    // quantity stays 42.
    m_f->db.exec(QStringLiteral("UPDATE belsorsz SET cimzett = 'DARM-Natur GmbH', kidatum = '2023-06-20'"));
    control<QLineEdit>(closing, "Edit1")->setText(QStringLiteral("50"));
    m_f->dialogs.expectExactError(
        QStringLiteral("A(z) 137/23 sorszámú tárolót már elszállították (2023-06-20), nem zárható le újra."));
    control<QPushButton>(closing, "BitBtn2")->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT db FROM belsorsz")), QStringLiteral("42"));
}

void CasingLifeTest::shippingNeedsBuyerAndClosedContainer()
{
    addContainer(QStringLiteral("137/23"), QStringLiteral("2023-06-14"));
    addContainer(QStringLiteral("138/23"), QStringLiteral("2023-06-15"));
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    auto* closed = control<DataGrid>(closing, "DBGrid2");
    // Both closed containers are listed, 138/23 before 137/23.
    QCOMPARE(column(closed, QStringLiteral("sorszam")), (QStringList{"138/23", "137/23"}));
    auto* buyer = control<QComboBox>(closing, "DBLookupComboBox2");
    clickRow(closed, QStringLiteral("sorszam"), QStringLiteral("137/23"));
    // With no buyer chosen, shipping gives a message and writes no shipping date.
    buyer->setCurrentIndex(-1);
    control<QPushButton>(closing, "BitBtn1")->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("Válasszon vevőt a kiszállításhoz!")});
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT kidatum FROM belsorsz WHERE sorszam='137/23'")),
             QString());

    // Reopened meanwhile at another workstation: not shipped.
    m_f->db.exec(QStringLiteral("UPDATE belsorsz SET lezarva = '' WHERE sorszam='137/23'"));
    buyer->setCurrentText(QStringLiteral("DARM-Natur GmbH"));
    // Only part of the error text is expected here, and expectedErrorsCame() confirms it appeared
    // before the buyer is checked.
    m_f->dialogs.expectError(QStringLiteral("feloldották"));
    control<QPushButton>(closing, "BitBtn1")->click();
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT cimzett FROM belsorsz WHERE sorszam='137/23'")),
             QString());

    // Only the clicked container is shipped.
    clickRow(closed, QStringLiteral("sorszam"), QStringLiteral("138/23"));
    // The buyer is still chosen, so clicking 138/23 ships just that one; the query lists every
    // shipped serial.
    control<QPushButton>(closing, "BitBtn1")->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT GROUP_CONCAT(sorszam) FROM belsorsz WHERE kidatum <> ''")),
             QStringLiteral("138/23"));
}

void CasingLifeTest::containerWithoutDays()
{
    addContainer(QStringLiteral("137/23"));
    auto* closing = open<CasingClosingWindow>(QStringLiteral("Form44"));
    closeIn(closing, QStringLiteral("137/23"), QStringLiteral("40"));
    // A container without days gives an empty days line in the QR text, an empty RLMemo1 on the
    // label, and a printed page that scans to the same text.
    QVERIFY(closing->qrText().contains(QStringLiteral("\r\nVagasi napok: \r\nMennyiség: 40")));
    auto* label = m_f->program->windows().current<CasingLabelLayout>(QStringLiteral("Form45"));
    QCOMPARE(label->value(QStringLiteral("RLMemo1")), QString());
    QCOMPARE(zbarDecode(renderPdfPage(m_printing->jobs.last().file, 150)), closing->qrText());
}

VZ_TEST_MAIN(CasingLifeTest)
#include "tst_casing_life.moc"
