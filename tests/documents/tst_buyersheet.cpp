/*
 * Drives the buyer data sheet end to end through the shared DocumentsFixture. Each test fills its
 * editors and combos, clicks its buttons, and then checks the PDF written under the working
 * folder's PDF directory, the captured print jobs and dialog messages, and the attachment list of
 * the e-mail window. initTestCase makes a temporary directory current and writes the three list
 * files the combos load from. init clears jobs and dialogs, deletes the PDF folder, empties the
 * attachments and re-activates the sheet, so every test starts from reloaded, emptied controls.
 * cleanup then checks that the error dialogs a test announced did arrive.
 */
#include "DocumentsFixture.h"
#include "TestApp.h"
#include "documents/AcceptanceDeclarationLayout.h"
#include "documents/AtevSheetWindow.h"
#include "documents/BuyerSheetWindow.h"
#include "output/PdfMailWindow.h"
#include "shell/RibbonTable.h"
#include "ui/Opener.h"
#include "ui/LabeledEdit.h"
#include "ui/Ribbon.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// The buyer data sheet (Form3) with the acceptance declaration (Form12) and the e-mail window (Form7).
class BuyerSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ribbonWritesTheBuyer();
    void saveOnlyWritesTheDeclaration();
    void existingDeclarationIsOverwrittenOnlyAfterYes();
    void printSavesAndPrintsOneCopy();
    void emailIsPrepared();
    void activationReloadsAndEmpties();

private:
    // Looked up through the fixture on every call, so ribbonWritesTheBuyer can compare a later
    // lookup with the window it already holds.
    BuyerSheetWindow* sheet() { return m_f->form<BuyerSheetWindow>(QStringLiteral("Form3")); }
    // The sheet as the user works in it: shown, and through its activation (a closed window
    // takes no input).
    BuyerSheetWindow* shownSheet();
    PdfMailWindow* mail() { return m_f->form<PdfMailWindow>(QStringLiteral("Form7")); }
    // Controls are found by object name; as fill uses them, edit 1 takes the invoice number, edit
    // 2 the amount and edit 3 the CMR number.
    static LabeledEdit* edit(QWidget* w, int n) { return findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit%1").arg(n)); }
    static QComboBox* combo(QWidget* w, int n) { return findControl<QComboBox>(w, QStringLiteral("ComboBox%1").arg(n)); }
    // QVERIFY inside a void helper returns only from the helper, so a failed open is recorded
    // while the calling test carries on.
    static void writeList(const QString& path, const QByteArray& lines)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    // A declaration as the user fills it in.
    void fill(const QString& cmr = QStringLiteral("cmr 77"));
    // The name is the chosen address with '/' turned into '_', the date, and the CMR text
    // upper-cased; it resolves under the folder made current in initTestCase.
    QString expectedPath() const
    {
        return QDir(m_work.path()).filePath(QStringLiteral("PDF/Bratislava, Mlynské nivy 5_A - 2024. 03. 09. - CMR 77.pdf"));
    }

    std::unique_ptr<DocumentsFixture> m_f;
    QTemporaryDir m_work;
};

void BuyerSheetTest::initTestCase()
{
    m_f = std::make_unique<DocumentsFixture>();
    // The PDF folder belongs to the working folder, not to the program's.
    QVERIFY(QDir::setCurrent(m_work.path()));
    // The plate list feeds combo 1 (two entries), the trailer list combo 2 (one entry) and the
    // address list combo 3 (two entries).
    writeList(m_f->path(QStringLiteral("rendszam_a.txt")), "ABC-123\nDEF-456\n");
    writeList(m_f->path(QStringLiteral("rendszam_b.txt")), "XYZ-987\n");
    writeList(m_f->path(QStringLiteral("cimek.txt")), "Bratislava, Mlynské nivy 5/A\nHannover, Am Lindener Hafen 3\n");
}

void BuyerSheetTest::init()
{
    m_f->printing->jobs.clear();
    m_f->dialogs.clear();
    // Deleting the folder makes the existence checks and the overwrite question depend only on
    // what the current test saved.
    QDir(QDir(m_work.path()).filePath(QStringLiteral("PDF"))).removeRecursively();
    // Without this the attachment comparisons would also see files saved by earlier tests.
    findControl<QPushButton>(mail(), QStringLiteral("BitBtn3"))->click(); // empties the attachment list
    // Activation reloads the lists and empties the fields, as activationReloadsAndEmpties
    // verifies, so fill always starts from cleared controls.
    DocumentsFixture::activate(sheet());
}

void BuyerSheetTest::cleanup()
{
    m_f->dialogs.checkExpectedErrors();
}

BuyerSheetWindow* BuyerSheetTest::shownSheet()
{
    BuyerSheetWindow* w = sheet();
    // A hidden window is shown and its activation awaited before any input; a window that never
    // becomes active aborts the run with qFatal, since typed keys would go nowhere.
    if (!w->isVisible()) {
        w->show();
        if (!QTest::qWaitForWindowActive(w))
            qFatal("the buyer sheet was not shown");
    }
    return w;
}

void BuyerSheetTest::fill(const QString& cmr)
{
    BuyerSheetWindow* w = shownSheet();
    edit(w, 1)->setText(QStringLiteral("2024/118"));
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 9));
    edit(w, 2)->setText(QStringLiteral("12500.50"));
    combo(w, 1)->setCurrentIndex(0);
    // With no trailer selected, the PDF shows the plate followed only by a comma.
    combo(w, 2)->setCurrentIndex(-1); // no trailer
    combo(w, 3)->setCurrentIndex(0);
    edit(w, 3)->clear();
    // Typed key by key rather than set, so the editor's input handling runs; "cmr 77" ends up as
    // "CMR 77" in the field and in the file name.
    QTest::keyClicks(edit(w, 3)->edit(), cmr);
}

void BuyerSheetTest::ribbonWritesTheBuyer()
{
    BuyerSheetWindow* w = sheet();
    QVERIFY(w && m_f->form<AcceptanceDeclarationLayout>(QStringLiteral("Form12")));
    // Before any ribbon row opens the sheet, the buyer label still shows its own object name.
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("BCLabel1"))->text(), QStringLiteral("BCLabel1"));
    // The buyer buttons sit behind a tab that no level shows: their button opens nothing,
    // their table row says how the sheet would be opened.
    m_f->logInAtLevel(QStringLiteral("0"));
    // At level 0 the tab holding this button is hidden, so the click leaves the sheet closed.
    m_f->main().ribbon()->findChild<QToolButton*>(QStringLiteral("SpkLargeButton4"))->click();
    QVERIFY(!w->isVisible());
    const auto openAs = [this](const char* button) {
        // Opens the form the way the button's table row describes, which is how the ribbon would
        // open it if the tab were visible.
        showTitledForm(m_f->program->context(), RibbonTable::openSpec(*RibbonTable::button(QLatin1String(button))));
    };
    openAs("SpkLargeButton4");
    QVERIFY(w->isVisible() && !w->isModal());
    QCOMPARE(sheet(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Hanno Darm GMBH adatlap kitöltő"));
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("BCLabel1"))->text(), QStringLiteral("Hanno Darm GMBH"));
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("BCLabel2"))->text(), QStringLiteral("DE116150733"));
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("BCLabel3"))->text(), QStringLiteral("NÉMETORSZÁG"));
    // A second row reuses the same window and replaces its buyer labels.
    openAs("SpkLargeButton1");
    QCOMPARE(findControl<QLabel>(w, QStringLiteral("BCLabel1"))->text(), QStringLiteral("JAV-AKC s.r.o."));
    w->close();
}

void BuyerSheetTest::saveOnlyWritesTheDeclaration()
{
    BuyerSheetWindow* w = sheet();
    fill();
    // BitBtn5 only saves: it writes the PDF, reports it, lists it for e-mail and creates no print
    // job.
    findControl<QPushButton>(w, QStringLiteral("BitBtn5"))->click();

    const QString path = expectedPath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(w->pdfFileName(), path);
    QCOMPARE(m_f->dialogs.messages,
             QStringList{QStringLiteral("A PDF állomány \"") + path + QStringLiteral("\" néven elkészült!")});
    QCOMPARE(mail()->attachments(), QStringList{path});
    QVERIFY(m_f->printing->jobs.isEmpty());
    // Amount, CMR and address are emptied; the rest stays for the next declaration.
    QVERIFY(edit(w, 2)->text().isEmpty());
    QVERIFY(edit(w, 3)->text().isEmpty());
    QCOMPARE(combo(w, 3)->currentIndex(), -1);
    QCOMPARE(edit(w, 1)->text(), QStringLiteral("2024/118"));
    QCOMPARE(combo(w, 1)->currentText(), QStringLiteral("ABC-123"));

    // Buyer, VAT number and country are read back from the labels because they depend on which
    // ribbon row last opened the sheet.
    const QString buyer = findControl<QLabel>(w, QStringLiteral("BCLabel1"))->text();
    const QString vat = findControl<QLabel>(w, QStringLiteral("BCLabel2"))->text();
    const QString country = findControl<QLabel>(w, QStringLiteral("BCLabel3"))->text();
    // simplified() turns the PDF's line breaks into single spaces, so each expected phrase is
    // matched regardless of layout wrapping.
    const QString text = CapturePrinting::pdfText(path).simplified();
    const QStringList expected = {
        "ÁTVÉTELI NYILATKOZAT",
        "Az EURÓPAI UNIÓ közösségi " + buyer + " nevű,",
        vat + " közösségi adószámú vevője nyilatkozunk, hogy a",
        "HU27384950 közösségi adószámú Tarnoval Kft. által a(z)",
        "2024/118 számlaszámú, 2024. 03. 09. dátumú, 12500.50 EUR",
        "összegű számlában felénk leszámlázott termékeket a termékértékesítés",
        "közvetlen következményeként ABC-123, rendszámú saját",
        "fuvareszközzel kiszállítottuk Magyarországról az eladó telephelyéről",
        country + " országba, Bratislava, Mlynské nivy 5/A",
        "címre, mely címen azokat végleges jelleggel a mai napon átvettük.",
        "Nyilatkozunk, hogy eladó közösségen belüli termékértékesítést teljesített,",
        "ezért ÁFA-t nem számított fel felénk és az adó fizetésére mi vagyunk kötelezettek.",
        "2024. (év) 3. (hó) 9. (nap)",
        "vevő cégszerű aláírása",
        "Mellékletek:",
        "CMR 77 számú CMR",
        "számú menetlevél",
    };
    for (const QString& line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
}

void BuyerSheetTest::existingDeclarationIsOverwrittenOnlyAfterYes()
{
    BuyerSheetWindow* w = sheet();
    fill();
    // The first save creates the file; overwriting it with three bytes makes its size show whether
    // a later save rewrote it.
    findControl<QPushButton>(w, QStringLiteral("BitBtn5"))->click();
    QFile marker(expectedPath());
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("old");
    marker.close();
    // Cleared so that the question count below covers only the next click.
    m_f->dialogs.clear();

    // No: nothing saved, listed or printed.
    fill();
    // The queued false answers the overwrite question with No.
    m_f->dialogs.answers.enqueue(false);
    // BitBtn3 saves and prints, asking first because the file exists.
    findControl<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    QCOMPARE(m_f->dialogs.questions.size(), 1);
    QVERIFY(m_f->dialogs.questions[0].contains(QStringLiteral("Felülírja?")));
    // A size of 3 means the marker was left untouched.
    QCOMPARE(QFileInfo(expectedPath()).size(), 3);
    QVERIFY(m_f->printing->jobs.isEmpty());
    // After No the CMR field keeps its text, so the user can try again.
    QCOMPARE(edit(w, 3)->text(), QStringLiteral("CMR 77"));

    // Yes: written again, and the attachment is not listed twice.
    m_f->dialogs.answers.enqueue(true);
    findControl<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    // A rewritten PDF is far larger than the 3-byte marker.
    QVERIFY(QFileInfo(expectedPath()).size() > 1000);
    QCOMPARE(m_f->printing->jobs.size(), 1);
    // The first save and this one produce the same path, yet it is listed only once.
    QCOMPARE(mail()->attachments(), QStringList{expectedPath()});
}

void BuyerSheetTest::printSavesAndPrintsOneCopy()
{
    // The ATEV sheet leaves three copies set; the declaration prints one all the same.
    auto* atev = m_f->created<AtevSheetWindow>(QStringLiteral("Form5"));
    findControl<QPushButton>(atev, QStringLiteral("BitBtn1"))->click();
    // The copy count is shared program-wide, and the ATEV sheet's button leaves it at 3 even after
    // its window is deleted.
    QCOMPARE(Printing::copies(), 3);
    delete atev;

    BuyerSheetWindow* w = sheet();
    fill(QStringLiteral("A/1"));
    findControl<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    // Job 0 is the ATEV sheet's own print; job 1 is the declaration.
    QCOMPARE(m_f->printing->jobs.size(), 2);
    QCOMPARE(m_f->printing->jobs[1].kind, CapturePrinting::Kind::Direct);
    QCOMPARE(m_f->printing->jobs[1].copies, 1);
    QCOMPARE(m_f->printing->jobs[1].documentName, QStringLiteral("ÁTVÉTELI NYILATKOZAT"));
    const QString path =
        QDir(m_work.path()).filePath(QStringLiteral("PDF/Bratislava, Mlynské nivy 5_A - 2024. 03. 09. - A_1.pdf"));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(mail()->attachments(), QStringList{path});
    // Unlike save-only, the print path shows no message.
    QVERIFY(m_f->dialogs.messages.isEmpty());
    QVERIFY(CapturePrinting::pdfText(m_f->printing->jobs[1].file).contains(QStringLiteral("A/1")));
    QVERIFY(edit(w, 3)->text().isEmpty());
    QCOMPARE(combo(w, 3)->currentIndex(), -1);
}

void BuyerSheetTest::emailIsPrepared()
{
    BuyerSheetWindow* w = shownSheet();
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 9));
    // BitBtn4 only opens the mail window; an attachment added earlier stays, and the sheet adds
    // none of its own.
    mail()->addAttachment(QStringLiteral("/tmp/earlier.pdf"));
    findControl<QPushButton>(w, QStringLiteral("BitBtn4"))->click();
    PdfMailWindow* m = mail();
    QVERIFY(m->isVisible());
    QCOMPARE(m->windowTitle(), QStringLiteral("Email"));
    QCOMPARE(m->bandText(), QStringLiteral(" -= Email küldés =- "));
    // The subject is built from the sheet's date picker.
    QCOMPARE(edit(m, 3)->text(), QStringLiteral("Tarnoval Kft. átvételi nyilatkozatok 2024. 03. 09."));
    QCOMPARE(findControl<QPlainTextEdit>(m, QStringLiteral("Memo1"))->toPlainText(),
             QStringLiteral("Kedves Vera!\n \n \nMellékelten küldöm a 2024. 03. 09.-i átvételi nyilatkozatot!\n \n"
                            "Üdvözlettel, \n \n   Zsófi \nTarnoval Kft."));
    QCOMPARE(m->attachments(), QStringList{QStringLiteral("/tmp/earlier.pdf")});
    m->close();
}

void BuyerSheetTest::activationReloadsAndEmpties()
{
    BuyerSheetWindow* w = sheet();
    fill();
    writeList(m_f->path(QStringLiteral("rendszam_b.txt")), "XYZ-987\nQRS-111\n");
    DocumentsFixture::activate(w);
    // Re-activation reloads the trailer file, which now has two lines.
    QCOMPARE(combo(w, 2)->count(), 2);
    for (int n : {1, 2, 3}) {
        QVERIFY(edit(w, n)->text().isEmpty());
        QCOMPARE(combo(w, n)->currentIndex(), -1);
    }
    // A missing list is an empty one; the others still load.
    QFile::remove(m_f->path(QStringLiteral("rendszam_a.txt")));
    DocumentsFixture::activate(w);
    QCOMPARE(combo(w, 1)->count(), 0);
    QCOMPARE(combo(w, 3)->count(), 2);
    // Restores the plate list for any test that runs afterwards.
    writeList(m_f->path(QStringLiteral("rendszam_a.txt")), "ABC-123\nDEF-456\n");
}

VZ_TEST_MAIN(BuyerSheetTest)
#include "tst_buyersheet.moc"
