/*
 * Drives TemplateReport against a real table, rpt_vagas, which initTestCase creates once and each
 * test refills. Reports go through m_ctx, which points to the m_connection connection, to
 * RecordingDialogs and to CapturePrinting. RecordingDialogs records questions and progress and
 * plays back scripted answers, cancellations and save file names. CapturePrinting records each
 * job's kind, page count and file. Tests read the printed text split into pages at form feeds,
 * compare pages painted alone through previewPageText, or drive a PreviewPane. init points
 * AppPaths back at the fixture templates before every test, because the tests that write their own
 * templates switch it to the temporary directory.
 */
#include "CapturePrinting.h"
#include "Modal.h"
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "TestDb.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/PagedQueryModel.h"
#include "output/PreviewPane.h"
#include "output/PreviewText.h"
#include "output/TemplateReport.h"
#include "ui/AppContext.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSet>
#include <QTemporaryDir>

namespace {

// lista.lrf, valtozok.lrf and ketadat.lrf are read from here while AppPaths points at this
// directory.
const QString Fixtures = QStringLiteral(VZ_SOURCE_DIR "/tests/output/data");
// The one parameter, :pdatum, goes through LIKE. Tests pass "2023%" for every June row, "%" for
// all rows and "1999%" for none.
const QString ListSql =
    QStringLiteral("SELECT datum, nev, db, sorszam FROM rpt_vagas WHERE datum LIKE :pdatum ORDER BY id");

// What a page says, run by run, as the preview's search reads it.
QStringList textsOf(const Printable& document, int page)
{
    // The runs keep the order previewPageText yields them in, so comparing two of these lists also
    // compares that order.
    QStringList texts;
    for (const PreviewTextRun& run : previewPageText(document, page))
        texts << run.text;
    return texts;
}

// The whole table as a list paged by key.
ListQuery pagedRows(const QString& order = QStringLiteral("id"))
{
    // The query has no parameters. The order is the key the list is paged by, and it defaults to
    // id.
    return ListQuery::paged(QStringLiteral("SELECT id, datum, nev, db, sorszam FROM rpt_vagas"), {}, order);
}

// Text that ends with a form feed leaves an empty last piece, which is dropped so the count equals
// the page count. For example, "a\fb\f" gives "a", "b", "" and then "a", "b".
QStringList pagesOf(const QString& text)
{
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private:
    // m_db sets up the table; reports read it through m_connection, which is opened with m_db's
    // settings.
    TestDb m_db;
    Database m_connection{QStringLiteral("report-test")};
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    // m_ctx holds raw pointers to the members above and to m_printing, so these must outlive every
    // report built from it.
    AppContext m_ctx;
    // m_printing is created only in initTestCase, because it needs the temporary directory's path.
    std::unique_ptr<CapturePrinting> m_printing;

    // Replaces the table's rows. For row i, the day is i % 28 + 1, the name is i in three digits,
    // db is i and sorszam is "i*10 - i*10+9". For example, i = 3 gives 2023-06-04, "Tenyésztő
    // 003", 3, "30 - 39", and i = 27 gives the day 28 while i = 28 wraps back to day 01.
    void fillRows(int count)
    {
        m_db.exec(QStringLiteral("DELETE FROM rpt_vagas"));
        for (int i = 1; i <= count; ++i)
            m_db.exec(
                QStringLiteral("INSERT INTO rpt_vagas (datum, nev, db, sorszam) VALUES (:d, :n, :db, :s)"),
                {{QStringLiteral("d"), QStringLiteral("2023-06-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("n"), QStringLiteral("Tenyésztő %1").arg(i, 3, 10, QLatin1Char('0'))},
                 {QStringLiteral("db"), QString::number(i)},
                 {QStringLiteral("s"), QStringLiteral("%1 - %2").arg(i * 10).arg(i * 10 + 9)}});
    }

    // Rows "Tenyésztő 00001" … of one day, "db" counting 1, 2, 0, 1, …
    void fillLongList(int count)
    {
        // Fills in one statement with a row for each value in seq_1_to_N. All rows share one date,
        // the names are five-digit numbers and db = seq MOD 3.
        m_db.exec(QStringLiteral("DELETE FROM rpt_vagas"));
        m_db.exec(QStringLiteral("INSERT INTO rpt_vagas (datum, nev, db, sorszam) SELECT '2023-07-01', "
                                 "CONCAT('Tenyésztő ', LPAD(seq, 5, '0')), seq MOD 3, seq FROM seq_1_to_%1")
                      .arg(count));
    }

    // Overwrites any template of the same name in the temporary directory. Tests that call this
    // first point AppPaths at m_dir, so TemplateReport finds the file there.
    QString writeTemplate(const QString& name, const QByteArray& xml)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("templates"));
        QFile file(m_dir.filePath(QStringLiteral("templates/") + name));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        return file.fileName();
    }

private Q_SLOTS:
    // The table is created through m_db before m_connection opens, so the connection sees it from
    // the first test on.
    void initTestCase()
    {
        m_db.exec(
            QStringLiteral("CREATE TABLE rpt_vagas (id INT AUTO_INCREMENT PRIMARY KEY, datum VARCHAR(10), "
                           "nev VARCHAR(60), db INT, sorszam VARCHAR(20))"));
        m_connection.open(m_db.settings());
        m_ctx.db = &m_connection;
        m_ctx.dialogs = &m_dialogs;
        m_printing = std::make_unique<CapturePrinting>(m_dir.path(), &m_dialogs);
        m_ctx.printing = m_printing.get();
        Printing::setCopies(1);
    }

    void init()
    {
        AppPaths::setAppDir(Fixtures);
        m_printing->jobs.clear();
    }

    // The callback answers only three lower-case names; any other name, "Idoszak" included, gets
    // an empty string. This shows that names are matched by exact case.
    void variablesByExactName()
    {
        QStringList asked;
        TemplateReport report(m_ctx, QStringLiteral("valtozok.lrf"));
        report.setVariables([&asked](const QString& name) {
            asked << name;
            if (name == QLatin1String("idoszak"))
                return QStringLiteral("2023-06");
            if (name == QLatin1String("bdatum"))
                return QStringLiteral("2023. 06. 14.");
            if (name == QLatin1String("osszesen"))
                return QStringLiteral("35");
            return QString();
        });
        report.preview(nullptr);
        const QString text = CapturePrinting::pdfText(m_printing->jobs.last().file, false);
        QVERIFY2(text.contains(QStringLiteral("A=2023-06|")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("B=|")));          // other case: unknown
        QVERIFY(text.contains(QStringLiteral("C=|")));          // unknown name: empty
        QVERIFY(text.contains(QStringLiteral("D=[idoszak]|"))); // "[[" prints a bracket
        QVERIFY(text.contains(QStringLiteral("E=2023. 06. 14. és 35 db|")));
        // Each name is asked once, exactly as the template spells it.
        asked.sort();
        // After sorting, five names appear once each, so the report asks for each distinct name
        // once, however many times the template uses it.
        QCOMPARE(asked,
                 QStringList({QStringLiteral("Idoszak"), QStringLiteral("bdatum"), QStringLiteral("idoszak"),
                              QStringLiteral("nincs ilyen"), QStringLiteral("osszesen")}));
    }

    // fillRows(3) gives dates 2023-06-02 to 06-04, which "2023%" all matches. The leading 1, 2, 3
    // on each expected row is the running line number.
    void dataBandPrintsEveryRow()
    {
        fillRows(3);
        PagedQueryModel model;
        model.setQuery(m_connection.handle(),
                       ListQuery::whole(ListSql, {{QStringLiteral("pdatum"), QStringLiteral("2023%")}}));
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.setVariables([](const QString& name) {
            return name == QLatin1String("cim") ? QStringLiteral("Vágási lista") : QString();
        });
        report.addDataSet(QStringLiteral("ZQuery10"), model);
        report.preview(nullptr);

        QCOMPARE(m_printing->jobs.last().kind, CapturePrinting::Kind::Preview);
        QCOMPARE(m_printing->jobs.last().pages, 1);
        // Only lines with a name are kept. simplified() collapses the column spacing so the rows
        // compare as single-spaced text.
        const QStringList lines = m_printing->lastText().split(QLatin1Char('\n'));
        QStringList rows;
        for (const QString& line : lines)
            if (line.contains(QStringLiteral("Tenyésztő 0")))
                rows << line.simplified();
        QCOMPARE(rows, QStringList({QStringLiteral("1 2023-06-02 Tenyésztő 001 1 10 - 19"),
                                    QStringLiteral("2 2023-06-03 Tenyésztő 002 2 20 - 29"),
                                    QStringLiteral("3 2023-06-04 Tenyésztő 003 3 30 - 39")}));
        const QString text = m_printing->lastText();
        QVERIFY(text.contains(QStringLiteral("Tarnoval Kft. - Vágási lista")));
        QVERIFY(text.contains(QStringLiteral("1 / 1. oldal")));
        QVERIFY(text.contains(QStringLiteral("Összesen:")));
    }

    // 120 rows must flow over at least three pages. The title, with "Tarnoval Kft.", may appear
    // only on the first page and the summary only on the last. Each row must be seen once, in
    // order, so none is lost or repeated at a page break.
    void rowsFlowOverPages()
    {
        fillRows(120);
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), ListSql,
                          {{QStringLiteral("pdatum"), QStringLiteral("%")}});
        report.print();
        QCOMPARE(m_printing->jobs.last().kind, CapturePrinting::Kind::Direct);

        // print() is a direct job, and the captured text must split into exactly as many pages as
        // the report counted.
        const QStringList pages = pagesOf(m_printing->lastText());
        QCOMPARE(pages.size(), report.pageCount());
        QVERIFY(pages.size() >= 3);
        const QRegularExpression row(QStringLiteral("Tenyésztő (\\d{3})"));
        QList<int> seen;
        for (int page = 0; page < pages.size(); ++page) {
            const QString& text = pages[page];
            // Every page: its header, the column header above its rows, its number in the footer.
            QVERIFY2(text.contains(QStringLiteral("%1. oldal").arg(page + 1)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("%1 / %2. oldal").arg(page + 1).arg(pages.size())));
            QVERIFY(text.contains(QStringLiteral("Tenyésztő")) && text.contains(QStringLiteral("Sorszám")));
            QCOMPARE(text.contains(QStringLiteral("Tarnoval Kft.")), page == 0);
            QCOMPARE(text.contains(QStringLiteral("Összesen:")), page == pages.size() - 1);
            auto match = row.globalMatch(text);
            int onPage = 0;
            while (match.hasNext()) {
                seen << match.next().captured(1).toInt();
                ++onPage;
            }
            QVERIFY(onPage > 0);
        }
        QList<int> expected;
        for (int i = 1; i <= 120; ++i)
            expected << i;
        QCOMPARE(seen, expected);
    }

    // A grid's paged list streams by key: every row once, in the list's order, across pages
    // that know their total; the model itself is not read through.
    void pagedListStreamsIntoPages()
    {
        // 12000 rows, listed by db descending and then id ascending, so all db 2 rows (2, 5, 8, …)
        // come before the db 1 rows (1, 4, …) and then db 0.
        fillLongList(12000);
        PagedQueryModel model;
        model.setQuery(m_connection.handle(), pagedRows(QStringLiteral("db DESC, id ASC")));
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), model);
        const QString pdf = m_dir.filePath(QStringLiteral("hosszu.pdf"));
        m_dialogs.clear();
        report.exportPdf(pdf);
        // The model keeps only its first page, so the export read the rows by key itself rather
        // than through the model.
        QCOMPARE(model.loadedRows(), PagedQueryModel::FirstPage);
        // A single progress run whose total and last done value both equal the page count means
        // the total was known from the start.
        QCOMPARE(m_dialogs.progresses.size(), 1);
        QCOMPARE(m_dialogs.progresses[0].total, qint64(report.pageCount()));
        QCOMPARE(m_dialogs.progresses[0].lastDone, qint64(report.pageCount()));

        const QStringList pages = pagesOf(CapturePrinting::pdfText(pdf));
        QCOMPARE(pages.size(), report.pageCount());
        QVERIFY(pages.size() > 250);
        const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\s+2023-07-01\\s+Tenyésztő (\\d{5})\\s+(\\d)"),
                                      QRegularExpression::MultilineOption);
        int expectedLine = 1;
        // previousDb starts at 3, above any db value MOD 3 can give, so the first row always
        // passes the order check.
        int previousDb = 3;
        int previousNumber = 0;
        QSet<int> seen;
        for (int page = 0; page < pages.size(); ++page) {
            QVERIFY(pages[page].contains(QStringLiteral("%1 / %2. oldal").arg(page + 1).arg(pages.size())));
            auto match = line.globalMatch(pages[page]);
            while (match.hasNext()) {
                const auto m = match.next();
                QCOMPARE(m.captured(1).toInt(), expectedLine++);
                const int number = m.captured(2).toInt();
                const int db = m.captured(3).toInt();
                // The order check: db never goes up, and within one db value the number always
                // goes up.
                QVERIFY2(db < previousDb || (db == previousDb && number > previousNumber), qPrintable(m.captured(0)));
                previousDb = db;
                previousNumber = number;
                seen.insert(number);
            }
        }
        // The line numbers ran 1 to 12000 without a gap across all pages, and 12000 distinct
        // numbers were seen, so no row was repeated.
        QCOMPARE(expectedLine - 1, 12000);
        QCOMPARE(seen.size(), 12000);
    }

    // 21000 rows give more pages than AskAbovePages, so every output path asks the
    // manyPagesQuestion first. With no answer queued, RecordingDialogs answers No.
    void manyPagesAreAskedFirst()
    {
        fillLongList(21000);
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), pagedRows());
        m_dialogs.clear();
        report.print(); // the answer is No
        QVERIFY(report.pageCount() > TemplateReport::AskAbovePages);
        QCOMPARE(m_dialogs.questions, QStringList{TemplateReport::manyPagesQuestion(report.pageCount())});
        QCOMPARE(m_printing->jobs.size(), 0);
        // printWithDialog asks again; it returns false and no job is made.
        QVERIFY(!report.printWithDialog(nullptr));
        QCOMPARE(m_printing->jobs.size(), 0);
        // The preview is the third question in a row, and it is refused too.
        report.preview(nullptr);
        QCOMPARE(m_dialogs.questions.size(), 3);
        QCOMPARE(m_dialogs.questions.last(), TemplateReport::manyPagesQuestion(report.pageCount()));
        QCOMPARE(m_printing->jobs.size(), 0);

        // Cancelled half way: the PDF is not left behind.
        m_dialogs.clear();
        // Cancelling at step 3 makes exportPdf throw Cancelled and remove the partial file. The
        // recorded progress shows the three steps taken.
        m_dialogs.cancelAtStep = 3;
        const QString pdf = m_dir.filePath(QStringLiteral("megszakitott.pdf"));
        QVERIFY_THROWS_EXCEPTION(Cancelled, report.exportPdf(pdf));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(m_dialogs.progresses.value(0).steps, 3);

        // Yes prints them all.
        m_dialogs.clear();
        // A queued true is taken as Yes: one question and one job holding every page.
        m_dialogs.answers.enqueue(true);
        report.print();
        QCOMPARE(m_dialogs.questions.size(), 1);
        QCOMPARE(m_printing->jobs.size(), 1);
        QCOMPARE(m_printing->jobs[0].pages, report.pageCount());
    }

    // Any page painted alone (as the preview paints what comes into view) is the page the
    // print lays out in order: two paged data sets, each ordered by a column that repeats,
    // reached from the start, from the end, from a row read before, and page after page.
    void pagePaintedAloneMatchesThePrint()
    {
        // 2600 rows spread over days 01 to 28 with db = seq % 3. Both data sets are paged by a
        // column whose values repeat, with id as the tie-break.
        m_db.exec(QStringLiteral("DELETE FROM rpt_vagas"));
        m_db.exec(QStringLiteral("INSERT INTO rpt_vagas (datum, nev, db, sorszam) SELECT "
                                 "CONCAT('2023-06-', LPAD(seq % 28 + 1, 2, '0')), CONCAT('Tenyésztő ', LPAD(seq, 4, '0')), "
                                 "seq % 3, seq FROM seq_1_to_2600"));
        // Every page's header shows where both data sets stand there.
        AppPaths::setAppDir(m_dir.path());
        writeTemplate(QStringLiteral("ketlap.lrf"), R"(<report size="10">
  <band type="reportTitle" height="10"><text x="0" y="0" width="180" height="8">Első szállító: [szallitok.nev]</text></band>
  <band type="pageHeader" height="8"><text x="0" y="0" width="180" height="8">[PAGE#]: [szallitok.nev] / [vagasok.datum]</text></band>
  <band type="columnHeader" height="8"><text x="0" y="0" width="180" height="8">Beszállítók</text></band>
  <band type="masterData" dataset="szallitok" height="7"><text x="0" y="0" width="180" height="7">SZ: [nev] [LINE#]</text></band>
  <band type="columnHeader" height="8"><text x="0" y="0" width="180" height="8">Vágások</text></band>
  <band type="masterData" dataset="vagasok" height="7"><text x="0" y="0" width="180" height="7">V: [datum] [db] db</text></band>
  <band type="summary" height="8"><text x="0" y="0" width="180" height="8">Utolsó vágás: [vagasok.datum]</text></band>
  <band type="pageFooter" height="8"><text x="0" y="0" width="180" height="8">[PAGE#] / [TOTALPAGES]</text></band>
</report>)");
        TemplateReport report(m_ctx, QStringLiteral("ketlap.lrf"));
        report.addDataSet(QStringLiteral("szallitok"), m_connection.handle(),
                          ListQuery::paged(QStringLiteral("SELECT id, nev, db FROM rpt_vagas"), {},
                                           QStringLiteral("db DESC, id ASC")));
        report.addDataSet(QStringLiteral("vagasok"), m_connection.handle(),
                          ListQuery::paged(QStringLiteral("SELECT id, datum, db FROM rpt_vagas"), {},
                                           QStringLiteral("datum DESC, id DESC")));
        // prepare() lays out the report so pageCount is known before any page is painted.
        report.prepare();
        const int pages = report.pageCount();
        QVERIFY(pages > 100);

        QVector<QStringList> inOrder;
        // The reference pages are painted in order; the loop below paints them out of order and
        // compares.
        report.setPaintingInOrder(true);
        for (int page = 0; page < pages; ++page)
            inOrder << textsOf(report, page);
        report.setPaintingInOrder(false);
        // szallitok starts at db 2 with the lowest id, which is seq 2. vagasok ends on its lowest
        // date, 2023-06-01.
        QVERIFY(inOrder.first().contains(QStringLiteral("Első szállító: Tenyésztő 0002")));
        QVERIFY(inOrder.last().contains(QStringLiteral("Utolsó vágás: 2023-06-01")));
        // Before its rows a data set stands on its first row, after them on its last.
        QVERIFY(inOrder[1].join(QLatin1Char('\n')).contains(QStringLiteral(" / 2023-06-28")));
        QVERIFY(inOrder[pages - 2].join(QLatin1Char('\n')).contains(QStringLiteral(": Tenyésztő 2598 / ")));

        // The last page first, then every page in a scattered order, then a run backwards.
        QList<int> order{pages - 1, 0, pages / 2};
        // Steps of 37 from 11, wrapping at pages. For example, with 150 pages: 11, 48, 85, 122,
        // then 159 % 150 = 9.
        for (int i = 0; i < pages; ++i)
            order << (i * 37 + 11) % pages;
        // The last seven pages in reverse, each read starting from the row of the page after it.
        for (int page = pages - 1; page > pages - 8; --page)
            order << page;
        for (int page : order)
            QVERIFY2(textsOf(report, page) == inOrder[page], qPrintable(QStringLiteral("page %1").arg(page + 1)));
    }

    // The preview opens a report of hundreds of pages at once: it paints the pages in view
    // and keeps a few, whichever page it turns to.
    void previewPaintsOnlyThePagesInView()
    {
        // A report of hundreds of pages is prepared, then opened in a pane to see how few pages it
        // paints.
        fillLongList(21000);
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), pagedRows());
        report.prepare();
        QVERIFY(report.pageCount() > TemplateReport::AskAbovePages);

        PreviewPane pane;
        pane.resize(900, 1000);
        QSignalSpy turned(&pane, &PreviewPane::pageChanged);
        pane.setDocument(&report);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // grab() forces a paint. The pane counts pages from 1, and at most two pages are painted
        // to show the first.
        pane.grab();
        QCOMPARE(pane.currentPage(), 1);
        QVERIFY2(pane.pagesPainted() <= 2, qPrintable(QString::number(pane.pagesPainted())));

        pane.setCurrentPage(report.pageCount());
        pane.grab();
        QCOMPARE(pane.currentPage(), report.pageCount());
        // Turning to the last page emits pageChanged with both arguments equal to the page count.
        QCOMPARE(turned.last(), QVariantList({report.pageCount(), report.pageCount()}));
        QVERIFY(pane.pagesPainted() <= 4);
        // The search reads from the page in view: the last row is on it.
        QVERIFY(pane.find(QStringLiteral("Tenyésztő 21000")));
        QCOMPARE(pane.matchPage(), report.pageCount());

        for (int page = 200; page < 260; ++page) {
            pane.setCurrentPage(page);
            pane.grab();
        }
        // After 60 turns, fewer than 40 pages are kept.
        QVERIFY(pane.pagesKept() < 40);
        // The search starts after the current page, so finding the first row means it wrapped
        // round to page 1.
        QVERIFY(pane.find(QStringLiteral("Tenyésztő 00001"))); // wraps round to the first page
        QCOMPARE(pane.currentPage(), 1);
    }

    // Rows that cannot be read while the preview is open (the server gone, the table
    // renamed) are told once; the preview stays open and shows the page's error.
    void previewPageThatCannotBeRead()
    {
        // The table is renamed after prepare(), so the pages painted next cannot read their rows.
        // It is renamed back once pages 1 and 2 have been painted.
        fillRows(120);
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), pagedRows());
        report.prepare();
        PreviewPane pane;
        pane.resize(900, 1000);
        QSignalSpy failed(&pane, &PreviewPane::paintFailed);
        m_db.exec(QStringLiteral("RENAME TABLE rpt_vagas TO rpt_vagas_el"));
        pane.setDocument(&report);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.grab();
        pane.setCurrentPage(2);
        pane.grab();
        m_db.exec(QStringLiteral("RENAME TABLE rpt_vagas_el TO rpt_vagas"));
        // The failure is reported exactly once, and its message names the table. The wait is long
        // because the signal can come after the grabs return.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 60000);
        QVERIFY2(failed[0][0].toString().contains(QStringLiteral("rpt_vagas")), qPrintable(failed[0][0].toString()));
        // With the table back, the pages paint again.
        pane.setCurrentPage(3);
        pane.grab();
        QVERIFY(pane.find(QStringLiteral("Tenyésztő 120")));
    }

    // Two data bands over the same data set each print all of its rows, on paper and alone.
    void sameDataSetTwice()
    {
        // Two rows, each printed by both bands. Painting page 0 alone gives A for both rows before
        // B for both, so each band reads the data set from its first row.
        fillRows(2);
        AppPaths::setAppDir(m_dir.path());
        writeTemplate(QStringLiteral("ketszer.lrf"), R"(<report size="10">
  <band type="masterData" dataset="sorok" height="7"><text x="0" y="0" width="180" height="7">A: [nev]</text></band>
  <band type="masterData" dataset="sorok" height="7"><text x="0" y="0" width="180" height="7">B: [nev]</text></band>
</report>)");
        TemplateReport report(m_ctx, QStringLiteral("ketszer.lrf"));
        report.addDataSet(QStringLiteral("sorok"), m_connection.handle(),
                          ListQuery::paged(QStringLiteral("SELECT id, nev FROM rpt_vagas"), {}, QStringLiteral("id")));
        report.print();
        const QString text = CapturePrinting::pdfText(m_printing->jobs.last().file, false);
        const QStringList expected = {QStringLiteral("A: Tenyésztő 001"), QStringLiteral("A: Tenyésztő 002"),
                                      QStringLiteral("B: Tenyésztő 001"), QStringLiteral("B: Tenyésztő 002")};
        for (const QString& line : expected)
            QVERIFY2(text.contains(line), qPrintable(text));
        QCOMPARE(textsOf(report, 0), expected);
    }

    void emptyListStillPrints()
    {
        fillRows(2);
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), ListSql,
                          {{QStringLiteral("pdatum"), QStringLiteral("1999%")}});
        report.preview(nullptr);
        const QString text = m_printing->lastText();
        // "1999%" matches nothing, yet one page is printed with the column header and no rows.
        QCOMPARE(report.pageCount(), 1);
        QVERIFY(text.contains(QStringLiteral("Sorszám")));
        QVERIFY(!text.contains(QStringLiteral("Tenyésztő 0")));
    }

    // ketadat.lrf has two data sets. vagasok is sorted by id descending, so the second row
    // (2023-06-03, db 2) prints first, and the summary shows its last row, 2023-06-02.
    void namedDataSets()
    {
        fillRows(2);
        TemplateReport report(m_ctx, QStringLiteral("ketadat.lrf"));
        report.addDataSet(QStringLiteral("szallitok"), m_connection.handle(),
                          QStringLiteral("SELECT nev FROM rpt_vagas ORDER BY id"));
        report.addDataSet(QStringLiteral("vagasok"), m_connection.handle(),
                          QStringLiteral("SELECT datum, db FROM rpt_vagas ORDER BY id DESC"));
        report.preview(nullptr);
        const QString text = CapturePrinting::pdfText(m_printing->jobs.last().file, false);
        const QStringList order = {QStringLiteral("Első szállító: Tenyésztő 001"),
                                   QStringLiteral("Beszállítók"),
                                   QStringLiteral("SZ: Tenyésztő 001"),
                                   QStringLiteral("SZ: Tenyésztő 002"),
                                   QStringLiteral("Vágások"),
                                   QStringLiteral("V: 2023-06-03 2 db"),
                                   QStringLiteral("V: 2023-06-02 1 db"),
                                   QStringLiteral("Utolsó vágás: 2023-06-02")};
        // Each piece is searched for from the end of the one before, so the pieces must appear in
        // this order.
        int at = 0;
        for (const QString& piece : order) {
            const int found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece + QStringLiteral("\n") + text));
            at = found + piece.size();
        }
    }

    void templateProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // An empty xml means no file is written, so the template is missing.
        QTest::newRow("missing") << QStringLiteral("nincs.lrf") << QByteArray()
                                 << QStringLiteral("A nyomtatási sablon nem található");
        QTest::newRow("not xml") << QStringLiteral("rossz.lrf") << QByteArray("LazReport bináris")
                                 << QStringLiteral("A nyomtatási sablon hibás");
        QTest::newRow("unknown band") << QStringLiteral("sav.lrf")
                                      << QByteArray("<report><band type=\"detail\" height=\"5\"/></report>")
                                      << QStringLiteral("ismeretlen sávtípus");
        QTest::newRow("bad number") << QStringLiteral("szam.lrf")
                                    << QByteArray("<report>\n<band type=\"summary\" height=\"5\">\n"
                                                  "<text x=\"1,5\" y=\"0\" width=\"5\" height=\"5\">x</text>"
                                                  "</band></report>")
                                    << QStringLiteral("3. sor");
        QTest::newRow("unknown data set")
            << QStringLiteral("adat.lrf")
            << QByteArray("<report><band type=\"masterData\" dataset=\"ZQuery99\" height=\"5\"/></report>")
            << QStringLiteral("ZQuery99");
    }

    void templateProblems()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        AppPaths::setAppDir(m_dir.path());
        if (!xml.isEmpty())
            writeTemplate(name, xml);
        TemplateReport report(m_ctx, name);
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), QStringLiteral("SELECT 1 AS x"));
        // Every broken template must throw AppError naming both the problem and the file, and
        // leave no print job.
        try {
            report.preview(nullptr);
            QFAIL("a broken template was shown");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        }
        QVERIFY(m_printing->jobs.isEmpty());
    }

    void templateReadAtEveryPrint()
    {
        AppPaths::setAppDir(m_dir.path());
        const auto version = [](const char* text) {
            return QByteArray(
                       "<report><band type=\"reportTitle\" height=\"10\"><text x=\"0\" y=\"0\" width=\"100\" "
                       "height=\"10\">") +
                   text + "</text></band></report>";
        };
        writeTemplate(QStringLiteral("valtozo.lrf"), version("Első változat"));
        // One report object prints twice; the second print shows the rewritten file, so the
        // template is read at each print and not when the report is built.
        TemplateReport report(m_ctx, QStringLiteral("valtozo.lrf"));
        report.print();
        QVERIFY(m_printing->lastText().contains(QStringLiteral("Első változat")));
        writeTemplate(QStringLiteral("valtozo.lrf"), version("Második változat"));
        report.print();
        QVERIFY(m_printing->lastText().contains(QStringLiteral("Második változat")));
    }

    void previewWindowAndEmbeddedPane()
    {
        fillRows(120);
        // The real Printing opens a preview window, which onNextModal handles while
        // report.preview() waits.
        Printing realPrinting(&m_dialogs);
        m_ctx.printing = &realPrinting;
        TemplateReport report(m_ctx, QStringLiteral("lista.lrf"));
        report.addDataSet(QStringLiteral("ZQuery10"), m_connection.handle(), ListSql,
                          {{QStringLiteral("pdatum"), QStringLiteral("%")}});
        bool seen = false;
        // The window is checked and closed inside the callback; seen proves that the callback ran
        // at all.
        onNextModal([&](QWidget* window) {
            seen = true;
            QVERIFY(window->windowState() & Qt::WindowMaximized);
            auto* pane = window->findChild<PreviewPane*>();
            QCOMPARE(pane->pageCount(), report.pageCount());
            QCOMPARE(pane->currentPage(), 1);
            window->findChild<QLineEdit*>(QStringLiteral("FindEdit"))
                ->setText(QStringLiteral("tenyésztő 100"));
            window->findChild<QAction*>(QStringLiteral("Find"))->trigger();
            // The search ignores case. "Tenyésztő 100" is on the page before the last, and the
            // pane turns to it.
            QCOMPARE(pane->matchPage(), report.pageCount() - 1);
            QCOMPARE(pane->currentPage(), report.pageCount() - 1);
            // A search through a long document can be given up.
            m_dialogs.cancelAtStep = 2;
            // With cancelAtStep = 2, the search stops and the status label shows "Megszakítva".
            window->findChild<QLineEdit*>(QStringLiteral("FindEdit"))->setText(QStringLiteral("nincs ilyen"));
            window->findChild<QAction*>(QStringLiteral("Find"))->trigger();
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("FindStatus"))->text(), QStringLiteral("Megszakítva"));
            // So can saving it as PDF from here; no half document is left.
            const QString pdf = m_dir.filePath(QStringLiteral("elonezet-felbe.pdf"));
            // The queued file name answers the save dialog. The cancelled save is recorded in the
            // progress, and no file is left.
            m_dialogs.saveFiles.enqueue(pdf);
            window->findChild<QAction*>(QStringLiteral("Save"))->trigger();
            QVERIFY(m_dialogs.progresses.last().cancelled);
            QVERIFY(!QFile::exists(pdf));
            // Cancelling is turned off before the zoom check, so the zoom action is not cut short.
            m_dialogs.cancelAtStep = 0;
            const qreal zoom = pane->zoomFactor();
            window->findChild<QAction*>(QStringLiteral("ZoomIn"))->trigger();
            QVERIFY(pane->zoomFactor() > zoom);
            window->close();
        });
        report.preview(nullptr);
        // realPrinting is local to this test, so m_ctx gets the shared printing back before it
        // goes out of scope.
        m_ctx.printing = m_printing.get();
        QVERIFY(seen);

        // A window's own preview control shows the same pages.
        PreviewPane pane;
        // A pane given the report directly has the same pages, and its search finds the first row
        // on page 1.
        pane.setDocument(&report);
        QCOMPARE(pane.pageCount(), report.pageCount());
        QVERIFY(pane.find(QStringLiteral("Tenyésztő 001")));
        QCOMPARE(pane.matchPage(), 1);
        // clear() detaches the document and leaves the pane with no pages.
        pane.clear();
        QCOMPARE(pane.pageCount(), 0);
    }
};

VZ_TEST_MAIN(TestReport)
#include "tst_report.moc"
