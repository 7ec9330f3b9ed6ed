/*
 * Issues serial numbers for new casings containers. The number field is filled from the counter
 * row of `belsor`. On issue, the number and the issue date's two-digit year form the serial. One
 * transaction then locks the counter, checks the serial is unused, inserts a container row with
 * only its start data, and advances the counter. On success the list is reloaded and the counter
 * read again; on a duplicate the locked counter value is offered instead. Double-clicking a row
 * hands its fields to the trace window, and a worker dialog that already exists keeps the worker
 * combo current.
 */
#include "CasingSerialWindow.h"

#include "CasingTraceWindow.h"
#include "CasingWorkerWindow.h"
#include "Casings.h"
#include "core/AppError.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Containers = QStringLiteral(
    "Select id,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db FROM belsorsz");
const QString WorkerNames = QStringLiteral("SELECT nev FROM bdolgozo ORDER BY nev ASC");
const QString ReadCounter = QStringLiteral("SELECT sor FROM belsor WHERE ID=:pid");
// FOR UPDATE holds the row lock until the transaction ends, so a second workstation issuing at the
// same time waits here and then reads the advanced value.
const QString LockCounter = QStringLiteral("SELECT sor FROM belsor WHERE ID=:pid FOR UPDATE");
const QString WriteCounter = QStringLiteral("UPDATE belsor SET sor = :psor WHERE ID = :pid");
const QString SerialTaken = QStringLiteral("SELECT COUNT(*) AS n FROM belsorsz WHERE sorszam = :psorszam");
// Only the serial, issue date, content, container kind and persons get values; the closing,
// best-before, buyer, shipping and quantity columns are stored as empty strings.
const QString InsertContainer =
    QStringLiteral("Insert into belsorsz(sorszam,kdatum,tartalom,tarolo,lezarva, fogyaszthato, cimzett, "
                   "kidatum, keszito, db) "
                   "values(:psorszam,:pkdatum,:ptartalom,:ptarolo,'','','','',:pkeszito,'')");
const QString DeleteContainer = QStringLiteral("DELETE FROM belsorsz WHERE id = :pid");
// Every read, lock and write of the counter targets this row.
const QString CounterId = QStringLiteral("1");

// "A, B, " (as the add button leaves it) becomes "A, B".
QString personsText(const QString& typed)
{
    // Only one trailing comma is dropped after trimming; empty input stays empty.
    QString persons = typed.trimmed();
    if (persons.endsWith(QLatin1Char(',')))
        persons.chop(1);
    return persons;
}
} // namespace

CasingSerialWindow::CasingSerialWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form42"))
{
    setWindowTitle(QStringLiteral("Bélfeldolgozás   => sorszám kiadás"));
    setFrame(Frame::Plain);
    resize(1180, 700);
    buildUi();
    setBandText(windowTitle());

    m_contentBox->addItems(Casings::contents());
    m_contentBox->setCurrentText(QStringLiteral("gyomor"));
    m_kindBox->addItems(Casings::containerKinds());
    m_kindBox->setCurrentText(QStringLiteral("láda"));

    on(m_issueButton, &QPushButton::clicked, [this] { issue(); });
    on(m_addPersonButton, &QPushButton::clicked, [this] { addPerson(); });
    on(m_clearPersonsButton, &QPushButton::clicked, [this] { m_personsEdit->clear(); });
    on(m_newWorkerButton, &QPushButton::clicked, [this] { showWorkerWindow(); });
    on(m_grid, &DataGrid::doubleClicked, [this] { showDetails(); });
    // The worker dialog lives for the whole run; a name recorded there can be picked at once.
    if (auto* workers = context().windows
                            ? context().windows->current<CasingWorkerWindow>(QStringLiteral("Form54"))
                            : nullptr)
        on(workers, &CasingWorkerWindow::workersChanged, [this] { loadWorkers(); });

    m_personsEdit->clear();
    m_datePicker->setDate(QDate::currentDate());
    guard([this] { loadContainers(); });
    guard([this] { loadWorkers(); });
    // The counter is read after the list and the workers and fills the number field.
    guard([this] { readCounter(); });
}

void CasingSerialWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    m_numberEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Kiadandó sorszám:"), this);
    QFont bold = m_numberEdit->font();
    bold.setBold(true);
    // The number and its caption get a bold font 4 points larger than the widget's default.
    bold.setPointSize(bold.pointSize() + 4);
    m_numberEdit->edit()->setFont(bold);
    m_numberEdit->label()->setFont(bold);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    m_contentBox = Controls::comboBox(QStringLiteral("ComboBox1"), this);
    m_kindBox = Controls::comboBox(QStringLiteral("ComboBox2"), this);
    m_workerBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), this);
    m_workerBox->setMinimumWidth(200);
    m_newWorkerButton = Controls::glyphButton(QStringLiteral("BitBtn3"), QString(), Icons::Glyph::Person,
                                              QColor(0x2f, 0x6f, 0x3e), this);
    m_newWorkerButton->setToolTip(QStringLiteral("Új dolgozó"));
    m_addPersonButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("+"), this);
    m_addPersonButton->setToolTip(QStringLiteral("Hozzáadás a felelősökhöz"));
    m_personsEdit = Controls::lineEdit(QStringLiteral("Edit1"), this);
    m_clearPersonsButton = Controls::button(QStringLiteral("BitBtn4"), QStringLiteral("×"), this);
    m_clearPersonsButton->setToolTip(QStringLiteral("Felelősök törlése"));
    m_issueButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"),
                                               Icons::Glyph::Gut, QColor(0x1d, 0x3a, 0x5c), this);
    m_issueButton->setMinimumWidth(130);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->addWidget(m_numberEdit, 0, 0, 1, 2);
    form->addWidget(Controls::captioned(QStringLiteral("Kiadás dátuma:"), {m_datePicker}, this), 1, 0);
    form->addWidget(Controls::captioned(QStringLiteral("Tartalom:"), {m_contentBox}, this), 2, 0);
    form->addWidget(Controls::captioned(QStringLiteral("Tároló eszköz:"), {m_kindBox}, this), 3, 0);
    form->addWidget(Controls::captioned(QStringLiteral("Felelősök:"),
                                        {m_workerBox, m_newWorkerButton, m_addPersonButton}, this),
                    4, 0);
    form->addWidget(Controls::captioned(QStringLiteral("Felelős személyek:"),
                                        {m_personsEdit, m_clearPersonsButton}, this),
                    5, 0);
    form->addWidget(m_issueButton, 6, 0, Qt::AlignLeft);
    form->setRowStretch(7, 1);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    QGroupBox* listGroup = Controls::gridGroup(QStringLiteral(" Eddig kiadott sorszámok "), m_grid, this);
    auto* navigator =
        new RecordNavigator(QStringLiteral("DBNavigator1"),
                            RecordNavigator::Delete | RecordNavigator::Post | RecordNavigator::Refresh, m_grid,
                            dialogs(), listGroup);
    // Deleting from the navigator removes a container row by its id.
    navigator->setDeleteStatement(DeleteContainer);
    navigator->setCaptionsShown(true);
    listGroup->layout()->addWidget(navigator);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(form);
    body->addWidget(listGroup, 1);
    column->addLayout(body, 1);
}

void CasingSerialWindow::onActivated()
{
    // Each activation resets the date to today and reloads the list; the counter is not re-read
    // here, so the number field keeps its last value.
    m_datePicker->setDate(QDate::currentDate());
    loadContainers();
}

void CasingSerialWindow::onClosed()
{
    // Closing drops the collected persons, so the next opening starts with an empty list.
    m_personsEdit->clear();
}

void CasingSerialWindow::loadContainers()
{
    // No filter, newest container first.
    m_grid->setQuery(sql(), ListQuery::paged(Containers, {}, QStringLiteral("id DESC")));
}

void CasingSerialWindow::loadWorkers()
{
    Casings::fillLookup(m_workerBox, sql(), WorkerNames, QStringLiteral("nev"));
}

void CasingSerialWindow::readCounter()
{
    // The counter is kept as text and shown unchanged, so the user issues it or edits it before
    // issuing.
    m_nextSerial =
        SqlQuery::scalar(sql(), ReadCounter, {{QStringLiteral("pid"), CounterId}}, QStringLiteral("sor"));
    m_numberEdit->setText(m_nextSerial);
}

void CasingSerialWindow::addPerson()
{
    // Each click appends the selected name and ", " with no duplicate check, e.g. "A, " plus B
    // gives "A, B, "; personsText trims this when issuing.
    m_personsEdit->setText(m_personsEdit->text() + m_workerBox->currentText() + QStringLiteral(", "));
}

void CasingSerialWindow::issue()
{
    const QString number = m_numberEdit->text();
    // Only emptiness is checked; the text is not parsed as a number.
    if (number.isEmpty()) {
        dialogs().message(this, QStringLiteral("Meg kell adni a sorszámot!!!"));
        return;
    }
    const QString persons = personsText(m_personsEdit->text());
    const QDate date = m_datePicker->date();
    // E.g. number "137" with an issue date in 2023 gives "137/23"; the year comes from the chosen
    // date, not from today.
    const QString serial = number + QLatin1Char('/') + date.toString(QStringLiteral("yy"));

    QString taken;
    inTransaction(sql(), [&] {
        // Reset inside the body, so it only ever reflects what this run of the body found.
        taken.clear();
        SqlQuery counter(sql());
        counter.exec(LockCounter, {{QStringLiteral("pid"), CounterId}});
        // A missing counter row raises an AppError with a message for the user instead of issuing
        // a serial.
        if (!counter.next())
            throw AppError(QStringLiteral("A sorszámláló hiányzik az adatbázisból (belsor, ID 1), "
                                          "ezért sorszám nem adható ki."));
        // The counter value as held under the lock; the write below advances from this value, not
        // from the typed number.
        const int locked = Text::toInt(counter.value(QStringLiteral("sor")));
        // Any row with the same serial, whatever its year, content or state, blocks the insert.
        if (SqlQuery::scalar(sql(), SerialTaken, {{QStringLiteral("psorszam"), serial}},
                             QStringLiteral("n")) != QLatin1String("0")) {
            // E.g. if "137/23" exists and the locked counter is 140, the user is offered 140.
            taken = QString::number(locked);
            return;
        }
        SqlQuery::execute(sql(), InsertContainer,
                          {{QStringLiteral("psorszam"), serial},
                           {QStringLiteral("pkdatum"), Text::dateToSql(date)},
                           {QStringLiteral("ptartalom"), m_contentBox->currentText()},
                           {QStringLiteral("ptarolo"), m_kindBox->currentText()},
                           {QStringLiteral("pkeszito"), persons}});
        SqlQuery::execute(
            sql(), WriteCounter,
            {{QStringLiteral("psor"), QString::number(locked + 1)}, {QStringLiteral("pid"), CounterId}});
    });
    if (!taken.isEmpty()) {
        // Nothing was written; the fresh counter value is offered instead.
        m_nextSerial = taken;
        m_numberEdit->setText(taken);
        dialogs().message(this,
                          QStringLiteral("A(z) %1 sorszám már ki van adva! A következő szabad sorszám: %2")
                              .arg(serial, taken));
        return;
    }
    // After a successful issue the list is reloaded, the persons cleared and the next number read
    // from the counter.
    loadContainers();
    m_personsEdit->clear();
    readCounter();
}

void CasingSerialWindow::showDetails()
{
    // With no current row, nothing happens.
    if (m_grid->currentRow() < 0)
        return;
    auto* trace =
        context().windows ? context().windows->current<CasingTraceWindow>(QStringLiteral("Form46")) : nullptr;
    // Only an already existing Form46 instance receives the data; without one, the double-click
    // does nothing.
    if (!trace)
        return;
    const auto field = [this](const char* name) { return m_grid->currentField(QLatin1String(name)); };
    // Aggregate initialization fills Container's members in declaration order, so this list must
    // follow that order.
    const CasingTraceWindow::Container container{
        field("id"),           field("sorszam"), field("kdatum"),  field("tartalom"), field("tarolo"), field("lezarva"),
        field("fogyaszthato"), field("cimzett"), field("kidatum"), field("keszito"),  field("db")};
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form46")).nonModal().withPresets(
                                  [trace, &container](FormBase*) { trace->setContainer(container); }));
}

void CasingSerialWindow::showWorkerWindow()
{
    showTitledForm(context(), {QStringLiteral("Form54"), false, {}, {}, false, {}});
}
