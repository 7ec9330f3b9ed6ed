/*
 * Shows one container's details and traces its contents back to slaughter batches. The details
 * come from outside through setContainer and are shown only as labels. The left grid lists the
 * days recorded for the shown serial in `beltetel`. Clicking a day loads that day's slaughter
 * batches into the right grid. Reopening blanks the container's closing, best-before, buyer,
 * shipping and quantity columns, after a confirmation.
 */
#include "CasingTraceWindow.h"

#include "Casings.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Newest day first; rows of the same day are ordered by id, newest first.
const QString Days = QStringLiteral(
    "SELECT sorszam,tdatum FROM beltetel WHERE sorszam=:psorszam ORDER by tdatum DESC, id DESC");
// A day holds about a thousand batches: the grid reads them page by page in batch order.
const QString SlaughterOfDay =
    QStringLiteral("Select ID,datum,sorsz_intra,kod,tenyeszet,cim,db from vagas Where datum= :pdatum");
const QString Reopen = QStringLiteral(
    "UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato, cimzett = :pcimzett, "
    "kidatum = :pkidatum, db = :pdb WHERE ID= :pid");
// Shown when the container has no persons recorded.
const QString NotRecorded = QStringLiteral("Nincs rögzítve");
} // namespace

CasingTraceWindow::CasingTraceWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form46"))
{
    setWindowTitle(QStringLiteral("Bélfeldolgozás => Nyomonkövetés"));
    setFrame(Frame::Standalone);
    resize(1180, 640);
    buildUi();

    // Wrapped in guard because a click can start a query at any time.
    connect(m_daysGrid, &DataGrid::cellClicked, this, [this] { guard([this] { dayClicked(); }); });
    on(m_reopenButton, &QPushButton::clicked, [this] { reopen(); });

    // Runs before any setContainer call, so it queries with the label's initial "0" as serial.
    guard([this] { loadDays(); });
}

void CasingTraceWindow::buildUi()
{
    const auto heading = [this](const char* name, const QString& text) {
        QLabel* l = Controls::label(QLatin1String(name), text, this);
        l->setStyleSheet(QStringLiteral("font-weight:bold; font-size:11pt;"));
        return l;
    };
    const auto value = [this](const char* name) {
        QLabel* l = Controls::label(QLatin1String(name), QStringLiteral("-"), this);
        l->setStyleSheet(QStringLiteral("font-weight:bold; font-size:11pt; color:#c00000;"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };

    m_serial = Controls::label(QStringLiteral("Label1"), QStringLiteral("0"), this);
    m_serial->setStyleSheet(QStringLiteral("font-weight:bold; font-size:36pt; color:#c00000;"));
    m_quantity = value("Label19");
    // Hidden; it only mirrors the id, while m_id is what the update uses.
    m_idLabel = Controls::label(QStringLiteral("Label21"), QStringLiteral("Label21"), this);
    m_idLabel->hide();
    m_reopenButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Lezárás feloldása"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_serial);
    top->addSpacing(30);
    auto* amount = new QVBoxLayout;
    amount->addWidget(heading("Label18", QStringLiteral("Mennyiség:")));
    amount->addWidget(m_quantity);
    amount->addWidget(Controls::label(QStringLiteral("Label20"), QStringLiteral("köteg/darab"), this));
    top->addLayout(amount);
    top->addStretch(1);
    top->addWidget(m_reopenButton, 0, Qt::AlignTop);

    auto* facts = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference and advances it, so each call fills the next grid row:
    // Label2/Label9 on row 0 through Label16/Label17 on row 7.
    const auto fact = [&](const char* headName, const QString& caption, const char* valueName) {
        facts->addWidget(heading(headName, caption), row, 0);
        QLabel* v = value(valueName);
        facts->addWidget(v, row++, 1);
        return v;
    };
    m_issued = fact("Label2", QStringLiteral("Kiadás: "), "Label9");
    m_content = fact("Label3", QStringLiteral("Tartalom:"), "Label10");
    m_kind = fact("Label4", QStringLiteral("Tároló:"), "Label11");
    m_closed = fact("Label5", QStringLiteral("Lezárva:"), "Label12");
    m_bestBefore = fact("Label6", QStringLiteral("Fogyasztható:"), "Label13");
    m_buyer = fact("Label7", QStringLiteral("Címzett:"), "Label14");
    m_shipped = fact("Label8", QStringLiteral("Elszállítva:"), "Label15");
    m_persons = fact("Label16", QStringLiteral("Készítő(k):"), "Label17");
    facts->setColumnStretch(1, 1);

    m_daysGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_slaughterGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), this);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(facts);
    left->addWidget(m_daysGrid, 1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addWidget(m_slaughterGrid, 1);
}

void CasingTraceWindow::setContainer(const Container& c)
{
    // Only the labels and the id are set; the days list is reloaded on the next activation, not
    // here.
    m_id = c.id;
    m_serial->setText(c.serial);
    m_issued->setText(c.issued);
    m_content->setText(c.content);
    m_kind->setText(c.kind);
    m_closed->setText(c.closed);
    m_bestBefore->setText(c.bestBefore);
    m_buyer->setText(c.buyer);
    m_shipped->setText(c.shipped);
    m_quantity->setText(c.quantity);
    m_idLabel->setText(c.id);
    m_persons->setText(c.persons.isEmpty() ? NotRecorded : c.persons);
}

void CasingTraceWindow::onActivated()
{
    // Activation reloads the days for the serial currently in m_serial.
    loadDays();
}

void CasingTraceWindow::loadDays()
{
    m_daysGrid->setQuery(sql(), ListQuery::whole(Days, {{QStringLiteral("psorszam"), m_serial->text()}}));
}

void CasingTraceWindow::dayClicked()
{
    // The clicked row's day is passed as text to filter the slaughter batches.
    const QString day = m_daysGrid->currentField(QStringLiteral("tdatum"));
    m_slaughterGrid->setQuery(
        sql(), ListQuery::paged(SlaughterOfDay, {{QStringLiteral("pdatum"), day}}, QStringLiteral("ID ASC"))
                   .hidingColumns({QStringLiteral("ID")}));
}

void CasingTraceWindow::reopen()
{
    if (!dialogs().question(this, QStringLiteral("Valóban fel akarod oldani a lezárást?"),
                            QStringLiteral("Feloldás")))
        return;
    // Checked after the question, so with no container set, confirming does nothing.
    if (m_id.isEmpty())
        return;
    const QString empty = QLatin1String("");
    // Only the row changes; the labels keep showing the old values until setContainer is called
    // again.
    SqlQuery::execute(sql(), Reopen,
                      {{QStringLiteral("plezarva"), empty},
                       {QStringLiteral("pfogyaszthato"), empty},
                       {QStringLiteral("pcimzett"), empty},
                       {QStringLiteral("pkidatum"), empty},
                       {QStringLiteral("pdb"), empty},
                       {QStringLiteral("pid"), m_id}});
}
