/*
 * Records staff arrivals and departures. The entry group collects a day, an arrival and a
 * departure hour and minute, and a name. save inserts these as one row and re-reads the history
 * grid. Names come from a separate table and are re-read whenever the add-name dialog reports a
 * new one. The history is paged and carries a hidden id, which the navigator's delete statement
 * matches.
 */
#include "StaffEntranceWindow.h"

#include "GateLog.h"
#include "NewPersonDialog.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/RecordNavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Names arrive sorted ascending, so the picker lists them alphabetically.
const QString NamesSql = QStringLiteral("SELECT nev FROM tszemelyeknev ORDER BY nev ASC");
const QString HistorySql = QStringLiteral("Select datum,nev,erkezes,tavozas,id FROM tszemelyek");
// Rows are ordered newest day first, then latest arrival. The higher id comes first when day and
// arrival are equal, so such rows keep a fixed order.
const QString HistoryOrder = QStringLiteral("datum DESC, erkezes DESC, id DESC");
const QString InsertSql = QStringLiteral(
    "Insert into tszemelyek(datum,nev,erkezes,tavozas) values(:pdatum,:pnev,:perkezes,:ptavozas)");
// :pid is matched against the id column, which each history row reads but loadHistory hides from
// view.
const QString DeleteSql = QStringLiteral("DELETE FROM tszemelyek WHERE id = :pid");
} // namespace

StaffEntranceWindow::StaffEntranceWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form25"))
{
    setFrame(Frame::OnTop);
    buildUi();
    resize(760, 640);

    // The day starts as today, so the usual case needs no date change.
    m_datePicker->setDate(QDate::currentDate());
    m_navigator->setDeleteStatement(DeleteSql);

    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    on(m_newNameButton, &QPushButton::clicked, [this] { addPerson(); });

    // Both reads run inside guard only after the widgets and connections exist; names load first,
    // then the history.
    guard([this] {
        loadNames();
        loadHistory();
    });
}

void StaffEntranceWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    QGroupBox* entry =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Személyek érkezési adatai "), this);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), entry);
    m_arrivalHour = GateLog::timeBox(QStringLiteral("ComboBox1"), GateLog::hours(), entry);
    m_arrivalMinute = GateLog::timeBox(QStringLiteral("ComboBox2"), GateLog::minutes(), entry);
    m_departureHour = GateLog::timeBox(QStringLiteral("ComboBox3"), GateLog::hours(), entry);
    m_departureMinute = GateLog::timeBox(QStringLiteral("ComboBox4"), GateLog::minutes(), entry);
    m_nameBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), entry);
    m_nameBox->setMinimumWidth(260);
    m_newNameButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Új név"), entry);
    m_newNameButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_saveButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Rögzít"), entry);
    m_saveButton->setMinimumHeight(36);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("Érkezés napja:"), entry), 0, 0);
    fields->addWidget(m_datePicker, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Óra : perc"), entry), 0, 2);
    fields->addWidget(m_arrivalHour, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral(":"), entry), 0, 4);
    fields->addWidget(m_arrivalMinute, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("Távozás:  Óra : perc"), entry), 1, 2);
    fields->addWidget(m_departureHour, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral(":"), entry), 1, 4);
    fields->addWidget(m_departureMinute, 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("Név: "), entry), 2, 0);
    // The name picker spans columns 1 to 5, and the save button fills column 7 across all three
    // rows. Column 6 takes any spare width.
    fields->addWidget(m_nameBox, 2, 1, 1, 5);
    fields->addWidget(m_newNameButton, 2, 6);
    fields->addWidget(m_saveButton, 0, 7, 3, 1);
    fields->setColumnStretch(6, 1);
    entry->layout()->addItem(fields);

    QGroupBox* history =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Eddigi adatok "), this);
    m_history = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), history);
    m_navigator = new RecordNavigator(QStringLiteral("DBNavigator1"),
                                      RecordNavigator::Delete | RecordNavigator::Post |
                                          RecordNavigator::Cancel | RecordNavigator::Refresh,
                                      m_history, dialogs(), history);
    history->layout()->addWidget(m_history);
    history->layout()->addWidget(m_navigator);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(entry);
    body->addWidget(history, 1);
    column->addLayout(body, 1);
}

void StaffEntranceWindow::loadNames()
{
    // The picker is given the nev column of the sorted name query, so it follows the table's
    // current contents.
    GateLog::setLookupItems(m_nameBox, GateLog::column(sql(), NamesSql, QStringLiteral("nev")));
}

void StaffEntranceWindow::loadHistory()
{
    // The query is paged with no parameters. id is hidden from view but still read, because
    // deletes need it.
    m_history->setQuery(sql(),
                        ListQuery::paged(HistorySql, {}, HistoryOrder).hidingColumns({QStringLiteral("id")}));
}

// The row binds the picked day as SQL date text and the picked name. When no item is current
// (index -1), a null string is bound for the name. Both times come from GateLog::timeText over the
// hour and minute boxes.
void StaffEntranceWindow::save()
{
    // No check, as the gate keeps it: an empty name or a departure before the arrival is
    // stored as chosen.
    SqlQuery::execute(
        sql(), InsertSql,
        {{QStringLiteral("pdatum"), Text::dateToSql(m_datePicker->date())},
         {QStringLiteral("pnev"), m_nameBox->currentIndex() >= 0 ? m_nameBox->currentText() : QString()},
         {QStringLiteral("perkezes"),
          GateLog::timeText(m_arrivalHour->currentText(), m_arrivalMinute->currentText())},
         {QStringLiteral("ptavozas"),
          GateLog::timeText(m_departureHour->currentText(), m_departureMinute->currentText())}});
    // Re-reading the history puts the new row at its place in the newest-first order.
    loadHistory();
}

void StaffEntranceWindow::addPerson()
{
    // The dialog lives on the stack only for the duration of exec(), and window modality blocks
    // this window meanwhile. Each personAdded reloads the name picker so the new name can be
    // chosen at once.
    NewPersonDialog dialog(context(), this);
    on(&dialog, &NewPersonDialog::personAdded, [this] { loadNames(); });
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}
