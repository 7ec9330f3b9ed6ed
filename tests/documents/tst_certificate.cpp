/*
 * Tests the disinfection certificate window and the EKÁER label window, each with its printed
 * layout, through the DocumentsFixture. The checks cover captured print jobs, layout label values,
 * extracted PDF text and the program-wide copy count. init clears jobs and dialogs and sets the
 * copy count to 1, so each test compares only its own jobs and a known count. wordPlace runs the
 * external pdftotext tool and reads a word's position from its HTML output, so the placement test
 * needs that tool installed. The bad-coordinate test is data-driven, and each of its rows expects
 * exactly one error dialog and no print job.
 */
#include "DocumentsFixture.h"
#include "TestApp.h"
#include "documents/DisinfectionCertificateLayout.h"
#include "documents/DisinfectionCertificateWindow.h"
#include "documents/EkaerLabelLayout.h"
#include "documents/EkaerLabelWindow.h"
#include "ui/LabeledEdit.h"
#include "ui/Ribbon.h"
#include "ui/TitleBand.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

// The disinfection certificate (Form14 over Form13) and the EKÁER label (Form8 over Form9).
class CertificateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void certificateInFourLanguages();
    void withoutDateLeavesBlanks();
    void eachShowingOffersToday();
    void ribbonAndTrayShowTheSameWindow();

    void ekaerPrintsAtTheChosenPlace();
    void ekaerPrinterChooserOnlyWhenTicked();
    void ekaerRefusesBadCoordinates_data();
    void ekaerRefusesBadCoordinates();
    void ekaerResetAndClose();

private:
    // Where a word stands on the first page of a PDF, in points (pdftotext -bbox).
    static QPointF wordPlace(const QString& file, const QString& word)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        // Waits up to 30 seconds; if the tool is missing or the word is absent, the function
        // returns (-1, -1), which then fails the tolerance checks.
        process.waitForFinished(30000);
        const QString html = QString::fromUtf8(process.readAllStandardOutput());
        // Matches only when xMin comes before yMin in the tag; the word is escaped so its
        // characters are taken literally.
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>") +
                                    QRegularExpression::escape(word) + QStringLiteral("</word>"));
        const QRegularExpressionMatch m = re.match(html);
        return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1, -1);
    }
    DisinfectionCertificateWindow* certificate() { return m_f->form<DisinfectionCertificateWindow>("Form14"); }
    EkaerLabelWindow* ekaer() { return m_f->form<EkaerLabelWindow>("Form8"); }
    static LabeledEdit* edit(QWidget* w, int n) { return findControl<LabeledEdit>(w, QStringLiteral("LabeledEdit%1").arg(n)); }
    static void click(QWidget* w, const char* name) { findControl<QPushButton>(w, QLatin1String(name))->click(); }

    std::unique_ptr<DocumentsFixture> m_f;
};

void CertificateTest::initTestCase()
{
    m_f = std::make_unique<DocumentsFixture>();
}

void CertificateTest::init()
{
    m_f->printing->jobs.clear();
    m_f->dialogs.clear();
    // The copy count is global, so it is reset here, and the tests check that printing puts it
    // back to 1.
    Printing::setCopies(1);
}

void CertificateTest::cleanup()
{
    m_f->dialogs.checkExpectedErrors();
}

void CertificateTest::certificateInFourLanguages()
{
    DisinfectionCertificateWindow* w = certificate();
    QVERIFY(w && m_f->form<DisinfectionCertificateLayout>("Form13"));
    // Plates typed in lower case become capitals; the trailer is left empty.
    QTest::keyClicks(edit(w, 1)->edit(), QStringLiteral("abc-123"));
    QCOMPARE(edit(w, 1)->text(), QStringLiteral("ABC-123"));
    edit(w, 3)->setText(QStringLiteral("HU-ÁSZ/2019"));
    // The spin box sets this print's copies: the job gets 3, while the global count reads 1
    // afterwards.
    findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->setValue(3);
    const QDate date(2024, 3, 9);
    findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(date);
    click(w, "BitBtn1");

    QCOMPARE(m_f->printing->jobs.size(), 1);
    QCOMPARE(m_f->printing->jobs[0].kind, CapturePrinting::Kind::Direct);
    QCOMPARE(m_f->printing->jobs[0].copies, 3);
    QCOMPARE(m_f->printing->jobs[0].pages, 1);
    QCOMPARE(Printing::copies(), 1);
    // All three edits are emptied after printing, but the copy spin box keeps its value.
    for (int n : {1, 2, 3})
        QVERIFY(edit(w, n)->text().isEmpty());
    QCOMPARE(findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->value(), 3);

    auto* layout = m_f->form<DisinfectionCertificateLayout>("Form13");
    // Each plate label holds the plate, the " / " separator and an empty trailer.
    for (const QString& name : DisinfectionCertificateLayout::plateLabels())
        QCOMPARE(layout->value(name), QStringLiteral("ABC-123 / "));
    for (const QString& name : DisinfectionCertificateLayout::permitLabels())
        QCOMPARE(layout->value(name), QStringLiteral("HU-ÁSZ/2019"));

    const QString text = m_f->lastFlatText();
    const QStringList sentences = {
        "Tarnoval Kft. Gépjármű fertőtlenítési Igazolás",
        "Fertőtlenítés igazolása",
        "Igazolom, hogy a(z) ABC-123 / forgalmi rendszámú, HU-ÁSZ/2019 számú",
        "állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. 24.) FVM rendelet "
        "előírásainak megfelelően történt.",
        "Certificate of desinfection",
        "I certify, that truck with ABC-123 /",
        "and the licence for animal transport No HU-ÁSZ/2019 registration number",
        "was disinfected in accordance with the provisions off Hungarian Council Regulation (FVM) No. 87/2003 "
        "(VII. 24.)",
        "Certificato di disinfettazione",
        "Certifico, che la ABC-123 / num targa, HU-ÁSZ/2019 numero di",
        "permesso per transportare animai vivi la disinfettazione dell camion con la legge di 87/2003 (VII. 24.) "
        "stato fatto.",
        "Swiadectwo Dezynfekcji",
        "Oswiadczam, íz samochód o num. rejestr ABC-123 / posiadajacy lisencje na",
        "przewóz zwierzat zywych o. num HU-ÁSZ/2019 zostal zdezynfekowany zgodnie z przepisami",
        "rozporzadzenia FVM nr. 87/2003. (VII. 24.)",
        "Kelt: Dombtelek, 2024. 03. 09.",
        "P.H.",
        "Fertőtlenítést végző",
    };
    for (const QString& sentence : sentences)
        QVERIFY2(text.contains(sentence), qPrintable(sentence + QStringLiteral("\n---\n") + text));
    // The blocks come in the order Hungarian, English, Italian, Polish.
    QVERIFY(text.indexOf(QStringLiteral("Igazolom")) < text.indexOf(QStringLiteral("I certify")));
    QVERIFY(text.indexOf(QStringLiteral("I certify")) < text.indexOf(QStringLiteral("Certifico")));
    QVERIFY(text.indexOf(QStringLiteral("Certifico")) < text.indexOf(QStringLiteral("Oswiadczam")));
    // One occurrence per language block, four in all.
    QCOMPARE(text.count(QStringLiteral("ABC-123 /")), 4);
}

void CertificateTest::withoutDateLeavesBlanks()
{
    DisinfectionCertificateWindow* w = certificate();
    // Ticking CheckBox1 leaves the date out of the certificate.
    findControl<QCheckBox>(w, QStringLiteral("CheckBox1"))->setChecked(true);
    edit(w, 1)->setText(QStringLiteral("XYZ-987"));
    edit(w, 2)->setText(QStringLiteral("PQR-456"));
    click(w, "BitBtn1");
    auto* layout = m_f->form<DisinfectionCertificateLayout>("Form13");
    // The date label is filled with 16 spaces, a blank the signer can write into.
    QCOMPARE(layout->value(QStringLiteral("RLLabel41")), QString(16, QLatin1Char(' ')));
    const QString text = m_f->lastFlatText();
    QVERIFY(text.contains(QStringLiteral("XYZ-987 / PQR-456 forgalmi rendszámú,")));
    // lastText keeps the line breaks that lastFlatText drops, so the date line can be picked out
    // on its own.
    const QStringList lines = m_f->printing->lastText().split(QLatin1Char('\n'));
    const auto dateLine = std::find_if(lines.begin(), lines.end(),
                                       [](const QString& l) { return l.contains(QStringLiteral("Kelt:")); });
    QVERIFY(dateLine != lines.end());
    QCOMPARE(dateLine->simplified(), QStringLiteral("Kelt: Dombtelek,"));
    // Box, date and copies stay for the next certificate.
    QVERIFY(findControl<QCheckBox>(w, QStringLiteral("CheckBox1"))->isChecked());
    // Unticked by hand because the box persists and would otherwise leave later certificates
    // undated.
    findControl<QCheckBox>(w, QStringLiteral("CheckBox1"))->setChecked(false);
    QCOMPARE(Printing::copies(), 1);
}

void CertificateTest::eachShowingOffersToday()
{
    DisinfectionCertificateWindow* w = certificate();
    auto* date = findControl<QDateEdit>(w, QStringLiteral("DateTimePicker1"));
    // Starting from yesterday makes the reset to today visible.
    date->setDate(QDate::currentDate().addDays(-1));
    w->show();
    QCOMPARE(date->date(), QDate::currentDate());
    // While shown, a picked date stays.
    date->setDate(QDate(2024, 1, 2));
    // Showing a window that is already visible keeps a date the user picked.
    w->show();
    QCOMPARE(date->date(), QDate(2024, 1, 2));
    w->close();
}

void CertificateTest::ribbonAndTrayShowTheSameWindow()
{
    m_f->logInAtLevel(QStringLiteral("0"));
    auto* button = m_f->main().ribbon()->findChild<QToolButton*>(QStringLiteral("SpkLargeButton13"));
    QVERIFY(button->isEnabled());
    button->click();
    DisinfectionCertificateWindow* w = certificate();
    QVERIFY(w->isVisible() && !w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
    QCOMPARE(w->bandText(), QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
    w->close();
    // The main window's MenuItem4 action reopens the same instance the ribbon showed.
    m_f->main().findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(certificate(), w);
    w->close();
}

void CertificateTest::ekaerPrintsAtTheChosenPlace()
{
    EkaerLabelWindow* w = ekaer();
    QVERIFY(w && !w->isVisible());
    // Title and band still show object names, so nothing has set them before first use.
    QCOMPARE(w->windowTitle(), QStringLiteral("Form8"));
    QCOMPARE(w->bandText(), QStringLiteral("BGRAPanel1"));
    auto* layout = m_f->form<EkaerLabelLayout>("Form9");
    // Default placement: top 980 in edit 2 and left 150 in edit 3.
    QCOMPARE(edit(w, 2)->text(), QStringLiteral("980"));
    QCOMPARE(edit(w, 3)->text(), QStringLiteral("150"));

    // Spaces and lower case are typed; the label gets the trimmed, upper-cased number, while the
    // field keeps its spaces but in capitals.
    QTest::keyClicks(edit(w, 1)->edit(), QStringLiteral("  e1234567890abc "));
    findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->setValue(2);
    click(w, "BitBtn1");
    QCOMPARE(layout->value(QStringLiteral("RLLabel1")), QStringLiteral("E1234567890ABC"));
    // The label's top-left point is (left, top), i.e. (150, 980).
    QCOMPARE(layout->valueRect(QStringLiteral("RLLabel1")).topLeft(), QPointF(150, 980));
    QCOMPARE(m_f->printing->jobs.last().copies, 2);
    const QPointF low = wordPlace(m_f->printing->jobs.last().file, QStringLiteral("E1234567890ABC"));
    // Only the number is printed, with no heading text.
    QVERIFY(!m_f->printing->lastText().contains(QStringLiteral("EKÁER")));

    edit(w, 2)->setText(QStringLiteral("200"));
    edit(w, 3)->setText(QStringLiteral("400"));
    click(w, "BitBtn1");
    QCOMPARE(layout->valueRect(QStringLiteral("RLLabel1")).topLeft(), QPointF(400, 200));
    const QPointF high = wordPlace(m_f->printing->jobs.last().file, QStringLiteral("E1234567890ABC"));
    // pdftotext measures in points from the top-left corner: 1 layout unit = 0.75 pt.
    QVERIFY2(qAbs(low.x() - 150 * 0.75) < 4 && qAbs(low.y() - 980 * 0.75) < 8,
             qPrintable(QStringLiteral("%1 %2").arg(low.x()).arg(low.y())));
    QVERIFY2(qAbs(high.x() - 400 * 0.75) < 4 && qAbs(high.y() - 200 * 0.75) < 8,
             qPrintable(QStringLiteral("%1 %2").arg(high.x()).arg(high.y())));

    // Afterwards: the default place again, one copy; number and copy box kept.
    QCOMPARE(edit(w, 2)->text(), QStringLiteral("980"));
    QCOMPARE(edit(w, 3)->text(), QStringLiteral("150"));
    QCOMPARE(Printing::copies(), 1);
    QCOMPARE(edit(w, 1)->text(), QStringLiteral("  E1234567890ABC "));
    QCOMPARE(findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->value(), 2);
}

void CertificateTest::ekaerPrinterChooserOnlyWhenTicked()
{
    EkaerLabelWindow* w = ekaer();
    edit(w, 1)->setText(QStringLiteral("X1"));
    findControl<QCheckBox>(w, QStringLiteral("CheckBox1"))->setChecked(true);
    // A ticked box sends the job through the printer dialog; an unticked one prints directly.
    click(w, "BitBtn1");
    findControl<QCheckBox>(w, QStringLiteral("CheckBox1"))->setChecked(false);
    click(w, "BitBtn1");
    QCOMPARE(m_f->printing->jobs.size(), 2);
    QCOMPARE(m_f->printing->jobs[0].kind, CapturePrinting::Kind::Dialog);
    QCOMPARE(m_f->printing->jobs[1].kind, CapturePrinting::Kind::Direct);
}

void CertificateTest::ekaerRefusesBadCoordinates_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    // Letters, a decimal and an empty value each fail as a coordinate.
    QTest::newRow("letters in Top") << "abc" << "150";
    QTest::newRow("decimal Left") << "980" << "1.5";
    QTest::newRow("empty Top") << "" << "150";
}

void CertificateTest::ekaerRefusesBadCoordinates()
{
    QFETCH(QString, top);
    QFETCH(QString, left);
    EkaerLabelWindow* w = ekaer();
    edit(w, 1)->setText(QStringLiteral("X2"));
    edit(w, 2)->setText(top);
    edit(w, 3)->setText(left);
    m_f->dialogs.expectError();
    click(w, "BitBtn1");
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    QVERIFY(m_f->printing->jobs.isEmpty());
    // BitBtn2 resets the window so the next row starts from the default placement.
    click(w, "BitBtn2");
}

void CertificateTest::ekaerResetAndClose()
{
    EkaerLabelWindow* w = ekaer();
    edit(w, 1)->setText(QStringLiteral("X3"));
    edit(w, 2)->setText(QStringLiteral("10"));
    findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->setValue(4);
    // Reset empties the number, restores the default top value and sets the copy spin box back to
    // 1.
    click(w, "BitBtn2");
    QVERIFY(edit(w, 1)->text().isEmpty());
    QCOMPARE(edit(w, 2)->text(), QStringLiteral("980"));
    QCOMPARE(findControl<QSpinBox>(w, QStringLiteral("SpinEdit1"))->value(), 1);

    w->show();
    // Closing the window sets the global copy count back to 1, even after it was changed while the
    // window was open.
    Printing::setCopies(5);
    w->close();
    QCOMPARE(Printing::copies(), 1);
}

VZ_TEST_MAIN(CertificateTest)
#include "tst_certificate.moc"
