#include "Modal.h"
#include "TestApp.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <functional>

namespace {
// A modal window may take its time on a loaded machine; a missing one still fails the test.
constexpr int ModalWait = 120000;

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

using Words = QMap<QString, QString>;

// Every word a window shows (title, labels, buttons, box titles, choices, tabs, tips), keyed by
// the widget's place, so that two builds of the same window compare word for word.
void addWordsOf(QWidget* window, const QString& prefix, Words* words)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2}"));
    const auto add = [&](const QString& key, const QString& text) {
        if (word.match(text).hasMatch())
            words->insert(prefix + key, plain(text));
    };
    add(QStringLiteral("title"), window->windowTitle());
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        const QString key =
            QStringLiteral("%1 %2 %3 ").arg(i).arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
        add(key + QStringLiteral("tip"), widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(key, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(key, button->text());
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            add(key, box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(key + QStringLiteral("placeholder"), edit->placeholderText());
        if (auto* choices = qobject_cast<QComboBox*>(widget))
            for (int c = 0; c < choices->count(); ++c)
                add(key + QString::number(c), choices->itemText(c));
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int t = 0; t < tabs->count(); ++t)
                add(key + QStringLiteral("tab %1").arg(t), tabs->tabText(t));
    }
}

// What a workstation shows without any Hungarian: Qt's catalogues out, the default locale C.
class WithoutHungarian {
public:
    WithoutHungarian() : m_translators(qApp->findChildren<QTranslator*>())
    {
        for (QTranslator* translator : m_translators)
            QCoreApplication::removeTranslator(translator);
        QLocale::setDefault(QLocale::c());
    }
    ~WithoutHungarian()
    {
        for (QTranslator* translator : m_translators)
            QCoreApplication::installTranslator(translator);
        Application::applyLocaleRules();
    }

private:
    QList<QTranslator*> m_translators;
};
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
    void everyWordIsHungarian_data();
    void everyWordIsHungarian();

private:
    Words fileDialogWords();
    Words printDialogWords();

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

    // Whether the progress box was in sight under the box the seam showed.
    const auto progressUnder = [&](const std::function<void()>& showBox) {
        bool under = true;
        onNextModal(
            [&](QWidget* modal) {
                under = progressShown();
                modal->close();
            },
            ModalWait);
        showBox();
        return under;
    };
    QVERIFY(!progressUnder([&] { dialogs.question(nullptr, QStringLiteral("Folytatja?")); }));
    QVERIFY(progress->step(6));
    QVERIFY(progressShown());
    QVERIFY(!progressUnder([&] { dialogs.message(nullptr, QStringLiteral("XLS mentése sikerült!")); }));
    progress.reset();
    QVERIFY(!progressShown());
}

// The file dialog's details of a folder and an .xls file: labels, column captions, types, sizes
// and dates.
Words QtDialogsTest::fileDialogWords()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("mappa"));
    QFile file(dir.filePath(QStringLiteral("lista.xls")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray(3000, 'x'));
        file.flush();
        file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(6, 47, 29)), QFileDevice::FileModificationTime);
        file.close();
    }

    Words words;
    onNextModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            dialog->setViewMode(QFileDialog::Detail);
            auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* model = details->model();
            // The folder is read, and each file's kind found, on a thread of Qt's own.
            const auto read = [&] {
                const QModelIndex root = details->rootIndex();
                if (model->rowCount(root) < 2)
                    return false;
                for (int row = 0; row < model->rowCount(root); ++row)
                    if (model->index(row, 2, root).data().toString().isEmpty())
                        return false;
                return true;
            };
            (void)QTest::qWaitFor(read, ModalWait);
            addWordsOf(dialog, QString(), &words);
            for (int column = 0; column < model->columnCount(details->rootIndex()); ++column)
                words.insert(QStringLiteral("caption %1").arg(column),
                             model->headerData(column, Qt::Horizontal).toString());
            const QModelIndex root = details->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row)
                for (int column = 1; column < model->columnCount(root); ++column) {
                    const QString text = model->index(row, column, root).data().toString();
                    if (!text.isEmpty())
                        words.insert(QStringLiteral("%1 %2").arg(model->index(row, 0, root).data().toString()).arg(column),
                                     text);
                }
            dialog->reject();
        },
        ModalWait);
    QtDialogs dialogs;
    dialogs.saveFileName(nullptr, QStringLiteral("XLS mentés"), dir.path(), QStringLiteral("Excel fájl (*.xls)"),
                         QStringLiteral(".xls"));
    return words;
}

// The print dialog with its options, and the printer's properties behind "Tulajdonságok".
Words QtDialogsTest::printDialogWords()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    dialog.show();
    Words words;
    addWordsOf(&dialog, QString(), &words);
    onNextModal(
        [&](QWidget* modal) {
            addWordsOf(modal, QStringLiteral("properties "), &words);
            modal->close();
        },
        ModalWait);
    auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    if (properties && properties->isEnabled())
        properties->click();
    else
        words.insert(QStringLiteral("no properties button"), QString());
    dialog.reject();
    return words;
}

void QtDialogsTest::everyWordIsHungarian_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("seen"); // among the words, as examples
    QTest::newRow("file dialog's details")
        << "file" << QStringList{"Mappa", "Excel táblázat", "2,93 KiB", "2026. 12. 15. 6:47", "Módosítás dátuma"};
    QTest::newRow("print dialog, its options and the printer's properties")
        << "print"
        << QStringList{"Kétoldalas nyomtatás", "Ki", "Kötés a hosszú oldalon", "Kötés a rövid oldalon", "Oldalak",
                       "Speciális"};
}

// Each word Qt's dialogs show in English without the catalogues reads otherwise with them.
void QtDialogsTest::everyWordIsHungarian()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, seen);
    const auto words = [&] { return dialog == QLatin1String("file") ? fileDialogWords() : printDialogWords(); };
    Words english;
    {
        WithoutHungarian off;
        english = words();
    }
    const Words hungarian = words();
    QVERIFY(!hungarian.contains(QStringLiteral("no properties button")));
    QStringList unpaired;
    for (const QString& key : english.keys() + hungarian.keys())
        if (!english.contains(key) || !hungarian.contains(key))
            unpaired << key + QStringLiteral(": ") + english.value(key) + QStringLiteral(" / ") + hungarian.value(key);
    QVERIFY2(unpaired.isEmpty(), qPrintable(unpaired.join(QLatin1Char('\n'))));
    // The program's own words and the files' names; names that read the same in Hungarian
    // (paper sizes such as "Letter / ANSI A" or "JIS B5", typographic units).
    static const QStringList same{QStringLiteral("XLS mentés"), QStringLiteral("Excel fájl (*.xls)"),
                                  QStringLiteral("lista.xls"), QStringLiteral("mappa"), QStringLiteral("PDF"),
                                  QStringLiteral("OK"), QStringLiteral("Pica (P̸)"), QStringLiteral("Didot (DD)")};
    QStringList untranslated;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (hungarian.value(it.key()) == it.value() && !same.contains(it.value()) &&
            !it.key().contains(QLatin1String("pageSizeCombo")))
            untranslated << it.key() + QStringLiteral(": ") + it.value();
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    const QStringList shown = hungarian.values();
    for (const QString& word : seen)
        QVERIFY2(shown.contains(word), qPrintable(word + QStringLiteral(" not among: ") + shown.join(QLatin1String(" | "))));
}

VZ_TEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
