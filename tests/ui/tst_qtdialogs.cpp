#include "Modal.h"
#include "TestApp.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
// A modal window may take its time on a loaded machine; a missing one still fails the test.
constexpr int ModalWait = 120000;

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}
} // namespace

// The real dialogs behind the dialog seam: Qt's own texts in Hungarian, nothing cut or
// laid out without bound.
class QtDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void standardButtonsAreHungarian_data();
    void standardButtonsAreHungarian();
    void saveDialogIsHungarian();
    void longMessageIsCut();
    void progressIsGoneUnderTheMessage();

private:
    QTemporaryDir m_settings;
};

// Qt's file dialog keeps its column widths in the user's settings: each run starts from none.
void QtDialogsTest::initTestCase()
{
    QVERIFY(m_settings.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
}

void QtDialogsTest::standardButtonsAreHungarian_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Mégse");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("Mentés");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("Igen");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("Nem");
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << QStringLiteral("Bezárás");
}

void QtDialogsTest::standardButtonsAreHungarian()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto which = QDialogButtonBox::StandardButton(button);
    QDialogButtonBox box(which);
    QCOMPARE(plain(box.button(which)->text()), text);
}

// "XLS mentés" asks through Qt's own file dialog: its labels and buttons, and its question
// before replacing a file, are Hungarian; its date column shows its caption and dates whole.
void QtDialogsTest::saveDialogIsHungarian()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("lista.xls"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList seen;
    QString question;
    QStringList answers;
    int dateWidth = -1;
    int dateNeeded = 0;
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* label = dialog->findChild<QLabel*>(QLatin1String(name)))
                    seen << plain(label->text());
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            for (QAbstractButton* button : buttons->buttons())
                seen << plain(button->text());

            dialog->setViewMode(QFileDialog::Detail);
            QAbstractItemView* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QHeaderView* header = static_cast<QTreeView*>(details)->header();
            // The folder is read on a thread of Qt's own.
            const auto needed = [&] {
                return std::max(header->sectionSizeHint(3), details->sizeHintForColumn(3));
            };
            (void)QTest::qWaitFor(
                [&] {
                    return details->model()->rowCount(details->rootIndex()) > 0 &&
                           header->sectionSize(3) >= needed();
                },
                ModalWait);
            dateNeeded = needed();
            dateWidth = header->sectionSize(3);

            // Replacing a file asks first.
            onNextModal(
                [&](QWidget* box) {
                    if (auto* message = qobject_cast<QMessageBox*>(box)) {
                        question = message->text();
                        for (QAbstractButton* button : message->buttons())
                            answers << plain(button->text());
                        message->button(QMessageBox::Yes)->click();
                    } else {
                        box->close();
                    }
                },
                ModalWait);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("lista.xls"));
            static_cast<QDialog*>(dialog)->accept();
        },
        ModalWait);
    QtDialogs dialogs;
    const QString chosen = dialogs.saveFileName(nullptr, QStringLiteral("XLS mentés"), dir.path(),
                                                QStringLiteral("Excel fájl (*.xls)"), QStringLiteral(".xls"));
    QCOMPARE(chosen, existing);
    for (const QString& english :
         {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:"),
          QStringLiteral("Save"), QStringLiteral("Cancel")})
        QVERIFY2(!seen.contains(english), qPrintable(seen.join(QLatin1String(" | "))));
    QVERIFY2(seen.contains(QStringLiteral("Mentés")) && seen.contains(QStringLiteral("Mégse")),
             qPrintable(seen.join(QLatin1String(" | "))));
    QVERIFY2(question.contains(QStringLiteral("lista.xls")) &&
                 !question.contains(QStringLiteral("already exists")),
             qPrintable(question));
    QCOMPARE(answers.size(), 2);
    QVERIFY2(answers.contains(QStringLiteral("Igen")) && answers.contains(QStringLiteral("Nem")),
             qPrintable(answers.join(QLatin1String(" | "))));
    QVERIFY2(dateWidth >= dateNeeded, qPrintable(QStringLiteral("%1 < %2").arg(dateWidth).arg(dateNeeded)));
}

// A message box lays its whole text out before it shows: an outside text of any length is cut.
void QtDialogsTest::longMessageIsCut()
{
    qsizetype shown = -1;
    onNextModal(
        [&shown](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text().size();
            modal->close();
        },
        ModalWait);
    QtDialogs dialogs;
    dialogs.error(nullptr, QString(1024 * 1024, QLatin1Char('x')));
    QVERIFY2(shown > 0 && shown <= 2002, qPrintable(QString::number(shown)));
}

// A long piece of work ends in a message: its progress box is not left under the message.
// Work that goes on after a question shows its box again.
void QtDialogsTest::progressIsGoneUnderTheMessage()
{
    const auto progressShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(window) && window->isVisible())
                return true;
        return false;
    };
    QtDialogs dialogs;
    std::unique_ptr<Progress> progress = dialogs.progress(nullptr, QStringLiteral("XLS mentés…"), 10);
    QVERIFY(QTest::qWaitFor(
        [&] {
            progress->step(5);
            return progressShown();
        },
        ModalWait));

    bool shownUnder = true;
    onNextModal(
        [&](QWidget* modal) {
            shownUnder = progressShown();
            modal->close();
        },
        ModalWait);
    dialogs.question(nullptr, QStringLiteral("Folytatja?"));
    QVERIFY(!shownUnder);
    QVERIFY(progress->step(6));
    QVERIFY(progressShown());

    shownUnder = true;
    onNextModal(
        [&](QWidget* modal) {
            shownUnder = progressShown();
            modal->close();
        },
        ModalWait);
    dialogs.message(nullptr, QStringLiteral("XLS mentése sikerült!"));
    QVERIFY(!shownUnder);
    progress.reset();
    QVERIFY(!progressShown());
}

VZ_TEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
