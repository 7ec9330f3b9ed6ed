/*
 * Runs the clean-zone gate log window. The user picks a day, an arrival hour and minute, a company
 * and a plate, and can let the "+N óra" shortcut fill the departure; "Rögzít" inserts one row into
 * tisztaovezeti and reloads the log grid. The company and plate lists are read from their own
 * tables and reloaded whenever the new-entry dialog reports an addition, keeping the current pick
 * while it is still listed. The constructor builds the widgets first, because the signal hookups
 * and the initial loads all use the member pointers that buildUi sets.
 */
#include "CleanZoneGateWindow.h"

#include "GateLog.h"
#include "NewCompanyPlateDialog.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/RecordNavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Pick lists come sorted, so the boxes list companies and plates alphabetically.
const QString CompaniesSql = QStringLiteral("SELECT ceg FROM tceg ORDER BY ceg ASC");
const QString PlatesSql = QStringLiteral("SELECT rendszam FROM trendszam ORDER BY rendszam ASC");
// No WHERE clause and no parameters: the log shows every row of the table, paged.
const QString LogSql = QStringLiteral("Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti");
// By day only, as the gate reads it; the newest entry of a day comes first.
const QString LogOrder = QStringLiteral("datum DESC, id DESC");
const QString InsertSql = QStringLiteral("Insert into tisztaovezeti(datum,ceg,rendszam,erkezes,tavozas) "
                                         "values(:pdatum,:pceg,:prendszam,:perkezes,:ptavozas)");
// The row key id is selected by LogSql but hidden in the grid; the navigator removes a row through
// this statement by its id.
const QString DeleteSql = QStringLiteral("DELETE FROM tisztaovezeti WHERE id = :pid");

// A box with nothing chosen yields an empty string, not whatever text it still shows. Index -1 is
// what setLookupItems leaves when the earlier pick is gone.
QString chosenText(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentText().trimmed() : QString();
}
} // namespace

CleanZoneGateWindow::CleanZoneGateWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form31"))
{
    setFrame(Frame::OnTop);
    buildUi();
    resize(900, 680);

    // The day defaults to today; the arrival and departure boxes start on "00", as timeBox sets
    // them.
    m_datePicker->setDate(QDate::currentDate());
    m_navigator->setDeleteStatement(DeleteSql);

    on(m_stayGroup, &RadioGroup::selectionChanged, [this](int index) { stayChosen(index); });
    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    on(m_newEntryButton, &QPushButton::clicked, [this] { addEntries(); });

    // The three loads run inside guard, after all connections are in place.
    guard([this] {
        loadCompanies();
        loadPlates();
        loadLog();
    });
}

void CleanZoneGateWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    QGroupBox* entry = Controls::groupBox(QStringLiteral("GroupBox1"),
                                          QStringLiteral("Tiszta övezeti árukiadó-kapu forgalma:"), this);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), entry);
    // These time boxes are not editable, so their text is always an entry of hours() or minutes(),
    // which departureHour accepts.
    m_arrivalHour = GateLog::timeBox(QStringLiteral("ComboBox1"), GateLog::hours(), entry);
    m_arrivalMinute = GateLog::timeBox(QStringLiteral("ComboBox2"), GateLog::minutes(), entry);
    m_stayGroup = GateLog::stayGroup(entry);
    m_departureHour = GateLog::timeBox(QStringLiteral("ComboBox3"), GateLog::hours(), entry);
    m_departureMinute = GateLog::timeBox(QStringLiteral("ComboBox4"), GateLog::minutes(), entry);
    m_companyBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), entry);
    m_plateBox = Controls::comboBox(QStringLiteral("DBLookupComboBox2"), entry);
    m_companyBox->setMinimumWidth(240);
    m_newEntryButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Új felvitel"), entry);
    m_newEntryButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_saveButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Rögzít"), entry);
    m_saveButton->setMinimumHeight(36);

    auto* departureGrid = new QGridLayout;
    QGroupBox* departure = Controls::groupBox(QString(), QStringLiteral("Távozás:"), entry, departureGrid);
    departureGrid->addWidget(new QLabel(QStringLiteral("Óra:"), departure), 0, 0);
    departureGrid->addWidget(m_departureHour, 0, 1);
    departureGrid->addWidget(new QLabel(QStringLiteral("Perc:"), departure), 1, 0);
    departureGrid->addWidget(m_departureMinute, 1, 1);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("Érkezés napja:"), entry), 0, 0);
    fields->addWidget(m_datePicker, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Óra : perc"), entry), 1, 0);
    fields->addWidget(m_arrivalHour, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral(":"), entry), 1, 2);
    fields->addWidget(m_arrivalMinute, 1, 3);
    // The stay shortcut and the departure group each span three rows beside the arrival fields.
    fields->addWidget(m_stayGroup, 0, 4, 3, 1);
    fields->addWidget(departure, 0, 5, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Cégnév: "), entry), 3, 0);
    fields->addWidget(m_companyBox, 3, 1, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("Rendszám: "), entry), 4, 0);
    fields->addWidget(m_plateBox, 4, 1, 1, 4);
    fields->addWidget(m_newEntryButton, 3, 5);
    fields->addWidget(m_saveButton, 4, 5);
    // Column 6 holds nothing and stretches, keeping the fields packed to the left.
    fields->setColumnStretch(6, 1);
    entry->layout()->addItem(fields);

    QGroupBox* list =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral("Rögzített adatok: "), this);
    m_log = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), list);
    m_navigator = new RecordNavigator(QStringLiteral("DBNavigator1"),
                                      RecordNavigator::Delete | RecordNavigator::Post |
                                          RecordNavigator::Cancel | RecordNavigator::Refresh,
                                      m_log, dialogs(), list);
    list->layout()->addWidget(m_log);
    list->layout()->addWidget(m_navigator);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(entry);
    body->addWidget(list, 1);
    column->addLayout(body, 1);
}

void CleanZoneGateWindow::loadCompanies()
{
    // column reads the ceg field of every row. setLookupItems swaps the entries and keeps the
    // earlier choice when it is still in the list.
    GateLog::setLookupItems(m_companyBox, GateLog::column(sql(), CompaniesSql, QStringLiteral("ceg")));
}

void CleanZoneGateWindow::loadPlates()
{
    GateLog::setLookupItems(m_plateBox, GateLog::column(sql(), PlatesSql, QStringLiteral("rendszam")));
}

void CleanZoneGateWindow::loadLog()
{
    m_log->setQuery(sql(), ListQuery::paged(LogSql, {}, LogOrder).hidingColumns({QStringLiteral("id")}));
}

void CleanZoneGateWindow::stayChosen(int index)
{
    // The choice stays: picking it again changes nothing until another one is picked.
    if (index < 0)
        return;
    // Shortcut index 0 is "+1 óra", so index + 1 hours are added; for example, arrival "22" with
    // "+3 óra" gives "01". The departure minute is then set to the arrival minute.
    m_departureHour->setCurrentText(GateLog::departureHour(m_arrivalHour->currentText(), index + 1));
    m_departureMinute->setCurrentText(m_arrivalMinute->currentText());
}

void CleanZoneGateWindow::save()
{
    // No check, as the gate keeps it: nothing chosen stores the empty text, and a
    // departure before the arrival is stored as chosen.
    SqlQuery::execute(sql(), InsertSql,
                      {{QStringLiteral("pdatum"), Text::dateToSql(m_datePicker->date())},
                       {QStringLiteral("pceg"), chosenText(m_companyBox)},
                       {QStringLiteral("prendszam"), chosenText(m_plateBox)},
                       {QStringLiteral("perkezes"),
                        GateLog::timeText(m_arrivalHour->currentText(), m_arrivalMinute->currentText())},
                       {QStringLiteral("ptavozas"), GateLog::timeText(m_departureHour->currentText(),
                                                                      m_departureMinute->currentText())}});
    // Reloading the grid makes the new row visible.
    loadLog();
}

void CleanZoneGateWindow::addEntries()
{
    // The dialog lives on the stack for the length of exec(). Its signals reload the matching pick
    // list at once, while it is still open.
    NewCompanyPlateDialog dialog(context(), this);
    on(&dialog, &NewCompanyPlateDialog::companyAdded, [this] { loadCompanies(); });
    on(&dialog, &NewCompanyPlateDialog::plateAdded, [this] { loadPlates(); });
    dialog.setWindowModality(Qt::WindowModal);
    // exec() blocks until the dialog closes; window modality blocks only this window, not the rest
    // of the application.
    dialog.exec();
}
