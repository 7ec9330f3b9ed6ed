/*
 * Runs the dirty-zone gate log in one of two setups, chosen by Kind and read from a static Setup.
 * The deliveries of the setup's country fill the upper grid, and the gate log of its table fills
 * the lower one. Clicking a delivery copies its date, hour, supplier, locality, plate and head
 * count into the entry fields; the stay shortcut derives the departure from the arrival hour;
 * "Rögzít" inserts a log row and reloads the lower grid. A date filter narrows the deliveries by a
 * typed date prefix, run by Enter on "Mehet" through eventFilter or by Enter in the filter field.
 */
#include "DirtyZoneGateWindow.h"

#include "GateLog.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Fixed per-kind settings. The two instances are statics inside setupOf, so the reference held in
// m_setup stays valid for the window's whole life.
struct DirtyZoneGateWindow::Setup {
    QString form;
    QString country; // `beszallitasok.orszag`
    // The log's select without an order; loadLog pairs it with LogOrder.
    QString logSql;
    // Its named parameters are the keys that save() binds.
    QString insertSql;
    QString logCaption;
    // Domestic: the shortcut lets go of its choice at once, so the same one can be picked
    // again; foreign: it stays chosen until the next "Rögzít".
    bool releaseChoiceAtOnce;
    // Domestic: Enter on "Mehet" runs the filter; foreign: Enter in the filter field.
    bool enterOnButton;
};

namespace {
// Both delivery statements restrict rows to the setup's country flag through :porszag.
const QString DeliveriesSql = QStringLiteral(
    "Select datum,ora,tenyeszet,cim,rendszam,db,orszag,ID FROM beszallitasok WHERE orszag=:porszag");
const QString FilteredDeliveriesSql = QStringLiteral(
    "Select datum,ora,tenyeszet,cim,rendszam,db,orszag,ID FROM beszallitasok WHERE datum like :pdatum AND "
    "orszag=:porszag");
const QString DeliveriesOrder = QStringLiteral("datum DESC, ID DESC");
// Unlike the clean-zone log, this one also orders by arrival time within a day.
const QString LogOrder = QStringLiteral("datum DESC, erkezes DESC, id DESC");
} // namespace

const DirtyZoneGateWindow::Setup& DirtyZoneGateWindow::setupOf(Kind kind)
{
    // Domestic: Form26, country "B" and table szennyesbelfold; the choice is released at once and
    // Enter is handled on the button.
    static const Setup domestic{
        QStringLiteral("Form26"),
        QStringLiteral("B"),
        QStringLiteral("Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold"),
        QStringLiteral("Insert into szennyesbelfold(datum,helyseg,rendszam,erkezes,tavozas) "
                       "values(:pdatum,:phelyseg,:prendszam,:perkezes,:ptavozas)"),
        QStringLiteral(" Belföldi beérkezések:  "),
        true,
        true,
    };
    // Foreign: Form28, country "K" and table szennyeskulfold; the choice is kept until save and
    // Enter is handled in the filter field.
    static const Setup foreign{
        QStringLiteral("Form28"),
        QStringLiteral("K"),
        QStringLiteral("Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyeskulfold"),
        QStringLiteral("Insert into szennyeskulfold(datum,helyseg,rendszam,erkezes,tavozas) "
                       "values(:pdatum,:phelyseg,:prendszam,:perkezes,:ptavozas)"),
        QStringLiteral(" Külföldi beérkezések:  "),
        false,
        false,
    };
    return kind == Kind::Domestic ? domestic : foreign;
}

// m_setup is bound from setupOf before the body runs, because buildUi reads its logCaption.
DirtyZoneGateWindow::DirtyZoneGateWindow(AppContext& ctx, Kind kind)
    : FormBase(ctx, setupOf(kind).form), m_kind(kind), m_setup(setupOf(kind))
{
    setFrame(Frame::OnTop);
    buildUi();
    resize(1100, 760);

    // The click handler runs deliveryPicked inside guard.
    connect(m_deliveries, &DataGrid::cellClicked, this, [this] { guard([this] { deliveryPicked(); }); });
    on(m_filterButton, &QPushButton::clicked, [this] { filterDeliveries(); });
    // Exactly one Enter path is wired per kind: the button's event filter for domestic, the edit's
    // enterPressed signal for foreign.
    if (m_setup.enterOnButton)
        m_filterButton->installEventFilter(this);
    else
        on(m_filterEdit, &LabeledEdit::enterPressed, [this] { filterDeliveries(); });
    // Every change of the arrival minute, typed or picked, is copied into the departure minute.
    connect(m_arrivalMinute, &QComboBox::currentTextChanged, this,
            [this](const QString& minute) { m_departureMinute->setCurrentText(minute); });
    on(m_stayGroup, &RadioGroup::selectionChanged, [this](int index) { stayChosen(index); });
    on(m_saveButton, &QPushButton::clicked, [this] { save(); });

    guard([this] {
        loadDeliveries();
        loadLog();
    });
}

void DirtyZoneGateWindow::buildUi()
{
    // Object names select the styling: Label5 is the red date-format hint and Button2 the save
    // button.
    setStyleSheet(QStringLiteral("#Label5 { color:#c62828; font-weight:bold; }"
                                 "#Button2 { font-weight:bold; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* fields = new QGridLayout;
    QGroupBox* entry = Controls::groupBox(QString(), QString(), this, fields);
    m_dateEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Beérkezés dátuma: "), entry);
    m_dateEdit->edit()->setMaxLength(10);
    m_hourEdit = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Óra:"), entry);
    // The arrival hour is free text starting at "00"; it is checked only when the stay shortcut is
    // used.
    m_hourEdit->setText(QStringLiteral("00"));
    m_hourEdit->edit()->setMaxLength(9);
    // The true argument makes these boxes editable, and timeBox caps their text at 9 characters.
    m_arrivalMinute = GateLog::timeBox(QStringLiteral("ComboBox1"), GateLog::minutes(), entry, true);
    m_stayGroup = GateLog::stayGroup(entry);
    m_departureHour = GateLog::timeBox(QStringLiteral("ComboBox2"), GateLog::hours(), entry, true);
    m_departureMinute = GateLog::timeBox(QStringLiteral("ComboBox3"), GateLog::minutes(), entry, true);
    m_saveButton = Controls::button(QStringLiteral("Button2"), QStringLiteral("Rögzít"), entry);
    m_saveButton->setMinimumHeight(40);
    m_supplierEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyésztő: "), entry);
    m_localityEdit = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Helység: "), entry);
    m_localityEdit->edit()->setMaxLength(255);
    m_plateEdit = new LabeledEdit(QStringLiteral("LabeledEdit5"), QStringLiteral("Rendszám: "), entry);
    m_plateEdit->edit()->setMaxLength(40);
    m_headsEdit = new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("Db:"), entry);

    auto* departureGrid = new QGridLayout;
    QGroupBox* departure = Controls::groupBox(QString(), QStringLiteral("Távozás:"), entry, departureGrid);
    departureGrid->addWidget(new QLabel(QStringLiteral("Óra:"), departure), 0, 0);
    departureGrid->addWidget(new QLabel(QStringLiteral("Perc:"), departure), 0, 1);
    departureGrid->addWidget(m_departureHour, 1, 0);
    departureGrid->addWidget(m_departureMinute, 1, 1);

    fields->setHorizontalSpacing(10);
    fields->addWidget(m_dateEdit, 0, 0, 1, 2);
    fields->addWidget(m_hourEdit, 1, 0);
    fields->addWidget(Controls::captioned(QStringLiteral("Perc:"), {m_arrivalMinute}, entry), 1, 1);
    fields->addWidget(m_stayGroup, 0, 2, 3, 1);
    fields->addWidget(departure, 0, 3, 2, 1);
    fields->addWidget(m_saveButton, 2, 3);
    fields->addWidget(m_supplierEdit, 0, 4, 1, 2);
    fields->addWidget(m_localityEdit, 1, 4);
    fields->addWidget(m_plateEdit, 1, 5);
    fields->addWidget(m_headsEdit, 2, 5);
    fields->setColumnStretch(4, 2);
    fields->setColumnStretch(5, 1);

    QGroupBox* deliveries = Controls::groupBox(QString(), QStringLiteral(" Összes beérkezés: "), this);
    m_filterEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Szűrés dátumra:  "),
                                   deliveries, LabeledEdit::CaptionPosition::Left);
    m_filterEdit->setMinimumWidth(260);
    m_filterButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Mehet"), deliveries);
    auto* filter = new QHBoxLayout;
    filter->addWidget(m_filterEdit);
    filter->addWidget(m_filterButton);
    filter->addSpacing(12);
    filter->addWidget(Controls::label(QStringLiteral("Label5"),
                                      QStringLiteral("Pl: ÉÉÉÉ vagy ÉÉÉÉ-HH vagy ÉÉÉÉ-HH-NN"), deliveries));
    filter->addStretch(1);
    m_deliveries = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), deliveries);
    // The cast relies on the group's own layout being a QVBoxLayout.
    auto* deliveriesColumn = static_cast<QVBoxLayout*>(deliveries->layout());
    deliveriesColumn->addLayout(filter);
    deliveriesColumn->addWidget(m_deliveries, 1);
    m_log = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), this);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(entry);
    body->addWidget(deliveries, 3);
    // The log grid sits in its own group with a per-kind caption and takes 2 of the 5 stretch
    // parts against the deliveries' 3.
    body->addWidget(Controls::gridGroup(m_setup.logCaption, m_log, this), 2);
    column->addLayout(body, 1);
}

bool DirtyZoneGateWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter on the filter button are taken; other keys and other objects go on to
    // FormBase.
    if (watched == m_filterButton && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guard([this] { filterDeliveries(); });
            // Returning true stops the key event from going any further.
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void DirtyZoneGateWindow::loadDeliveries()
{
    // Unfiltered list: every delivery of the setup's country, newest day first. The ID column
    // stays in the query but is hidden.
    m_deliveries->setQuery(
        sql(),
        ListQuery::paged(DeliveriesSql, {{QStringLiteral("porszag"), m_setup.country}}, DeliveriesOrder)
            .hidingColumns({QStringLiteral("ID")}));
}

// The typed text gets a trailing % for LIKE, so "2023-05" becomes "2023-05%". An empty field gives
// "%", which matches every row with a date, and LIKE wildcards typed into the field also act as
// wildcards.
void DirtyZoneGateWindow::filterDeliveries()
{
    // The filter is a prefix of the date text, passed as typed ("2023", "2023-05", "2023-05-17").
    m_deliveries->setQuery(
        sql(), ListQuery::paged(FilteredDeliveriesSql,
                                {{QStringLiteral("pdatum"), m_filterEdit->text() + QLatin1Char('%')},
                                 {QStringLiteral("porszag"), m_setup.country}},
                                DeliveriesOrder)
                   .hidingColumns({QStringLiteral("ID")}));
}

void DirtyZoneGateWindow::loadLog()
{
    // Each reload re-reads the whole log table of the setup.
    m_log->setQuery(sql(),
                    ListQuery::paged(m_setup.logSql, {}, LogOrder).hidingColumns({QStringLiteral("id")}));
}

void DirtyZoneGateWindow::deliveryPicked()
{
    // Reads a named column of the grid's current row.
    const auto field = [this](const char* name) { return m_deliveries->currentField(QLatin1String(name)); };
    m_dateEdit->setText(field("datum"));
    const QString hour = field("ora");
    // A one-digit hour is padded, so "7" becomes "07"; an empty or longer value leaves the hour
    // field as it was.
    if (hour.size() == 1)
        m_hourEdit->setText(QLatin1Char('0') + hour);
    else if (hour.size() == 2)
        m_hourEdit->setText(hour);
    m_supplierEdit->setText(field("tenyeszet"));
    m_localityEdit->setText(field("cim"));
    m_plateEdit->setText(field("rendszam"));
    m_headsEdit->setText(field("db"));
}

void DirtyZoneGateWindow::stayChosen(int index)
{
    // -1, which the release below sets, means no choice and is ignored.
    if (index < 0)
        return;
    // The guard runs on every exit, including when departureHour throws, so a domestic choice is
    // released even after a bad arrival hour; foreign choices are left alone here.
    const auto release = qScopeGuard([this] {
        if (m_setup.releaseChoiceAtOnce)
            m_stayGroup->setItemIndex(-1);
    });
    // The hour comes from the free-text field, so departureHour throws AppError for text that is
    // not 0 to 23; for example, "21" with "+4 óra" gives "01".
    m_departureHour->setCurrentText(GateLog::departureHour(m_hourEdit->text(), index + 1));
    m_departureMinute->setCurrentText(m_arrivalMinute->currentText());
}

void DirtyZoneGateWindow::save()
{
    // The foreign choice is released on every exit of save, including the early return for an
    // empty date.
    const auto release = qScopeGuard([this] {
        if (!m_setup.releaseChoiceAtOnce)
            m_stayGroup->setItemIndex(-1);
    });
    // An empty date means no delivery was picked, so nothing is stored.
    if (m_dateEdit->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("Válassz beszállítást a lenti listából!"));
        return;
    }
    // No further check, as the gate keeps it: the fields are stored as they stand, a
    // departure before the arrival included.
    SqlQuery::execute(
        sql(), m_setup.insertSql,
        {{QStringLiteral("pdatum"), m_dateEdit->text()},
         {QStringLiteral("phelyseg"), m_localityEdit->text()},
         {QStringLiteral("prendszam"), m_plateEdit->text()},
         {QStringLiteral("perkezes"), GateLog::timeText(m_hourEdit->text(), m_arrivalMinute->currentText())},
         {QStringLiteral("ptavozas"),
          GateLog::timeText(m_departureHour->currentText(), m_departureMinute->currentText())}});
    // Only the date, locality, plate and the two times go into the row; the supplier and head
    // count are not part of it. Reloading shows the stored row.
    loadLog();
}
