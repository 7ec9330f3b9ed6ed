/*
 * Gathers a by-product consignment's data and prints either the Form6 carriage document or the
 * Form38 weighing ticket. Picking a by-product applies a preset to category, registration numbers,
 * receiver, sometimes the carrier, and m_articlePoint, which fillDocument later prints.
 * onActivated reloads the by-product list from its file. Typing either weight sets the quantity to
 * departure minus arrival. Printing the document also records a row, which is deleted again if
 * filling or output throws; the ticket records nothing. Both prints go through output, which sets
 * the copy count and then previews or prints.
 */
#include "AtevSheetWindow.h"

#include "TextLinesLayout.h"
#include "core/PickList.h"
#include "core/Text.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString ByProducts = QStringLiteral("mellektermek.txt");
const QString InsertConsignment =
    QStringLiteral("Insert into atev(datum,kategoria,suly) values(:pdatum,:pkategoria,:psuly)");
const QString DeleteConsignment = QStringLiteral("DELETE FROM atev WHERE id = :pid");
// The carrier field starts with this text. Presets with a null carrier leave the field as it is,
// so after the third preset has set its carrier, picking the first or second keeps that carrier
// rather than this one.
const QString DefaultCarrier =
    QStringLiteral("ATEV Fehérjefeldolgozó  Zrt., 1097. Budapest, Illatos út. 23.");

// What picking a by-product fills in; a null carrier leaves the carrier field as it is.
struct Preset {
    const char* name;
    const char* category;
    const char* carrierNumber;
    const char* receiverNumber;
    const char* receiver;
    const char* carrier;
    // This is the point letter printed in Form6's RLLabel55, within the sentence of point 3.
    const char* point;
};

// An empty text in a preset still replaces its field, so picking the third entry empties the
// carrier number.
const Preset Presets[] = {
    {"sertés szőr", "2", "PE/EA/00256-3/2018", "02-AMT-001 (F)",
     "ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz.", nullptr, "b)"},
    {"sertés kobzás", "3", "PEI/001/1369-2/2015", "06-AMT-002 (F)",
     "ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1", nullptr, "b)"},
    {"vegyes vágóhídi melléktermék", "3/A", "", "13-ABP-037",
     "ALFA RENDERING KFT. 2711 Tápiószentmárton 03/107 hrsz.",
     "Tarnoval Kft. 2719 Dombtelek, Kavicsrét, Külterület I.", "e)"},
};

// boldEdit returns the same edit, so it can wrap the construction inline.
LabeledEdit* boldEdit(LabeledEdit* edit)
{
    QFont font = edit->edit()->font();
    font.setBold(true);
    edit->edit()->setFont(font);
    return edit;
}

} // namespace

AtevSheetWindow::AtevSheetWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form5"))
{
    setFrame(Frame::OnTop);
    resize(980, 600);
    buildUi();

    m_unit->addItems({QStringLiteral("Kg"), QStringLiteral("Db"), QStringLiteral("Csomag"),
                      QStringLiteral("Konténer"), QStringLiteral("Kuka")});
    m_unit->setCurrentIndex(0);
    limitToColumns(sql(), QStringLiteral("atev"),
                   {{m_category, QStringLiteral("kategoria")}, {m_quantity, QStringLiteral("suly")}});

    // textActivated fires only when the user picks or enters an item, not when onActivated calls
    // setEditText, so reloading the list never reapplies a preset.
    connect(m_byProduct, &QComboBox::textActivated, this,
            [this](const QString& name) { guard([this, name] { applyPreset(name); }); });
    on(m_departure->edit(), &QLineEdit::textChanged, [this] { recomputeQuantity(); });
    on(m_arrival->edit(), &QLineEdit::textChanged, [this] { recomputeQuantity(); });
    on(m_documentButton, &QPushButton::clicked, [this] { printDocument(); });
    on(m_ticketButton, &QPushButton::clicked, [this] { printTicket(); });

    // Quantity is set before arrival: setting arrival to "0" fires recomputeQuantity, but the
    // empty departure is not a whole number, so the quantity stays "0".
    m_quantity->setText(QStringLiteral("0"));
    m_arrival->setText(QStringLiteral("0"));
}

void AtevSheetWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* sheet = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Adatlap adatok "), this);
    auto* sheetFields = new QWidget(sheet);
    auto* sheetGrid = new QGridLayout(sheetFields);
    sheetGrid->setContentsMargins(0, 0, 0, 0);
    m_date = Controls::datePicker(QStringLiteral("DateTimePicker1"), sheetFields);
    m_byProduct = Controls::comboBox(QStringLiteral("ComboBox1"), sheetFields, true);
    m_byProduct->setMinimumWidth(280);
    m_category = Controls::lineEdit(QStringLiteral("Edit1"), sheetFields);
    m_category->setMaximumWidth(80);
    m_species = new LabeledEdit(QStringLiteral("LabeledEdit4"), QStringLiteral("4. Állatfaj: "), sheetFields);
    m_species->setText(QStringLiteral("SERTÉS"));
    m_quantity = new LabeledEdit(QStringLiteral("LabeledEdit5"),
                                 QStringLiteral("5. Melléktermék mennyisége: "), sheetFields);
    m_unit = Controls::comboBox(QStringLiteral("ComboBox2"), sheetFields);
    m_arrival =
        new LabeledEdit(QStringLiteral("LabeledEdit11"), QStringLiteral("5. x Érkezési súly:"), sheetFields);
    m_departure = new LabeledEdit(QStringLiteral("LabeledEdit12"), QStringLiteral("Távozási:"), sheetFields);
    m_departure->edit()->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    m_departure->label()->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    m_plate = new LabeledEdit(QStringLiteral("LabeledEdit6"), QStringLiteral("7.2 Szállító jármű rendszáma:"),
                              sheetFields);
    m_plate->setUpperCase(true);

    auto* categoryRow =
        Controls::captioned(QStringLiteral("3. Melléktermék besorolása:"),
                            {m_category, new QLabel(QStringLiteral("kategória"), sheetFields)}, sheetFields);
    sheetGrid->addWidget(
        Controls::captioned(QStringLiteral("1. Elszállítás időpontja:"), {m_date}, sheetFields), 0, 0);
    sheetGrid->addWidget(
        Controls::captioned(QStringLiteral("2. Melléktermék megnevezése:"), {m_byProduct}, sheetFields), 0, 1,
        1, 2);
    sheetGrid->addWidget(categoryRow, 1, 0);
    sheetGrid->addWidget(m_species, 1, 1);
    auto* quantityRow = new QWidget(sheetFields);
    auto* quantityLayout = new QHBoxLayout(quantityRow);
    quantityLayout->setContentsMargins(0, 0, 0, 0);
    quantityLayout->addWidget(m_quantity, 1);
    quantityLayout->addWidget(m_unit, 0, Qt::AlignBottom);
    sheetGrid->addWidget(quantityRow, 2, 0);
    sheetGrid->addWidget(m_arrival, 2, 1);
    sheetGrid->addWidget(m_departure, 2, 2);
    sheetGrid->addWidget(m_plate, 3, 0);
    sheet->layout()->addWidget(sheetFields);

    auto* company = Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Cégadatok "), this);
    m_origin = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Származási hely: "), company);
    m_origin->setText(QStringLiteral("Tarnoval Kft."));
    m_originAddress = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Cím:"), company);
    m_originAddress->setText(QStringLiteral("2719. Dombtelek, Kavicsrét"));
    m_farmCode = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyészetkód:"), company);
    m_farmCode->setText(QStringLiteral("5280613"));
    for (LabeledEdit* e : {m_origin, m_originAddress, m_farmCode})
        company->layout()->addWidget(e);

    auto* atev = Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral(" ATEV "), this);
    m_carrier = boldEdit(new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("Szállító: "), atev));
    m_carrier->setText(DefaultCarrier);
    m_carrierNumber = boldEdit(new LabeledEdit(QStringLiteral("LabeledEdit8"),
                                               QStringLiteral("Szállító nyilvántartási száma:"), atev));
    m_receiverNumber = boldEdit(new LabeledEdit(QStringLiteral("LabeledEdit10"),
                                                QStringLiteral("Átvevő nyilvántartási száma:"), atev));
    m_receiver =
        boldEdit(new LabeledEdit(QStringLiteral("LabeledEdit9"), QStringLiteral("Átvevő címe:"), atev));
    for (LabeledEdit* e : {m_carrier, m_carrierNumber, m_receiverNumber, m_receiver})
        atev->layout()->addWidget(e);

    const QColor brown(0x8a, 0x5a, 0x2b);
    m_documentButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Adatlap"),
                                                  Icons::Glyph::Form, brown, this);
    m_ticketButton = Controls::largeGlyphButton(QStringLiteral("BitBtn2"), QStringLiteral("Mérlegjegy"),
                                                Icons::Glyph::Scale, brown, this);
    m_documentCopies = new QSpinBox(this);
    m_documentCopies->setObjectName(QStringLiteral("SpinEdit1"));
    // Copies start at 3 for the document and 2 for the ticket, each kept between 1 and 99.
    m_documentCopies->setRange(1, 99);
    m_documentCopies->setValue(3);
    m_ticketCopies = new QSpinBox(this);
    m_ticketCopies->setObjectName(QStringLiteral("SpinEdit3"));
    m_ticketCopies->setRange(1, 99);
    m_ticketCopies->setValue(2);
    m_preview = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Előnézet"), this);
    // The preview box is hidden, so unless code checks it, output prints directly and fillDocument
    // uses the undotted date text.
    Controls::setShown(m_preview, false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_documentButton);
    buttons->addWidget(Controls::captioned(QStringLiteral("Példányszám:"), {m_documentCopies}, this));
    buttons->addSpacing(24);
    buttons->addWidget(m_ticketButton);
    buttons->addWidget(Controls::captioned(QStringLiteral("Példányszám:"), {m_ticketCopies}, this));
    buttons->addStretch(1);
    buttons->addWidget(m_preview);

    auto* body = new QGridLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(sheet, 0, 0, 1, 2);
    body->addWidget(company, 1, 0);
    body->addWidget(atev, 1, 1);
    body->addLayout(buttons, 2, 0, 1, 2);
    body->setColumnStretch(0, 2);
    body->setColumnStretch(1, 3);
    column->addLayout(body, 1);
}

void AtevSheetWindow::onActivated()
{
    // An unreadable list file throws before anything is cleared, so the combo keeps its previous
    // items.
    const PickList::Loaded list = PickList::load(ByProducts);
    if (!list.ok)
        throw AppError(QStringLiteral("A(z) %1 lista nem olvasható.").arg(ByProducts));
    // Reloading the items keeps what the user typed or picked.
    const QString typed = m_byProduct->currentText();
    m_byProduct->clear();
    m_byProduct->addItems(list.items);
    // With no current item, the edit can show the typed text even when the new list lacks it.
    m_byProduct->setCurrentIndex(-1);
    m_byProduct->setEditText(typed);
}

void AtevSheetWindow::applyPreset(const QString& byProduct)
{
    // The first exact match wins. A name with no preset changes nothing, so m_articlePoint and the
    // other fields keep the previous pick's values.
    for (const Preset& preset : Presets) {
        if (byProduct != QString::fromUtf8(preset.name))
            continue;
        m_category->setText(QString::fromUtf8(preset.category));
        m_carrierNumber->setText(QString::fromUtf8(preset.carrierNumber));
        m_receiverNumber->setText(QString::fromUtf8(preset.receiverNumber));
        m_receiver->setText(QString::fromUtf8(preset.receiver));
        if (preset.carrier)
            m_carrier->setText(QString::fromUtf8(preset.carrier));
        m_articlePoint = QString::fromUtf8(preset.point);
        return;
    }
}

void AtevSheetWindow::recomputeQuantity()
{
    // While a weight is being typed (empty, a sign alone) the quantity waits.
    if (!Text::isInt(m_departure->text()) || !Text::isInt(m_arrival->text()))
        return;
    // Departure minus arrival: departure 12500 and arrival 4300 give "8200".
    m_quantity->setText(QString::number(Text::toInt(m_departure->text()) - Text::toInt(m_arrival->text())));
}

void AtevSheetWindow::output(PageLayout& layout, int copies)
{
    // The copy count stays as set, as the plant's other prints expect of this window.
    Printing::setCopies(copies);
    // A checked preview shows the layout over this window; otherwise it goes straight to the
    // printer.
    if (m_preview->isChecked())
        context().printing->preview(layout, this);
    else
        context().printing->printDirect(layout);
}

void AtevSheetWindow::printDocument()
{
    auto& layout = layoutOf(context(), QStringLiteral("Form6"));
    // The date is read once, so the recorded row and the printed document carry the same day.
    const QDate date = m_date->date();
    SqlQuery insert(sql());
    // The row is inserted before filling so its id is known; an insert that throws leaves nothing
    // to undo. The quantity is trimmed, and the category goes as typed.
    insert.exec(InsertConsignment, {{QStringLiteral("pdatum"), Text::dateToSql(date)},
                                    {QStringLiteral("pkategoria"), m_category->text()},
                                    {QStringLiteral("psuly"), m_quantity->text().trimmed()}});
    // The id is kept as text and bound to DeleteConsignment's :pid if a later step throws.
    const QString recorded = insert.lastInsertId().toString();
    try {
        fillDocument(layout, date);
        output(layout, m_documentCopies->value());
    } catch (...) {
        // A document that did not print is not recorded: printing it again must not count
        // the consignment twice.
        SqlQuery::execute(sql(), DeleteConsignment, {{QStringLiteral("pid"), recorded}});
        throw;
    }
}

void AtevSheetWindow::fillDocument(PageLayout& layout, const QDate& date)
{
    // The unit is joined with a leading space, so quantity "8200" with "Kg" prints "8200 Kg".
    const QString unit = QLatin1Char(' ') + m_unit->currentText();
    const QList<QPair<const char*, QString>> values = {
        {"RLLabel6", Text::shortDate(date)},      {"RLLabel8", m_byProduct->currentText()},
        {"RLLabel10", m_category->text()},        {"RLLabel14", m_species->text()},
        {"RLLabel18", m_quantity->text() + unit}, {"RLLabel21", m_origin->text()},
        {"RLLabel22", m_originAddress->text()},   {"RLLabel48", m_farmCode->text()},
        {"RLLabel51", m_carrier->text()},         {"RLLabel52", m_carrierNumber->text()},
        {"RLLabel27", m_plate->text()},           {"RLLabel53", m_receiver->text()},
        {"RLLabel54", m_receiverNumber->text()},  {"RLLabel55", m_articlePoint},
    };
    for (const auto& [label, text] : values)
        layout.setValue(QLatin1String(label), text);
    // The numbers carry no leading zeros, so June prints as 6. The preview text puts a "." and two
    // spaces after each number, and the print text a single space.
    const QString y = QString::number(date.year());
    const QString m = QString::number(date.month());
    const QString d = QString::number(date.day());
    layout.setValue(QStringLiteral("RLLabel37"),
                    m_preview->isChecked()
                        ? QStringLiteral("Kelt: Dombtelek, %1.  (év) %2.  (hónap) %3.  (nap)").arg(y, m, d)
                        : QStringLiteral("Kelt: Dombtelek, %1 (év) %2 (hónap) %3 (nap)").arg(y, m, d));
}

void AtevSheetWindow::printTicket()
{
    // The ticket writes no database row. Its date line always uses the dotted form, whatever the
    // preview setting.
    auto& layout = layoutOf(context(), QStringLiteral("Form38"));
    const QString unit = QLatin1Char(' ') + m_unit->currentText();
    const QList<QPair<const char*, QString>> values = {
        {"RLLabel3", m_origin->text()},
        {"RLLabel4", m_originAddress->text()},
        {"RLLabel5", m_farmCode->text()},
        {"RLLabel7", m_carrier->text()},
        {"RLLabel8", m_carrierNumber->text()},
        {"RLLabel10", m_receiver->text()},
        {"RLLabel11", m_receiverNumber->text()},
        {"RLLabel13", m_plate->text()},
        {"RLLabel17", m_arrival->text() + unit},
        {"RLLabel18", m_quantity->text() + unit},
        {"RLLabel19", m_departure->text() + unit},
    };
    for (const auto& [label, text] : values)
        layout.setValue(QLatin1String(label), text);
    const QDate date = m_date->date();
    // Each .arg fills the lowest remaining marker in turn, so year, month and day land in %1, %2
    // and %3.
    layout.setValue(QStringLiteral("RLLabel20"),
                    QStringLiteral("Kelt: Dombtelek, %1.  (év) %2.  (hónap) %3.  (nap)")
                        .arg(date.year())
                        .arg(date.month())
                        .arg(date.day()));
    output(layout, m_ticketCopies->value());
}
