/*
 * GUI tests for the by-product data sheet window (Form5), its two printed layouts (Form6 and
 * Form38), the statistics window (Form47) and the quick entry window (Form48). All of them share
 * one DocumentsFixture built in initTestCase. The fixture supplies the database, captures print
 * jobs in m_f->printing and scripts message boxes through m_f->dialogs. init empties the atev
 * table, the jobs and the dialog state before every test, and cleanup closes the opened windows
 * and fails the test if an expected error never came. Controls are found by object name and stored
 * rows are read straight from SQL through atevRows, so each action goes through a window but is
 * verified in the table.
 */
#include "DocumentsFixture.h"
#include "TestApp.h"
#include "documents/AtevDocumentLayout.h"
#include "documents/AtevQuickEntryWindow.h"
#include "documents/AtevSheetWindow.h"
#include "documents/AtevStatisticsWindow.h"
#include "ui/RecordTable.h"
#include "documents/WeighingTicketLayout.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

// The ATEV data sheet (Form5 over Form6 and Form38), its statistics (Form47) and quick entry (Form48).
class AtevTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void presetsFillCarrierAndReceiver();
    void quantityFollowsTheWeights_data();
    void quantityFollowsTheWeights();
    void commercialDocumentRecordsAndPrints();
    void unitIsPrintedButNotStored();
    void weighingTicketRecordsNothing();
    void previewWritesTheDottedDateLine();
    void unprintedDocumentIsNotRecorded();
    void byProductListReloadsOnActivation();

    void totalsByCategoryAndInclusivePeriod();
    void fullListEditsOneRowByKey();
    void fullListRefusesRowsTheTotalsCannotCount();
    void quickEntryIsCounted();

private:
    AtevSheetWindow* openSheet();
    // Labeled edits are named LabeledEdit1, LabeledEdit2 and so on, and n is that number.
    static LabeledEdit* edit(QWidget* w, int n) { return findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit%1").arg(n)); }
    // Setting the index alone does not emit textActivated, because QComboBox sends it only on user
    // interaction. The signal is therefore emitted by hand so that the window's preset handling
    // runs.
    static void pick(AtevSheetWindow* w, const QString& byProduct)
    {
        auto* combo = findControl<QComboBox>(w, QStringLiteral("ComboBox1"));
        combo->setCurrentIndex(combo->findText(byProduct));
        Q_EMIT combo->textActivated(byProduct);
    }
    // Inserts a row directly into the table, bypassing every window, to give the statistics tests
    // known data.
    void addRow(const QString& datum, const QString& kategoria, const QString& suly)
    {
        m_f->db.exec(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES (:d, :k, :s)"),
                     {{QStringLiteral("d"), datum}, {QStringLiteral("k"), kategoria}, {QStringLiteral("s"), suly}});
    }
    // Returns every stored row in insertion order as "datum|kategoria|suly", for example
    // "2024-03-09|2|500", so a test can compare the whole table in one QCOMPARE.
    QStringList atevRows()
    {
        QStringList rows;
        SqlQuery q(m_f->db.handle());
        q.exec(QStringLiteral("SELECT datum, kategoria, suly FROM atev ORDER BY id"));
        while (q.next())
            rows << q.value(QStringLiteral("datum")) + '|' + q.value(QStringLiteral("kategoria")) + '|' +
                        q.value(QStringLiteral("suly"));
        return rows;
    }

    // Created once per run and reused by every test; init and cleanup reset the parts that tests
    // change.
    std::unique_ptr<DocumentsFixture> m_f;
};

void AtevTest::initTestCase()
{
    m_f = std::make_unique<DocumentsFixture>();
    // The sheet fills its by-product combo from this file, one name per line. The four names
    // written here are the ones the preset and reload tests pick and count.
    QFile list(m_f->path(QStringLiteral("mellektermek.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("sertés szőr\nsertés kobzás\nvegyes vágóhídi melléktermék\nzsír\n");
}

void AtevTest::init()
{
    m_f->db.exec(QStringLiteral("DELETE FROM atev"));
    // Print jobs would otherwise accumulate across tests, so checks such as jobs.size() == 1
    // depend on this clearing.
    m_f->printing->jobs.clear();
    m_f->dialogs.clear();
}

void AtevTest::cleanup()
{
    m_f->closeOpened();
    m_f->dialogs.checkExpectedErrors();
}

AtevSheetWindow* AtevTest::openSheet()
{
    // opened registers the window so that cleanup closes it. activate runs the window's activation
    // handling, which loads the by-product list.
    auto* w = m_f->created<AtevSheetWindow>(QStringLiteral("Form5"));
    m_f->opened(w);
    DocumentsFixture::activate(w);
    return w;
}

void AtevTest::presetsFillCarrierAndReceiver()
{
    AtevSheetWindow* w = openSheet();
    const QString defaultCarrier = QStringLiteral("ATEV Fehérjefeldolgozó  Zrt., 1097. Budapest, Illatos út. 23.");
    // Before any pick, the carrier holds its default and no article point is set.
    QCOMPARE(edit(w, 7)->text(), defaultCarrier);
    QCOMPARE(w->articlePoint(), QString());
    // Typed text never outgrows its column.
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->maxLength(), 20);
    QCOMPARE(edit(w, 5)->edit()->maxLength(), 40);

    // This preset fills the category (Edit1), the carrier's number (8), the receiver (9), the
    // receiver's number (10) and the article point. The carrier (7) keeps its default because this
    // preset has no carrier.
    pick(w, QStringLiteral("sertés kobzás"));
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QStringLiteral("3"));
    QCOMPARE(edit(w, 8)->text(), QStringLiteral("PEI/001/1369-2/2015"));
    QCOMPARE(edit(w, 10)->text(), QStringLiteral("06-AMT-002 (F)"));
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1"));
    QCOMPARE(edit(w, 7)->text(), defaultCarrier);
    QCOMPARE(w->articlePoint(), QStringLiteral("b)"));

    // This preset has a carrier but no carrier number, so edit 8 is emptied rather than left over
    // from the previous pick.
    pick(w, QStringLiteral("vegyes vágóhídi melléktermék"));
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QStringLiteral("3/A"));
    QVERIFY(edit(w, 8)->text().isEmpty());
    QCOMPARE(edit(w, 7)->text(), QStringLiteral("Tarnoval Kft. 2719 Dombtelek, Kavicsrét, Külterület I."));
    QCOMPARE(w->articlePoint(), QStringLiteral("e)"));

    // The carrier left by the third row stays when the first is picked.
    pick(w, QStringLiteral("sertés szőr"));
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QStringLiteral("2"));
    QCOMPARE(edit(w, 8)->text(), QStringLiteral("PE/EA/00256-3/2018"));
    QCOMPARE(edit(w, 10)->text(), QStringLiteral("02-AMT-001 (F)"));
    QCOMPARE(edit(w, 9)->text(), QStringLiteral("ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz."));
    QCOMPARE(edit(w, 7)->text(), QStringLiteral("Tarnoval Kft. 2719 Dombtelek, Kavicsrét, Külterület I."));
    QCOMPARE(w->articlePoint(), QStringLiteral("b)"));

    // A name without a preset, or one differing in case, changes nothing.
    pick(w, QStringLiteral("zsír"));
    // The preset lookup is exact and case-sensitive, so neither the unlisted name nor this
    // differently cased one touches the fields set by the earlier pick.
    Q_EMIT findControl<QComboBox>(w, QStringLiteral("ComboBox1"))->textActivated(QStringLiteral("Sertés Kobzás"));
    QCOMPARE(findControl<QLineEdit>(w, QStringLiteral("Edit1"))->text(), QStringLiteral("2"));
    QCOMPARE(w->articlePoint(), QStringLiteral("b)"));
}

void AtevTest::quantityFollowsTheWeights_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("loaded") << "800" << "1200" << "400";
    // A lighter departure gives a negative quantity rather than being refused.
    QTest::newRow("lighter on departure") << "800" << "500" << "-300";
    QTest::newRow("blanks around") << " 800 " << "1200 " << "400";
    // While a weight is not a whole number the quantity keeps its last value.
    QTest::newRow("departure emptied") << "800" << "" << "0";
    // Typing "1200.5" key by key passes through "1200", which sets the quantity to 400. The
    // following "." makes the weight non-integer, so 400 stays.
    QTest::newRow("decimal departure") << "800" << "1200.5" << "400";
    QTest::newRow("letters in arrival") << "8x0" << "1200" << "0";
    // With the arrival not a whole number, no keystroke can recompute, so the quantity stays at
    // its opening 0.
    QTest::newRow("arrival emptied") << "" << "1200" << "0";
}

void AtevTest::quantityFollowsTheWeights()
{
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    QFETCH(QString, quantity);
    AtevSheetWindow* w = openSheet();
    // A fresh sheet starts with quantity 0, arrival weight 0 and an empty departure weight.
    QCOMPARE(edit(w, 5)->text(), QStringLiteral("0"));
    QCOMPARE(edit(w, 11)->text(), QStringLiteral("0"));
    QVERIFY(edit(w, 12)->text().isEmpty());
    edit(w, 11)->setText(arrival);
    // keyClicks types one character at a time, so the quantity is recomputed after each keystroke
    // and not only for the final text.
    QTest::keyClicks(edit(w, 12)->edit(), departure);
    QCOMPARE(edit(w, 5)->text(), quantity);
    QCOMPARE(edit(w, 12)->text(), departure);
}

void AtevTest::commercialDocumentRecordsAndPrints()
{
    AtevSheetWindow* w = openSheet();
    // Changing the arrival weight alone recomputes too.
    edit(w, 12)->setText(QStringLiteral("1200"));
    edit(w, 11)->setText(QStringLiteral("700"));
    // 1200 - 700 = 500, set as soon as the arrival changes even though the departure was entered
    // first.
    QCOMPARE(edit(w, 5)->text(), QStringLiteral("500"));
    pick(w, QStringLiteral("sertés szőr"));
    // The plate is typed in lower case, and the printed line below shows it in capitals.
    QTest::keyClicks(edit(w, 6)->edit(), QStringLiteral("abc-123"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 9));
    // BitBtn1 prints the commercial document and stores date, category and quantity. The category
    // "2" comes from the preset of the picked by-product.
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();

    // The date is stored in SQL form, while the print below shows it dotted.
    QCOMPARE(atevRows(), QStringList{QStringLiteral("2024-03-09|2|500")});
    QCOMPARE(m_f->printing->jobs.size(), 1);
    QCOMPARE(m_f->printing->jobs[0].kind, CapturePrinting::Kind::Direct);
    QCOMPARE(m_f->printing->jobs[0].copies, 3);
    // The sheet leaves the copy count as it set it.
    QCOMPARE(Printing::copies(), 3);

    // Some expected lines differ in spacing from the edits' values, such as the single space in
    // the carrier's name. The checks match on the flat text of the last print.
    const QString text = m_f->lastFlatText();
    const QStringList expected = {
        "3. melléklet a 45/2012. (V.8.) VM rendelethez",
        "Kereskedelmi okmány állati melléktermékek és származtatott termékek",
        "Magyarországon belül történő szállításhoz",
        "Iktatási szám: ....",
        "1. Az elszállítás időpontja: 2024. 03. 09.",
        "2. A melléktermék megnevezése: sertés szőr",
        "3. A melléktermék besorolása: 2 kategória, az 1069/2009/EK európai parlamenti és tanácsi",
        "rendelet 10. cikke b) pontja szerint.",
        "4. Állatfaj: SERTÉS",
        "4.1. Elhullott állatok esetén azok száma: ....",
        "4.2. Szarvasmarha, juh vagy kecske hulla esetén ENAR szám(ok): ....",
        "5. A melléktermék mennyisége térfogatban, tömegben vagy csomagok számában: 500 Kg",
        "6. A melléktermék származási helye, átadó (állattartó) neve, címe: Tarnoval Kft. 2719. Dombtelek, Kavicsrét",
        "6.1. Átadó nyilvántartási száma vagy ENAR tenyészetkódja: 5280613",
        "7. A szállító neve, címe: ATEV Fehérjefeldolgozó Zrt., 1097. Budapest, Illatos út. 23.",
        "7.1. Szállító nyilvántartási száma: PE/EA/00256-3/2018",
        "7.2. A szállító jármű rendszáma: ABC-123",
        "8. Átvevő (címzett) neve, címe: ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz.",
        "8.1. Az átvevő nyilvántartási száma: 02-AMT-001 (F)",
        "9. Származtatott termék esetén:",
        "A feldolgozás jellege és módszerei: ....",
        "Árukód (KN-kód):",
        "Tételszám: ....",
        "Konténer azonosítója: ....",
        "Csomagolás típusa: ....",
        "Csomagok száma: ....",
        "10. Az áru rendeltetési helyen történő átvételének időpontja: ....",
        "Kelt: Dombtelek, 2024 (év) 3 (hónap) 9 (nap)",
        "átadó (termelő)",
        "szállító",
        "átvevő (címzett)",
        "Ez az okmány 3 példányban (egy eredeti és két másolat) készület, melyeket két évig meg kell őrizni.",
        "Az eredeti példány a rendeltetési helyig kíséri a szállítmányt",
        "szállítónál marad.",
        "1. és 2. kategóriába tartozó anyagok",
        "okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját.",
    };
    // Lines are checked by containment, not by order. On failure the message shows the missing
    // line above the whole printed text.
    for (const QString& line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));

    // Every print records again.
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(atevRows().size(), 2);
}

void AtevTest::unitIsPrintedButNotStored()
{
    AtevSheetWindow* w = openSheet();
    edit(w, 11)->setText(QStringLiteral("100"));
    edit(w, 12)->setText(QStringLiteral("112"));
    findControl<QComboBox>(w, QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("Db"));
    findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->setValue(1);
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    // Only the number 12 (112 - 100) is stored in the weight column; the unit chosen in ComboBox2
    // appears only on the print.
    QCOMPARE(atevRows().value(0).section('|', 2), QStringLiteral("12"));
    const QString text = m_f->lastFlatText();
    QVERIFY(text.contains(QStringLiteral("csomagok számában: 12 Db")));
    // No preset picked: an empty point.
    QVERIFY(text.contains(QStringLiteral("rendelet 10. cikke pontja szerint.")));
}

void AtevTest::weighingTicketRecordsNothing()
{
    AtevSheetWindow* w = openSheet();
    pick(w, QStringLiteral("sertés kobzás"));
    edit(w, 11)->setText(QStringLiteral("8000"));
    edit(w, 12)->setText(QStringLiteral("11250"));
    edit(w, 6)->setText(QStringLiteral("XYZ-987"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 11, 5));
    // BitBtn2 prints the weighing ticket (Form38) in 2 copies and stores no row.
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    QVERIFY(atevRows().isEmpty());
    QCOMPARE(m_f->printing->jobs.size(), 1);
    QCOMPARE(m_f->printing->jobs[0].copies, 2);
    auto* ticket = m_f->form<WeighingTicketLayout>(QStringLiteral("Form38"));
    // The labels show the arrival weight, the loaded quantity (11250 - 8000 = 3250) and the
    // departure weight, each followed by " Kg".
    QCOMPARE(ticket->value(QStringLiteral("RLLabel17")), QStringLiteral("8000 Kg"));
    QCOMPARE(ticket->value(QStringLiteral("RLLabel18")), QStringLiteral("3250 Kg"));
    QCOMPARE(ticket->value(QStringLiteral("RLLabel19")), QStringLiteral("11250 Kg"));
    // The ticket's date line puts a dot after year, month and day. The label value has two spaces
    // before each bracket, while the flat text checked below expects one.
    QCOMPARE(ticket->value(QStringLiteral("RLLabel20")),
             QStringLiteral("Kelt: Dombtelek, 2024.  (év) 11.  (hónap) 5.  (nap)"));
    const QString text = m_f->lastFlatText();
    const QStringList expected = {"MÉRLEGJEGY", "Tarnoval Kft. Dombtelek", "Származási hely", "Cégnév:",
                                  "Tarnoval Kft.", "2719. Dombtelek, Kavicsrét", "Tenyészetkód:", "5280613",
                                  "Szállító adatai", "PEI/001/1369-2/2015", "Átvevő adatai", "Nyilvántartási szám:",
                                  "ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1", "06-AMT-002 (F)",
                                  "Szállító jármű adatai", "Rendszám:", "XYZ-987", "Súlyadatok", "Bejövő súly:",
                                  "Felrakodott mennyiség:", "Kimenő súly:", "Kelt: Dombtelek, 2024. (év) 11. (hónap) 5. (nap)",
                                  "átadó", "átvevő"};
    for (const QString& line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
}

void AtevTest::previewWritesTheDottedDateLine()
{
    AtevSheetWindow* w = openSheet();
    auto* preview = findControl<QCheckBox>(w, QStringLiteral("CheckBox1"));
    // The preview box is not visible to the user, but it is still honoured when checked.
    QVERIFY(!preview->isVisibleTo(w));
    preview->setChecked(true);
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 9));
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    // A previewed document is stored just like a printed one.
    QCOMPARE(atevRows().size(), 1);
    QCOMPARE(m_f->printing->jobs.size(), 1);
    QCOMPARE(m_f->printing->jobs[0].kind, CapturePrinting::Kind::Preview);
    // In preview the Form6 date line takes the dotted form, unlike the "2024 (év) 3 (hónap)" line
    // of the direct print.
    QCOMPARE(m_f->form<AtevDocumentLayout>(QStringLiteral("Form6"))->value(QStringLiteral("RLLabel37")),
             QStringLiteral("Kelt: Dombtelek, 2024.  (év) 3.  (hónap) 9.  (nap)"));
    // The weighing ticket button follows the same preview box.
    findControl<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
    QCOMPARE(m_f->printing->jobs[1].kind, CapturePrinting::Kind::Preview);
}

void AtevTest::unprintedDocumentIsNotRecorded()
{
    AtevSheetWindow* w = openSheet();
    edit(w, 12)->setText(QStringLiteral("900"));
    m_f->printing->noPrinter = true;
    // The print fails with exactly this error text, and cleanup fails the test if that text is not
    // shown.
    m_f->dialogs.expectExactError(Printing::noPrinterText());
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    m_f->printing->noPrinter = false;
    // A document that failed to print is not stored.
    QVERIFY(atevRows().isEmpty());
    // Printed again once the printer is there: recorded once.
    findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
    QCOMPARE(atevRows().size(), 1);
    // The failed attempt left no job, so the only job is the one from the second click.
    QCOMPARE(m_f->printing->jobs.size(), 1);
}

void AtevTest::byProductListReloadsOnActivation()
{
    AtevSheetWindow* w = openSheet();
    auto* combo = findControl<QComboBox>(w, QStringLiteral("ComboBox1"));
    QCOMPARE(combo->count(), 4);
    // Text typed into the combo's edit is not a list entry and must survive a reload.
    combo->setEditText(QStringLiteral("kézzel írt"));
    QFile list(m_f->path(QStringLiteral("mellektermek.txt")));
    QVERIFY(list.rename(m_f->path(QStringLiteral("mellektermek.bak"))));
    // With the file gone, reactivation empties the list instead of keeping the old entries.
    DocumentsFixture::activate(w);
    QCOMPARE(combo->count(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("kézzel írt"));
    QVERIFY(QFile::rename(m_f->path(QStringLiteral("mellektermek.bak")), m_f->path(QStringLiteral("mellektermek.txt"))));
    // Restoring the file and activating again reloads all four names, so the list is read on each
    // activation rather than once.
    DocumentsFixture::activate(w);
    QCOMPARE(combo->count(), 4);
}

void AtevTest::totalsByCategoryAndInclusivePeriod()
{
    // Boundary rows: the day before March and the day after it fall outside the March totals,
    // while the first and last March days fall inside.
    addRow(QStringLiteral("2024-02-29"), QStringLiteral("3"), QStringLiteral("999"));
    addRow(QStringLiteral("2024-03-01"), QStringLiteral("3"), QStringLiteral("1250"));
    addRow(QStringLiteral("2024-03-15"), QStringLiteral("3/A"), QStringLiteral("300"));
    addRow(QStringLiteral("2024-03-31"), QStringLiteral("3"), QStringLiteral("750"));
    addRow(QStringLiteral("2024-04-01"), QStringLiteral("2"), QStringLiteral("5"));
    auto* w = m_f->created<AtevStatisticsWindow>(QStringLiteral("Form47"));
    m_f->opened(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("ATEV statisztika"));
    auto* totals = findControl<DataGrid>(w, QStringLiteral("DBGrid1"));
    // The totals grid stays empty until BitBtn1 runs the search.
    QCOMPARE(totals->queryModel()->rowCount(), 0);
    QCOMPARE(findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());

    // Sets the period, runs the search and maps each category to "total/tonnes" taken from the
    // result columns.
    const auto run = [&](const QDate& from, const QDate& to) {
        findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(from);
        findControl<QDateEdit>(w, QStringLiteral("DateTimePicker2"))->setDate(to);
        findControl<QPushButton>(w, QStringLiteral("BitBtn1"))->click();
        QMap<QString, QString> rows;
        const PagedQueryModel* model = totals->queryModel();
        for (int r = 0; r < model->rowCount(); ++r)
            rows.insert(model->field(r, QStringLiteral("Kategoria")),
                        model->field(r, QStringLiteral("Ossz_suly")) + '/' + model->field(r, QStringLiteral("Tonna")));
        return rows;
    };
    QMap<QString, QString> march = {{QStringLiteral("3"), QStringLiteral("2000/2")},
                                    {QStringLiteral("3/A"), QStringLiteral("300/0.3")}};
    QCOMPARE(run(QDate(2024, 3, 1), QDate(2024, 3, 31)), march);
    // Only category 2 is checked here: its 5 kg on Apr 1 gives 0.005 t, showing that the end date
    // is included. The 750 kg of category 3 on Mar 31 also falls in this period.
    QCOMPARE(run(QDate(2024, 3, 31), QDate(2024, 4, 1)).value(QStringLiteral("2")), QStringLiteral("5/0.005"));
    QVERIFY(run(QDate(2023, 1, 1), QDate(2023, 12, 31)).isEmpty());
    // A period whose start is after its end finds nothing; the dates are not swapped.
    QVERIFY(run(QDate(2024, 3, 31), QDate(2024, 3, 1)).isEmpty());
}

void AtevTest::fullListEditsOneRowByKey()
{
    addRow(QStringLiteral("2024-03-01"), QStringLiteral("3"), QStringLiteral("100"));
    addRow(QStringLiteral("2024-03-01"), QStringLiteral("3"), QStringLiteral("100"));
    addRow(QStringLiteral("2024-03-02"), QStringLiteral("2"), QStringLiteral("40"));
    auto* w = m_f->created<AtevStatisticsWindow>(QStringLiteral("Form47"));
    m_f->opened(w);
    // The full list is the window's RecordTable, shown newest first, with the key that updates use
    // kept out of the grid.
    auto* rows = w->findChild<RecordTable*>();
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->grid()->objectName(), QStringLiteral("DBGrid2"));
    QCOMPARE(rows->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Datum"));
    QCOMPARE(rows->cell(0, 0), QStringLiteral("2024-03-02")); // newest first
    QCOMPARE(rows->grid()->columnCount(), 3);                 // no key column

    // Change the older of two identical rows (shown last): only that one changes.
    rows->grid()->setCurrentCell(2, 2);
    rows->grid()->item(2, 2)->setText(QStringLiteral("150"));
    // The edit is written only when the current cell moves to another row.
    rows->grid()->setCurrentCell(0, 0); // leaving the row writes it
    QCOMPARE(atevRows(), (QStringList{QStringLiteral("2024-03-01|3|150"), QStringLiteral("2024-03-01|3|100"),
                                      QStringLiteral("2024-03-02|2|40")}));

    // Delete one of them after Yes; No keeps it.
    rows->grid()->setCurrentCell(1, 0);
    // answers queues the replies to confirmation prompts: the first delete is refused and the
    // second is confirmed.
    m_f->dialogs.answers.enqueue(false);
    rows->navigator()->button(RecordNavigator::Delete)->click();
    QCOMPARE(atevRows().size(), 3);
    m_f->dialogs.answers.enqueue(true);
    rows->navigator()->button(RecordNavigator::Delete)->click();
    QCOMPARE(atevRows(), (QStringList{QStringLiteral("2024-03-01|3|150"), QStringLiteral("2024-03-02|2|40")}));

    // A new row through the navigator, posted.
    rows->navigator()->button(RecordNavigator::Insert)->click();
    // Insert appends an empty row at the end of the grid, which is filled cell by cell and written
    // by Post.
    const int last = rows->rowCount() - 1;
    rows->grid()->item(last, 0)->setText(QStringLiteral("2024-03-05"));
    rows->grid()->item(last, 1)->setText(QStringLiteral("3/A"));
    rows->grid()->item(last, 2)->setText(QStringLiteral("75"));
    rows->navigator()->button(RecordNavigator::Post)->click();
    QCOMPARE(atevRows().last(), QStringLiteral("2024-03-05|3/A|75"));
    rows->navigator()->button(RecordNavigator::Refresh)->click();
    // Refresh rereads and re-sorts the list, so the new 03-05 row comes first among the three.
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->cell(0, 0), QStringLiteral("2024-03-05"));
}

void AtevTest::fullListRefusesRowsTheTotalsCannotCount()
{
    addRow(QStringLiteral("2024-03-01"), QStringLiteral("3"), QStringLiteral("100"));
    auto* w = m_f->created<AtevStatisticsWindow>(QStringLiteral("Form47"));
    m_f->opened(w);
    auto* rows = w->findChild<RecordTable*>();
    // Each pair is a column and a value that column must refuse: a date with dots, a date that
    // does not exist, a weight in words and a blank category.
    for (const auto& [column, bad] : QList<QPair<int, QString>>{{0, QStringLiteral("2024.03.01")},
                                                                 {0, QStringLiteral("2024-02-30")},
                                                                 {2, QStringLiteral("száz")},
                                                                 {1, QStringLiteral(" ")}}) {
        rows->grid()->setCurrentCell(0, column);
        const QString before = rows->cell(0, column);
        rows->grid()->item(0, column)->setText(bad);
        // Post must show an error and leave the stored row unchanged.
        m_f->dialogs.expectError();
        rows->navigator()->button(RecordNavigator::Post)->click();
        QVERIFY(m_f->dialogs.expectedErrorsCame());
        QCOMPARE(atevRows(), QStringList{QStringLiteral("2024-03-01|3|100")});
        // Restoring and posting the original value lets the next case start from a valid row.
        rows->grid()->item(0, column)->setText(before);
        rows->navigator()->button(RecordNavigator::Post)->click();
    }
}

void AtevTest::quickEntryIsCounted()
{
    // The quick entry window is looked up as an existing form rather than created, is not passed
    // to opened, and is closed at the end of the test.
    auto* entry = m_f->form<AtevQuickEntryWindow>(QStringLiteral("Form48"));
    QVERIFY(entry);
    QCOMPARE(entry->windowTitle(), QStringLiteral("Form48"));
    auto* date = findControl<QDateEdit>(entry, QStringLiteral("DateTimePicker1"));
    auto* category = findControl<QComboBox>(entry, QStringLiteral("ComboBox1"));
    QCOMPARE(category->currentText(), QStringLiteral("2"));
    // These are the same limits as the sheet's category (20) and weight (40) fields.
    QCOMPARE(category->lineEdit()->maxLength(), 20);
    QCOMPARE(edit(entry, 1)->edit()->maxLength(), 40);
    date->setDate(QDate::currentDate().addDays(-1));
    entry->show();
    // Showing the window resets the date to today, whatever it was set to before.
    QCOMPARE(date->date(), QDate::currentDate());

    category->setCurrentText(QStringLiteral("3"));
    // The letters O in place of zeros make the weight not a whole number.
    edit(entry, 1)->setText(QStringLiteral("5OO"));
    m_f->dialogs.expectError();
    findControl<QPushButton>(entry, QStringLiteral("Button1"))->click();
    QVERIFY(atevRows().isEmpty());
    // The refused weight stays in the field so it can be corrected.
    QCOMPARE(edit(entry, 1)->text(), QStringLiteral("5OO"));

    edit(entry, 1)->setText(QStringLiteral("500"));
    findControl<QPushButton>(entry, QStringLiteral("Button1"))->click();
    // The row takes today's date from the picker. After a successful entry the weight is cleared
    // and the category is kept for the next one.
    QCOMPARE(atevRows(), QStringList{Text::dateToSql(QDate::currentDate()) + QStringLiteral("|3|500")});
    QVERIFY(edit(entry, 1)->text().isEmpty());
    QCOMPARE(category->currentText(), QStringLiteral("3"));
    entry->close();

    auto* w = m_f->created<AtevStatisticsWindow>(QStringLiteral("Form47"));
    m_f->opened(w);
    // The search runs with the window's default dates and counts the single row entered today: 500
    // kg.
    w->search();
    const PagedQueryModel* model = findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->queryModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->field(0, QStringLiteral("Ossz_suly")), QStringLiteral("500"));
}

VZ_TEST_MAIN(AtevTest)
#include "tst_atev.moc"
