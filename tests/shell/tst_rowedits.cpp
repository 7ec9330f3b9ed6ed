#include "AccessibleClient.h"
#include "FindControl.h"
#include "ProgramFixture.h"
#include "TestApp.h"
#include "shell/WindowCatalog.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>

// A change made on one row never lands on another: the navigator windows end a pending edit
// before the current row moves, saving it to its own row or keeping the user on that row.
// A window kept between openings starts each one as it was made.
class RowEditsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editStaysOnItsRow_data();
    void editStaysOnItsRow();
    void keptWindowStartsClean_data();
    void keptWindowStartsClean();

private:
    FormBase* open(const QString& form);
    QAbstractItemView* grid() const;
    QToolButton* navButton(const char* name) const
    {
        return findControl<QToolButton>(m_window, QLatin1String(name));
    }
    // The window's rows as stored, in the order they were added.
    QString stored() const;
    void clickRow(int row);
    // Types into what the window edits a row in: the name field, or the current cell.
    void type(const QString& text);
    void move(const QString& how);
    // What a window shows in its fields, choices and buttons, one line per control.
    static QList<QPair<const QWidget*, QString>> shownState(const QWidget* window);
    // Writes into every field of the window, read-only, disabled and hidden ones too.
    static void writeEverywhere(const QWidget* window, const QString& text);

    std::unique_ptr<ProgramFixture> m_f;
    QPointer<FormBase> m_window;
    QString m_form;
};

void RowEditsTest::initTestCase()
{
    m_f = std::make_unique<ProgramFixture>();
    m_f->start();
}

void RowEditsTest::init()
{
    for (const char* table : {"bdolgozo", "bolt", "atev"})
        m_f->db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Each list shows its rows in the order they were added.
    m_f->db.exec(QStringLiteral("INSERT INTO bdolgozo (nev) VALUES ('Balogh Erzsébet'), ('Farkas Gábor'), "
                                "('Kiss Anikó'), ('Molnár Zoltán')"));
    m_f->db.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES ('Ábel Hentes'), ('Bodor Bolt'), "
                                "('Csala Hús'), ('Dénes Üzlet')"));
    m_f->db.exec(
        QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-03-04', '3', '10'), "
                       "('2024-03-03', '3', '20'), ('2024-03-02', '2', '30'), ('2024-03-01', '2', '40')"));
    m_f->dialogs.clear();
}

void RowEditsTest::cleanup()
{
    if (m_window) {
        m_window->close();
        if (m_window->testAttribute(Qt::WA_DeleteOnClose))
            QTRY_VERIFY(!m_window);
    }
    m_f->dialogs.checkExpectedErrors();
}

FormBase* RowEditsTest::open(const QString& form)
{
    WindowRegistry& windows = m_f->program->windows();
    m_form = form;
    m_window = form == QLatin1String("Form54") ? windows.current(form) : windows.create(form);
    if (form != QLatin1String("Form54"))
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->show();
    if (!QTest::qWaitForWindowActive(m_window))
        qFatal("%s was not shown", qPrintable(form));
    return m_window;
}

QAbstractItemView* RowEditsTest::grid() const
{
    return findControl<QAbstractItemView>(
        m_window, m_form == QLatin1String("Form47") ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"));
}

QString RowEditsTest::stored() const
{
    if (m_form == QLatin1String("Form54"))
        return m_f->db.scalar(
            QStringLiteral("SELECT GROUP_CONCAT(nev ORDER BY ID SEPARATOR '|') FROM bdolgozo"));
    if (m_form == QLatin1String("Form40"))
        return m_f->db.scalar(
            QStringLiteral("SELECT GROUP_CONCAT(boltnev ORDER BY id SEPARATOR '|') FROM bolt"));
    return m_f->db.scalar(QStringLiteral("SELECT GROUP_CONCAT(datum ORDER BY id SEPARATOR '|') FROM atev"));
}

void RowEditsTest::clickRow(int row)
{
    QAbstractItemView* view = grid();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

void RowEditsTest::type(const QString& text)
{
    QLineEdit* edit = nullptr;
    if (m_form == QLatin1String("Form54")) {
        edit = findControl<LabeledEdit>(m_window, QStringLiteral("LabeledEdit1"))->edit();
    } else {
        // The first column's cell (Ctrl+End also goes to the last column).
        QAbstractItemView* view = grid();
        view->setCurrentIndex(view->model()->index(view->currentIndex().row(), 0));
        navButton("nbEdit")->click();
        edit = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(edit);
    }
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    if (m_form != QLatin1String("Form54")) {
        // The list takes the cell's text once the editor has closed.
        const QPersistentModelIndex cell = grid()->currentIndex();
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!grid()->indexWidget(cell));
    }
}

void RowEditsTest::move(const QString& how)
{
    if (how == QLatin1String("click"))
        clickRow(2);
    else if (how == QLatin1String("down"))
        QTest::keyClick(grid(), Qt::Key_Down);
    else if (how == QLatin1String("last"))
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    else
        QFAIL(qPrintable(how));
}

void RowEditsTest::editStaysOnItsRow_data()
{
    QTest::addColumn<QString>("form");
    // Typed (as keys, so plain letters) on row 0 before the move; "-" types nothing.
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typedThen"); // typed on the row shown current after it, then saved
    QTest::addColumn<int>("shown");         // the row current after the move
    QTest::addColumn<QString>("refusal");   // a part of the message refusing the move
    QTest::addColumn<QString>("expected");  // the rows as stored, in the order they were added

    const QString workers = QStringLiteral("Farkas Gábor|Kiss Anikó|Molnár Zoltán");
    QTest::newRow("workers: moved away, then typed")
        << "Form54"
        << "-"
        << "click"
        << "Uj Nev" << 2 << "" << QStringLiteral("Balogh Erzsébet|") + workers;
    QTest::newRow("workers: typed, moved by key")
        << "Form54"
        << "Balogh E."
        << "down"
        << "Uj Nev" << 1 << "" << QStringLiteral("Balogh E.|") + workers;
    QTest::newRow("workers: emptied, moved to the last")
        << "Form54"
        << ""
        << "last"
        << "Uj Nev" << 0 << "Nevet kell megadni" << QStringLiteral("Uj Nev|") + workers;

    QTest::newRow("shops: typed, moved by click") << "Form40"
                                                  << "Abel Kft."
                                                  << "click"
                                                  << "Csala Bt." << 2 << ""
                                                  << "Abel Kft.|Bodor Bolt|Csala Bt.|Dénes Üzlet";
    QTest::newRow("shops: moved by key, then typed") << "Form40"
                                                     << "-"
                                                     << "down"
                                                     << "Bodor" << 1 << ""
                                                     << "Ábel Hentes|Bodor|Csala Hús|Dénes Üzlet";

    QTest::newRow("ATEV list: a wrong date, moved by click") << "Form47"
                                                             << "2024.05.01"
                                                             << "click"
                                                             << "2024-05-01" << 0 << "nem jó"
                                                             << "2024-05-01|2024-03-03|2024-03-02|2024-03-01";
    QTest::newRow("ATEV list: typed, moved to the last") << "Form47"
                                                         << "2024-05-01"
                                                         << "last"
                                                         << "2024-06-01" << 3 << ""
                                                         << "2024-05-01|2024-03-03|2024-03-02|2024-06-01";
}

void RowEditsTest::editStaysOnItsRow()
{
    QFETCH(QString, form);
    QFETCH(QString, typedFirst);
    QFETCH(QString, how);
    QFETCH(QString, typedThen);
    QFETCH(int, shown);
    QFETCH(QString, refusal);
    QFETCH(QString, expected);

    open(form);
    QAbstractItemView* view = grid();
    // The worker dialog read its list at start.
    if (form == QLatin1String("Form54"))
        navButton("nbRefresh")->click();
    clickRow(0);
    QCOMPARE(view->currentIndex().row(), 0);
    if (form == QLatin1String("Form54"))
        navButton("nbEdit")->click();
    if (typedFirst != QLatin1String("-"))
        type(typedFirst);

    // The list's own check refuses with an error, the worker dialog with a message.
    if (!refusal.isEmpty() && form == QLatin1String("Form47"))
        m_f->dialogs.expectError(refusal);
    move(how);
    QTRY_COMPARE(view->currentIndex().row(), shown);
    // The row highlighted is the current one.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().first().row(), shown);
    QVERIFY(m_f->dialogs.expectedErrorsCame());
    if (!refusal.isEmpty() && form != QLatin1String("Form47")) {
        QCOMPARE(m_f->dialogs.messages.size(), 1);
        QVERIFY2(m_f->dialogs.messages.first().contains(refusal), qPrintable(m_f->dialogs.messages.first()));
    }

    type(typedThen);
    if (form == QLatin1String("Form40"))
        navButton("nbRefresh")->click();
    else
        navButton("nbPost")->click();
    QTRY_COMPARE(stored(), expected);
}

QList<QPair<const QWidget*, QString>> RowEditsTest::shownState(const QWidget* window)
{
    QList<QPair<const QWidget*, QString>> lines;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        QString shown;
        // A list's or a number's own edit shows in the list or number.
        if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            shown = edit->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            shown = plain->toPlainText();
        else if (const auto* date = qobject_cast<const QDateEdit*>(w))
            shown = date->date().toString(Qt::ISODate);
        else if (const auto* spin = qobject_cast<const QSpinBox*>(w))
            shown = QString::number(spin->value());
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            shown = QString::number(combo->currentIndex()) + combo->currentText();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            shown = QString::number(button->isChecked()) + QString::number(button->isEnabled());
        else
            continue;
        lines.append({w, w->objectName() + QLatin1Char(' ') + shown});
    }
    return lines;
}

void RowEditsTest::writeEverywhere(const QWidget* window, const QString& text)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            AccessibleClient::write(w, text);
        else if (qobject_cast<QDateEdit*>(w))
            AccessibleClient::write(w, QStringLiteral("1999-01-01"));
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(!box->isChecked());
    }
}

void RowEditsTest::keptWindowStartsClean_data()
{
    QTest::addColumn<QString>("form");
    for (const QString& form : WindowCatalog::startupOrder()) {
        FormBase* window = m_f->program->windows().current(form);
        // The fixed print layouts are never shown; the login window ends the program when closed.
        if (window && window->layout() && form != QLatin1String("Form21"))
            QTest::newRow(qPrintable(form)) << form;
    }
}

void RowEditsTest::keptWindowStartsClean()
{
    QFETCH(QString, form);
    m_f->logInAtLevel(QStringLiteral("0"));
    const auto show = [this, &form] {
        FormBase* shown = showTitledForm(m_f->program->context(), OpenSpec::startInstance(form).nonModal());
        if (!shown || !QTest::qWaitForWindowActive(shown))
            qFatal("%s was not shown", qPrintable(form));
        return shown;
    };
    m_form = form;
    m_window = show();
    const auto initial = shownState(m_window);
    QVERIFY(!initial.isEmpty());

    // An edit left pending, text typed everywhere; then closed and written into while closed.
    if (form == QLatin1String("Form54")) {
        navButton("nbRefresh")->click();
        clickRow(1);
        navButton("nbEdit")->click();
    }
    writeEverywhere(m_window, QStringLiteral("nyitva írt"));
    // What the window carries on to the next opening is what the user left at the close.
    auto expected = initial;
    const auto left = shownState(m_window);
    for (int i = 0; i < expected.size(); ++i)
        if (m_window->carriedControls().contains(expected[i].first))
            expected[i] = left[i];
    m_window->close();
    writeEverywhere(m_window, QStringLiteral("zárva írt"));
    m_f->dialogs.clear();

    QCOMPARE(show(), m_window.data());
    const auto texts = [](const QList<QPair<const QWidget*, QString>>& lines) {
        QStringList out;
        for (const auto& line : lines)
            out << line.second;
        return out;
    };
    QCOMPARE(texts(shownState(m_window)), texts(expected));
    if (form == QLatin1String("Form54")) {
        QVERIFY(!navButton("nbPost")->isEnabled());
        QCOMPARE(stored(), QStringLiteral("Balogh Erzsébet|Farkas Gábor|Kiss Anikó|Molnár Zoltán"));
    }
}

VZ_TEST_MAIN(RowEditsTest)
#include "tst_rowedits.moc"
