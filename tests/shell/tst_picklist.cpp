/*
 * Drives the pick-list settings window (Form4) against list files in a temporary application
 * folder. It checks what each add or save button writes to disk, and which lists in the buyer
 * sheet (Form3) and the PDF mail window (Form7) are reloaded afterwards. init builds a fresh
 * folder and all three windows for every test. It also leaves one placeholder item in each
 * buyer-sheet combo, so a test can tell a reloaded combo from an untouched one. Tests find
 * controls by object name, send a WindowActivate event to make the window read its files, and let
 * RecordingDialogs collect the error dialogs they announced with expectError.
 */
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "core/AppPaths.h"
#include "documents/BuyerSheetWindow.h"
#include "output/PdfMailWindow.h"
#include "shell/PickListSettingsWindow.h"
#include "ui/LabeledEdit.h"
#include "ui/TitleBand.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Collects the texts in index order, so a comparison also catches duplicates and order; an empty
// combo gives an empty list.
QStringList items(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}
} // namespace

class PickListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layout();
    void activationLoadsEachFileOnItsOwn();
    void addPlates_data();
    void addPlates();
    void addAddressTwiceAndDeleteOne();
    void emptyListSavedEmpty();
    void recipientsReachForm7KeepingTypedOne();
    void unreadableListIsNeverSavedOver();
    void unsavedEditsSurviveActivation();
    void writeFailureKeepsTypedEntry();
    void withoutBuyerSheet();

private:
    void write(const QString& name, const QByteArray& content);
    QByteArray read(const QString& name) const;
    QPlainTextEdit* memo(const char* name) const;
    LabeledEdit* edit(const char* name) const;
    void click(const char* name);
    QComboBox* sheetCombo(const char* name) const;
    void activate();

    // Recreated for every test, so each one starts from the same four list files.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingDialogs m_dialogs;
    // Reset in init, then given the dialog recorder and the registry that the windows are built
    // with.
    AppContext m_ctx;
    std::unique_ptr<WindowRegistry> m_windows;
    // The settings window under test, looked up in the registry; the registry lookups in cleanup
    // delete it.
    FormBase* m_form = nullptr;
};

void PickListTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Points the program's list files at the fresh folder; writeFailureKeepsTypedEntry moves it
    // away for a while and sets it back.
    AppPaths::setAppDir(m_dir->path());
    write(QStringLiteral("rendszam_a.txt"), "ABC-123\nXYZ-987\n");
    write(QStringLiteral("rendszam_b.txt"), "PÓT-001\n");
    // The address file starts with a byte prefix and uses \r\n line ends; the activation test
    // expects the memo to show just the two lines, with neither.
    write(QStringLiteral("cimek.txt"), "\xEF\xBB\xBF"
                                       "9700 Szombathely, Fő út 1.\r\n2000 Szentendre, Ér utca 2.\r\n");
    write(QStringLiteral("email.txt"), "vevo@partner.example\n");
    m_dialogs.clear();
    m_ctx = AppContext();
    m_ctx.dialogs = &m_dialogs;
    m_windows = std::make_unique<WindowRegistry>(m_ctx);
    m_ctx.windows = m_windows.get();
    m_windows->add(QStringLiteral("Form3"), [](AppContext& ctx) { return new BuyerSheetWindow(ctx); });
    m_windows->add(QStringLiteral("Form4"), [](AppContext& ctx) { return new PickListSettingsWindow(ctx); });
    m_windows->add(QStringLiteral("Form7"), [](AppContext& ctx) { return new PdfMailWindow(ctx); });
    // All three windows exist from the start, so a save in Form4 has Form3 and Form7 lists to
    // reload.
    m_windows->createAtStart({QStringLiteral("Form3"), QStringLiteral("Form4"), QStringLiteral("Form7")});
    m_form = m_windows->current(QStringLiteral("Form4"));
    // A mark in the buyer sheet's lists shows which of them a save reloads.
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
        sheetCombo(name)->clear();
        sheetCombo(name)->addItem(QStringLiteral("régi"));
    }
}

void PickListTest::cleanup()
{
    m_dialogs.checkExpectedErrors();
    // The windows are deleted while the registry that is used to look them up still exists; the
    // registry is reset only afterwards.
    for (const char* name : {"Form3", "Form4", "Form7"})
        delete m_windows->current(QLatin1String(name));
    m_windows.reset();
    // Destroying the QTemporaryDir removes the folder together with any files the test left.
    m_dir.reset();
}

void PickListTest::write(const QString& name, const QByteArray& content)
{
    QFile f(m_dir->filePath(name));
    // A short write is treated like a failed open. qFatal stops the whole run, because every later
    // check would otherwise compare against the wrong data.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(name));
}

QByteArray PickListTest::read(const QString& name) const
{
    QFile f(m_dir->filePath(name));
    // An unopenable file gives the marker "<missing>" instead of empty bytes, so a missing file
    // never matches an expected empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QPlainTextEdit* PickListTest::memo(const char* name) const
{
    // findChild returns null for an unknown name, so a misspelled name crashes at the call instead
    // of failing with a message.
    return m_form->findChild<QPlainTextEdit*>(QLatin1String(name));
}

LabeledEdit* PickListTest::edit(const char* name) const
{
    return m_form->findChild<LabeledEdit*>(QLatin1String(name));
}

void PickListTest::click(const char* name)
{
    // The tests read the files right after this call, so they rely on the button's handlers
    // running inside click().
    m_form->findChild<QPushButton*>(QLatin1String(name))->click();
}

QComboBox* PickListTest::sheetCombo(const char* name) const
{
    return m_windows->current(QStringLiteral("Form3"))->findChild<QComboBox*>(QLatin1String(name));
}

void PickListTest::activate()
{
    QEvent event(QEvent::WindowActivate);
    // sendEvent delivers the event synchronously, so the window has read its files before
    // activate() returns, without showing anything on screen.
    QCoreApplication::sendEvent(m_form, &event);
}

void PickListTest::layout()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Beállítások"));
    QCOMPARE(m_form->bandText(), QStringLiteral("-= Beállítások =-"));
    QCOMPARE(m_form->size(), QSize(418, 671));
    QVERIFY(m_form->windowFlags() & Qt::WindowStaysOnTopHint);
    const QStringList captions = {QStringLiteral("Kocsi rendszáma:"), QStringLiteral("Pót rendszáma:"),
                                  QStringLiteral("Cím:"), QStringLiteral("Email cím:")};
    for (int i = 0; i < 4; ++i) {
        // Builds the names Memo1..Memo4 and LabeledEdit1..LabeledEdit4; the qPrintable temporary
        // lives until the end of the statement, so the pointer stays valid inside the helper.
        QVERIFY(memo(qPrintable(QStringLiteral("Memo%1").arg(i + 1))));
        QCOMPARE(edit(qPrintable(QStringLiteral("LabeledEdit%1").arg(i + 1)))->caption(), captions[i]);
    }
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3"})
        QCOMPARE(m_form->findChild<QPushButton*>(QLatin1String(name))->text(), QStringLiteral("Rögzít"));
    // The three save buttons show only an icon, while the three add buttons share one caption.
    for (const char* name : {"BitBtn4", "BitBtn5", "BitBtn6"}) {
        auto* save = m_form->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(save->text().isEmpty());
        QVERIFY(!save->icon().isNull());
    }
}

void PickListTest::activationLoadsEachFileOnItsOwn()
{
    // Only the trailer list is removed. The other three memos must still load, which shows that
    // each file is read on its own.
    QFile::remove(m_dir->filePath(QStringLiteral("rendszam_b.txt")));
    activate();
    // The file's trailing newline does not appear in the memo.
    QCOMPARE(memo("Memo1")->toPlainText(), QStringLiteral("ABC-123\nXYZ-987"));
    QCOMPARE(memo("Memo2")->toPlainText(), QString());
    QCOMPARE(memo("Memo3")->toPlainText(),
             QStringLiteral("9700 Szombathely, Fő út 1.\n2000 Szentendre, Ér utca 2."));
    QCOMPARE(memo("Memo4")->toPlainText(), QStringLiteral("vevo@partner.example"));

    // A missing list is an empty one; saving it creates the file.
    click("BitBtn5");
    QCOMPARE(read(QStringLiteral("rendszam_b.txt")), QByteArray());
}

void PickListTest::addPlates_data()
{
    // Each row gives the typed plates and the exact bytes both files must hold after one click of
    // BitBtn1. An empty edit adds nothing, and each typed plate is appended as one line ending in
    // \n.
    QTest::addColumn<QString>("lorry");
    QTest::addColumn<QString>("trailer");
    QTest::addColumn<QByteArray>("lorryFile");
    QTest::addColumn<QByteArray>("trailerFile");
    QTest::newRow("nothing typed") << QString() << QString() << QByteArray("ABC-123\nXYZ-987\n")
                                   << QByteArray("PÓT-001\n");
    QTest::newRow("trailer only") << QString() << QStringLiteral("PÓT-002")
                                  << QByteArray("ABC-123\nXYZ-987\n") << QByteArray("PÓT-001\nPÓT-002\n");
    QTest::newRow("both") << QStringLiteral("ÚJ-555") << QStringLiteral("PÓT-002")
                          << QByteArray("ABC-123\nXYZ-987\nÚJ-555\n") << QByteArray("PÓT-001\nPÓT-002\n");
}

void PickListTest::addPlates()
{
    QFETCH(QString, lorry);
    QFETCH(QString, trailer);
    QFETCH(QByteArray, lorryFile);
    QFETCH(QByteArray, trailerFile);
    activate();
    edit("LabeledEdit1")->setText(lorry);
    edit("LabeledEdit2")->setText(trailer);
    // One add button serves both plate edits.
    click("BitBtn1");
    QCOMPARE(read(QStringLiteral("rendszam_a.txt")), lorryFile);
    QCOMPARE(read(QStringLiteral("rendszam_b.txt")), trailerFile);
    // Even in the "nothing typed" row the placeholder is gone, because the click reloads ComboBox1
    // and ComboBox2 from the files, changed or not.
    QCOMPARE(items(sheetCombo("ComboBox1")), QString::fromUtf8(lorryFile).split('\n', Qt::SkipEmptyParts));
    QCOMPARE(items(sheetCombo("ComboBox2")), QString::fromUtf8(trailerFile).split('\n', Qt::SkipEmptyParts));
    // The address combo is not reloaded by a plate add, so it keeps its placeholder.
    QCOMPARE(items(sheetCombo("ComboBox3")), QStringList{QStringLiteral("régi")});
    // Both edits are cleared after a successful add.
    QCOMPARE(edit("LabeledEdit1")->text(), QString());
    QCOMPARE(edit("LabeledEdit2")->text(), QString());
}

void PickListTest::addAddressTwiceAndDeleteOne()
{
    activate();
    const QString address = QStringLiteral("1011 Budapest, Fő utca 5.");
    // Adding the same address twice appends it twice, because nothing removes duplicates;
    // ComboBox3 ends with four items (two from the file and two added).
    for (int i = 0; i < 2; ++i) {
        edit("LabeledEdit3")->setText(address);
        click("BitBtn2");
    }
    QCOMPARE(items(sheetCombo("ComboBox3")),
             (QStringList{QStringLiteral("9700 Szombathely, Fő út 1."),
                          QStringLiteral("2000 Szentendre, Ér utca 2."), address, address}));

    // A line deleted in the memo and saved leaves the file and the combo.
    memo("Memo3")->setPlainText(QStringLiteral("2000 Szentendre, Ér utca 2.\n") + address +
                                QLatin1Char('\n'));
    click("BitBtn4");
    // The save rewrites the file from the memo text as UTF-8, so the old byte prefix and \r\n
    // endings do not come back. Two lines remain, each ending in \n.
    QCOMPARE(read(QStringLiteral("cimek.txt")),
             (QStringLiteral("2000 Szentendre, Ér utca 2.\n") + address + QLatin1Char('\n')).toUtf8());
    QCOMPARE(items(sheetCombo("ComboBox3")),
             (QStringList{QStringLiteral("2000 Szentendre, Ér utca 2."), address}));
}

void PickListTest::emptyListSavedEmpty()
{
    activate();
    memo("Memo1")->clear();
    // BitBtn5 saves both plate memos. Here the cleared Memo1 becomes a zero-byte file, and
    // ComboBox1 drops even its placeholder.
    click("BitBtn5");
    QCOMPARE(read(QStringLiteral("rendszam_a.txt")), QByteArray());
    QCOMPARE(sheetCombo("ComboBox1")->count(), 0);
}

void PickListTest::recipientsReachForm7KeepingTypedOne()
{
    auto* mail = m_windows->current<PdfMailWindow>(QStringLiteral("Form7"));
    auto* combo = mail->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    // Types into the mail window's editable recipient combo, as a user would, without activating
    // that window.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("kezzel@irt.example"));
    activate();
    edit("LabeledEdit4")->setText(QStringLiteral("uj@partner.example"));
    click("BitBtn3");
    QCOMPARE(read(QStringLiteral("email.txt")), QByteArray("vevo@partner.example\nuj@partner.example\n"));
    // The add reloads the items from email.txt while the text typed in the combo's edit stays in
    // place.
    QCOMPARE(items(combo),
             (QStringList{QStringLiteral("vevo@partner.example"), QStringLiteral("uj@partner.example")}));
    QCOMPARE(combo->currentText(), QStringLiteral("kezzel@irt.example"));

    memo("Memo4")->setPlainText(QStringLiteral("masik@partner.example"));
    // BitBtn6 replaces the whole list with the memo text, so the combo ends up with exactly one
    // item.
    click("BitBtn6");
    QCOMPARE(items(combo), QStringList{QStringLiteral("masik@partner.example")});
}

void PickListTest::unreadableListIsNeverSavedOver()
{
    // A folder in place of the file: it exists but cannot be read, even by root.
    QFile::remove(m_dir->filePath(QStringLiteral("cimek.txt")));
    // mkdir succeeding proves the directory now stands at the file's path.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("cimek.txt")));
    // Activation reports this one file, and the other memos still load.
    m_dialogs.expectError(QStringLiteral("cimek.txt"));
    activate();
    QVERIFY(m_dialogs.expectedErrorsCame());
    QCOMPARE(memo("Memo1")->toPlainText(), QStringLiteral("ABC-123\nXYZ-987"));
    QCOMPARE(memo("Memo4")->toPlainText(), QStringLiteral("vevo@partner.example"));

    // Its add and save report instead of writing.
    edit("LabeledEdit3")->setText(QStringLiteral("1011 Budapest"));
    m_dialogs.expectError(QStringLiteral("nem írható felül"));
    click("BitBtn2");
    // The save's error is expected without a text to match.
    m_dialogs.expectError();
    click("BitBtn4");
    QVERIFY(m_dialogs.expectedErrorsCame());
    // Neither the add nor the save replaced the directory, and the typed address and the
    // placeholder combo are left as they were.
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("cimek.txt"))).isDir());
    QCOMPARE(edit("LabeledEdit3")->text(), QStringLiteral("1011 Budapest"));
    QCOMPARE(items(sheetCombo("ComboBox3")), QStringList{QStringLiteral("régi")});

    // The other lists go on working.
    edit("LabeledEdit4")->setText(QStringLiteral("uj@partner.example"));
    click("BitBtn3");
    QCOMPARE(read(QStringLiteral("email.txt")), QByteArray("vevo@partner.example\nuj@partner.example\n"));
}

void PickListTest::unsavedEditsSurviveActivation()
{
    activate();
    memo("Memo3")->selectAll();
    // Replacing the selection edits the memo as typing would, which is what marks it as changed
    // since the last load.
    memo("Memo3")->insertPlainText(QStringLiteral("félig kész cím"));
    write(QStringLiteral("email.txt"), "kivulrol@partner.example\n");
    activate();
    // The memo edited but not saved keeps its text, while the untouched email memo follows the
    // file that was changed on disk.
    QCOMPARE(memo("Memo3")->toPlainText(), QStringLiteral("félig kész cím"));
    QCOMPARE(memo("Memo4")->toPlainText(), QStringLiteral("kivulrol@partner.example"));

    // Once saved, the memo follows the file again.
    click("BitBtn4");
    // After the save, an outside change to the address file shows up at the next activation.
    write(QStringLiteral("cimek.txt"), "kivulrol irt cim\n");
    activate();
    QCOMPARE(memo("Memo3")->toPlainText(), QStringLiteral("kivulrol irt cim"));
}

void PickListTest::writeFailureKeepsTypedEntry()
{
    activate();
    // A path under a folder that does not exist, so the email add cannot write its file.
    AppPaths::setAppDir(m_dir->filePath(QStringLiteral("nincs/ilyen")));
    edit("LabeledEdit4")->setText(QStringLiteral("uj@partner.example"));
    m_dialogs.expectError(QStringLiteral("A lista nem menthető"));
    click("BitBtn3");
    QVERIFY(m_dialogs.expectedErrorsCame());
    // The failed add keeps the typed address, so nothing the user typed is lost.
    QCOMPARE(edit("LabeledEdit4")->text(), QStringLiteral("uj@partner.example"));
    AppPaths::setAppDir(m_dir->path());
    // read() uses the temporary folder directly, so it shows email.txt unchanged by the failed
    // add.
    QCOMPARE(read(QStringLiteral("email.txt")), QByteArray("vevo@partner.example\n"));
}

void PickListTest::withoutBuyerSheet()
{
    // With no buyer sheet, a save has no combo to reload; the add and the save must still write
    // the file without crashing.
    delete m_windows->current(QStringLiteral("Form3"));
    activate();
    edit("LabeledEdit1")->setText(QStringLiteral("ÚJ-555"));
    click("BitBtn1");
    click("BitBtn4");
    QCOMPARE(read(QStringLiteral("rendszam_a.txt")), QByteArray("ABC-123\nXYZ-987\nÚJ-555\n"));
}

VZ_TEST_MAIN(PickListTest)
#include "tst_picklist.moc"
