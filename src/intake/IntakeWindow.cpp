/*
 * Records a delivery into beszallitasok and prints its intake tag. A supplier is picked from the
 * own or contract grid or by code search; each route ends in takeOwnSupplier or
 * takeContractCustomer, which set the flags, serial caption and kind and keep the pick in m_picked
 * with m_hasPick. save re-checks that pick against its table, inserts the row, prints the tag on
 * the Form11 layout, offers the TRACES notice in Form41 when its box is checked, and clears the
 * form. A double click on the delivery grid opens the Form27 detail sheet for the current row.
 */
#include "IntakeWindow.h"

#include "DeliveryDetailWindow.h"
#include "Suppliers.h"
#include "core/AppError.h"
#include "core/PickList.h"
#include "core/Text.h"
#include "output/ListBrowser.h"
#include "output/PageLayout.h"
#include "output/Printing.h"
#include "output/TracesMailWindow.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"
#include "ui/UpperCaseValidator.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only the current year's deliveries are listed: the statement binds pdatum to the year followed
// by '%', so LIKE matches every datum that begins with it.
const QString DeliveryListSelect = QStringLiteral("Select * from beszallitasok Where datum like :pdatum");
// The newest first; ID keeps deliveries of the same hour apart while paging.
const QString DeliveryListOrder = QStringLiteral("datum DESC, ora DESC, ID DESC");
// Eighteen columns, each bound to a parameter named after it with a 'p' prefix; insertDelivery
// supplies all of them.
const QString InsertSql = QStringLiteral(
    "Insert into beszallitasok(datum,ora,tenyeszet,cim,rendszam,pot,db,bervagas,kod,sorsz_intra,"
    "szallas,integrator,levagott,orszag,ht,kg,megye,fert) "
    "values(:pdatum,:pora,:ptenyeszet,:pcim,:prendszam,:ppot,:pdb,:pbervagas,:pkod,:psorsz_intra,"
    ":pszallas,:pintegrator,:plevagott,:porszag,:pht,:pkg,:pmegye,:pfert)");

// The serial caption of a foreign delivery; the serial is stored behind it.
const QString IntraEuCaption = QStringLiteral("INTRA.EU.");
// Used for domestic own suppliers and for contract customers found by code search.
const QString SerialCaption = QStringLiteral("Sorszám:");
// A contract pick leaves the caption with a trailing blank; the serial rule treats both alike.
const QString ContractSerialCaption = QStringLiteral("Sorszám: ");
// Kind texts written into m_kindEdit; the two kind check boxes carry the same texts as their
// labels.
const QString WhiteMeat = QStringLiteral("fehér hús");
const QString WhiteMeatMixedSex = QStringLiteral("fehér hús, vegyes ivar");
// Contract codes from this value up are household (Háztáji) deliveries: code 100 is not, 101 is.
constexpr int FirstHouseholdCode = 101;
// The search choice RadioGroup1: item 0 "Bér" searches the contract table, item 1 "Saját" the own one.
constexpr int SearchContract = 0;

} // namespace

IntakeWindow::IntakeWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form10"))
{
    setWindowTitle(QStringLiteral("Bárca rögzítés"));
    setFrame(Frame::Plain);
    buildUi();
    resize(1077, 722);

    // Defaults for a new form: today's date, hour 7, and the TRACES box hidden and unchecked.
    m_arrivalDate->setDate(QDate::currentDate());
    m_arrivalHour->setValue(7);
    setTracesNotice(false);

    // Keeps the serial caption in step with the foreign box; serialToStore and offerTracesNotice
    // read the caption, not the box.
    on(m_foreignBox, &QCheckBox::toggled,
       [this] { m_serialEdit->setCaption(m_foreignBox->isChecked() ? IntraEuCaption : SerialCaption); });
    // clicked fires only on a user's click, not on setChecked, so programmatic changes to these
    // boxes leave the kind text alone; the two boxes exclude each other.
    on(m_whiteMeatBox, &QCheckBox::clicked, [this] {
        m_mixedSexBox->setChecked(false);
        m_kindEdit->setText(WhiteMeat);
    });
    on(m_mixedSexBox, &QCheckBox::clicked, [this] {
        m_whiteMeatBox->setChecked(false);
        m_kindEdit->setText(WhiteMeatMixedSex);
    });
    // Each button appends a blank and its number: pressing 2 and then 5 gives " 2 5", which is
    // trimmed at insert.
    for (int i = 0; i < m_barnButtons.size(); ++i)
        on(m_barnButtons[i], &QToolButton::clicked,
           [this, i] { m_barnsEdit->setText(m_barnsEdit->text() + QStringLiteral(" %1").arg(i + 1)); });
    on(m_clearBarnsButton, &QPushButton::clicked, [this] { m_barnsEdit->clear(); });
    m_deliveryList->setStatement([] {
        return ListQuery::paged(
            DeliveryListSelect,
            {{QStringLiteral("pdatum"), QString::number(QDate::currentDate().year()) + QLatin1Char('%')}},
            DeliveryListOrder);
    });
    m_ownList->setStatement([] { return Suppliers::list(Suppliers::Table::Own); });
    m_contractList->setStatement([] { return Suppliers::list(Suppliers::Table::Contract); });
    // Picks run inside guard so that an AppError thrown by contractCode is reported instead of
    // leaving the slot.
    connect(m_ownGrid, &DataGrid::cellClicked, this,
            [this](int row) { guard([this, row] { ownSupplierPicked(row); }); });
    connect(m_contractGrid, &DataGrid::cellClicked, this,
            [this](int row) { guard([this, row] { contractCustomerPicked(row); }); });
    on(m_searchEdit, &QLineEdit::returnPressed, [this] { searchByCode(); });
    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
    // The list's own double click needs a row; the sheet opens on an empty list too.
    m_deliveryGrid->viewport()->installEventFilter(this);

    guard([this] { loadLists(); });
    // Pairs each input with the beszallitasok column it is saved to; the search box shares kod
    // with the code field.
    limitToColumns(sql(), QStringLiteral("beszallitasok"),
                   {{m_supplierEdit, QStringLiteral("tenyeszet")},
                    {m_localityEdit, QStringLiteral("cim")},
                    {m_lorryPlateCombo, QStringLiteral("rendszam")},
                    {m_trailerPlateCombo, QStringLiteral("pot")},
                    {m_headCountEdit, QStringLiteral("db")},
                    {m_codeEdit, QStringLiteral("kod")},
                    {m_searchEdit, QStringLiteral("kod")},
                    {m_serialEdit, QStringLiteral("sorsz_intra")},
                    {m_barnsEdit, QStringLiteral("szallas")},
                    {m_integratorCombo, QStringLiteral("integrator")},
                    {m_weightEdit, QStringLiteral("kg")},
                    {m_countyEdit, QStringLiteral("megye")}});
    // Loaded after the column limits; an unreadable list leaves its combo empty and shows an
    // error, and the window still opens.
    loadPickLists();
    m_searchEdit->clear();
}

void IntakeWindow::buildUi()
{
    // Selectors by object name: BitBtn1 is the save button, BitBtn2 the barn clear button,
    // CheckBox7 the TRACES box.
    setStyleSheet(QStringLiteral(
        "QToolButton { min-width:24px; min-height:24px; font-weight:bold; }"
        "#BitBtn1 { background:#2e7d32; color:white; font-size:13pt; font-weight:bold; border-radius:4px;"
        " padding:6px 18px; }"
        "#BitBtn1:hover { background:#388e3c; }"
        "#BitBtn2 { color:#b71c1c; font-weight:bold; }"
        "#CheckBox7 { color:#b71c1c; font-weight:bold; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);
    addTitleBand(column);

    m_deliveryGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_ownGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), this);
    m_contractGrid = new DataGrid(QStringLiteral("DBGrid3"), dialogs(), this);
    // Each grid gets its own ListBrowser; the browsers' statements are set in the constructor.
    m_deliveryList = new ListBrowser(*this, *m_deliveryGrid);
    m_ownList = new ListBrowser(*this, *m_ownGrid);
    m_contractList = new ListBrowser(*this, *m_contractGrid);

    auto* groups = new QGridLayout;
    groups->setContentsMargins(8, 0, 8, 0);
    groups->setSpacing(8);
    groups->addWidget(buildDataGroup(), 0, 0);
    groups->addWidget(Controls::gridGroup(QStringLiteral(" Beszállítások "), m_deliveryGrid, this), 0, 1);
    groups->addWidget(Controls::gridGroup(QStringLiteral(" Bérvágatók "), m_contractGrid, this), 1, 0);
    groups->addWidget(Controls::gridGroup(QStringLiteral(" Saját vágásra "), m_ownGrid, this), 1, 1);
    groups->setColumnStretch(1, 1);
    groups->setRowStretch(0, 3);
    groups->setRowStretch(1, 2);
    column->addLayout(groups, 1);
}

QWidget* IntakeWindow::buildDataGroup()
{
    auto* grid = new QGridLayout;
    QGroupBox* group = Controls::groupBox(QString(), QStringLiteral(" Adatok "), this, grid);
    group->setFixedWidth(470);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);

    m_codeEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Kód:"), group);
    // Code, locality and county are filled only from a pick, and save takes all three from
    // m_picked, not from these fields.
    m_codeEdit->setReadOnly(true);
    // The supplier name stays editable, and the typed text is what gets stored and printed.
    m_supplierEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Beszállító:"), group);
    m_localityEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Helység:"), group);
    m_localityEdit->setEnabled(false);
    m_serialEdit = new LabeledEdit(QStringLiteral("LabeledEdit4"), SerialCaption, group);
    m_serialEdit->setUpperCase(true);
    m_vetCertEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit5"), QStringLiteral("Állatorvosi igazolás:"), group);
    m_headCountEdit = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("Mennyiség:"), group);
    m_kindEdit = new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("Jelleg:"), group);
    m_barnsEdit = new LabeledEdit(QStringLiteral("LabeledEdit8"), QStringLiteral("Szállások száma:"), group);
    m_weightEdit = new LabeledEdit(QStringLiteral("LabeledEdit9"), QStringLiteral("Súly:"), group);
    m_countyEdit = new LabeledEdit(QStringLiteral("LabeledEdit10"), QStringLiteral("Megye:"), group);
    m_countyEdit->setReadOnly(true);
    m_countyEdit->setEnabled(false);

    m_contractBox = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Bérvágás"), group);
    m_foreignBox = Controls::checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Külföldi"), group);
    m_whiteMeatBox = Controls::checkBox(QStringLiteral("CheckBox3"), WhiteMeat, group);
    m_mixedSexBox = Controls::checkBox(QStringLiteral("CheckBox4"), WhiteMeatMixedSex, group);
    m_householdBox = Controls::checkBox(QStringLiteral("CheckBox6"), QStringLiteral("Háztáji"), group);
    m_tracesBox = Controls::checkBox(QStringLiteral("CheckBox7"), QStringLiteral("Traces email"), group);
    m_infectedAreaBox =
        Controls::checkBox(QStringLiteral("CheckBox8"), QStringLiteral("Fertőzött terület - igazolással"), group);

    m_arrivalDate = new QDateEdit(group);
    m_arrivalDate->setObjectName(QStringLiteral("DateTimePicker1"));
    m_arrivalDate->setCalendarPopup(true);
    m_arrivalDate->setDisplayFormat(QStringLiteral("yyyy. MM. dd."));
    m_arrivalHour = new QSpinBox(group);
    m_arrivalHour->setObjectName(QStringLiteral("SpinEdit1"));
    // Hours of the day only; stored and printed as the bare number.
    m_arrivalHour->setRange(0, 23);
    m_integratorCombo = Controls::comboBox(QStringLiteral("ComboBox1"), group, true, false);
    m_lorryPlateCombo = Controls::comboBox(QStringLiteral("ComboBox2"), group, true, true);
    m_trailerPlateCombo = Controls::comboBox(QStringLiteral("ComboBox3"), group, true, true);

    auto* barnButtons = new QHBoxLayout;
    barnButtons->setSpacing(3);
    // Eight barn buttons, kept in m_barnButtons in order, so index i belongs to the button showing
    // i + 1.
    for (int i = 1; i <= 8; ++i) {
        auto* button = new QToolButton(group);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        button->setText(QString::number(i));
        m_barnButtons << button;
        barnButtons->addWidget(button);
    }
    m_clearBarnsButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("X"), group);
    m_clearBarnsButton->setFixedWidth(30);
    barnButtons->addWidget(m_clearBarnsButton);
    barnButtons->addStretch(1);

    m_searchTable = new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Keresés:"),
                                   {QStringLiteral("Bér"), QStringLiteral("Saját")}, group, 2);
    m_searchTable->layout()->setContentsMargins(6, 2, 6, 4);
    // Code search starts on the contract table.
    m_searchTable->setItemIndex(SearchContract);
    m_searchEdit = Controls::lineEdit(QStringLiteral("Edit1"), group);
    m_searchEdit->setPlaceholderText(QStringLiteral("kód + Enter"));

    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), group);

    auto* flags = new QHBoxLayout;
    flags->addWidget(m_contractBox);
    flags->addWidget(m_foreignBox);
    flags->addWidget(m_householdBox);
    flags->addStretch(1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_whiteMeatBox);
    kinds->addWidget(m_mixedSexBox);
    kinds->addStretch(1);

    // r moves down after the last widget of each grid row, so each r++ ends a row.
    int r = 0;
    grid->addWidget(m_codeEdit, r, 0);
    grid->addWidget(m_supplierEdit, r++, 1, 1, 2);
    grid->addWidget(m_localityEdit, r, 0, 1, 2);
    grid->addWidget(m_countyEdit, r++, 2);
    grid->addLayout(flags, r++, 0, 1, 3);
    grid->addWidget(m_serialEdit, r, 0);
    grid->addWidget(m_vetCertEdit, r, 1);
    grid->addWidget(Controls::captioned(QStringLiteral("Érkezés:"), {m_arrivalDate}, group), r++, 2);
    grid->addWidget(Controls::captioned(QStringLiteral("Integrátor / Beszállító:"), {m_integratorCombo}, group), r, 0,
                    1, 2);
    grid->addWidget(Controls::captioned(QStringLiteral("Óra:"), {m_arrivalHour}, group), r++, 2);
    grid->addWidget(Controls::captioned(QStringLiteral("Rendszám:"), {m_lorryPlateCombo, m_trailerPlateCombo}, group),
                    r, 0, 1, 2);
    grid->addWidget(m_headCountEdit, r++, 2);
    grid->addWidget(m_kindEdit, r, 0, 1, 2);
    grid->addWidget(m_weightEdit, r++, 2);
    grid->addLayout(kinds, r++, 0, 1, 3);
    grid->addWidget(m_barnsEdit, r, 0);
    grid->addLayout(barnButtons, r++, 1, 1, 2, Qt::AlignBottom);
    grid->addWidget(m_infectedAreaBox, r, 0, 1, 2);
    grid->addWidget(m_tracesBox, r++, 2);
    grid->addWidget(m_searchTable, r, 0);
    grid->addWidget(m_searchEdit, r, 1, Qt::AlignBottom);
    grid->addWidget(m_saveButton, r++, 2);
    // The empty row below the last one takes the spare height.
    grid->setRowStretch(r, 1);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return group;
}

void IntakeWindow::loadLists()
{
    m_deliveryList->load();
    m_ownList->load();
    m_contractList->load();
}

void IntakeWindow::loadPickLists()
{
    // Each text file feeds one combo.
    const struct {
        const char* file;
        QComboBox* combo;
    } lists[] = {{"integrator.txt", m_integratorCombo},
                 {"b_rendszam.txt", m_lorryPlateCombo},
                 {"b_pot.txt", m_trailerPlateCombo}};
    for (const auto& list : lists) {
        const QString file = QString::fromLatin1(list.file);
        const PickList::Loaded loaded = PickList::load(file);
        list.combo->clear();
        list.combo->addItems(loaded.items);
        // Selects the first item, or none when the list is empty.
        list.combo->setCurrentIndex(loaded.items.isEmpty() ? -1 : 0);
        // An unreadable file is reported with its full path; its combo stays empty, but the form
        // keeps working.
        if (!loaded.ok)
            dialogs().error(this, QStringLiteral("A(z) %1 lista nem olvasható, a választéka üres marad.")
                                      .arg(PickList::path(file)));
    }
}

// Reads the supplier fields from the grid's model at row; the grid that was clicked decides the
// table the pick is later checked against.
IntakeWindow::Supplier IntakeWindow::supplierAt(const DataGrid* grid, int row) const
{
    const PagedQueryModel* list = grid->queryModel();
    return {list->field(row, QStringLiteral("kod")), list->field(row, QStringLiteral("beszallito")),
            list->field(row, QStringLiteral("helyseg")), list->field(row, QStringLiteral("megye")),
            grid == m_ownGrid ? Suppliers::Table::Own : Suppliers::Table::Contract};
}

void IntakeWindow::ownSupplierPicked(int row)
{
    const Supplier supplier = supplierAt(m_ownGrid, row);
    m_searchEdit->clear();
    takeOwnSupplier(supplier);
}

void IntakeWindow::contractCustomerPicked(int row)
{
    const Supplier supplier = supplierAt(m_contractGrid, row);
    // Checked before the search box is emptied: a refused pick changes nothing.
    contractCode(supplier);
    m_searchEdit->clear();
    // Grid picks of contract customers use the caption with the trailing blank, which
    // serialToStore treats like the plain one.
    takeContractCustomer(supplier, ContractSerialCaption);
}

// Searches the table chosen in RadioGroup1 with the typed code and takes only the first row; no
// row shows "Nincs Eredmény!" and changes nothing. Unlike a grid pick, it keeps the search text.
void IntakeWindow::searchByCode()
{
    const bool contract = m_searchTable->itemIndex() == SearchContract;
    const Suppliers::Table table = contract ? Suppliers::Table::Contract : Suppliers::Table::Own;
    SqlQuery q(sql());
    q.exec(Suppliers::search(table), {{QStringLiteral("pkod"), m_searchEdit->text()}});
    if (!q.next()) {
        dialogs().message(this, QStringLiteral("Nincs Eredmény!"));
        return;
    }
    const Supplier supplier{q.value(QStringLiteral("kod")), q.value(QStringLiteral("beszallito")),
                            q.value(QStringLiteral("helyseg")), q.value(QStringLiteral("megye")), table};
    // A contract customer found by code gets the plain caption.
    if (contract)
        takeContractCustomer(supplier, SerialCaption);
    else
        takeOwnSupplier(supplier);
}

// Refuses any code that is not an integer by throwing AppError, e.g. "12A"; "105" returns 105.
int IntakeWindow::contractCode(const Supplier& supplier)
{
    if (!Text::isInt(supplier.code))
        throw AppError(QStringLiteral("A bérvágató kódja (\"%1\") nem egész szám, így nem választható.")
                           .arg(supplier.code));
    return Text::toInt(supplier.code);
}

// Stores the pick that save later checks and inserts; m_hasPick tells checkPickedSupplier that
// there is one.
void IntakeWindow::copySupplier(const Supplier& supplier)
{
    m_picked = supplier;
    m_hasPick = true;
    m_codeEdit->setText(supplier.code);
    m_supplierEdit->setText(supplier.name);
    m_localityEdit->setText(supplier.locality);
    m_countyEdit->setText(supplier.county);
}

// Showing the box also checks it and hiding it unchecks it, so a hidden box never makes save offer
// the notice.
void IntakeWindow::setTracesNotice(bool shown)
{
    m_tracesBox->setChecked(shown);
    Controls::setShown(m_tracesBox, shown);
}

void IntakeWindow::takeOwnSupplier(const Supplier& supplier)
{
    // The flags are reset first, so nothing from an earlier contract pick remains.
    m_contractBox->setChecked(false);
    m_foreignBox->setChecked(false);
    m_householdBox->setChecked(false);
    m_kindEdit->setText(WhiteMeatMixedSex);
    copySupplier(supplier);
    // A supplier counts as foreign when its county is among Suppliers::foreignCounties; a foreign
    // pick gets the INTRA.EU. caption and the TRACES box shown and checked.
    const bool foreign = Suppliers::foreignCounties().contains(supplier.county);
    m_foreignBox->setChecked(foreign);
    m_serialEdit->setCaption(foreign ? IntraEuCaption : SerialCaption);
    setTracesNotice(foreign);
    m_serialEdit->setFocus();
}

void IntakeWindow::takeContractCustomer(const Supplier& supplier, const QString& serialCaption)
{
    // Refused before any control changes: a half-switched form could be saved.
    const bool household = contractCode(supplier) >= FirstHouseholdCode;
    m_foreignBox->setChecked(false);
    m_contractBox->setChecked(true);
    setTracesNotice(false);
    m_serialEdit->setCaption(serialCaption);
    copySupplier(supplier);
    // A household contract is marked Háztáji and gets the plain white meat kind; any other gets
    // the mixed-sex kind.
    m_householdBox->setChecked(household);
    m_kindEdit->setText(household ? WhiteMeat : WhiteMeatMixedSex);
    m_serialEdit->setFocus();
}

// Only the foreign caption is stored with the serial: "INTRA.EU." and "AB12" give "INTRA.EU.AB12".
// Both Sorszám captions fail the exact comparison, so only the serial is stored.
QString IntakeWindow::serialToStore() const
{
    if (m_serialEdit->caption() == IntraEuCaption)
        return m_serialEdit->caption().trimmed() + m_serialEdit->text().trimmed();
    return m_serialEdit->text().trimmed();
}

void IntakeWindow::save()
{
    // Throws before anything is stored if the picked supplier has left its table.
    checkPickedSupplier();
    // datum is also reused in the TRACES notice text.
    const QString datum = Text::dateToSql(m_arrivalDate->date());
    insertDelivery(datum, serialToStore());

    // The delivery is stored from here on. What fails below is reported, and the form is
    // cleared all the same, so that pressing "Rögzít" again cannot store it twice. The
    // TRACES notice is still offered after a failed tag: the authority must hear of a
    // delivery that arrived whether or not its paper tag came out.
    guard([this] {
        try {
            printTag();
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("A beszállítás rögzítve, de a bárca nyomtatása nem sikerült: %1")
                               .arg(e.message()));
        }
    });
    // The box can be checked here only after a foreign own-supplier pick, since every other path
    // hides and unchecks it.
    if (m_tracesBox->isChecked())
        guard([this, &datum] { offerTracesNotice(datum); });
    clearAfterSave();
}

void IntakeWindow::checkPickedSupplier() const
{
    if (!m_hasPick)
        return;
    // Counts the rows with the picked code in the table the pick came from; a count of "0" means
    // the supplier was removed after the pick.
    const QString found = SqlQuery::scalar(sql(), Suppliers::countByCode(m_picked.table),
                                           {{QStringLiteral("pkod"), m_picked.code}}, QStringLiteral("n"));
    if (found == QLatin1String("0"))
        throw AppError(
            QStringLiteral("A kiválasztott beszállító (kód: %1) időközben kikerült a törzsadatok közül; "
                           "a beszállítás nem került rögzítésre. Kérem, válassza ki újra a listából!")
                .arg(m_picked.code));
}

void IntakeWindow::insertDelivery(const QString& datum, const QString& serial)
{
    const auto flag = [](bool on, const char* yes, const char* no) {
        return QString::fromUtf8(on ? yes : no);
    };
    SqlQuery(sql()).exec(InsertSql,
                         {
                             {QStringLiteral("pdatum"), datum},
                             {QStringLiteral("pora"), QString::number(m_arrivalHour->value())},
                             {QStringLiteral("ptenyeszet"), m_supplierEdit->text().trimmed()},
                             {QStringLiteral("pcim"), m_picked.locality.trimmed()},
                             {QStringLiteral("prendszam"), m_lorryPlateCombo->currentText()},
                             {QStringLiteral("ppot"), m_trailerPlateCombo->currentText()},
                             {QStringLiteral("pdb"), m_headCountEdit->text().trimmed()},
                             {QStringLiteral("pbervagas"), flag(m_contractBox->isChecked(), "Bérvágás", "")},
                             {QStringLiteral("pkod"), m_picked.code.trimmed()},
                             {QStringLiteral("psorsz_intra"), serial},
                             {QStringLiteral("pszallas"), m_barnsEdit->text().trimmed()},
                             {QStringLiteral("pintegrator"), m_integratorCombo->currentText().trimmed()},
                             {QStringLiteral("plevagott"), QStringLiteral("N")},
                             {QStringLiteral("porszag"), flag(m_foreignBox->isChecked(), "K", "B")},
                             {QStringLiteral("pht"), flag(m_householdBox->isChecked(), "I", "N")},
                             {QStringLiteral("pkg"), m_weightEdit->text().trimmed()},
                             {QStringLiteral("pmegye"), m_picked.county.trimmed()},
                             {QStringLiteral("pfert"), flag(m_infectedAreaBox->isChecked(), "I", "N")},
                         });
}

void IntakeWindow::printTag()
{
    // The tag is the Form11 layout held by the window registry; with no registry, layout or
    // printing service the save reports that the tag failed, and the row is already stored.
    auto* tag =
        context().windows ? context().windows->current<PageLayout>(QStringLiteral("Form11")) : nullptr;
    if (!tag || !context().printing)
        throw AppError(QStringLiteral("A bárca nyomtatási képe nem érhető el."));
    // Texts go onto the tag as they stand in the window.
    tag->setValue(QStringLiteral("RLLabel2"), QStringLiteral("BÉRVÁGÁS"));
    tag->setValueVisible(QStringLiteral("RLLabel2"), m_contractBox->isChecked());
    tag->setValue(QStringLiteral("RLLabel6"), m_kindEdit->text());
    tag->setValue(QStringLiteral("RLLabel8"), m_picked.code);
    tag->setValue(QStringLiteral("RLLabel10"), m_supplierEdit->text());
    tag->setValue(QStringLiteral("RLLabel12"), m_picked.locality);
    tag->setValue(QStringLiteral("RLLabel47"), m_integratorCombo->currentText());
    tag->setValue(QStringLiteral("RLLabel43"), m_vetCertEdit->text());
    // Both plates go into one slot, lorry then trailer, e.g. "ABC123 / XYZ45".
    tag->setValue(QStringLiteral("RLLabel45"), m_lorryPlateCombo->currentText() + QStringLiteral(" / ") +
                                                   m_trailerPlateCombo->currentText());
    // The printed caption follows the foreign box, and the serial is printed without it.
    tag->setValue(QStringLiteral("RLLabel13"), m_foreignBox->isChecked() ? IntraEuCaption : SerialCaption);
    tag->setValue(QStringLiteral("RLLabel14"), m_serialEdit->text());
    tag->setValue(QStringLiteral("RLLabel18"), m_headCountEdit->text());
    tag->setValue(QStringLiteral("RLLabel20"), m_barnsEdit->text());
    tag->setValue(QStringLiteral("RLLabel22"),
                  Text::shortDate(m_arrivalDate->date()) + QStringLiteral(" nap"));
    tag->setValue(QStringLiteral("RLLabel23"),
                  QString::number(m_arrivalHour->value()) + QStringLiteral(" óra"));
    // One copy per save.
    Printing::setCopies(1);
    context().printing->printDirect(*tag);
}

void IntakeWindow::offerTracesNotice(const QString& datum)
{
    // Needs the Form41 window from the registry; without it, the message says the notice must be
    // sent by hand.
    auto* mail = context().windows ? context().windows->current<TracesMailWindow>(QStringLiteral("Form41")) : nullptr;
    if (!mail)
        throw AppError(
            QStringLiteral("A TRACES értesítő ablaka nem érhető el; az értesítőt kézzel kell elküldeni."));
    // A single blank, not an empty text, separates the notice lines.
    const QString blank = QStringLiteral(" ");
    // The INTRAKÓD line puts the caption before the serial, e.g. "INTRA.EU." and "AB12" give
    // "INTRAKÓD: INTRA.EU.AB12".
    const QStringList lines = {
        QStringLiteral("Beérkezett külföldi"),
        blank,
        QStringLiteral("Beérkezés dátuma: ") + datum,
        blank,
        QStringLiteral("Feladás helye: ") + m_picked.county + QStringLiteral(" SAJÁT"),
        blank,
        QStringLiteral("Mennyiség: ") + m_headCountEdit->text() + QStringLiteral(" db"),
        blank,
        QStringLiteral("INTRAKÓD: ") + m_serialEdit->caption() + m_serialEdit->text(),
        blank,
        blank,
        QStringLiteral("Küldte: Tarnoval Kft. Vezérlőpult alkalmazás"),
    };
    // Opens a new non-modal Form41 instance and hands it the lines through its presets.
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form41")).nonModal().withPresets(
                                  [mail, &lines](FormBase*) { mail->setNotice(lines); }));
}

// Empties the per-delivery fields and the pick but keeps the arrival date and hour, the plates,
// the integrator and the two kind boxes. It then reloads the delivery list so the new row shows
// and returns focus to the search box.
void IntakeWindow::clearAfterSave()
{
    m_serialEdit->clear();
    m_barnsEdit->clear();
    m_headCountEdit->clear();
    m_vetCertEdit->clear();
    m_weightEdit->clear();
    m_countyEdit->clear();
    setTracesNotice(false);
    m_searchEdit->clear();
    m_codeEdit->clear();
    m_contractBox->setChecked(false);
    m_foreignBox->setChecked(false);
    m_householdBox->setChecked(false);
    m_supplierEdit->clear();
    m_localityEdit->clear();
    m_kindEdit->clear();
    // m_picked and m_hasPick are reset together, so the next save checks no stale pick.
    m_picked = Supplier();
    m_hasPick = false;
    m_infectedAreaBox->setChecked(false);
    m_searchEdit->setFocus();
    m_deliveryList->load();
}

// Fills the Form27 sheet from the delivery grid's model at its current row, then opens the sheet
// non-modally.
void IntakeWindow::showDeliveryDetails()
{
    auto* sheet = context().windows
                      ? context().windows->current<DeliveryDetailWindow>(QStringLiteral("Form27"))
                      : nullptr;
    if (!sheet)
        throw AppError(QStringLiteral("A részletes beszállítás adatlap nem érhető el."));
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form27")).nonModal().withPresets(
                                  [this, sheet](FormBase*) {
                                      sheet->fill(*m_deliveryGrid->queryModel(), m_deliveryGrid->currentRow());
                                  }));
}

// Watches the grid viewport for double clicks and always passes the event on, so the grid still
// handles it.
bool IntakeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_deliveryGrid->viewport() && event->type() == QEvent::MouseButtonDblClick)
        guard([this] { showDeliveryDetails(); });
    return FormBase::eventFilter(watched, event);
}

// Closing empties the three grids and the search box.
void IntakeWindow::onClosed()
{
    m_ownGrid->clear();
    m_contractGrid->clear();
    m_deliveryGrid->clear();
    m_searchEdit->clear();
}
