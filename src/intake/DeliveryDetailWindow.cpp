/*
 * Builds a fixed-size sheet of caption and value labels for one delivery, with its flag lines and
 * a grid of its batches below, and fills it from one row of a delivery list. buildUi creates each
 * value label through value(), which records it in m_values under its object name. fill looks each
 * label up by that same name, so every name used in fill must be one created in buildUi.
 */
#include "DeliveryDetailWindow.h"

#include "ui/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Batches of the delivery whose serial is bound to :psorsz, latest date first, with the higher ID
// first within one date.
const QString DeliveryDetailWindow::BatchesSql =
    QStringLiteral("Select datum, db, sorszam from vagas Where sorsz_intra = :psorsz ORDER BY datum DESC, ID DESC");

namespace {
// A raw value equal to yes shows Igen and one equal to no shows Nem; yes is tested first, so it
// wins if both are equal.
QString yesNo(const QString& raw, const QString& yes, const QString& no)
{
    // Values the sheet has no word for are shown as stored.
    if (raw == yes)
        return QStringLiteral("Igen");
    if (raw == no)
        return QStringLiteral("Nem");
    return raw;
}

// K shows as Külföld and B as Belföld; any other code, an empty one included, is shown unchanged.
QString country(const QString& raw)
{
    if (raw == QLatin1String("K"))
        return QStringLiteral("Külföld");
    if (raw == QLatin1String("B"))
        return QStringLiteral("Belföld");
    return raw;
}
} // namespace

DeliveryDetailWindow::DeliveryDetailWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form27"))
{
    setWindowTitle(QStringLiteral("Részletes beszállítás adatlap"));
    setFrame(Frame::OnTop);
    buildUi();
    // Fixed after buildUi, so the layout cannot resize the sheet.
    setFixedSize(903, 451);
}

// Copies the window font at the time of the call and adds italic, so it must run after buildUi
// sets the bold 16 pixel font. A second label with the same object name replaces the first in
// m_values, and fill would then write only to the newer one.
QLabel* DeliveryDetailWindow::value(const QString& objectName)
{
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    QFont italic = font();
    italic.setItalic(true);
    label->setFont(italic);
    label->setStyleSheet(QStringLiteral("color:#0d3c6e;"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_values.insert(objectName, label);
    return label;
}

void DeliveryDetailWindow::buildUi()
{
    // Captions bold, values bold italic, as on the paper sheet.
    QFont sheetFont = font();
    // Set on the window before any label is made, because value() copies font() when it builds
    // each value label.
    sheetFont.setPixelSize(16);
    sheetFont.setBold(true);
    setFont(sheetFont);
    auto fixed = [this](const QString& text) { return new QLabel(text, this); };
    // A line of the sheet: captions and value labels side by side, left aligned.
    auto line = [](std::initializer_list<QWidget*> widgets) {
        auto* row = new QHBoxLayout;
        row->setSpacing(5);
        for (QWidget* w : widgets)
            row->addWidget(w);
        row->addStretch(1);
        return row;
    };
    auto gap = [this] {
        auto* spacer = new QWidget(this);
        spacer->setFixedWidth(14);
        return spacer;
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addLayout(line({fixed(QStringLiteral("ID:")), value(QStringLiteral("Label2")), gap(),
                            fixed(QStringLiteral("Kód:")), value(QStringLiteral("Label15"))}));
    column->addLayout(
        line({fixed(QStringLiteral("Dátum:")), value(QStringLiteral("Label5")), fixed(QStringLiteral(",")),
              value(QStringLiteral("Label6")), fixed(QStringLiteral("óra"))}));
    column->addLayout(line({fixed(QStringLiteral("Tenyésztő:")), value(QStringLiteral("Label8")), gap(),
                            fixed(QStringLiteral("Cím:")), value(QStringLiteral("Label10")), gap(),
                            fixed(QStringLiteral("Ország:")), value(QStringLiteral("Label25"))}));
    column->addLayout(line({fixed(QStringLiteral("Mennyiség:")), value(QStringLiteral("Label12")),
                            fixed(QStringLiteral("db.")), gap(), value(QStringLiteral("Label18")),
                            fixed(QStringLiteral("kg."))}));
    column->addLayout(line({fixed(QStringLiteral("Rendszám:")), value(QStringLiteral("Label21")),
                            fixed(QStringLiteral("/")), value(QStringLiteral("Label22")), gap(),
                            fixed(QStringLiteral("Sorszám / INTRA:")), value(QStringLiteral("Label17")),
                            gap(), fixed(QStringLiteral("Szállás:")), value(QStringLiteral("Label37"))}));

    auto* lower = new QHBoxLayout;
    lower->setSpacing(18);
    auto* flags = new QGridLayout;
    flags->setHorizontalSpacing(10);
    flags->setVerticalSpacing(10);
    const struct {
        const char* caption;
        const char* label;
    } flagLines[] = {{"Bérvágás:", "Label27"},
                     {"Megye:", "Label29"},
                     {"Háztáji:", "Label31"},
                     {"Integrátor:", "Label35"},
                     {"Mind levágott:", "Label33"}};
    // After the five flag lines r is 5; the stretch on that empty sixth row keeps the flags at the
    // top when the batch grid is taller.
    int r = 0;
    for (const auto& f : flagLines) {
        flags->addWidget(fixed(QString::fromUtf8(f.caption)), r, 0);
        flags->addWidget(value(QString::fromUtf8(f.label)), r, 1);
        ++r;
    }
    flags->setRowStretch(r, 1);
    flags->setColumnStretch(1, 1);
    lower->addLayout(flags, 1);

    m_batchGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    QFont gridFont = font();
    // The grid uses a plain 14 pixel font instead of the bold sheet font, and its fixed width
    // leaves the rest of the lower row to the flags.
    gridFont.setBold(false);
    gridFont.setPixelSize(14);
    m_batchGrid->setFont(gridFont);
    m_batchGrid->setFixedWidth(420);
    lower->addWidget(m_batchGrid);
    column->addLayout(lower, 1);
}

// Writes each value label from the named field of the row, turning the country and three flag
// fields into words. The batch query at the end binds the text of Label17, so it must stay after
// the line that writes sorsz_intra there.
void DeliveryDetailWindow::fill(const PagedQueryModel& deliveries, int row)
{
    auto field = [&](const char* name) { return deliveries.field(row, QString::fromLatin1(name)); };
    m_values[QStringLiteral("Label2")]->setText(field("ID"));
    m_values[QStringLiteral("Label15")]->setText(field("kod"));
    m_values[QStringLiteral("Label5")]->setText(field("datum"));
    m_values[QStringLiteral("Label6")]->setText(field("ora"));
    m_values[QStringLiteral("Label8")]->setText(field("tenyeszet"));
    m_values[QStringLiteral("Label10")]->setText(field("cim"));
    m_values[QStringLiteral("Label25")]->setText(country(field("orszag")));
    m_values[QStringLiteral("Label12")]->setText(field("db"));
    m_values[QStringLiteral("Label18")]->setText(field("kg"));
    m_values[QStringLiteral("Label21")]->setText(field("rendszam"));
    m_values[QStringLiteral("Label22")]->setText(field("pot"));
    m_values[QStringLiteral("Label17")]->setText(field("sorsz_intra"));
    m_values[QStringLiteral("Label37")]->setText(field("szallas"));
    // The contract flag stores the word Bérvágás for yes; no is passed as an empty QString, so an
    // empty field shows Nem.
    m_values[QStringLiteral("Label27")]->setText(
        yesNo(field("bervagas"), QStringLiteral("Bérvágás"), QString()));
    m_values[QStringLiteral("Label29")]->setText(field("megye"));
    m_values[QStringLiteral("Label31")]->setText(
        yesNo(field("ht"), QStringLiteral("I"), QStringLiteral("N")));
    m_values[QStringLiteral("Label35")]->setText(field("integrator"));
    m_values[QStringLiteral("Label33")]->setText(
        yesNo(field("levagott"), QStringLiteral("Y"), QStringLiteral("N")));

    // The few batches of one delivery, read whole.
    m_batchGrid->setQuery(
        sql(), ListQuery::whole(BatchesSql, {{QStringLiteral("psorsz"), m_values[QStringLiteral("Label17")]->text()}}));
}
