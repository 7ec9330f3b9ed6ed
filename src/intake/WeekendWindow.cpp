/*
 * Keeps the weekend list. Deliveries whose levagott is "N" are listed from beszallitasok, and
 * choosing one shows its delivered and slaughtered totals and how many heads are left. Recording
 * re-reads the delivery under a lock inside a transaction. When heads are still left, it adds one
 * temp_hetvege row with that count, then refreshes the list and clears the fields. The list can be
 * emptied as a whole or printed through hetvege.lrf.
 */
#include "WeekendWindow.h"

#include "DeliveryHeads.h"
#include "core/Text.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Only deliveries with levagott = "N" are listed; openDeliveries binds that value.
const QString OpenDeliveries =
    QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas,ora,ID from beszallitasok "
                   "WHERE levagott= :plevagott");
const QString OpenOrder = QStringLiteral("datum DESC, ora DESC, ID DESC");
// Read whole, with no paging, in the order of id.
const QString WeekendList = QStringLiteral("Select * from temp_hetvege ORDER BY id");
const QString InsertWeekendRow = QStringLiteral(
    "Insert into temp_hetvege(hkod,htenyeszto,hcim,hdb,hbervagas) values(:phkod,:phtenyeszto,:phcim,:phdb,"
    ":phbervagas)");
// There is no condition, so every row of temp_hetvege is removed.
const QString EmptyWeekendList = QStringLiteral("DELETE FROM temp_hetvege ");
} // namespace

WeekendWindow::WeekendWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form30"))
{
    setFrame(Frame::OnTop);
    resize(1100, 760);
    buildUi();

    connect(m_deliveryGrid, &DataGrid::cellClicked, this, [this] { guard([this] { deliveryChosen(); }); });
    on(m_recordButton, &QPushButton::clicked, [this] { record(); });
    on(m_emptyButton, &QPushButton::clicked, [this] { emptyList(); });
    on(m_printButton, &QPushButton::clicked, [this] { printList(); });

    // Runs before the lists load, so m_deliveryId starts empty and Rögzít stays disabled until a
    // delivery is picked.
    clearFields();
    guard([this] { openDeliveries(); });
    guard([this] { refreshList(); });
}

void WeekendWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* fields = new QGridLayout;
    QGroupBox* group = Controls::groupBox(QStringLiteral("GroupBox1"),
                                          QStringLiteral("Hétvégére maradó lista: "), this, fields);
    m_codeEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Kód: "), group);
    m_supplierEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyésztő: "), group);
    m_placeEdit = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Cím:"), group);
    m_contractEdit = new LabeledEdit(QStringLiteral("LabeledEdit9"), QStringLiteral("Bérvágás:"), group);
    m_leftEdit = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("Kiadható:"), group,
                                 LabeledEdit::CaptionPosition::Left);
    m_leftEdit->edit()->setStyleSheet(QStringLiteral("font-size:14pt; font-weight:bold;"));
    // Every field is filled from the chosen row and cannot be typed into.
    for (LabeledEdit* e : {m_codeEdit, m_supplierEdit, m_placeEdit, m_contractEdit, m_leftEdit})
        e->setReadOnly(true);
    m_deliveredEdit = Controls::readOnlyEdit(QStringLiteral("Edit1"), group);
    m_slaughteredEdit = Controls::readOnlyEdit(QStringLiteral("Edit2"), group);
    m_recordButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"),
                                                Icons::Glyph::Calendar, QColor(0xa2, 0x3b, 0x3b), group);
    m_recordButton->setMinimumWidth(120);

    fields->setHorizontalSpacing(10);
    fields->addWidget(m_codeEdit, 0, 0);
    fields->addWidget(m_supplierEdit, 0, 1, 1, 2);
    fields->addWidget(m_contractEdit, 0, 3);
    fields->addWidget(m_placeEdit, 1, 0, 1, 2);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Összes beérkezés: "), group));
    totals->addWidget(m_deliveredEdit);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Eddig kiadott: "), group));
    totals->addWidget(m_slaughteredEdit);
    fields->addLayout(totals, 1, 2, 1, 2, Qt::AlignBottom);
    auto* action = new QHBoxLayout;
    action->addWidget(m_leftEdit);
    action->addSpacing(12);
    action->addWidget(m_recordButton);
    action->addStretch(1);
    fields->addLayout(action, 2, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        fields->setColumnStretch(c, 1);
    // The group is as tall as the list beside it; the room it gains stays below the fields.
    fields->setRowStretch(3, 1);

    m_weekendGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), this);
    QGroupBox* weekend = Controls::gridGroup(QStringLiteral(" Hétvége"), m_weekendGrid, this);
    weekend->setObjectName(QStringLiteral("GroupBox2"));
    m_emptyButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Töröl"), weekend);
    m_printButton = Controls::glyphButton(QStringLiteral("Button2"), QStringLiteral("Nyomtat"),
                                          Icons::Glyph::Print, Icons::ActionBlue, weekend);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(m_emptyButton);
    listButtons->addWidget(m_printButton);
    static_cast<QVBoxLayout*>(weekend->layout())->addLayout(listButtons);

    m_deliveryGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);

    auto* upper = new QHBoxLayout;
    upper->addWidget(group, 1);
    upper->addWidget(weekend, 1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(upper, 1);
    body->addWidget(m_deliveryGrid, 1);
    column->addLayout(body, 1);
}

void WeekendWindow::openDeliveries()
{
    m_deliveryGrid->setQuery(
        sql(),
        ListQuery::paged(OpenDeliveries, {{QStringLiteral("plevagott"), QStringLiteral("N")}}, OpenOrder)
            .hidingColumns({QStringLiteral("ora"), QStringLiteral("ID")}));
}

void WeekendWindow::refreshList()
{
    m_weekendGrid->setQuery(sql(), ListQuery::whole(WeekendList));
}

void WeekendWindow::deliveryChosen()
{
    if (m_deliveryGrid->currentRow() < 0)
        return;
    const auto field = [this](const char* name) { return m_deliveryGrid->currentField(QLatin1String(name)); };
    // Cleared first so a value from an earlier choice does not stay when nothing is left.
    m_leftEdit->clear();
    m_deliveryId = field("ID");
    m_codeEdit->setText(field("kod"));
    m_supplierEdit->setText(field("tenyeszet"));
    m_placeEdit->setText(field("cim"));
    m_contractEdit->setText(field("bervagas"));
    m_deliveredEdit->setText(field("db"));
    // The slaughtered count is looked up by the delivery's sorsz_intra rather than read from the
    // row.
    m_slaughteredEdit->setText(QString::number(DeliveryHeads::slaughtered(sql(), field("sorsz_intra"))));
    // Both totals come from the edits. Delivered 120 and slaughtered 80 give 40, which is shown
    // and enables Rögzít. 120 and 120 give 0, which leaves the field empty and the button
    // disabled.
    const int left = Text::toInt(m_deliveredEdit->text()) - Text::toInt(m_slaughteredEdit->text());
    if (left > 0)
        m_leftEdit->setText(QString::number(left));
    m_recordButton->setEnabled(left > 0);
}

void WeekendWindow::record()
{
    // The id is empty after clearFields, that is at opening and after each recording, so every
    // recording needs a fresh choice.
    if (m_deliveryId.isEmpty()) {
        dialogs().message(this, QStringLiteral("Előbb válasszon beszállítást a listából!"));
        return;
    }
    int slaughtered = 0;
    // The counts on show may be out of date, so the left count is computed again from the locked
    // delivery.
    const int left = recordInTransaction(&slaughtered);
    // Another recording or slaughter since the choice can leave nothing. In that case no row is
    // added, the fields take the fresh slaughtered count and the button is disabled.
    if (left <= 0) {
        m_slaughteredEdit->setText(QString::number(slaughtered));
        m_leftEdit->clear();
        m_recordButton->setEnabled(false);
        dialogs().message(this, QStringLiteral("Ennek a beszállításnak már nincs levágatlan darabja."));
        return;
    }
    // After a recording the list shows the new row and the fields are emptied.
    refreshList();
    clearFields();
}

// Returns the heads left and writes the slaughtered count through the pointer, which must not be
// null. Both are set even when nothing is inserted.
int WeekendWindow::recordInTransaction(int* slaughtered) const
{
    int left = 0;
    inTransaction(sql(), [&] {
        // Read under a lock inside the transaction, so the count that is checked and the row that
        // is inserted agree.
        const DeliveryHeads::Delivery delivery = DeliveryHeads::lockedDelivery(sql(), m_deliveryId);
        *slaughtered = delivery.counts.slaughtered;
        left = delivery.counts.left();
        // Returning from the lambda ends the work without an insert.
        if (left <= 0)
            return;
        SqlQuery::execute(sql(), InsertWeekendRow,
                          {{QStringLiteral("phkod"), delivery.code},
                           {QStringLiteral("phtenyeszto"), delivery.supplier},
                           {QStringLiteral("phcim"), delivery.place},
                           {QStringLiteral("phdb"), QString::number(left)},
                           {QStringLiteral("phbervagas"), delivery.contract}});
    });
    return left;
}

void WeekendWindow::clearFields()
{
    for (LabeledEdit* e : {m_codeEdit, m_supplierEdit, m_placeEdit, m_contractEdit, m_leftEdit})
        e->clear();
    m_deliveredEdit->clear();
    m_slaughteredEdit->clear();
    m_deliveryId.clear();
    // Nothing more is recorded until a delivery is chosen again.
    m_recordButton->setEnabled(false);
}

void WeekendWindow::emptyList()
{
    // Empties the whole table without asking, then reloads the grid.
    SqlQuery::execute(sql(), EmptyWeekendList);
    refreshList();
}

void WeekendWindow::printList()
{
    TemplateReport report(context(), QStringLiteral("hetvege.lrf"));
    // Prints the rows the weekend grid holds now.
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_weekendGrid->queryModel());
    report.preview(this);
}
