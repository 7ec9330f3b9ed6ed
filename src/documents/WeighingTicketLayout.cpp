/*
 * Builds the fixed A4 portrait weighing-ticket form as a list of drawn items: an outer frame, a
 * title, a shaded company band, five shaded sections of framed cells, a date value and two
 * signature slots. The constructor places everything from top to bottom. It passes a running y
 * coordinate through section(), which adds one heading band and one row of cells and returns where
 * the next section starts. Each cell's value is a named slot given to addValue, to be filled from
 * data; captions are fixed text.
 */
#include "WeighingTicketLayout.h"

namespace {

using namespace A4Panel;
// Inset of cell text from the cell's left and right edges.
constexpr qreal Pad = 6;
constexpr qreal HeadingHeight = 30;
constexpr qreal CellHeight = 62;

} // namespace

WeighingTicketLayout::WeighingTicketLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("Form38"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);
    addFrame(QRectF(Left, Top, Width, Height), Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
             1.5);

    TextStyle title;
    title.size = 30;
    title.bold = true;
    title.align = Qt::AlignCenter;
    addCaption(QRectF(Left, Top + 10, Width, 50), QStringLiteral("MÉRLEGJEGY"), title);
    TextStyle company;
    company.size = 18;
    company.align = Qt::AlignCenter;
    addFill(QRectF(Left, Top + 70, Width, 36), QColor(235, 235, 235));
    addFrame(QRectF(Left, Top + 70, Width, 36), Qt::TopEdge | Qt::BottomEdge);
    addCaption(QRectF(Left, Top + 70, Width, 36), QStringLiteral("Tarnoval Kft. Dombtelek"), company);

    // Each section takes HeadingHeight + CellHeight + 16 = 108 units, so the five sections end at
    // Top + 130 + 5 × 108 = Top + 670. That is the y the date and the signature lines are placed
    // from.
    qreal y = Top + 130;
    y = section(y, QStringLiteral("Származási hely"),
                {{"Cégnév:", "RLLabel3"}, {"Cím:", "RLLabel4"}, {"Tenyészetkód:", "RLLabel5"}});
    y = section(y, QStringLiteral("Szállító adatai"),
                {{"Cím:", "RLLabel7"}, {"Nyilvántartási szám:", "RLLabel8"}});
    y = section(y, QStringLiteral("Átvevő adatai"),
                {{"Cím:", "RLLabel10"}, {"Nyilvántartási szám:", "RLLabel11"}});
    y = section(y, QStringLiteral("Szállító jármű adatai"), {{"Rendszám:", "RLLabel13"}});
    y = section(y, QStringLiteral("Súlyadatok"),
                {{"Bejövő súly:", "RLLabel17"},
                 {"Felrakodott mennyiség:", "RLLabel18"},
                 {"Kimenő súly:", "RLLabel19"}});

    TextStyle date;
    date.size = 14;
    date.bold = true;
    addValue(QStringLiteral("RLLabel20"), QRectF(Left + 24, y + 30, Width - 48, 26), date);
    TextStyle centred;
    centred.align = Qt::AlignCenter;
    const qreal signTop = y + 130;
    for (int i = 0; i < 2; ++i) {
        // The first slot starts 40 in from Left. The second starts 300 before Right and, being 260
        // wide, ends 40 before Right, so the two mirror each other.
        const QRectF slot(i == 0 ? Left + 40 : Right - 300, signTop, 260, 20);
        addCaption(slot, QStringLiteral("................................................"), centred);
        // The role caption goes in a slot of the same size directly under the dotted line.
        addCaption(slot.translated(0, 20), i == 0 ? QStringLiteral("átadó") : QStringLiteral("átvevő"),
                   centred);
    }
}

qreal WeighingTicketLayout::section(qreal top, const QString& heading, const QList<Cell>& cells)
{
    const QRectF band(Left, top, Width, HeadingHeight);
    addFill(band, QColor(210, 210, 210));
    addFrame(band, Qt::TopEdge | Qt::BottomEdge);
    TextStyle headingStyle;
    headingStyle.size = 15;
    headingStyle.bold = true;
    addCaption(band.adjusted(Pad + 4, 0, 0, 0), heading, headingStyle);

    // The address cells are wider than the numbers beside them.
    const bool wideFirst = cells.size() == 2;
    qreal x = Left;
    for (int i = 0; i < cells.size(); ++i) {
        // The last cell always runs up to Right and takes whatever the earlier cells leave. With
        // exactly two cells the first gets 62% of Width; otherwise the cells share Width equally,
        // so three cells get a third each with the last reaching Right.
        const qreal width = i == cells.size() - 1 ? Right - x
                            : wideFirst           ? Width * 0.62
                                                  : Width / cells.size();
        const QRectF rect(x, top + HeadingHeight, width, CellHeight);
        // Only the right and bottom edges are drawn per cell; the left edge comes from the outer
        // frame and the top from the heading band's bottom edge.
        addFrame(rect, Qt::RightEdge | Qt::BottomEdge);
        TextStyle caption;
        caption.size = 11;
        caption.align = Qt::AlignLeft | Qt::AlignTop;
        addCaption(QRectF(x + Pad, rect.y() + 4, width - 2 * Pad, 16), QString::fromUtf8(cells[i].caption),
                   caption);
        TextStyle value;
        value.size = 16;
        value.bold = true;
        // The caption sits in the top 16 units of the 62-high cell, and the bold value sits below
        // it, from 24 to 56.
        addValue(QString::fromUtf8(cells[i].value), QRectF(x + Pad, rect.y() + 24, width - 2 * Pad, 32),
                 value);
        x += width;
    }
    // The extra 16 units leave a gap before the next heading.
    return top + HeadingHeight + CellHeight + 16;
}
