/*
 * Lists the deliveries of one year, or of all years, page by page, sorted by date, supplier or
 * plate in either direction. The year comes from the title band's text, matched against a fixed
 * table. load builds the sorted statement and hands it to the ListBrowser over the grid. Each
 * activation clears the sort groups and reloads newest first, except on return from the window's
 * own dialog.
 */
#include "DeliveryYearListWindow.h"

#include "ListWindowSupport.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The band texts the ribbon's year buttons write; "" stands for every year.
struct YearBand {
    const char* band;
    const char* year;
};
// load compares band texts exactly; a band not listed here leaves the list unloaded.
const YearBand YearBands[] = {
    {"-= 2018 =-", "2018"}, {"-= 2019 =-", "2019"}, {"-= 2020 =-", "2020"},
    {"-= 2021 =-", "2021"}, {"-= 2022 =-", "2022"}, {"-= 2023 =-", "2023"},
    {"-= Összes beszállítás =-", ""},
};
} // namespace

DeliveryYearListWindow::DeliveryYearListWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form2"))
{
    setWindowTitle(QStringLiteral("Beszállítások"));
    setFrame(Frame::OnTop);
    resize(1180, 720);
    buildUi();
    m_returnWatch = new ReturnWatch(this);

    connect(m_dateSort, &RadioGroup::selectionChanged, this,
            [this] { sortChosen(m_dateSort, Order::DateAsc, Order::DateDesc); });
    connect(m_supplierSort, &RadioGroup::selectionChanged, this,
            [this] { sortChosen(m_supplierSort, Order::SupplierAsc, Order::SupplierDesc); });
    connect(m_plateSort, &RadioGroup::selectionChanged, this,
            [this] { sortChosen(m_plateSort, Order::PlateAsc, Order::PlateDesc); });
    // Found by the object name buildUi gives the save button, so renaming it there breaks this
    // connection.
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn1")), &QPushButton::clicked, this,
            [this] { m_list->saveXls(); });
}

void DeliveryYearListWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    auto* yearGroup = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Év "), this);
    // The opener writes the year into the title band, which sits inside this group.
    addTitleBand(static_cast<QVBoxLayout*>(yearGroup->layout()));

    const QStringList directions = {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")};
    m_dateSort = new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Rendezés dátum szerint:"),
                                directions, this);
    m_supplierSort = new RadioGroup(QStringLiteral("RadioGroup2"),
                                    QStringLiteral("Rendezés beszállító szerint:"), directions, this);
    m_plateSort = new RadioGroup(QStringLiteral("RadioGroup3"), QStringLiteral("Rendezés rendszám szerint:"),
                                 directions, this);
    auto* save = Controls::glyphAboveButton(QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"),
                                            Icons::Glyph::Sheet, Icons::ActionBlue, this);
    save->setMinimumWidth(110);

    auto* top = new QHBoxLayout;
    top->addWidget(yearGroup, 1);
    top->addWidget(m_dateSort);
    top->addWidget(m_supplierSort);
    top->addWidget(m_plateSort);
    top->addWidget(save, 0, Qt::AlignVCenter);
    column->addLayout(top);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_list = new ListBrowser(*this, *m_grid);
    column->addWidget(m_grid, 1);
}

void DeliveryYearListWindow::onActivated()
{
    if (m_returnWatch->backFromOwnDialog())
        return;
    // No sort group stays marked; sortChosen ignores index -1, so clearing a group loads nothing
    // by itself.
    for (RadioGroup* group : {m_dateSort, m_supplierSort, m_plateSort})
        group->setItemIndex(-1);
    load(Order::DateDesc);
}

void DeliveryYearListWindow::onClosed()
{
    m_grid->clear();
}

// Item 0 of each group is ascending and item 1 descending, matching the directions list in
// buildUi.
void DeliveryYearListWindow::sortChosen(RadioGroup* group, Order ascending, Order descending)
{
    const int item = group->itemIndex();
    if (item < 0)
        return;
    guard([&] { load(item == 0 ? ascending : descending); });
}

void DeliveryYearListWindow::load(Order order)
{
    const QString band = bandText();
    const YearBand* found = nullptr;
    for (const YearBand& entry : YearBands)
        if (band == QString::fromUtf8(entry.band))
            found = &entry;
    // An unknown band text leaves the grid as it was.
    if (!found)
        return;

    // Every order ends in the key, so rows of the same day, supplier or plate keep one
    // order from page to page; a supplier's or a plate's deliveries follow their dates.
    QString orderBy;
    // Each ordering ends on ID, so rows that tie on date, supplier or plate keep a fixed order
    // from page to page.
    switch (order) {
    case Order::DateDesc: orderBy = QStringLiteral("datum DESC, ora DESC, ID DESC"); break;
    case Order::DateAsc: orderBy = QStringLiteral("datum ASC, ora ASC, ID ASC"); break;
    case Order::SupplierAsc: orderBy = QStringLiteral("tenyeszet ASC, datum ASC, ID ASC"); break;
    case Order::SupplierDesc: orderBy = QStringLiteral("tenyeszet DESC, datum DESC, ID DESC"); break;
    case Order::PlateAsc: orderBy = QStringLiteral("rendszam ASC, datum ASC, ID ASC"); break;
    case Order::PlateDesc: orderBy = QStringLiteral("rendszam DESC, datum DESC, ID DESC"); break;
    }
    const QString year = QString::fromUtf8(found->year);
    // Year and order are captured by value, so the statement does not depend on locals of load.
    m_list->setStatement([year, orderBy] {
        // An empty year reads the whole table; 2021 binds 2021% and matches every date of that
        // year.
        if (year.isEmpty())
            return ListQuery::paged(QStringLiteral("Select * from beszallitasok"), {}, orderBy);
        return ListQuery::paged(QStringLiteral("Select * from beszallitasok WHERE datum like :pdatum"),
                                {{QStringLiteral("pdatum"), year + QLatin1Char('%')}}, orderBy);
    });
    m_list->load();
}
