/*
 * Tests two plant-check windows against the shared database. One records stunning-device
 * measurements with randomly drawn voltage and current. The other records packaging-material
 * purchases chosen from a pick list read from csomagoloanyag.txt. Before each test both tables are
 * emptied and the pick list is rewritten with three materials. Windows a test creates go into
 * m_open and are deleted in cleanup. Activation is simulated by sending a WindowActivate event,
 * and prints are captured as text for the checks.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "checks/PackagingWindow.h"
#include "checks/StunningCheckWindow.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

// The stunning-device log (Form56) and the packaging-material purchases (Form57).
class PlantChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void drawnMeasurementsStayInRange();
    void activationDrawsFreshValues();
    void recordStoresTheCheckAndDrawsAgain();
    void failedRecordKeepsWhatWasTyped();
    void typedMeasurementsStopAtTheirColumns_data();
    void typedMeasurementsStopAtTheirColumns();
    void printsThePeriodNewestFirst();
    void navigatorDeletesOneOfTwoEqualChecks();

    void savingKeepsTheInvoiceAndClearsTheItem();
    void listOrdersCodesByNumberThenText();
    void printsOneMaterialOrTheWholeList();
    void missingPickListIsEmpty();
    void unreadablePickListIsReportedWhenShown();

private:
    // Creates a window through the registry, records it for cleanup and shows it, without waiting
    // for exposure.
    template <class W> W* open(const QString& form)
    {
        auto* w = qobject_cast<W*>(m_f->program->windows().create(form));
        m_open << w;
        w->show();
        return w;
    }
    // Sends the activation event directly, so the window's activation handling runs without the
    // window manager giving it focus.
    static void activate(QWidget* w)
    {
        QEvent event(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &event);
    }
    static QString edit(QWidget* w, const char* name)
    {
        return findControl<LabeledEdit>(w, QLatin1String(name))->text();
    }
    // Returns one field for every grid row, in the grid's order.
    static QStringList column(QWidget* w, const char* field)
    {
        const PagedQueryModel* model = findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->queryModel();
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->field(row, QLatin1String(field));
        return values;
    }
    void addCheck(const QString& date, const QString& volts);
    void addPurchase(const QString& date, const QString& material, const QString& code);
    void writeMaterials(const QByteArray& text);

    std::unique_ptr<ProgramFixture> m_f;
    CapturePrinting* m_printing = nullptr;
    // Holds every window from open, plus the one the unreadable-list test creates directly.
    // QPointer turns null if a window is destroyed elsewhere.
    QList<QPointer<QWidget>> m_open;
};

void PlantChecksTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void PlantChecksTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM kabito"));
    m_f->db.exec(QStringLiteral("DELETE FROM csomagolo"));
    // The file is rewritten each time because two tests remove it or put a directory in its place.
    writeMaterials("Fólia 30 mikron\nKarton doboz\nVákuum tasak\n");
    m_f->dialogs.clear();
    m_printing->jobs.clear();
}

void PlantChecksTest::cleanup()
{
    // A window that is already gone yields null, and deleting null does nothing.
    for (const QPointer<QWidget>& w : m_open)
        delete w.data();
    m_open.clear();
    m_f->dialogs.checkExpectedErrors();
}

void PlantChecksTest::addCheck(const QString& date, const QString& volts)
{
    // Frequency, current and both choices are fixed; only the date and voltage vary. Parameters
    // are bound by name.
    m_f->db.exec(QStringLiteral("INSERT INTO kabito(datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                                "VALUES(:d,'50',:v,'1.30','igen','megfelelő')"),
                 {{QStringLiteral("d"), date}, {QStringLiteral("v"), volts}});
}

void PlantChecksTest::addPurchase(const QString& date, const QString& material, const QString& code)
{
    // The invoice number and quantity are fixed; the date, material and code vary.
    m_f->db.exec(QStringLiteral("INSERT INTO csomagolo(datum,szamlaszam,megnev,mennyiseg,kod) "
                                "VALUES(:d,'SZ-1',:m,'100',:k)"),
                 {{QStringLiteral("d"), date}, {QStringLiteral("m"), material}, {QStringLiteral("k"), code}});
}

void PlantChecksTest::writeMaterials(const QByteArray& text)
{
    const QString path = m_f->path(QStringLiteral("csomagoloanyag.txt"));
    // One test leaves a directory at this path, and it must be removed before a file can be
    // written there.
    QDir(path).removeRecursively();
    QFile file(path);
    // A failure here is recorded, but only this helper returns.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void PlantChecksTest::drawnMeasurementsStayInRange()
{
    // The pattern allows exactly two decimals from 1.20 to 1.49, and the numeric check below caps
    // the value at 1.40.
    static const QRegularExpression twoDecimals(QStringLiteral("^1\\.[234][0-9]$"));
    QSet<int> volts;
    // 2000 draws make it all but certain that each of the ten voltages turns up.
    for (int i = 0; i < 2000; ++i) {
        const QString v = StunningCheckWindow::drawVoltage();
        // Voltages are whole numbers from 225 to 234 inclusive.
        QVERIFY2(v.toInt() >= 225 && v.toInt() <= 234, qPrintable(v));
        volts.insert(v.toInt());
        const QString a = StunningCheckWindow::drawCurrent();
        QVERIFY2(twoDecimals.match(a).hasMatch() && a.toDouble() >= 1.2 && a.toDouble() <= 1.4, qPrintable(a));
    }
    QCOMPARE(volts.size(), 10); // every value from 225 to 234 is drawn
}

void PlantChecksTest::activationDrawsFreshValues()
{
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    auto* date = findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"));
    QCOMPARE(date->date(), QDate::currentDate());
    // Frequency starts at 50.
    QCOMPARE(edit(w, "LabeledEdit1"), QStringLiteral("50"));
    QStringList seen;
    for (int i = 0; i < 20; ++i) {
        // No draw can yield 999 or a 2020 date, so any later draw shows as a change.
        findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit2"))->setText(QStringLiteral("999"));
        date->setDate(QDate(2020, 1, 1));
        // Each activation redraws voltage and current and resets the date to today.
        activate(w);
        QVERIFY(edit(w, "LabeledEdit2") != QLatin1String("999"));
        QCOMPARE(date->date(), QDate::currentDate());
        seen << edit(w, "LabeledEdit2") + edit(w, "LabeledEdit3");
    }
    seen.removeDuplicates();
    // If twenty activations gave one single pair, nothing would be drawn at random.
    QVERIFY(seen.size() > 1);
}

void PlantChecksTest::recordStoresTheCheckAndDrawsAgain()
{
    addCheck(QStringLiteral("2026-01-05"), QStringLiteral("230"));
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 2, 3));
    findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit1"))->setText(QStringLiteral("49"));
    findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit2"))->setText(QStringLiteral("228"));
    findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit3"))->setText(QStringLiteral("1.33"));
    // Index 1 in both choices gives 'nem' and 'nem megfelelő', as the stored row below shows.
    findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->setCurrentIndex(1);
    findControl<QComboBox>(w, QStringLiteral("ComboBox2"))->setCurrentIndex(1);
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();

    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT CONCAT_WS('|',datum,frekvencia,feszultseg,aramer,fenyhang,"
                                           "kabmertek) AS r FROM kabito WHERE datum='2026-02-03'")),
             QStringLiteral("2026-02-03|49|228|1.33|nem|nem megfelelő"));
    // Newest date first.
    QCOMPARE(column(w, "datum"), (QStringList{QStringLiteral("2026-02-03"), QStringLiteral("2026-01-05")}));
    QCOMPARE(findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->isColumnHidden(6), true); // the key
    // New measurements; frequency, choices and date stay for the next check.
    const int volts = edit(w, "LabeledEdit2").toInt();
    QVERIFY(volts >= 225 && volts <= 234);
    QCOMPARE(edit(w, "LabeledEdit1"), QStringLiteral("49"));
    QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("nem megfelelő"));
    QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate(2026, 2, 3));
}

void PlantChecksTest::failedRecordKeepsWhatWasTyped()
{
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 2, 3));
    findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit2"))->setText(QStringLiteral("231"));
    findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit3"))->setText(QStringLiteral("1.27"));
    // Renaming the table makes the insert fail on the server, and an error dialog is expected.
    m_f->db.exec(QStringLiteral("RENAME TABLE kabito TO kabito_el"));
    m_f->dialogs.expectError();
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    m_f->db.exec(QStringLiteral("RENAME TABLE kabito_el TO kabito"));
    activate(w); // closing the error dialog
    // The activation after the error dialog keeps the typed values and the date instead of drawing
    // anew.
    QCOMPARE(edit(w, "LabeledEdit2"), QStringLiteral("231"));
    QCOMPARE(edit(w, "LabeledEdit3"), QStringLiteral("1.27"));
    QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate(2026, 2, 3));
    // With the table back, the same values are stored.
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT CONCAT(datum,' ',feszultseg,' ',aramer) AS r FROM kabito")),
             QStringLiteral("2026-02-03 231 1.27"));
    activate(w); // a real activation draws again
    QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
}

void PlantChecksTest::typedMeasurementsStopAtTheirColumns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::newRow("Frekvencia") << "LabeledEdit1"
                                << "frekvencia";
    QTest::newRow("Feszültség") << "LabeledEdit2"
                                << "feszultseg";
    QTest::newRow("Áramerősség") << "LabeledEdit3"
                                 << "aramer";
}

void PlantChecksTest::typedMeasurementsStopAtTheirColumns()
{
    QFETCH(QString, name);
    QFETCH(QString, column);
    // Reads the column width from the schema, so the test follows the table definition.
    const int width =
        m_f->db
            .scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'kabito' "
                                   "AND COLUMN_NAME = :c"),
                    {{QStringLiteral("c"), column}})
            .toInt();
    // A missing column, or one without a character length, reads as 0.
    QVERIFY(width > 0);
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    QLineEdit* field = findControl<LabeledEdit>(w, name)->edit();
    field->clear();
    // Types 15 characters too many: with a width of 10, 25 keystrokes are typed and 10 remain.
    QTest::keyClicks(field, QString(width + 15, QLatin1Char('9')));
    QCOMPARE(field->text().size(), width);
    // What fits is stored whole, with no refusal from the server.
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    // The table was empty at the start, so its single row holds what was typed.
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT %1 FROM kabito").arg(column)),
             QString(width, QLatin1Char('9')));
}

void PlantChecksTest::printsThePeriodNewestFirst()
{
    // The dates sit just outside the period on both sides, on both bounds, and once inside. One
    // check has no date at all.
    addCheck(QStringLiteral("2024-12-31"), QStringLiteral("225"));
    addCheck(QStringLiteral("2025-01-01"), QStringLiteral("226"));
    addCheck(QStringLiteral("2025-06-15"), QStringLiteral("227"));
    addCheck(QStringLiteral("2025-12-31"), QStringLiteral("228"));
    addCheck(QStringLiteral("2026-01-01"), QStringLiteral("229"));
    addCheck(QString(), QStringLiteral("233"));
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    // The period is typed as text into Edit1 and Edit2, and both bounds are included.
    findControl<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("2025-01-01"));
    findControl<QLineEdit>(w, QStringLiteral("Edit2"))->setText(QStringLiteral("2025-12-31"));
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    const QString text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("Időszak: 2025-01-01 - 2025-12-31")), qPrintable(text));
    // The two trailing spaces pick the row entries rather than the header's 'from - to' text.
    const int a = text.indexOf(QStringLiteral("2025-12-31  ")), b = text.indexOf(QStringLiteral("2025-06-15")),
              c = text.indexOf(QStringLiteral("2025-01-01  "));
    // Newest first: 12-31 comes before 06-15, which comes before 01-01.
    QVERIFY2(a > 0 && a < b && b < c, qPrintable(text));
    // 229 is the voltage of the 2026-01-01 check, so its absence shows that row was left out too.
    QVERIFY(!text.contains(QStringLiteral("2024-12-31")) && !text.contains(QStringLiteral("229")));
    QVERIFY(!text.contains(QStringLiteral("233")));

    // Empty period fields list only the checks without a date.
    findControl<QLineEdit>(w, QStringLiteral("Edit1"))->clear();
    findControl<QLineEdit>(w, QStringLiteral("Edit2"))->clear();
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    const QString empty = m_printing->lastText();
    QVERIFY2(empty.contains(QStringLiteral("233")) && !empty.contains(QStringLiteral("227")), qPrintable(empty));
}

void PlantChecksTest::navigatorDeletesOneOfTwoEqualChecks()
{
    addCheck(QStringLiteral("2026-03-01"), QStringLiteral("230"));
    // The two rows are identical in every field the helper writes, so the delete must tell them
    // apart by row.
    addCheck(QStringLiteral("2026-03-01"), QStringLiteral("230"));
    addCheck(QStringLiteral("2026-02-01"), QStringLiteral("231"));
    auto* w = open<StunningCheckWindow>(QStringLiteral("Form56"));
    auto* navigator = findControl<RecordNavigator>(w, QStringLiteral("DBNavigator1"));
    // Row 1 is the second of the two equal checks, since the newest dates come first.
    findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->selectRow(1);
    // The first answer is No, so nothing is deleted.
    m_f->dialogs.answers.enqueue(false);
    navigator->button(RecordNavigator::Delete)->click();
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM kabito")), QStringLiteral("3"));
    m_f->dialogs.answers.enqueue(true);
    navigator->button(RecordNavigator::Delete)->click();
    // Each delete asked exactly once.
    QCOMPARE(m_f->dialogs.questions.size(), 2);
    QCOMPARE(column(w, "datum"), (QStringList{QStringLiteral("2026-03-01"), QStringLiteral("2026-02-01")}));
    // Only one of the pair is gone.
    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM kabito WHERE datum='2026-03-01'")),
             QStringLiteral("1"));
}

void PlantChecksTest::savingKeepsTheInvoiceAndClearsTheItem()
{
    auto* w = open<PackagingWindow>(QStringLiteral("Form57"));
    // The first pick-list line is preselected.
    QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Fólia 30 mikron"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 3, 9));
    findControl<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("SZ-2026/0042"));
    // Index 2 is the third line, Vákuum tasak.
    findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
    // The quote and the backslash check that the code is stored verbatim.
    findControl<QLineEdit>(w, QStringLiteral("Edit2"))->setText(QStringLiteral("O'Neil\\7"));
    findControl<QLineEdit>(w, QStringLiteral("Edit3"))->setText(QStringLiteral("500"));
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();

    QCOMPARE(m_f->db.scalar(QStringLiteral("SELECT CONCAT_WS('|',datum,szamlaszam,megnev,mennyiseg,kod) AS r "
                                           "FROM csomagolo")),
             QStringLiteral("2026-03-09|SZ-2026/0042|Vákuum tasak|500|O'Neil\\7"));
    // The invoice number stays for the next item, code and quantity are emptied, and the material
    // stays picked.
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QStringLiteral("SZ-2026/0042"));
    QVERIFY(findControl<QLineEdit>(w, QStringLiteral("Edit2"))->text().isEmpty());
    QVERIFY(findControl<QLineEdit>(w, QStringLiteral("Edit3"))->text().isEmpty());
    QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Vákuum tasak"));
    QCOMPARE(column(w, "kod"), QStringList{QStringLiteral("O'Neil\\7")});

    // An empty item is recorded as it is; the list shows both.
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(column(w, "kod").size(), 2);
}

void PlantChecksTest::listOrdersCodesByNumberThenText()
{
    // Mixes numeric codes, text codes, an empty code and a duplicate 10.
    for (const char* code : {"9", "10", "B7", "", "10", "100", "A"})
        addPurchase(QStringLiteral("2026-01-01"), QStringLiteral("Karton doboz"), QLatin1String(code));
    auto* w = open<PackagingWindow>(QStringLiteral("Form57"));
    // Numeric codes come by value from high to low, then the text codes B7 and A, and the empty
    // code last.
    QCOMPARE(column(w, "kod"), (QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("10"),
                                            QStringLiteral("9"), QStringLiteral("B7"), QStringLiteral("A"),
                                            QString()}));
    // Of two equal codes the newer purchase comes first.
    const PagedQueryModel* model = findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->queryModel();
    QVERIFY(model->field(1, QStringLiteral("id")).toInt() > model->field(2, QStringLiteral("id")).toInt());
}

void PlantChecksTest::printsOneMaterialOrTheWholeList()
{
    addPurchase(QStringLiteral("2026-01-10"), QStringLiteral("Karton doboz"), QStringLiteral("5"));
    addPurchase(QStringLiteral("2026-02-10"), QStringLiteral("Karton doboz"), QStringLiteral("12"));
    addPurchase(QStringLiteral("2026-03-10"), QStringLiteral("Fólia 30 mikron"), QStringLiteral("7"));
    auto* w = open<PackagingWindow>(QStringLiteral("Form57"));
    // Index 1 of the print choice is Karton doboz.
    findControl<QComboBox>(w, QStringLiteral("ComboBox2"))->setCurrentIndex(1);
    findControl<QPushButton>(w, QStringLiteral("Button1"))->click();
    QString text = m_printing->lastText();
    QVERIFY2(text.contains(QStringLiteral("Csomagolóanyag nyomonkövetés: Karton doboz")), qPrintable(text));
    // Within one material, the newest purchase comes first.
    QVERIFY(text.indexOf(QStringLiteral("2026-02-10")) < text.indexOf(QStringLiteral("2026-01-10")));
    QVERIFY(!text.contains(QStringLiteral("2026-03-10")));

    findControl<QPushButton>(w, QStringLiteral("Button2"))->click();
    text = m_printing->lastText();
    // Each print is its own job.
    QCOMPARE(m_printing->jobs.size(), 2);
    const int twelve = text.indexOf(QStringLiteral("2026-02-10")), seven = text.indexOf(QStringLiteral("2026-03-10")),
              five = text.indexOf(QStringLiteral("2026-01-10"));
    // The whole list follows code order, 12, 7, 5, not dates: 12 is from February, 7 from March
    // and 5 from January.
    QVERIFY2(twelve > 0 && twelve < seven && seven < five, qPrintable(text));
}

void PlantChecksTest::missingPickListIsEmpty()
{
    // Removes the pick-list file entirely.
    QFile::remove(m_f->path(QStringLiteral("csomagoloanyag.txt")));
    auto* w = open<PackagingWindow>(QStringLiteral("Form57"));
    // Both material choices are empty when the file is missing.
    QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->count(), 0);
    QCOMPARE(findControl<QComboBox>(w, QStringLiteral("ComboBox2"))->count(), 0);
    findControl<QLineEdit>(w, QStringLiteral("Edit2"))->setText(QStringLiteral("77"));
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    // A purchase is still recorded without a material.
    QCOMPARE(column(w, "kod"), QStringList{QStringLiteral("77")});
}

void PlantChecksTest::unreadablePickListIsReportedWhenShown()
{
    const QString path = m_f->path(QStringLiteral("csomagoloanyag.txt"));
    QFile::remove(path);
    // A directory with the file's name exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(path)); // exists, cannot be read as a file
    // The window is created without showing, as at start-up.
    auto* w = qobject_cast<PackagingWindow*>(m_f->program->windows().create(QStringLiteral("Form57")));
    m_open << w;
    // Created as at start-up, nothing is said yet; the first showing names the list, later ones say nothing.
    m_f->dialogs.expectError(QStringLiteral("csomagoloanyag.txt"));
    w->show();
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    w->hide();
    w->show();
    // The directory is removed so the path is free again.
    QDir(path).removeRecursively();
}

VZ_TEST_MAIN(PlantChecksTest)
#include "tst_plantchecks.moc"
