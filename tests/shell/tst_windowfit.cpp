// Every window as the plant sees it on a 1280 x 1024 screen with the demo data: grids that
// show their texts whole, captions beside their fields, buttons of a row alike, and the
// fonts the windows give their grids.

#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "output/PageLayout.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {
const QStringList kPlanIcons = {"Apply.ico", "Settings.ico", "Left.ico", "Right.ico", "Up.ico", "Down.ico"};

// The push buttons one layout places side by side: the items of a left-to-right box, or one
// row of a grid. Nested layouts are followed from the window down, so a row that was added
// without being adopted by its parent layout is found too.
void collectButtonRows(QLayout* layout, QList<QList<QPushButton*>>& rows)
{
    if (!layout)
        return;
    const auto shown = [](QLayoutItem* item) {
        auto* button = qobject_cast<QPushButton*>(item->widget());
        return button && button->isVisible() ? button : nullptr;
    };
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        QList<QPushButton*> row;
        for (int i = 0; i < box->count(); ++i)
            if (QPushButton* button = shown(box->itemAt(i)))
                row << button;
        if (box->direction() == QBoxLayout::LeftToRight && row.size() > 1)
            rows << row;
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        QMap<int, QList<QPushButton*>> byRow;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (QPushButton* button = shown(grid->itemAt(i)); button && rowSpan == 1)
                byRow[row] << button;
        }
        for (const QList<QPushButton*>& row : std::as_const(byRow))
            if (row.size() > 1)
                rows << row;
    }
    for (int i = 0; i < layout->count(); ++i)
        collectButtonRows(layout->itemAt(i)->layout(), rows);
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\" %3x%4 at %5,%6")
        .arg(w->objectName(), w->property("text").toString())
        .arg(w->width())
        .arg(w->height())
        .arg(w->mapTo(w->window(), QPoint()).x())
        .arg(w->mapTo(w->window(), QPoint()).y());
}
} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void everyWindowFitsTheScreen();
    void floorPlanReachesEveryPoint();
    void buttonRowsShareHeightAndGap();
    void captionsSitWithTheirFields();
    void gridsShowTheirLongestTexts();
    void gridFontsAreTheWindowsOwn_data();
    void gridFontsAreTheWindowsOwn();
    void xlsButtonsShowThePictureAboveTheCaption_data();
    void xlsButtonsShowThePictureAboveTheCaption();
    void hiddenControlsTakeNoInput();

private:
    // Shows the window as it opens and activates it, so it reads what it reads when the user
    // opens it.
    FormBase* open(const QString& formName);
    void forEachWindow(const std::function<void(FormBase*)>& check);

    std::unique_ptr<ProgramFixture> m_f;
};

void WindowFitTest::initTestCase()
{
    QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry() == QRect(0, 0, 1280, 1024),
             "run through ctest: it gives the test a 1280 x 1024 screen");
    m_f = std::make_unique<ProgramFixture>();
    m_f->db.execFile(QStringLiteral(VZ_SOURCE_DIR "/db/demo.sql"));
    for (const QString& icon : kPlanIcons)
        QVERIFY(QFile::copy(QStringLiteral(VZ_SOURCE_DIR "/resources/maintenance/") + icon, m_f->path(icon)));
    m_f->start();
}

void WindowFitTest::cleanup()
{
    for (const QString& name : m_f->program->windows().formNames())
        if (FormBase* w = m_f->program->windows().current(name); w && w->isVisible())
            w->close();
    m_f->dialogs.checkExpectedErrors();
}

FormBase* WindowFitTest::open(const QString& formName)
{
    WindowRegistry& windows = m_f->program->windows();
    FormBase* w = windows.current(formName);
    if (!w)
        w = windows.create(formName);
    if (!w)
        qFatal("no window %s", qPrintable(formName));
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qFatal("%s was not shown", qPrintable(formName));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    QCoreApplication::processEvents();
    return w;
}

void WindowFitTest::forEachWindow(const std::function<void(FormBase*)>& check)
{
    QStringList names = m_f->program->windows().formNames();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        if (qEnvironmentVariableIsSet("VZ_TRACE"))
            qInfo("opening %s", qPrintable(name));
        FormBase* w = open(name);
        check(w);
        w->close();
        if (QTest::currentTestFailed())
            return;
    }
}

// Every window, frame and all, lies on the screen as it opens (the page layouts are only
// ever printed).
void WindowFitTest::everyWindowFitsTheScreen()
{
    forEachWindow([&](FormBase* w) {
        if (qobject_cast<PageLayout*>(w))
            return;
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY2(screen.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2 x %3 at %4,%5").arg(w->objectName())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())));
    });
}

// The floor plan is wider than the screen: the lists and the footer stand whole, the plan
// keeps its full height in view and scrolls sideways to every point.
void WindowFitTest::floorPlanReachesEveryPoint()
{
    FormBase* w = open(QStringLiteral("Form49"));
    const QRect inside = w->rect();
    for (const char* name : {"Panel3", "Panel1", "DBGrid1", "BitBtn1", "BitBtn2", "DateTimePicker2", "Button1"}) {
        auto* control = findControl<QWidget>(w, QLatin1String(name));
        QVERIFY2(inside.contains(QRect(control->mapTo(w, QPoint()), control->size())), qPrintable(describe(control)));
    }
    auto* area = findControl<QScrollArea>(w, QStringLiteral("planArea"));
    auto* plan = findControl<QWidget>(w, QStringLiteral("Panel2"));
    QCOMPARE(plan->size(), QSize(1040, 712));
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(area->horizontalScrollBar()->isVisible());
    // The lists give up width before the plan does.
    QVERIFY(area->viewport()->width() > findControl<QWidget>(w, QStringLiteral("Panel3"))->width());

    int points = 0;
    for (QWidget* control : plan->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isHidden() || control->objectName() == QStringLiteral("Image3"))
            continue;
        ++points;
        area->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(area->viewport(), QPoint()), control->size());
        QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(describe(control)));
    }
    QVERIFY(points > 40);
}

// Buttons side by side are equally tall and never touch, also the ones a search shows later.
void WindowFitTest::buttonRowsShareHeightAndGap()
{
    int rowsSeen = 0;
    forEachWindow([&](FormBase* w) {
        QList<QPushButton*> shownHere;
        for (QPushButton* button : w->findChildren<QPushButton*>())
            if (button->isHidden() && button->parentWidget()->isVisible()) {
                button->show();
                shownHere << button;
            }
        // The window is as it opened for the checks that follow.
        const auto hideAgain = qScopeGuard([&shownHere] {
            for (QPushButton* button : std::as_const(shownHere))
                button->hide();
        });
        QCoreApplication::processEvents();
        QList<QList<QPushButton*>> rows;
        collectButtonRows(w->layout(), rows);
        for (QWidget* child : w->findChildren<QWidget*>())
            collectButtonRows(child->layout(), rows);
        for (QList<QPushButton*> row : std::as_const(rows)) {
            ++rowsSeen;
            std::sort(row.begin(), row.end(),
                      [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
            for (int i = 1; i < row.size(); ++i) {
                const QString pair = w->objectName() + QStringLiteral(": ") + describe(row[i - 1]) +
                                     QStringLiteral(" / ") + describe(row[i]);
                QVERIFY2(row[i]->height() == row[0]->height(), qPrintable(pair));
                QVERIFY2(row[i]->x() - row[i - 1]->geometry().right() > 4, qPrintable(pair));
            }
        }
    });
    qInfo("%d button rows checked", rowsSeen);
}

// A caption above its field sits right on it and one beside its field is level with it,
// however tall the layout makes the row.
void WindowFitTest::captionsSitWithTheirFields()
{
    int seen = 0;
    forEachWindow([&](FormBase* w) {
        for (const LabeledEdit* e : w->findChildren<LabeledEdit*>()) {
            if (!e->isVisible())
                continue;
            ++seen;
            const QRect caption = e->label()->geometry();
            const QRect field = e->edit()->geometry();
            const QString where = w->objectName() + QStringLiteral(": ") + describe(e->label()) +
                                  QStringLiteral(" over ") + describe(e->edit());
            if (caption.bottom() < field.top()) {
                QVERIFY2(e->label()->height() <= e->label()->sizeHint().height() + 2, qPrintable(where));
                QVERIFY2(field.top() - caption.bottom() <= 6, qPrintable(where));
            } else
                QVERIFY2(std::abs(caption.center().y() - field.center().y()) <= 3, qPrintable(where));
        }
    });
    qInfo("%d captioned fields checked", seen);
}

// Every column is at least as wide as Qt's own item delegate wants for the longest text among
// the rows that have been on screen, at the top of the list and again at its end, and the
// columns reach the grid's right edge. Only where the texts and captions cannot all stand whole
// in the grid is a long text cut, keeping its first 20 characters or so.
void WindowFitTest::gridsShowTheirLongestTexts()
{
    int columns = 0;
    forEachWindow([&](FormBase* w) {
        for (DataGrid* grid : w->findChildren<DataGrid*>()) {
            const PagedQueryModel* model = grid->queryModel();
            if (!grid->isVisible() || model->rowCount() == 0)
                continue;
            QTRY_VERIFY(model->isCountKnown());
            QVector<int> wanted(model->columnCount(), 0);
            for (bool atEnd : {false, true}) {
                if (atEnd) {
                    grid->scrollToBottom();
                    QTRY_VERIFY(model->isLoaded(model->rowCount() - 1));
                }
                // The delegate's own measure of the rows in view; a grid line takes a pixel of the cell.
                const int bottom = grid->rowAt(grid->viewport()->height() - 1);
                for (int row = grid->rowAt(0); row <= (bottom < 0 ? model->rowCount() - 1 : bottom); ++row)
                    for (int c = 0; c < model->columnCount(); ++c)
                        wanted[c] = std::max(wanted[c], grid->sizeHintForIndex(model->index(row, c)).width() +
                                                            (grid->showGrid() ? 1 : 0));
                int allWanted = 0;
                for (int c = 0; c < model->columnCount(); ++c)
                    if (!grid->isColumnHidden(c))
                        allWanted += std::max(wanted[c], grid->horizontalHeader()->sectionSizeHint(c));
                const bool fits = allWanted <= grid->viewport()->width();
                for (int c = 0; c < model->columnCount(); ++c) {
                    if (grid->isColumnHidden(c))
                        continue;
                    columns += atEnd ? 0 : 1;
                    const bool cut = !fits && grid->columnWidth(c) >= 20 * grid->fontMetrics().averageCharWidth();
                    QVERIFY2(grid->columnWidth(c) >= wanted[c] || cut,
                             qPrintable(QStringLiteral("%1.%2 column %3%4: %5 px for %6 px of text")
                                            .arg(w->objectName(), grid->objectName(), model->record().fieldName(c),
                                                 atEnd ? QStringLiteral(" at the end") : QString())
                                            .arg(grid->columnWidth(c))
                                            .arg(wanted[c])));
                }
            }
            QVERIFY2(grid->horizontalHeader()->length() >= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1.%2: columns end at %3 of %4 px")
                                    .arg(w->objectName(), grid->objectName())
                                    .arg(grid->horizontalHeader()->length())
                                    .arg(grid->viewport()->width())));
        }
    });
    qInfo("%d grid columns checked", columns);

    // The infected-area list's longest place stands whole once it is in view.
    FormBase* list = open(QStringLiteral("Form58"));
    auto* grid = findControl<DataGrid>(list, QStringLiteral("DBGrid1"));
    const int place = grid->queryModel()->record().indexOf(QStringLiteral("cim"));
    const QString longest = QStringLiteral("Velké Meziříčí");
    const QModelIndexList found = grid->queryModel()->match(grid->queryModel()->index(0, place),
                                                            Qt::DisplayRole, longest, 1, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    grid->scrollTo(found.first());
    QVERIFY(grid->columnWidth(place) > QFontMetrics(grid->font()).horizontalAdvance(longest));
}

void WindowFitTest::gridFontsAreTheWindowsOwn_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("open faults, in a group box") << "Form49" << 13 << true << false;
    QTest::newRow("ticket history") << "Form50" << 13 << false << true;
    QTest::newRow("ATEV totals") << "Form47" << 16 << true << false;
    QTest::newRow("infected areas") << "Form58" << 16 << false << false;
}

void WindowFitTest::gridFontsAreTheWindowsOwn()
{
    QFETCH(QString, form);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    FormBase* w = open(form);
    const QFont font = findControl<DataGrid>(w, QStringLiteral("DBGrid1"))->font();
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // What a window leaves alone inside a group box keeps the normal weight of its text.
    for (const QGroupBox* group : w->findChildren<QGroupBox*>())
        for (const QPushButton* button : group->findChildren<QPushButton*>())
            QVERIFY2(!button->font().bold(), qPrintable(describe(button)));
}

void WindowFitTest::xlsButtonsShowThePictureAboveTheCaption_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("flat");
    QTest::newRow("delivery list by year") << "Form2"
                                           << "BitBtn1" << false;
    QTest::newRow("delivery statistics") << "Form15"
                                         << "BitBtn2" << false;
    QTest::newRow("slaughter lists") << "Form18"
                                     << "SpeedButton1" << true;
    QTest::newRow("gate-log search") << "Form29"
                                     << "BitBtn2" << false;
}

void WindowFitTest::xlsButtonsShowThePictureAboveTheCaption()
{
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(bool, flat);
    FormBase* w = open(form);
    auto* save = findControl<QPushButton>(w, button);
    QCOMPARE(save->text(), QStringLiteral("XLS mentés"));
    QCOMPARE(save->isFlat(), flat);
    QVERIFY(!save->icon().isNull());
    // Picture and caption one above the other, both whole.
    QVERIFY(save->height() >= save->iconSize().height() + save->fontMetrics().height() + 4);
    QVERIFY(save->width() > save->fontMetrics().horizontalAdvance(save->text()));
    // The picture's blue stands in the upper half, the dark caption in the lower one (a
    // button waiting for a search greys both).
    save->setEnabled(true);
    const QImage image = save->grab().toImage();
    const auto count = [&](int top, int bottom, const std::function<bool(QColor)>& test) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto blue = [](QColor c) { return c.blue() > c.red() + 40 && c.blue() > 90; };
    const auto dark = [](QColor c) { return qGray(c.rgb()) < 80; };
    const int middle = image.height() / 2;
    QVERIFY(count(0, middle, blue) > 4 * count(middle, image.height(), blue));
    QVERIFY(count(middle, image.height(), dark) > 20);
}

// A control a window hides as it opens (a print button before its search, a panel of a level,
// a box of the design) is disabled as well: an accessibility client finds hidden controls
// and presses them. Qt's own parts (unnamed, or "qt_", a tab bar's arrows) and the pages of a
// stack are left out.
void WindowFitTest::hiddenControlsTakeNoInput()
{
    const auto acts = [](QWidget* w) {
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
               qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
    };
    QStringList usable;
    forEachWindow([&](FormBase* w) {
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const QString name = control->objectName();
            QWidget* parent = control->parentWidget();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || control->isWindow() ||
                !parent->isVisible() || !control->isHidden() || qobject_cast<QStackedWidget*>(parent) ||
                qobject_cast<QTabBar*>(parent))
                continue;
            const QList<QWidget*> inside = control->findChildren<QWidget*>();
            if ((acts(control) || std::any_of(inside.begin(), inside.end(), acts)) && control->isEnabled())
                usable << w->objectName() + QLatin1Char(' ') + name;
        }
    });
    QVERIFY2(usable.isEmpty(), qPrintable(usable.join(QStringLiteral(", "))));
}

VZ_TEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
