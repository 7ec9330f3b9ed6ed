/*
 * Runs one delivery through the whole program as a user would. The administrator uploads a
 * supplier CSV, then a foreign lorry is recorded at intake, which prints its tag and sends a
 * notice through a local SmtpTestServer. The slaughter hall then records two batches that close
 * the delivery, and the delivery's sheet is checked. The SMTP server has to be running before the
 * fixture is built, because its port and certificate file go into the config that start() reads.
 * Each step runs inside a modal window through throughRibbon, and QVERIFY there only leaves the
 * callback, so every step is followed by a currentTestFailed check.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "GridRows.h"
#include "Modal.h"
#include "ProgramFixture.h"
#include "SmtpTestServer.h"
#include "TestApp.h"
#include "core/Text.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Ribbon.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// The login the test server is started with; the same values go into the program's config, so the
// two must match.
const QString TracesUser = QStringLiteral("traces@tarnoval.example");
const QString TracesPassword = QStringLiteral("jelszo-traces");
// Configured as the notice's "to"; it must come back in the success message and as the only
// envelope recipient.
const QString Authority = QStringLiteral("traces@hatosag.example");

template <class T> T* child(QWidget* window, const QString& name)
{
    return findControl<T>(window, name);
}

void setEdit(QWidget* window, const QString& name, const QString& text)
{
    // Sets the text directly, with no key events, unlike the serial typed at intake.
    child<LabeledEdit>(window, name)->setText(text);
}

// A click that goes through the window system, as a user's does: a window blocked by a
// modal one never receives it.
void userClick(QWidget* window, QWidget* target)
{
    // The point is the target's centre mapped into the window's coordinates, because the event
    // goes to the top-level window handle and the window system picks the widget.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, target->rect().center()));
}
} // namespace

class IntakeRoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromImportToClosedDelivery();

private:
    // Presses a ribbon button; the window it opens modally gets the steps, then is closed.
    void throughRibbon(const QString& button, const std::function<void(QWidget*)>& steps);

    std::unique_ptr<ProgramFixture> m_f;
};

void IntakeRoadTest::throughRibbon(const QString& button, const std::function<void(QWidget*)>& steps)
{
    auto* opener = m_f->main().ribbon()->findChild<QToolButton*>(button);
    // A missing or disabled button fails here and returns from throughRibbon without clicking.
    QVERIFY(opener && opener->isEnabled());
    // The callback is registered before the click because click() on a button that opens a modal
    // window returns only after that window ends; closing it in the callback is what lets click()
    // return.
    onNextModal([&](QWidget* window) {
        steps(window);
        window->close();
    });
    opener->click();
}

void IntakeRoadTest::fromImportToClosedDelivery()
{
    SmtpTestServer smtp(TracesUser, TracesPassword);
    QVERIFY2(smtp.start(), qPrintable(smtp.error()));
    m_f = std::make_unique<ProgramFixture>();
    ProgramFixture& f = *m_f;
    f.config.setValue(QStringLiteral("smtp"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    f.config.setValue(QStringLiteral("smtp"), QStringLiteral("port"), QString::number(smtp.port()));
    f.config.setValue(QStringLiteral("smtp"), QStringLiteral("ca_file"), smtp.certificateFile());
    f.config.setValue(QStringLiteral("smtp_traces"), QStringLiteral("user"), TracesUser);
    f.config.setValue(QStringLiteral("smtp_traces"), QStringLiteral("password"), TracesPassword);
    f.config.setValue(QStringLiteral("smtp_traces"), QStringLiteral("from"), TracesUser);
    f.config.setValue(QStringLiteral("smtp_traces"), QStringLiteral("to"), Authority);
    f.addUser(QStringLiteral("admin"), QStringLiteral("titok"), QStringLiteral("0"));
    f.start();
    CapturePrinting& printing = f.capturePrinting();
    f.main().show();
    f.logIn(QStringLiteral("admin"), QStringLiteral("titok"));
    QVERIFY(f.main().isLoggedIn());

    // 1. The supplier list arrives as a file and is uploaded by the administrator.
    const QString csv = f.path(QStringLiteral("beszallitok.csv"));
    {
        // The inner scope closes the file, so its two rows are on disk before the suppliers window
        // reads it.
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("21;Brno Agro s.r.o.;Brno;CZ\r\n22;Minta Farm Kft.;Kisfalu;Pest\r\n");
    }
    throughRibbon(QStringLiteral("SpkLargeButton20"), [&](QWidget* suppliers) {
        QVERIFY(child<QWidget>(suppliers, QStringLiteral("Panel1"))->isVisibleTo(suppliers));
        // The path is queued before Button3 is clicked, so the file dialog that button asks for is
        // answered with it.
        f.dialogs.openFiles.enqueue(csv);
        child<QAbstractButton>(suppliers, QStringLiteral("Button3"))->click();
        child<QAbstractButton>(suppliers, QStringLiteral("Button4"))->click();
    });
    QVERIFY(!QTest::currentTestFailed());
    // Exactly one message, and the two CSV rows become two rows of sajatvagas.
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("A saját beszállítók feltöltése sikerült.")});
    QCOMPARE(f.db.count(QStringLiteral("sajatvagas")), 2);
    f.dialogs.messages.clear();

    // 2. The lorry from Brno: the delivery is recorded, its tag printed and the TRACES
    // notice sent from the window that appears over the still open intake.
    throughRibbon(QStringLiteral("SpkLargeButton12"), [&](QWidget* intake) {
        QCOMPARE(intake->objectName(), QStringLiteral("Form10"));
        // Row kod 21 is the first CSV row uploaded in step 1.
        clickRow(child<DataGrid>(intake, QStringLiteral("DBGrid2")), QStringLiteral("kod"),
                 QStringLiteral("21"));
        // The serial is typed in lower case through key events, while the tag, the notice and the
        // stored serial all carry "CZ-4711", so the upper case comes from how the intake handles
        // typed text.
        QTest::keyClicks(child<LabeledEdit>(intake, QStringLiteral("LabeledEdit4"))->edit(),
                         QStringLiteral("cz-4711"));
        setEdit(intake, QStringLiteral("LabeledEdit6"), QStringLiteral("40"));
        setEdit(intake, QStringLiteral("LabeledEdit5"), QStringLiteral("CZ-VET-99"));
        child<QComboBox>(intake, QStringLiteral("ComboBox2"))->setEditText(QStringLiteral("1AB 2345"));
        child<QComboBox>(intake, QStringLiteral("ComboBox3"))->setEditText(QStringLiteral("1AC 0001"));
        child<QToolButton>(intake, QStringLiteral("SpeedButton2"))->click();
        child<QPushButton>(intake, QStringLiteral("BitBtn1"))->click();

        // The save prints exactly one job, the tag, on which the two plates from the combo boxes
        // appear joined by " / ".
        QCOMPARE(printing.jobs.size(), 1);
        const QString tag = printing.lastText();
        QVERIFY2(tag.contains(QStringLiteral("INTRA.EU.")) && tag.contains(QStringLiteral("CZ-4711")),
                 qPrintable(tag));
        QVERIFY(tag.contains(QStringLiteral("1AB 2345 / 1AC 0001")));

        // Form41 opens on top of the still open intake and is found through the window registry
        // rather than as a child of the intake.
        FormBase* mail = f.program->windows().current(QStringLiteral("Form41"));
        QVERIFY(QTest::qWaitForWindowExposed(mail));
        QVERIFY(child<QPlainTextEdit>(mail, QStringLiteral("Memo1"))
                    ->toPlainText()
                    .contains(QStringLiteral("INTRAKÓD: INTRA.EU.CZ-4711")));
        // userClick rather than click(): the send only lands if Form41 is not blocked by the modal
        // intake.
        userClick(mail, child<QPushButton>(mail, QStringLiteral("BitBtn1")));
        QCOMPARE(f.dialogs.messages,
                 QStringList{QStringLiteral("Az email elküldve:  \"%1\"  részére").arg(Authority)});
        child<QPushButton>(mail, QStringLiteral("BitBtn2"))->click();
        QVERIFY(!mail->isVisible());
    });
    QVERIFY(!QTest::currentTestFailed());
    // The send reached the server exactly once, logged in as the configured user.
    QCOMPARE(smtp.count(), 1);
    const ReceivedMail notice = smtp.message(0);
    QCOMPARE(notice.login, TracesUser);
    QCOMPARE(notice.envelopeRecipients, QStringList{Authority});
    QCOMPARE(notice.subject, QStringLiteral("Beérkezett külföldi"));
    // The body carries the arrival date, so the expected text is built from today's date in the
    // same SQL format.
    const QString today = Text::dateToSql(QDate::currentDate());
    QCOMPARE(notice.body, QStringLiteral("Beérkezett külföldi\r\n \r\nBeérkezés dátuma: %1\r\n \r\n"
                                         "Feladás helye: CZ SAJÁT\r\n \r\nMennyiség: 40 db\r\n \r\n"
                                         "INTRAKÓD: INTRA.EU.CZ-4711\r\n \r\n \r\n"
                                         "Küldte: Tarnoval Kft. Vezérlőpult alkalmazás")
                              .arg(today));
    const QString serial = QStringLiteral("INTRA.EU.CZ-4711");
    const SqlParams bySerial{{QStringLiteral("s"), serial}};
    // kod 21 and db 40 come from the row and count entered above; levagott stays N until the
    // slaughter step.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT CONCAT(kod,'|',orszag,'|',db,'|',szallas,'|',levagott) FROM "
                                        "beszallitasok WHERE sorsz_intra = :s"),
                         bySerial),
             QStringLiteral("21|K|40|2|N"));
    f.dialogs.messages.clear();

    // 3. The slaughter hall records the load in two batches; the second closes it.
    throughRibbon(QStringLiteral("SpkLargeButton15"), [&](QWidget* slaughter) {
        auto* grid = child<DataGrid>(slaughter, QStringLiteral("DBGrid1"));
        // The batches 25 and 15 add up to the 40 delivered heads, so only the second save closes
        // the delivery.
        for (const char* heads : {"25", "15"}) {
            // The delivery is selected again by its serial before each batch.
            clickRow(grid, QStringLiteral("sorsz_intra"), serial);
            setEdit(slaughter, QStringLiteral("LabeledEdit4"), QLatin1String(heads));
            child<QPushButton>(slaughter, QStringLiteral("BitBtn1"))->click();
            QCOMPARE(f.dialogs.messages, QStringList());
        }
    });
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM vagas WHERE sorsz_intra = :s"), bySerial),
             QStringLiteral("2"));
    // After 25 + 15 = 40 heads the delivery's levagott has turned from N to Y.
    QCOMPARE(
        f.db.scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :s"), bySerial),
        QStringLiteral("Y"));

    // 4. The delivery's sheet, opened from the next intake, shows it closed with its batches.
    throughRibbon(QStringLiteral("SpkLargeButton12"), [&](QWidget* intake) {
        auto* list = child<DataGrid>(intake, QStringLiteral("DBGrid1"));
        QCOMPARE(list->queryModel()->field(0, QStringLiteral("sorsz_intra")), serial);
        // The click selects the row at column 1's centre, and the double-click then opens the
        // sheet as Form27.
        const QPoint at = list->visualRect(list->queryModel()->index(0, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        FormBase* sheet = f.program->windows().current(QStringLiteral("Form27"));
        QVERIFY(sheet->isVisible());
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("Label17"))->text(), serial);
        // Label33 must show the text for a closed delivery, and the sheet's DBGrid1 must list the
        // two batches.
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("Label33"))->text(), QStringLiteral("Igen"));
        QCOMPARE(child<DataGrid>(sheet, QStringLiteral("DBGrid1"))->queryModel()->rowCount(), 2);
        sheet->close();
    });
    // Resetting here shuts the program down while smtp, which goes out of scope at the closing
    // brace, is still running.
    m_f.reset();
}

VZ_TEST_MAIN(IntakeRoadTest)
#include "tst_intake_e2e.moc"
