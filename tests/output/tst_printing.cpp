#include "CapturePrinting.h"
#include "FindControl.h"
#include "Modal.h"
#include "RecordingDialogs.h"
#include "TestApp.h"

#include "core/AppError.h"
#include "output/PageLayout.h"
#include "output/PreviewPane.h"
#include "output/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// A small delivery note: fixed captions, three value labels, a grey band and a frame.
class NoteLayout : public PageLayout {
public:
    explicit NoteLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("FormTest"))
    {
        TextStyle title;
        title.size = 27;
        title.bold = true;
        addFill(QRectF(38, 38, 718, 48), QColor(224, 224, 224));
        addCaption(QRectF(44, 38, 500, 48), QStringLiteral("Szállítólevél"), title);
        addFrame(QRectF(38, 38, 718, 200));
        TextStyle value;
        value.size = 20;
        value.bold = true;
        addCaption(QRectF(44, 100, 150, 20), QStringLiteral("Vevő:"), TextStyle());
        addValue(QStringLiteral("RLLabel1"), QRectF(200, 96, 500, 28), value);
        addValue(QStringLiteral("RLLabel2"), QRectF(200, 130, 500, 28), value, QStringLiteral("MINTA"));
        addValue(QStringLiteral("RLLabel3"), QRectF(200, 164, 200, 28), value);
    }
};

QString pdfInfo(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    AppContext m_ctx;

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing here may reach a real printer: the CUPS client looks at a socket that is not there.
        qputenv("CUPS_SERVER", QDir(m_dir.path()).filePath(QStringLiteral("no-cups.sock")).toUtf8());
        m_ctx.dialogs = &m_dialogs;
    }

    void init()
    {
        m_dialogs.clear();
        Printing::setCopies(1);
    }

    void filledLayoutIsPrinted()
    {
        CapturePrinting printing(m_dir.path());
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        layout.setValue(QStringLiteral("RLLabel3"), QStringLiteral("12,50 kg"));
        QCOMPARE(layout.value(QStringLiteral("RLLabel2")), QStringLiteral("MINTA"));
        layout.setValueVisible(QStringLiteral("RLLabel2"), false);
        QVERIFY(!layout.isValueVisible(QStringLiteral("RLLabel2")));

        printing.printDirect(layout);
        QCOMPARE(printing.jobs.size(), 1);
        QCOMPARE(printing.jobs[0].kind, CapturePrinting::Kind::Direct);
        QCOMPARE(printing.jobs[0].pages, 1);
        const QString text = printing.lastText();
        QVERIFY2(text.contains(QStringLiteral("Szállítólevél")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vevő:")));
        QVERIFY(text.contains(QStringLiteral("Árvíztűrő Kft.")));
        QVERIFY(text.contains(QStringLiteral("12,50 kg")));
        QVERIFY(!text.contains(QStringLiteral("MINTA")));

        // Shown again, the label prints its kept text.
        layout.setValueVisible(QStringLiteral("RLLabel2"), true);
        printing.printDirect(layout);
        QVERIFY(printing.lastText().contains(QStringLiteral("MINTA")));
    }

    void unknownLabelIsAnError()
    {
        NoteLayout layout(m_ctx);
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setValue(QStringLiteral("RLLabel99"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setValueVisible(QStringLiteral("RLLabel99"), false));
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setImage(QStringLiteral("RLImage1"), QImage()));
    }

    void copyCountStaysUntilSetAgain()
    {
        CapturePrinting printing(m_dir.path());
        NoteLayout layout(m_ctx);
        Printing::setCopies(3);
        printing.printDirect(layout);
        printing.printDirect(layout);
        Printing::setCopies(0); // never fewer than one
        printing.printDirect(layout);
        QCOMPARE(printing.jobs.size(), 3);
        QCOMPARE(printing.jobs[0].copies, 3);
        QCOMPARE(printing.jobs[1].copies, 3);
        QCOMPARE(printing.jobs[2].copies, 1);
    }

    void noPrinterIsAClearError()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        try {
            printing.printDirect(layout);
            QFAIL("printed without a printer");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), Printing::noPrinterText());
            QVERIFY(error.message().startsWith(QStringLiteral("Nincs telepített nyomtató")));
        }
        // The layout keeps what it was given.
        QCOMPARE(layout.value(QStringLiteral("RLLabel2")), QStringLiteral("MINTA"));
    }

    void pdfExport_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<bool>("works");
        QTest::newRow("existing folder") << QString() << true;
        QTest::newRow("missing folder") << QStringLiteral("nincs-ilyen/mappa") << false;
    }

    void pdfExport()
    {
        QFETCH(QString, subfolder);
        QFETCH(bool, works);
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Tarnoval Kft."));
        const QString file = QDir(m_dir.path()).filePath(subfolder + QStringLiteral("/lap.pdf"));
        QFile::remove(file);
        if (works) {
            printing.exportPdf(layout, file);
            QVERIFY(CapturePrinting::pdfText(file).contains(QStringLiteral("Tarnoval Kft.")));
            const QString info = pdfInfo(file);
            QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("FormTest")), qPrintable(info));
        } else {
            try {
                printing.exportPdf(layout, file);
                QFAIL("a PDF was written into a missing folder");
            } catch (const AppError& error) {
                QVERIFY2(error.message().contains(QStringLiteral("nincs-ilyen")),
                         qPrintable(error.message()));
            }
            QVERIFY(!QFile::exists(file));
        }
    }

    void previewOpensMaximisedAndFinds()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("elonezet.pdf"));
        m_dialogs.saveFiles.enqueue(pdf);
        bool seen = false;
        onNextModal([&](QWidget* window) {
            seen = true;
            QCOMPARE(window->objectName(), QStringLiteral("PreviewWindow"));
            QVERIFY(window->windowState() & Qt::WindowMaximized);
            auto* pane = window->findChild<PreviewPane*>();
            QVERIFY(pane);
            QCOMPARE(pane->pageCount(), 1);
            auto* find = window->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
            find->setText(QStringLiteral("árvíztűrő"));
            window->findChild<QAction*>(QStringLiteral("Find"))->trigger();
            QCOMPARE(pane->matchPage(), 1);
            QVERIFY(!pane->find(QStringLiteral("nincs ilyen szöveg")));
            window->findChild<QAction*>(QStringLiteral("SavePdf"))->trigger();
            window->findChild<QAction*>(QStringLiteral("Close"))->trigger();
        });
        printing.preview(layout, nullptr);
        QVERIFY(seen);
        QVERIFY(CapturePrinting::pdfText(pdf).contains(QStringLiteral("Árvíztűrő Kft.")));
    }

    // On a 1280-pixel screen, and in the size it is restored to, every action and the search
    // field are on the bar, none folded behind "»", and Ctrl+F puts the cursor in the field.
    void previewFitsAPlantScreen()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        PreviewWindow window(layout, printing);
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(window.height() >= available.height() * 3 / 4 &&
                     window.width() >= std::min(available.width() * 3 / 4, window.minimumWidth()),
                 qPrintable(QStringLiteral("restored at %1x%2 on %3x%4")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(available.width())
                                .arg(available.height())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page area takes most of it.
        QVERIFY2(window.pane()->height() >= available.height() * 3 / 5,
                 qPrintable(QString::number(window.pane()->height())));
        QVERIFY2(window.minimumWidth() <= 1000, qPrintable(QString::number(window.minimumWidth())));
        auto* bar = findControl<QToolBar>(&window, QStringLiteral("PreviewToolBar"));
        auto* find = findControl<QLineEdit>(&window, QStringLiteral("FindEdit"));
        for (const int width : {1280, window.minimumWidth()}) {
            window.resize(width, 700);
            QTRY_COMPARE(window.width(), width);
            QTRY_VERIFY(bar->width() == width);
            qInfo("tool bar at %d px: needs %d", width, bar->sizeHint().width());
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY(!more || !more->isVisible());
            QStringList shown;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                const QWidget* button = bar->widgetForAction(action);
                QVERIFY2(button && button->isVisible() && action->isEnabled(),
                         qPrintable(action->objectName()));
                QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(action->objectName()));
                shown << action->objectName();
            }
            for (const char* name : {"ZoomIn", "ZoomOut", "SavePdf", "Print", "Find", "Close"})
                QVERIFY2(shown.contains(QLatin1String(name)), name);
            QVERIFY(find->isVisible());
        }

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        findControl<QWidget>(&window, QStringLiteral("PreviewView"))->setFocus();
        find->setText(QStringLiteral("Vevő"));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), find);
        QCOMPARE(find->selectedText(), QStringLiteral("Vevő"));
    }

    void cancelledPrinterDialogPrintsNothing()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        closeNextModal();
        QVERIFY(!printing.printWithDialog(layout, nullptr));
    }
};

VZ_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
