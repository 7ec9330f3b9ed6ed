/*
 * Lets the user pick a container from a lookup, shows its belsorsz details, lists its beltetel day
 * rows and adds a row for the picker's date. Activating an entry calls containerPicked, which
 * enables the add button and calls showContainer, which in turn reloads the days grid; clicking a
 * day row loads the vagas rows of that date into the right-hand grid. Adding a day runs in a
 * transaction that locks the container row and refuses once lezarva is set, and the navigator
 * deletes day rows by their hidden id.
 */
#include "CasingDaysWindow.h"

#include "Casings.h"
#include "core/AppError.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/RecordNavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString OpenContainers =
    QStringLiteral("SELECT sorszam FROM belsorsz WHERE lezarva=:plezarva ORDER BY ID DESC ");
const QString Details = QStringLiteral(
    "SELECT sorszam,kdatum,tartalom,tarolo FROM belsorsz WHERE sorszam=:psorszam ORDER BY sorszam DESC");
const QString Days = QStringLiteral("SELECT id,sorszam,tdatum FROM beltetel WHERE sorszam=:psorszam");
const QString LockOpen = QStringLiteral("SELECT lezarva FROM belsorsz WHERE sorszam=:psorszam FOR UPDATE");
const QString InsertDay = QStringLiteral("Insert into beltetel(sorszam,tdatum) values(:psorszam,:ptdatum)");
const QString SlaughterOfDay =
    QStringLiteral("Select ID,datum,sorsz_intra,kod,tenyeszet,cim,db,bdatum from vagas Where datum= :pdatum");
const QString DeleteDay = QStringLiteral("DELETE FROM beltetel WHERE id = :pid");
const QString Key = QStringLiteral("id");
} // namespace

// The lookup is filled before showContainer so the labels and days grid start from its current
// entry; the add button stays disabled and the big serial label hidden until the user activates an
// entry.
CasingDaysWindow::CasingDaysWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form43"))
{
    setWindowTitle(QStringLiteral("Bélfeldolgozás   => napi adatfeltöltés"));
    setFrame(Frame::OnTop);
    resize(1180, 680);
    buildUi();
    setBandText(windowTitle());

    m_addButton->setEnabled(false);
    m_serialLabel->hide();
    m_dayPicker->setDate(QDate::currentDate());

    on(m_serialBox, &QComboBox::activated, [this] { containerPicked(); });
    on(m_addButton, &QPushButton::clicked, [this] { addDay(); });
    connect(m_daysGrid, &DataGrid::cellClicked, this, [this] { guard([this] { dayClicked(); }); });

    guard([this] {
        Casings::fillLookup(m_serialBox, sql(), OpenContainers, QStringLiteral("sorszam"),
                            {{QStringLiteral("plezarva"), QStringLiteral(" ")}});
        showContainer();
    });
}

// A form on the left (lookup, big serial label, three detail labels, day picker and add button)
// sits above the days grid and its navigator; the slaughter grid takes the right half.
void CasingDaysWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    m_serialBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), this);
    m_serialBox->setMinimumWidth(160);
    m_serialLabel = Controls::label(QStringLiteral("Label9"), QString(), this);
    m_serialLabel->setStyleSheet(QStringLiteral("font-weight:bold; font-size:40pt; color:#c00000;"));
    const QString highlight =
        QStringLiteral("font-weight:bold; font-style:italic; color:palette(highlight);");
    m_issuedLabel = Controls::label(QStringLiteral("Label6"), QString(), this);
    m_issuedLabel->setStyleSheet(highlight + QStringLiteral(" font-size:16pt;"));
    m_contentLabel = Controls::label(QStringLiteral("Label7"), QString(), this);
    m_kindLabel = Controls::label(QStringLiteral("Label8"), QString(), this);
    for (QLabel* l : {m_contentLabel, m_kindLabel})
        l->setStyleSheet(highlight + QStringLiteral(" font-size:12pt;"));
    for (QLabel* l : {m_issuedLabel, m_contentLabel, m_kindLabel})
        l->hide();
    m_dayPicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    m_addButton = Controls::glyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"),
                                        Icons::Glyph::Calendar, QColor(0x1d, 0x3a, 0x5c), this);
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setMinimumSize(120, 36);

    auto* form = new QGridLayout;
    form->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("Sorszám:"), this), 0, 0);
    form->addWidget(m_serialBox, 0, 1, Qt::AlignLeft);
    form->addWidget(m_serialLabel, 1, 0, 1, 2);
    form->addWidget(Controls::label(QStringLiteral("Label2"), QStringLiteral("Kiadás dátuma:"), this), 2, 0);
    form->addWidget(m_issuedLabel, 2, 1);
    form->addWidget(Controls::label(QStringLiteral("Label3"), QStringLiteral("Tartalom:"), this), 3, 0);
    form->addWidget(m_contentLabel, 3, 1);
    form->addWidget(Controls::label(QStringLiteral("Label4"), QStringLiteral("Tároló:"), this), 4, 0);
    form->addWidget(m_kindLabel, 4, 1);
    form->addWidget(
        Controls::label(QStringLiteral("Label10"), QStringLiteral("Napi tételek hozzáadása:"), this), 5, 0);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(m_dayPicker);
    dayRow->addWidget(m_addButton);
    dayRow->addStretch(1);
    form->addLayout(dayRow, 5, 1);
    form->setColumnStretch(1, 1);

    m_daysGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), this);
    // Delete, post and refresh act on the days grid; delete runs DeleteDay with the hidden id
    // column as key.
    auto* navigator =
        new RecordNavigator(QStringLiteral("DBNavigator1"),
                            RecordNavigator::Delete | RecordNavigator::Post | RecordNavigator::Refresh, m_daysGrid,
                            dialogs(), this);
    navigator->setDeleteStatement(DeleteDay, Key);
    navigator->setCaptionsShown(true);
    m_slaughterGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(m_daysGrid, 1);
    left->addWidget(navigator);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(left, 1);
    body->addWidget(m_slaughterGrid, 1);
    column->addLayout(body, 1);
}

// Each activation resets the picker to today, so a window left open overnight does not default to
// the previous day.
void CasingDaysWindow::onActivated()
{
    m_dayPicker->setDate(QDate::currentDate());
}

// Reads the first Details row for the lookup's current text, reveals the three detail labels and
// reloads the days list for the same serial.
void CasingDaysWindow::showContainer()
{
    SqlQuery q(sql());
    q.exec(Details, {{QStringLiteral("psorszam"), m_serialBox->currentText()}});
    q.next();
    m_issuedLabel->setText(q.value(QStringLiteral("kdatum")));
    m_contentLabel->setText(q.value(QStringLiteral("tartalom")));
    m_kindLabel->setText(q.value(QStringLiteral("tarolo")));
    for (QLabel* l : {m_issuedLabel, m_contentLabel, m_kindLabel})
        l->show();
    loadDays();
}

void CasingDaysWindow::containerPicked()
{
    // Enabled on the first activation and not disabled again in this window.
    m_addButton->setEnabled(true);
    m_serialLabel->setText(m_serialBox->currentText());
    m_serialLabel->show();
    showContainer();
}

// Newest day first, id breaking ties between rows of the same date; id is hidden but kept for the
// navigator's delete.
void CasingDaysWindow::loadDays()
{
    m_daysGrid->setQuery(sql(),
                         ListQuery::paged(Days, {{QStringLiteral("psorszam"), m_serialBox->currentText()}},
                                          QStringLiteral("tdatum DESC, id DESC")).hidingColumns({Key}));
}

// No check is made for a day already listed, so saving the same date twice adds a second row.
void CasingDaysWindow::addDay()
{
    const QString serial = m_serialBox->currentText();
    const QString day = Text::dateToSql(m_dayPicker->date());
    // The container may have been closed at another workstation since this window opened.
    inTransaction(sql(), [&] {
        // Taken before the FOR UPDATE read, the same order the closing window uses.
        lockCounter(sql(), Casings::containerKey(serial));
        SqlQuery state(sql());
        state.exec(LockOpen, {{QStringLiteral("psorszam"), serial}});
        if (!state.next())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tároló nem található.").arg(serial));
        // Any non-empty lezarva counts as closed.
        if (!state.value(QStringLiteral("lezarva")).isEmpty())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tárolót közben lezárták (%2), "
                                          "ezért nap már nem adható hozzá.")
                               .arg(serial, state.value(QStringLiteral("lezarva"))));
        SqlQuery::execute(sql(), InsertDay,
                          {{QStringLiteral("psorszam"), serial}, {QStringLiteral("ptdatum"), day}});
    });
    // Reloaded after commit so the new row appears.
    loadDays();
}

// Shows the vagas rows whose datum equals the clicked row's tdatum text, oldest ID first, with ID
// hidden.
void CasingDaysWindow::dayClicked()
{
    const QString day = m_daysGrid->currentField(QStringLiteral("tdatum"));
    m_slaughterGrid->setQuery(
        sql(), ListQuery::paged(SlaughterOfDay, {{QStringLiteral("pdatum"), day}}, QStringLiteral("ID ASC")).hidingColumns({QStringLiteral("ID")}));
}
