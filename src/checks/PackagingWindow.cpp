/*
 * Records packaging material purchases in the csomagolo table and prints them through report
 * templates. The material names come from a pick-list file, loaded once in the constructor into
 * both the entry combo and the print combo. A failed read is only flagged there and is reported at
 * the next show. Saving inserts one row and rereads the whole grid. The full print shares ByCode
 * order with the grid, while the per-material print sorts by date. The template variable megnev
 * always follows the print combo's current text.
 */
#include "PackagingWindow.h"

#include "core/PickList.h"
#include "core/Text.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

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
// The same name is resolved to a full path by PickList::path, which the unreadable-list message
// shows.
const QString MaterialsFile = QStringLiteral("csomagoloanyag.txt");
const QString Purchases = QStringLiteral("Select *, id from csomagolo");
// Codes are typed text: "10" comes before "9", and equal codes keep their newest row first.
const QString ByCode = QStringLiteral("ORDER BY kod+0 DESC, kod DESC, id DESC");
const QString InsertPurchase = QStringLiteral("Insert into csomagolo(datum,szamlaszam,megnev,mennyiseg,kod) "
                                              "values(:pdatum,:pszamlaszam,:pmegnev,:pmennyiseg,:pkod)");
const QString MaterialPurchases =
    QStringLiteral("Select datum,szamlaszam,megnev,mennyiseg,kod from csomagolo WHERE megnev=:pmegnev "
                   "ORDER BY datum DESC, id DESC");
// printAll appends ByCode to this statement, so the full print lists rows in the grid's order.
const QString AllPurchases = QStringLiteral("Select datum,szamlaszam,megnev,mennyiseg,kod from csomagolo ");
} // namespace

PackagingWindow::PackagingWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form57"))
{
    setFrame(Frame::Plain);
    resize(860, 620);
    buildUi();

    // Today is the default purchase date. It is set only here and not at later shows, so it stays
    // as last picked.
    m_datePicker->setDate(QDate::currentDate());
    // Loaded before the grid is read. A read error is not shown here but kept in
    // m_materialsUnreadable for showEvent.
    loadMaterials();

    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    on(m_printMaterialButton, &QPushButton::clicked, [this] { printMaterial(); });
    on(m_printAllButton, &QPushButton::clicked, [this] { printAll(); });

    guard([this] { reload(); });
}

void PackagingWindow::buildUi()
{
    auto* entryLayout = new QGridLayout;
    QGroupBox* entry = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Tétel rögzítése: "),
                                          this, entryLayout);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), entry);
    m_invoiceEdit = Controls::lineEdit(QStringLiteral("Edit1"), entry);
    m_materialCombo = Controls::comboBox(QStringLiteral("ComboBox1"), entry);
    m_codeEdit = Controls::lineEdit(QStringLiteral("Edit2"), entry);
    m_quantityEdit = Controls::lineEdit(QStringLiteral("Edit3"), entry);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Mentés"), entry);
    m_saveButton->setMinimumHeight(36);
    auto* pieces = new QLabel(QStringLiteral("db."), entry);

    entryLayout->addWidget(Controls::captioned(QStringLiteral("Vásárlás dátuma:"), {m_datePicker}, entry), 0,
                           0);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Számlaszám:"), {m_invoiceEdit}, entry), 0, 1);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Megnevezés:"), {m_materialCombo}, entry), 0, 2,
                           1, 2);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Egyedi kód:"), {m_codeEdit}, entry), 1, 0);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Mennyiség:"), {m_quantityEdit}, entry), 1, 1);
    entryLayout->addWidget(pieces, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    entryLayout->addWidget(m_saveButton, 1, 3);
    entryLayout->setColumnStretch(2, 1);

    auto* printLayout = new QHBoxLayout;
    QGroupBox* print =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral("Nyomtatás:"), this, printLayout);
    m_printMaterialCombo = Controls::comboBox(QStringLiteral("ComboBox2"), print);
    m_printMaterialButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Nyomtat"), print);
    m_printAllButton = Controls::button(QStringLiteral("Button2"), QStringLiteral("Nyomtat"), print);
    printLayout->addWidget(
        Controls::captioned(QStringLiteral("Csomagolóanyag:"), {m_printMaterialCombo}, print), 1);
    printLayout->addWidget(m_printMaterialButton, 0, Qt::AlignBottom);
    printLayout->addSpacing(24);
    printLayout->addWidget(
        Controls::captioned(QStringLiteral("Teljes lista nyomtatás:"), {m_printAllButton}, print));

    auto* dataLayout = new QVBoxLayout;
    QGroupBox* data =
        Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral("Adatok:"), this, dataLayout);
    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), data);
    dataLayout->addWidget(m_grid);

    auto* column = new QVBoxLayout(this);
    column->addWidget(entry);
    column->addWidget(print);
    column->addWidget(data, 1);
}

void PackagingWindow::loadMaterials()
{
    const PickList::Loaded materials = PickList::load(MaterialsFile);
    // The combos are filled with whatever items were returned, even when ok is false.
    m_materialsUnreadable = !materials.ok;
    for (QComboBox* combo : {m_materialCombo, m_printMaterialCombo}) {
        combo->clear();
        combo->addItems(materials.items);
        // Index -1 leaves a combo blank when the list is empty; otherwise the first material is
        // preselected.
        combo->setCurrentIndex(materials.items.isEmpty() ? -1 : 0);
    }
}

void PackagingWindow::showEvent(QShowEvent* event)
{
    // The base handling runs first. The flag is then cleared before the dialog, so the error shows
    // only once even if the window is shown again.
    FormBase::showEvent(event);
    if (m_materialsUnreadable) {
        m_materialsUnreadable = false;
        dialogs().error(
            this,
            QStringLiteral("A csomagolóanyag lista (%1) nem olvasható.").arg(PickList::path(MaterialsFile)));
    }
}

void PackagingWindow::reload()
{
    // Purchases are few (a handful a day), so the list is read whole in its own order.
    m_grid->setQuery(sql(),
                     ListQuery::whole(Purchases + QLatin1Char(' ') + ByCode).hidingColumns({QStringLiteral("id")}));
}

void PackagingWindow::save()
{
    // Quantity and code are sent as the typed text, and the date is converted through
    // Text::dateToSql.
    SqlQuery::execute(sql(), InsertPurchase,
                      {{QStringLiteral("pdatum"), Text::dateToSql(m_datePicker->date())},
                       {QStringLiteral("pszamlaszam"), m_invoiceEdit->text()},
                       {QStringLiteral("pmegnev"), m_materialCombo->currentText()},
                       {QStringLiteral("pmennyiseg"), m_quantityEdit->text()},
                       {QStringLiteral("pkod"), m_codeEdit->text()}});
    // The grid is reread before quantity and code are cleared. Invoice number, material and date
    // are kept.
    reload();
    m_quantityEdit->clear();
    m_codeEdit->clear();
}

QString PackagingWindow::variable(const QString& name) const
{
    // Only megnev is answered; any other template variable gets an empty string.
    return name == QLatin1String("megnev") ? m_printMaterialCombo->currentText() : QString();
}

void PackagingWindow::printMaterial()
{
    TemplateReport report(context(), QStringLiteral("csomagolomegnev.lrf"));
    report.setVariables([this](const QString& name) { return variable(name); });
    // The rows are filtered by the same combo text that the megnev variable returns, so the
    // heading and the rows match.
    report.addDataSet(QStringLiteral("frDBDataSet1"), sql(), MaterialPurchases,
                      {{QStringLiteral("pmegnev"), m_printMaterialCombo->currentText()}});
    report.preview(this);
}

void PackagingWindow::printAll()
{
    TemplateReport report(context(), QStringLiteral("csomagoloteljes.lrf"));
    report.setVariables([this](const QString& name) { return variable(name); });
    // Unlike the grid's query, this statement names its columns, so id does not reach the print.
    report.addDataSet(QStringLiteral("frDBDataSet1"), sql(), AllPurchases + QLatin1Char(' ') + ByCode);
    report.preview(this);
}
