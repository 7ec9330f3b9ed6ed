/*
 * Tests IntakeTagLayout, the printable intake tag: that Program registers it as Form11, and that
 * every label the intake fills exists with its preset captions on one A4 page. It also checks what
 * the printed text holds once filled. The Filled table pairs label names with sample values; tests
 * write them with setValue, print through a CapturePrinting built on m_dir, and search the
 * captured text. m_ctx gets the recording dialogs in initTestCase, before any test builds a layout
 * from it.
 */
#include "CapturePrinting.h"
#include "RecordingDialogs.h"
#include "TestApp.h"

#include "intake/IntakeTagLayout.h"
#include "shell/Program.h"

#include <QTemporaryDir>

namespace {

// What the intake writes at a save, label by label.
const QList<QPair<QString, QString>> Filled = {
    {QStringLiteral("RLLabel2"), QStringLiteral("BÉRVÁGÁS")},
    {QStringLiteral("RLLabel6"), QStringLiteral("Hízósertés")},
    {QStringLiteral("RLLabel8"), QStringLiteral("4711")},
    {QStringLiteral("RLLabel10"), QStringLiteral("Minta Farm Kft.")},
    {QStringLiteral("RLLabel12"), QStringLiteral("Kisfalu")},
    {QStringLiteral("RLLabel47"), QStringLiteral("Agro Integrátor Zrt.")},
    {QStringLiteral("RLLabel43"), QStringLiteral("ÁO-2023/158")},
    {QStringLiteral("RLLabel45"), QStringLiteral("ABC-123 / XYZ-987")},
    {QStringLiteral("RLLabel13"), QStringLiteral("INTRA.EU.")},
    {QStringLiteral("RLLabel14"), QStringLiteral("CZ123")},
    {QStringLiteral("RLLabel18"), QStringLiteral("120")},
    {QStringLiteral("RLLabel20"), QStringLiteral(" 3, 4")},
    {QStringLiteral("RLLabel22"), QStringLiteral("2023. 06. 14. nap")},
    {QStringLiteral("RLLabel23"), QStringLiteral("7 óra")},
};

// Index of the first line containing text, or -1 if none; used to compare the vertical order of
// printed values.
int lineOf(const QStringList& lines, const QString& text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

} // namespace

class TestIntakeTag : public QObject {
    Q_OBJECT
private:
    // Shared by every test; each test's CapturePrinting is built on its path.
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    AppContext m_ctx;

private Q_SLOTS:
    void initTestCase() { m_ctx.dialogs = &m_dialogs; }

    void registeredAsForm11()
    {
        // A whole Program is built here because the registry and its printing context belong to
        // it; the other tests use m_ctx alone.
        Program program(m_dialogs);
        QVERIFY(program.windows().has(QStringLiteral("Form11")));
        QVERIFY(program.context().printing);
        // The test owns the created form and deletes it itself.
        FormBase* form = program.windows().create(QStringLiteral("Form11"));
        QVERIFY(qobject_cast<IntakeTagLayout*>(form));
        QCOMPARE(form->objectName(), QStringLiteral("Form11"));
        delete form;
    }

    void everyLabelIsThere()
    {
        IntakeTagLayout tag(m_ctx);
        // Each label in Filled must exist before any value is set, and a missing one is named in
        // the failure.
        for (const auto& [name, text] : Filled)
            QVERIFY2(tag.valueNames().contains(name), qPrintable(name));
        // RLLabel42 and RLLabel48 are not in Filled, yet hold preset captions.
        QCOMPARE(tag.value(QStringLiteral("RLLabel42")), QStringLiteral("Orvosi igazolás:"));
        QCOMPARE(tag.value(QStringLiteral("RLLabel48")), QStringLiteral("Átlagos testf. hőfok:"));
        QCOMPARE(tag.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(tag.pageCount(), 1);
    }

    void filledTagPrints()
    {
        CapturePrinting printing(m_dir.path());
        IntakeTagLayout tag(m_ctx);
        for (const auto& [name, text] : Filled)
            tag.setValue(name, text);
        // RLLabel2 is made visible so that its value prints; contractMarkOnlyWhenShown covers the
        // hidden case.
        tag.setValueVisible(QStringLiteral("RLLabel2"), true);
        Printing::setCopies(1);
        // Exactly one job, of one copy and one page, is expected.
        printing.printDirect(tag);

        QCOMPARE(printing.jobs.size(), 1);
        QCOMPARE(printing.jobs[0].copies, 1);
        QCOMPARE(printing.jobs[0].pages, 1);
        const QString text = printing.lastText();
        for (const auto& [name, value] : Filled)
            QVERIFY2(text.contains(value.trimmed()),
                     qPrintable(name + QStringLiteral(": ") + value + '\n' + text));
        const QStringList fixed = {QStringLiteral("Élőállat átvételi BÁRCA"),
                                   QStringLiteral("Állat faja:"),
                                   QStringLiteral("SERTÉS"),
                                   QStringLiteral("Állatok leírása:"),
                                   QStringLiteral("Beszállító adatok"),
                                   QStringLiteral("Beszállító kódja:"),
                                   QStringLiteral("Beszállító neve:"),
                                   QStringLiteral("Beszállító címe:"),
                                   QStringLiteral("Integrátor:"),
                                   QStringLiteral("Szállítmány adatok"),
                                   QStringLiteral("Orvosi igazolás:"),
                                   QStringLiteral("Érkezés ideje:"),
                                   QStringLiteral("Darabszám:"),
                                   QStringLiteral("Box-szám:"),
                                   QStringLiteral("Rendszám:"),
                                   QStringLiteral("Átlagos testf. hőfok:"),
                                   QStringLiteral("........... °C"),
                                   QStringLiteral("I. sz. vizsgálat ideje:"),
                                   QStringLiteral("Vizsgálat eredménye:"),
                                   QStringLiteral("Vizsgáló aláírása"),
                                   QStringLiteral("Vizsgálat száma:"),
                                   QStringLiteral("Vizsgálat ideje"),
                                   QStringLiteral("Eredménye:"),
                                   QStringLiteral("Élő db:"),
                                   QStringLiteral("Aláírás:"),
                                   QStringLiteral("II. számú"),
                                   QStringLiteral("VII. számú")};
        for (const QString& caption : fixed)
            QVERIFY2(text.contains(caption), qPrintable(caption + '\n' + text));

        // The foreign serial: its caption INTRA.EU. stands above the number.
        const QStringList lines = text.split(QLatin1Char('\n'));
        // lineOf gives the first matching line; the caption's line must come before the number's
        // and must not contain the number.
        const int intra = lineOf(lines, QStringLiteral("INTRA.EU."));
        const int serial = lineOf(lines, QStringLiteral("CZ123"));
        QVERIFY(intra >= 0 && serial > intra);
        QVERIFY(!lines[intra].contains(QStringLiteral("CZ123")));
        // The arrival line: date with " nap", hour with " óra" side by side.
        const int arrival = lineOf(lines, QStringLiteral("2023. 06. 14. nap"));
        QVERIFY(arrival >= 0 && lines[arrival].contains(QStringLiteral("7 óra")));
    }

    void contractMarkOnlyWhenShown()
    {
        CapturePrinting printing(m_dir.path());
        IntakeTagLayout tag(m_ctx);
        for (const auto& [name, text] : Filled)
            tag.setValue(name, text);
        tag.setValueVisible(QStringLiteral("RLLabel2"), true);
        // The first print shows the value while the label is visible.
        printing.printDirect(tag);
        QVERIFY(printing.lastText().contains(QStringLiteral("BÉRVÁGÁS")));

        // The next, own-slaughter delivery: the label keeps its text but is hidden.
        tag.setValueVisible(QStringLiteral("RLLabel2"), false);
        // For the next delivery, RLLabel13 gets a different caption in place of INTRA.EU. and
        // RLLabel45 loses its second plate, so XYZ-987 must vanish from the print.
        tag.setValue(QStringLiteral("RLLabel13"), QStringLiteral("Sorszám:"));
        tag.setValue(QStringLiteral("RLLabel45"), QStringLiteral("ABC-123 / "));
        printing.printDirect(tag);
        const QString text = printing.lastText();
        // Hidden, the label prints nothing even though setValue kept its text.
        QVERIFY(!text.contains(QStringLiteral("BÉRVÁGÁS")));
        QVERIFY(text.contains(QStringLiteral("Sorszám:")));
        QVERIFY(text.contains(QStringLiteral("ABC-123 /")));
        QVERIFY(!text.contains(QStringLiteral("XYZ-987")));
    }
};

VZ_TEST_MAIN(TestIntakeTag)
#include "tst_intaketag.moc"
