/*
 * Builds the fixed A4 intake tag as a stack of framed rows laid out from constants: a title band
 * with a contract mark, the animal row, the supplier and shipment bands with their cells, and an
 * inspection block with a seven-row table. Each row's top is the previous top plus that row's
 * height, so changing one height moves every row below it. Captions are fixed text, and addValue
 * reserves named slots that the intake window fills before printing. Cells draw only their right
 * and bottom rules, and the outer frame added last closes the left and top.
 */
#include "IntakeTagLayout.h"

namespace {

// The framed panel inside the 38-unit margin of the A4 page.
constexpr qreal Left = 38;
constexpr qreal Top = 38;
// The panel runs from 38 to 756 across and from 38 to 1085 down.
constexpr qreal Width = 718;
constexpr qreal Height = 1047;
constexpr qreal Right = Left + Width;
// Inner gap between a cell's rules and its texts.
constexpr qreal Pad = 6;

const QColor BandGrey(224, 224, 224);

// Row tops, each row following the one above it.
constexpr qreal TitleTop = Top;            // 48
constexpr qreal AnimalTop = TitleTop + 48; // 56
constexpr qreal SupplierBand = AnimalTop + 56;
constexpr qreal Supplier1Top = SupplierBand + 40; // 72
constexpr qreal Supplier2Top = Supplier1Top + 72; // 72
constexpr qreal ShipmentBand = Supplier2Top + 72;
constexpr qreal Shipment1Top = ShipmentBand + 40;  // 79
constexpr qreal Shipment2Top = Shipment1Top + 79;  // 79
constexpr qreal InspectionTop = Shipment2Top + 79; // 144
// Worked through: AnimalTop 86, SupplierBand 142, Supplier1Top 182, Supplier2Top 254, ShipmentBand
// 326, Shipment1Top 366, Shipment2Top 445, InspectionTop 524, TableTop 668; the table's seven
// 48-unit rows end at 1004, inside the panel's bottom at 1085.
constexpr qreal TableTop = InspectionTop + 144;    // 48 + 6 x 48

} // namespace

IntakeTagLayout::IntakeTagLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("Form11"))
{
    // The page is set before any item is added; the rows are then built from top to bottom.
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);
    buildTitle();
    buildSupplier();
    buildShipment();
    buildInspection();
    // The outer frame is the only one with all four edges, at width 1.5; it supplies the left and
    // top rules that the cells leave out.
    addFrame(QRectF(Left, Top, Width, Height), Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
             1.5);
}

void IntakeTagLayout::cell(const QRectF& rect, const QString& caption, const QString& captionName)
{
    // Only the right and bottom rules: the left and top come from the neighbouring cell, the band
    // above or the outer frame.
    addFrame(rect, Qt::RightEdge | Qt::BottomEdge);
    TextStyle style;
    style.align = Qt::AlignLeft | Qt::AlignTop;
    // An empty caption draws no text, leaving the top of the cell free for a value used as
    // caption, as the serial cell does.
    if (!caption.isEmpty())
        addCaption(QRectF(rect.x() + Pad, rect.y() + Pad, rect.width() - 2 * Pad, 18), caption, style,
                   captionName);
}

void IntakeTagLayout::greyBand(const QRectF& band, const QString& text, qreal textSize, qreal textWidth)
{
    addFill(band, BandGrey);
    addFrame(band, Qt::BottomEdge);
    // The text box starts 8 in from the band's left and is textWidth minus 12 wide, so a narrower
    // textWidth keeps the text clear of anything at the band's right.
    addCaption(QRectF(band.x() + Pad + 2, band.y(), textWidth - 2 * Pad, band.height()), text,
               bold(textSize));
}

PageLayout::TextStyle IntakeTagLayout::bold(qreal size)
{
    TextStyle style;
    style.size = size;
    style.bold = true;
    return style;
}

void IntakeTagLayout::buildTitle()
{
    // A textWidth of Width - 172 (546) stops the title before the 172-wide box at the right, which
    // starts at 584.
    greyBand(QRectF(Left, TitleTop, Width, 48), QStringLiteral("Élőállat átvételi BÁRCA"), 27, Width - 172);

    const QRectF box(Right - 172, TitleTop, 172, 48);
    addFrame(box, Qt::LeftEdge);
    TextStyle mark = bold(20);
    mark.underline = true;
    mark.align = Qt::AlignCenter;
    // The contract mark slot; the intake window sets its text and shows it only for contract
    // deliveries.
    addValue(QStringLiteral("RLLabel2"), box.adjusted(Pad, 0, -Pad, 0), mark);

    // Animal row: species on the left, the description on the right.
    const qreal half = Width / 2;
    // Each half is 359 wide; the fixed species text and the description slot sit 24 below the row
    // top, under the captions.
    cell(QRectF(Left, AnimalTop, half, 56), QStringLiteral("Állat faja: "));
    cell(QRectF(Left + half, AnimalTop, half, 56), QStringLiteral("Állatok leírása: "));
    TextStyle emphasis = bold(20);
    emphasis.italic = true;
    addCaption(QRectF(Left + Pad, AnimalTop + 24, half - 2 * Pad, 28), QStringLiteral("SERTÉS"), emphasis);
    addValue(QStringLiteral("RLLabel6"), QRectF(Left + half + Pad, AnimalTop + 24, half - 2 * Pad, 28),
             emphasis);
}

void IntakeTagLayout::buildSupplier()
{
    greyBand(QRectF(Left, SupplierBand, Width, 40), QStringLiteral("Beszállító adatok"), 20, Width);
    const TextStyle value = bold(20);

    // Each cell: caption on top, value below it.
    const auto valueRect = [](qreal x, qreal top, qreal width, qreal height) {
        // The value area starts 26 below the cell top, below the 18-high caption at Pad, and is 30
        // shorter than the cell: 42 high in a 72-unit row.
        return QRectF(x + Pad, top + 26, width - 2 * Pad, height - 30);
    };
    cell(QRectF(Left, Supplier1Top, 144, 72), QStringLiteral("Beszállító kódja: "));
    addValue(QStringLiteral("RLLabel8"), valueRect(Left, Supplier1Top, 144, 72), value);
    cell(QRectF(Left + 144, Supplier1Top, Width - 144, 72), QStringLiteral("Beszállító neve: "));
    addValue(QStringLiteral("RLLabel10"), valueRect(Left + 144, Supplier1Top, Width - 144, 72), value);

    // The address cell is 440 wide, leaving 278 for the integrator.
    cell(QRectF(Left, Supplier2Top, 440, 72), QStringLiteral("Beszállító címe: "));
    addValue(QStringLiteral("RLLabel12"), valueRect(Left, Supplier2Top, 440, 72), value);
    cell(QRectF(Left + 440, Supplier2Top, Width - 440, 72), QStringLiteral("Integrátor: "));
    addValue(QStringLiteral("RLLabel47"), valueRect(Left + 440, Supplier2Top, Width - 440, 72), value);
}

void IntakeTagLayout::buildShipment()
{
    greyBand(QRectF(Left, ShipmentBand, Width, 40), QStringLiteral("Szállítmány adatok"), 20, Width);
    const TextStyle value = bold(20);
    const auto valueRect = [](qreal x, qreal top, qreal width) {
        // Values start 28 down and are 45 high in the 79-unit rows.
        return QRectF(x + Pad, top + 28, width - 2 * Pad, 79 - 34);
    };

    // The serial's caption is itself a value: "Sorszám:" or "INTRA.EU." for a foreign delivery.
    qreal x = Left;
    // No fixed caption: the RLLabel13 slot below takes the place and size a fixed caption would
    // have.
    cell(QRectF(x, Shipment1Top, 185, 79), QString());
    TextStyle serialCaption;
    serialCaption.bold = true;
    serialCaption.align = Qt::AlignLeft | Qt::AlignTop;
    addValue(QStringLiteral("RLLabel13"), QRectF(x + Pad, Shipment1Top + Pad, 185 - 2 * Pad, 18),
             serialCaption);
    addValue(QStringLiteral("RLLabel14"), valueRect(x, Shipment1Top, 185), value);
    x += 185;
    cell(QRectF(x, Shipment1Top, 176, 79), QStringLiteral("Orvosi igazolás:"), QStringLiteral("RLLabel42"));
    addValue(QStringLiteral("RLLabel43"), valueRect(x, Shipment1Top, 176), value);
    x += 176;
    // Takes the rest of the row: 756 - (38 + 185 + 176) = 357 wide.
    cell(QRectF(x, Shipment1Top, Right - x, 79), QStringLiteral("Érkezés ideje: "));
    const QRectF arrival = valueRect(x, Shipment1Top, Right - x);
    // Date and hour share the value area 62 to 38 percent; with a 345-wide area that is about 214
    // and 131.
    addValue(QStringLiteral("RLLabel22"),
             QRectF(arrival.x(), arrival.y(), arrival.width() * 0.62, arrival.height()), value);
    addValue(
        QStringLiteral("RLLabel23"),
        QRectF(arrival.x() + arrival.width() * 0.62, arrival.y(), arrival.width() * 0.38, arrival.height()),
        value);

    x = Left;
    cell(QRectF(x, Shipment2Top, 168, 79), QStringLiteral("Darabszám: "));
    addValue(QStringLiteral("RLLabel18"), valueRect(x, Shipment2Top, 168), value);
    x += 168;
    cell(QRectF(x, Shipment2Top, 192, 79), QStringLiteral("Box-szám: "));
    addValue(QStringLiteral("RLLabel20"), valueRect(x, Shipment2Top, 192), value);
    x += 192;
    cell(QRectF(x, Shipment2Top, 176, 79), QStringLiteral("Rendszám:"));
    TextStyle plates = value;
    // Smaller text, since two plate numbers are written into this one slot.
    plates.size = 16;
    addValue(QStringLiteral("RLLabel45"), valueRect(x, Shipment2Top, 176), plates);
    x += 176;
    // The last cell runs from 574 to 756, 182 wide.
    cell(QRectF(x, Shipment2Top, Right - x, 79), QStringLiteral("Átlagos testf. hőfok:"),
         QStringLiteral("RLLabel48"));
    TextStyle dots;
    dots.size = 16;
    // A fixed dotted blank in the value area, for the temperature to be written by hand.
    addCaption(valueRect(x, Shipment2Top, Right - x), QStringLiteral("........... °C"), dots);
}

void IntakeTagLayout::buildInspection()
{
    // First inspection: time and result written by hand, the inspector signs at the right.
    const QRectF first(Left, InspectionTop, Width, 144);
    // Only a bottom rule; the outer frame gives the sides.
    addFrame(first, Qt::BottomEdge);
    TextStyle line;
    line.size = 16;
    addCaption(QRectF(Left + 12, InspectionTop + 30, 440, 26),
               QStringLiteral("I. sz. vizsgálat ideje: ......................................"), line);
    addCaption(QRectF(Left + 12, InspectionTop + 80, 440, 26),
               QStringLiteral("Vizsgálat eredménye: ...................................."), line);
    TextStyle signature;
    signature.align = Qt::AlignCenter;
    // The signature line and its caption are 256 wide and end 16 in from the panel's right.
    addCaption(QRectF(Right - 272, InspectionTop + 84, 256, 20),
               QStringLiteral("............................................."), signature);
    addCaption(QRectF(Right - 272, InspectionTop + 104, 256, 20), QStringLiteral("Vizsgáló aláírása"),
               signature);

    // The inspection table: a head row and six rows for the later inspections.
    const qreal widths[] = {112, 128, 136, 88, 140, 112};
    const QStringList heads = {QStringLiteral("Vizsgálat száma:"),   QStringLiteral("Vizsgálat ideje"),
                               QStringLiteral("Eredménye:"),         QStringLiteral("Élő db:"),
                               QStringLiteral("Ebből levágott db:"), QStringLiteral("Aláírás:")};
    const QStringList numbers = {QStringLiteral("II. számú"), QStringLiteral("III. számú"),
                                 QStringLiteral("IV. számú"), QStringLiteral("V. számú"),
                                 QStringLiteral("VI. számú"), QStringLiteral("VII. számú")};
    TextStyle head = bold(12);
    head.align = Qt::AlignCenter;
    head.wrap = true;
    TextStyle number;
    number.bold = true;
    number.align = Qt::AlignCenter;
    // Row 0 is the head row and rows 1 to 6 take numbers[row - 1], so the loop runs seven times
    // with <=.
    for (int row = 0; row <= numbers.size(); ++row) {
        const qreal top = TableTop + row * 48;
        qreal x = Left;
        for (int column = 0; column < 6; ++column) {
            // The last cell runs to the panel's edge.
            const qreal width = column == 5 ? Right - x : widths[column];
            const QRectF rect(x, top, width, 48);
            // Only the head row is shaded and captioned in every column; other rows get a caption
            // in column 0 alone and stay blank for handwriting.
            if (row == 0)
                addFill(rect, QColor(242, 242, 242));
            addFrame(rect, Qt::RightEdge | Qt::BottomEdge);
            if (row == 0) {
                addCaption(rect.adjusted(4, 2, -4, -2), heads[column], head);
            } else if (column == 0) {
                addCaption(rect.adjusted(4, 0, -4, 0), numbers[row - 1], number);
            }
            x += width;
        }
    }
}
