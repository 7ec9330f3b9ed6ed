/*
 * Tests the gate-log search window that the window registry creates under "Form29". The window has
 * four groups, each with a period edit, a search button and a print button, plus one grid and one
 * xls export button. initTestCase starts a single ProgramFixture that every test shares. init
 * empties the four log tables, clears recorded dialogs and captured print jobs, then opens a fresh
 * window; cleanup closes and deletes it and checks the expected errors. Each test seeds rows with
 * addLog or raw SQL, searches one group, then inspects the grid's model, the captured print text
 * or an exported file read back with xlrd.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "Strings.h"
#include "TestApp.h"
#include "core/AppPaths.h"
#include "gates/GateLogSearchWindow.h"
#include "output/XlsReadBack.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QPushButton>

// The gate-log search (Form29): search by a typed period, print from the log's template,
// export the whole result.
class GateSearchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmpty();
    void searchByPeriod_data();
    void searchByPeriod();
    void searchMovesToItsGroup();
    void printsWithTheLogsTemplate();
    void titleOutlivesTheWindow();
    void emptyResultPrintsAndExportsHeaderOnly();
    void exportsTheWholeList();
    void cancelledExportWritesNothing();
    void missingTemplateIsReported();

private:
    void open();
    template <class T> T* control(const QString& name) const { return findControl<T>(m_window, name); }
    LabeledEdit* period(int group) const
    {
        // Group indexes run 0 to 3 and map to LabeledEdit1 to LabeledEdit4.
        return control<LabeledEdit>(QStringLiteral("LabeledEdit%1").arg(group + 1));
    }
    QPushButton* searchButton(int group) const
    {
        // Each group owns two consecutive buttons: search is Button(2g+1) and print is
        // Button(2g+2), so group 2 uses Button5 and Button6.
        return control<QPushButton>(QStringLiteral("Button%1").arg(2 * group + 1));
    }
    QPushButton* printButton(int group) const
    {
        return control<QPushButton>(QStringLiteral("Button%1").arg(2 * group + 2));
    }
    QPushButton* xlsButton() const { return control<QPushButton>(QStringLiteral("BitBtn2")); }
    DataGrid* grid() const { return control<DataGrid>(QStringLiteral("DBGrid1")); }
    void search(int group, const QString& text);
    QStringList shownColumns() const;
    QStringList column(const QString& name) const;
    void addLog(const QString& table, const QString& date, const QString& who, const QString& arrival);

    // Created once in initTestCase and kept across tests, so init must clear the log tables and
    // the recorders before each test.
    std::unique_ptr<ProgramFixture> m_f;
    // Points into the fixture, so it stays valid only while m_f lives.
    CapturePrinting* m_printing = nullptr;
    // Holds the export files; it is removed together with the test object.
    QTemporaryDir m_jobs;
    // A QPointer becomes null if the window is destroyed elsewhere, which lets cleanup skip close,
    // and delete of null does nothing.
    QPointer<GateLogSearchWindow> m_window;
};

void GateSearchTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
    m_printing = &m_f->capturePrinting();
}

void GateSearchTest::init()
{
    // These are the four log tables, one per group, so each test starts from empty logs.
    for (const char* table : {"tszemelyek", "szennyesbelfold", "szennyeskulfold", "tisztaovezeti"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    m_f->dialogs.clear();
    m_printing->jobs.clear();
    open();
}

void GateSearchTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window;
    m_f->dialogs.checkExpectedErrors();
}

void GateSearchTest::open()
{
    // qobject_cast yields null if the registry returns another class, and the QVERIFY then fails
    // the test.
    m_window = qobject_cast<GateLogSearchWindow*>(m_f->program->windows().create(QStringLiteral("Form29")));
    QVERIFY(m_window);
    m_window->show();
    // Waits for the window to be exposed, so visibility checks and clicks act on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void GateSearchTest::search(int group, const QString& text)
{
    period(group)->setText(text);
    searchButton(group)->click();
}

QStringList GateSearchTest::shownColumns() const
{
    QStringList names;
    // Names come from the model's record, but columns the grid hides are skipped, so only what the
    // user sees is compared.
    const QSqlRecord record = grid()->queryModel()->record();
    for (int c = 0; c < record.count(); ++c)
        if (!grid()->isColumnHidden(c))
            names << record.fieldName(c);
    return names;
}

QStringList GateSearchTest::column(const QString& name) const
{
    QStringList values;
    // Reads only the rows the model reports in rowCount, top to bottom.
    for (int row = 0; row < grid()->queryModel()->rowCount(); ++row)
        values << grid()->queryModel()->field(row, name);
    return values;
}

void GateSearchTest::addLog(const QString& table, const QString& date, const QString& who,
                            const QString& arrival)
{
    // Picks the name column by table: tszemelyek uses nev, tisztaovezeti uses ceg, and both
    // dirty-zone tables use helyseg.
    const QString what = table == QLatin1String("tszemelyek")      ? QStringLiteral("nev")
                         : table == QLatin1String("tisztaovezeti") ? QStringLiteral("ceg")
                                                                   : QStringLiteral("helyseg");
    // Only the zone tables get a plate. For szennyesbelfold the statement becomes "INSERT INTO
    // szennyesbelfold (datum, helyseg, rendszam, erkezes, tavozas) VALUES (:d, :w, 'RKB-001', :e,
    // '23:59')".
    const QString plate = table == QLatin1String("tszemelyek") ? QString() : QStringLiteral(", rendszam");
    m_f->db.exec(
        QStringLiteral("INSERT INTO %1 (datum, %2%3, erkezes, tavozas) VALUES (:d, :w%4, :e, '23:59')")
            .arg(table, what, plate, plate.isEmpty() ? QString() : QStringLiteral(", 'RKB-001'")),
        {{QStringLiteral("d"), date}, {QStringLiteral("w"), who}, {QStringLiteral("e"), arrival}});
}

void GateSearchTest::opensEmpty()
{
    QCOMPARE(grid()->queryModel()->rowCount(), 0);
    for (int g = 0; g < 4; ++g) {
        QVERIFY(!printButton(g)->isVisible());
        QVERIFY(searchButton(g)->isVisible());
        QCOMPARE(period(g)->caption(), QStringLiteral("Időszak: "));
    }
    // Nothing to export before a search.
    QVERIFY(!xlsButton()->isEnabled());
}

void GateSearchTest::searchByPeriod_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    // Each row's columns string is the expected shown column list, and its second entry is the
    // name column the test reads.
    QTest::newRow("staff entrance") << 0 << "tszemelyek"
                                    << "datum,nev,erkezes,tavozas";
    QTest::newRow("dirty zone, domestic") << 1 << "szennyesbelfold"
                                          << "datum,helyseg,rendszam,erkezes,tavozas";
    QTest::newRow("dirty zone, foreign") << 2 << "szennyeskulfold"
                                         << "datum,helyseg,rendszam,erkezes,tavozas";
    QTest::newRow("clean zone") << 3 << "tisztaovezeti"
                                << "datum,ceg,rendszam,erkezes,tavozas";
}

void GateSearchTest::searchByPeriod()
{
    QFETCH(int, group);
    QFETCH(QString, table);
    QFETCH(QString, columns);
    // Five rows are added: three in May 2023, one in April 2023 and one in May 2022. The periods
    // below therefore expect 3, 4, 2, all 5 and then 1 rows.
    addLog(table, QStringLiteral("2023-04-30"), QStringLiteral("április"), QStringLiteral("08:00"));
    addLog(table, QStringLiteral("2023-05-02"), QStringLiteral("korai"), QStringLiteral("06:00"));
    addLog(table, QStringLiteral("2023-05-02"), QStringLiteral("késői"), QStringLiteral("14:30"));
    addLog(table, QStringLiteral("2023-05-31"), QStringLiteral("utolsó"), QStringLiteral("07:00"));
    addLog(table, QStringLiteral("2022-05-10"), QStringLiteral("tavaly"), QStringLiteral("07:00"));
    // Index 1 of the column list is the name column, for example nev for the staff log.
    const QString what = columns.split(QLatin1Char(','))[1];

    search(group, QStringLiteral("2023-05"));
    QCOMPARE(shownColumns(), columns.split(QLatin1Char(',')));
    // Newest day first, and within a day the latest arrival first.
    QCOMPARE(column(what), strings({"utolsó", "késői", "korai"}));
    search(group, QStringLiteral("2023"));
    QCOMPARE(column(what).size(), 4);
    search(group, QStringLiteral("2023-05-02"));
    QCOMPARE(column(what), strings({"késői", "korai"}));
    // An empty period lists the whole log; a typed "_" is a wildcard as before.
    search(group, QString());
    QCOMPARE(column(what).size(), 5);
    // "202_-05-1" matches 2022-05-10 but neither 2023-05-02 nor 2023-05-31, so only the row named
    // "tavaly" is left.
    search(group, QStringLiteral("202_-05-1"));
    QCOMPARE(column(what), strings({"tavaly"}));
}

void GateSearchTest::searchMovesToItsGroup()
{
    // The only row is in the foreign dirty-zone table, so the group 0 search below finds nothing,
    // yet it still shows print and enables export.
    addLog(QStringLiteral("szennyeskulfold"), QStringLiteral("2023-05-17"), QStringLiteral("Nitra"),
           QStringLiteral("09:00"));
    search(0, QStringLiteral("2023"));
    QVERIFY(printButton(0)->isVisible());
    QVERIFY(xlsButton()->isEnabled());
    // Group 3's edit is filled without searching. Searching group 2 must then clear both the other
    // edits and the print buttons of every other group.
    period(3)->setText(QStringLiteral("2022"));
    search(2, QStringLiteral("2023-05"));
    QCOMPARE(period(0)->text(), QString());
    QCOMPARE(period(3)->text(), QString());
    QCOMPARE(period(2)->text(), QStringLiteral("2023-05"));
    for (int g = 0; g < 4; ++g)
        QCOMPARE(printButton(g)->isVisible(), g == 2);
    // The grid now shows group 2's table, whose single row is the one added above.
    QCOMPARE(column(QStringLiteral("helyseg")), strings({"Nitra"}));
}

void GateSearchTest::printsWithTheLogsTemplate()
{
    addLog(QStringLiteral("szennyesbelfold"), QStringLiteral("2023-05-17"), QStringLiteral("Hajdúnánás"),
           QStringLiteral("07:20"));
    addLog(QStringLiteral("szennyeskulfold"), QStringLiteral("2023-05-18"), QStringLiteral("Velké Meziříčí"),
           QStringLiteral("13:40"));
    addLog(QStringLiteral("tisztaovezeti"), QStringLiteral("2023-05-19"), QStringLiteral("Hús-Trans Kft."),
           QStringLiteral("05:10"));
    addLog(QStringLiteral("tszemelyek"), QStringLiteral("2023-05-20"), QStringLiteral("Kiss Anna"),
           QStringLiteral("06:50"));

    struct Expect {
        int group;
        QString title;
        QString row;
    };
    // Group 0 comes last so that the final check can see that its print leaves the previous title
    // in place.
    const QList<Expect> prints = {
        {1, QStringLiteral("Szennyes övezeti kapu belföldi forgalma"), QStringLiteral("Hajdúnánás")},
        {2, QStringLiteral("Szennyes övezeti kapu külföldi forgalma"), QStringLiteral("Velké Meziříčí")},
        {3, QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma"), QStringLiteral("Hús-Trans Kft.")},
        {0, QStringLiteral("Személyi bejáraton érkezés"), QStringLiteral("Kiss Anna")},
    };
    for (const Expect& e : prints) {
        search(e.group, QStringLiteral("2023-05"));
        printButton(e.group)->click();
        // Jobs are cleared at the end of each pass, so every print must add exactly one preview
        // job.
        QCOMPARE(m_printing->jobs.size(), 1);
        QCOMPARE(m_printing->jobs[0].kind, CapturePrinting::Kind::Preview);
        const QString text = m_printing->lastText();
        QVERIFY2(text.contains(e.title), qPrintable(text));
        QVERIFY2(text.contains(e.row), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2023-05-")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("23:59")), qPrintable(text));
        // The plate appears only in zone prints, because addLog writes it only for the zone
        // tables.
        QVERIFY2(text.contains(QStringLiteral("RKB-001")) == (e.group != 0), qPrintable(text));
        m_printing->jobs.clear();
    }
    // The staff print sets no title: it keeps the one of the last zone print.
    QCOMPARE(GateLogSearchWindow::reportTitle(), QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma"));
}

void GateSearchTest::titleOutlivesTheWindow()
{
    // With the log empty, an empty period still allows printing, which sets the belföldi title.
    search(1, QString());
    printButton(1)->click();
    m_window->close();
    delete m_window;
    // The window is reopened so that cleanup has one to close. The title is static and survives
    // the deleted window.
    open();
    QCOMPARE(GateLogSearchWindow::reportTitle(), QStringLiteral("Szennyes övezeti kapu belföldi forgalma"));
}

void GateSearchTest::emptyResultPrintsAndExportsHeaderOnly()
{
    addLog(QStringLiteral("tisztaovezeti"), QStringLiteral("2023-05-19"), QStringLiteral("Hús-Trans Kft."),
           QStringLiteral("05:10"));
    // No row falls in 1999, yet print stays available and produces a single page.
    search(3, QStringLiteral("1999"));
    QCOMPARE(grid()->queryModel()->rowCount(), 0);
    QVERIFY(printButton(3)->isVisible());
    printButton(3)->click();
    QCOMPARE(m_printing->jobs.size(), 1);
    QCOMPARE(m_printing->jobs[0].pages, 1);

    const QString file = m_jobs.filePath(QStringLiteral("ures.xls"));
    // The queued path is what the save dialog returns.
    m_f->dialogs.saveFiles.enqueue(file);
    xlsButton()->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});
    const XlsBook book = readWithXlrd(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 1);
    QCOMPARE(book.sheets[0].rows.size(), 1);
    QStringList header;
    for (const XlsCell& c : book.sheets[0].rows[0])
        header << c.text;
    // The header is the group 3 field names, with no data row after it.
    QCOMPARE(header, strings({"datum", "ceg", "rendszam", "erkezes", "tavozas"}));
}

void GateSearchTest::exportsTheWholeList()
{
    // More rows than the grid's first page, selected near the end: the file holds them all.
    m_f->db.exec(QStringLiteral("INSERT INTO szennyeskulfold (datum, helyseg, rendszam, erkezes, tavozas) "
                                "SELECT DATE_FORMAT(DATE('2023-01-01') + INTERVAL (s.seq DIV 3) DAY, "
                                "'%Y-%m-%d'), CONCAT('Hely ', s.seq), "
                                "'SK 1', CONCAT(LPAD(s.seq MOD 24, 2, '0'), ':00'), '' FROM seq_1_to_650 s"));
    // This 2022 row falls outside the "2023" search, so the file holds 650 data rows plus the
    // header, 651 in all.
    m_f->db.exec(QStringLiteral("INSERT INTO szennyeskulfold (datum, helyseg, rendszam, erkezes, tavozas) "
                                "VALUES ('2022-12-31', 'Tavalyi', 'SK 2', '10:00', '11:00')"));
    search(2, QStringLiteral("2023"));
    // Selects the last row the model reports, so the export must not start from the selection.
    grid()->selectRow(grid()->queryModel()->rowCount() - 1);
    const QString file = m_jobs.filePath(QStringLiteral("kulfold"));
    m_f->dialogs.saveFiles.enqueue(file + QStringLiteral(".xls"));
    xlsButton()->click();
    QCOMPARE(m_f->dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült!")});

    const XlsBook book = readWithXlrd(file + QStringLiteral(".xls"));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    const QVector<QVector<XlsCell>>& rows = book.sheets[0].rows;
    QCOMPARE(rows.size(), 651);
    QCOMPARE(rows[0].size(), 5);
    QCOMPARE(rows[0][0].text, QStringLiteral("datum"));
    QCOMPARE(rows[0][4].text, QStringLiteral("tavozas"));
    // In the list's order, every row once, and the key nowhere.
    QSqlQuery expected(m_f->db.handle());
    // id DESC breaks ties between rows with equal date and arrival, giving one fixed order to
    // compare against.
    QVERIFY(expected.exec(
        QStringLiteral("SELECT datum, helyseg, rendszam, erkezes FROM szennyeskulfold WHERE datum "
                       "LIKE '2023%' ORDER BY datum DESC, erkezes DESC, id DESC")));
    for (int r = 1; r < rows.size(); ++r) {
        QVERIFY(expected.next());
        for (int c = 0; c < 4; ++c)
            QCOMPARE(rows[r][c].text, expected.value(c).toString());
        // tavozas is empty for every 2023 row, so a fifth cell is either absent or empty. No id
        // column appears.
        QVERIFY(rows[r].size() == 4 || rows[r][4].kind == XlsCell::Empty);
    }
}

void GateSearchTest::cancelledExportWritesNothing()
{
    addLog(QStringLiteral("tszemelyek"), QStringLiteral("2023-05-20"), QStringLiteral("Kiss Anna"),
           QStringLiteral("06:50"));
    search(0, QStringLiteral("2023"));
    // No save path is queued. The test expects no message and an unchanged file listing.
    const QStringList before = QDir(m_jobs.path()).entryList(QDir::Files);
    xlsButton()->click();
    QVERIFY(m_f->dialogs.messages.isEmpty());
    QCOMPARE(QDir(m_jobs.path()).entryList(QDir::Files), before);
}

void GateSearchTest::missingTemplateIsReported()
{
    // templatesDir is concatenated without a separator, so it must end with one.
    const QString file = AppPaths::templatesDir() + QStringLiteral("tisztaovezeti.lrf");
    QVERIFY(QFile::rename(file, file + QStringLiteral(".off")));
    search(3, QString());
    // The error is registered before the click that raises it.
    m_f->dialogs.expectError(QStringLiteral("tisztaovezeti.lrf"));
    printButton(3)->click();
    // The template is restored before the last check, so a failing check cannot leave it missing
    // for later tests.
    QVERIFY(QFile::rename(file + QStringLiteral(".off"), file));
    QVERIFY(m_printing->jobs.isEmpty());
}

VZ_TEST_MAIN(GateSearchTest)
#include "tst_gatesearch.moc"
