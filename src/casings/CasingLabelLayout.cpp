/*
 * Describes the A4 label of a closed container as fixed page items: a grey header, four value
 * cells, a note, the days memo, a bottom row with serial, quantity and QR area, and a credit line,
 * all inside one heavy frame. Values are named placeholders that the closing window fills through
 * setValue, and paintPage draws the QR symbol over its rectangle after the base layout has
 * painted.
 */
#include "CasingLabelLayout.h"

#include <QPainter>

namespace {
// The framed panel across the top part of the A4 page (units of 1/96 inch).
constexpr qreal Left = 38;
constexpr qreal Top = 38;
constexpr qreal Width = 718;
// Right is 756, so on a 210 mm page (about 794 units) the panel leaves 38 units on each side.
constexpr qreal Right = Left + Width;
constexpr qreal Pad = 8;

// Section tops stack downward: cells at 122, note at 200, days at 272, bottom row at 372, credit
// at 604; Height is 596, ending 30 below the credit line.
constexpr qreal HeaderTop = Top;
constexpr qreal CellsTop = HeaderTop + 84;
constexpr qreal NoteTop = CellsTop + 78;
constexpr qreal DaysTop = NoteTop + 72;
constexpr qreal BottomTop = DaysTop + 100;
constexpr qreal BottomHeight = 232;
constexpr qreal CreditTop = BottomTop + BottomHeight;
constexpr qreal Height = CreditTop + 30 - Top;

const QColor HeaderGrey(217, 217, 217);

} // namespace

// Sets only the four given fields; wrap and other TextStyle members keep their defaults, which is
// why the memo style sets wrap afterwards.
PageLayout::TextStyle CasingLabelLayout::style(qreal size, bool bold, bool italic, Qt::Alignment align)
{
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    s.align = align;
    return s;
}

QRectF CasingLabelLayout::qrRect()
{
    // 161 by 208 at x = 756 - 8 - 161 - 12 = 575 and y = 372 + (232 - 208) / 2 = 384, centred
    // vertically in the bottom row; the constructor and paintPage both use it, so the image slot
    // and the painted symbol coincide.
    return QRectF(Right - Pad - 161 - 12, BottomTop + (BottomHeight - 208) / 2, 161, 208);
}

CasingLabelLayout::CasingLabelLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("Form45"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);
    const Qt::Alignment centre = Qt::AlignCenter;

    addFill(QRectF(Left, HeaderTop, Width, 84), HeaderGrey);
    addCaption(QRectF(Left, HeaderTop + 8, Width, 34), QStringLiteral("Tarnoval Kft."),
               style(20, true, false, centre));
    addCaption(QRectF(Left, HeaderTop + 44, Width, 30), QStringLiteral("Melléktermék feldolgozás"),
               style(16, true, false, centre));
    addLine(QPointF(Left, CellsTop), QPointF(Right, CellsTop));

    struct Cell {
        const char* heading;
        const char* value;
        qreal valueSize;
    };
    const Cell cells[] = {{"Tartalom", "RLLabel5", 16},
                          {"Kezdés dátuma", "RLLabel9", 13},
                          {"Lezárás dátuma", "RLLabel10", 13},
                          {"Eltartható", "RLLabel11", 13}};
    // 179.5 per cell; dividers are drawn only before cells 1 to 3, since the outer frame supplies
    // the left edge.
    const qreal cellWidth = Width / 4;
    for (int i = 0; i < 4; ++i) {
        const qreal x = Left + i * cellWidth;
        if (i > 0)
            addLine(QPointF(x, CellsTop), QPointF(x, NoteTop));
        addCaption(QRectF(x + Pad, CellsTop + 8, cellWidth - 2 * Pad, 26),
                   QString::fromUtf8(cells[i].heading), style(16, true, false, centre));
        addValue(QLatin1String(cells[i].value), QRectF(x + Pad, CellsTop + 38, cellWidth - 2 * Pad, 30),
                 style(cells[i].valueSize, false, true, centre));
    }
    addLine(QPointF(Left, NoteTop), QPointF(Right, NoteTop));

    addCaption(QRectF(Left + Pad, NoteTop + 8, Width - 2 * Pad, 28),
               QStringLiteral("Tartalmazza a következő vágási napok "), style(20, true));
    addCaption(QRectF(Left + Pad, NoteTop + 36, Width - 2 * Pad, 28),
               QStringLiteral("'Tartalom' részben feltüntetett melléktermékeit!"), style(20, true));

    addCaption(QRectF(Left + Pad, DaysTop + 4, 90, 28), QStringLiteral("Dátum:"), style(20, true));
    TextStyle memo = style(16, false, false, Qt::AlignLeft | Qt::AlignTop);
    memo.wrap = true;
    addValue(QStringLiteral("RLMemo1"), QRectF(Left + Pad + 96, DaysTop + 9, Width - 2 * Pad - 96, 86), memo);

    // Bottom row: serial at the left, quantity in the middle, the QR code at the right.
    const qreal serialWidth = 250;
    addFrame(QRectF(Left, BottomTop, serialWidth, BottomHeight), Qt::TopEdge | Qt::RightEdge);
    addLine(QPointF(Left + serialWidth, BottomTop), QPointF(Right, BottomTop));
    addCaption(QRectF(Left + Pad, BottomTop + 10, serialWidth - 2 * Pad, 30), QStringLiteral("Sorszám"),
               style(20, true, false, centre));
    addValue(QStringLiteral("RLLabel17"), QRectF(Left + Pad, BottomTop + 60, serialWidth - 2 * Pad, 60),
             style(37, true, false, centre), QStringLiteral("0"));

    const qreal middle = Left + serialWidth + Pad;
    // The middle column starts at 296 and ends 8 before the QR at 575, so it is 271 wide.
    const qreal middleWidth = qrRect().left() - middle - Pad;
    addCaption(QRectF(middle, BottomTop + 10, middleWidth, 30), QStringLiteral("Mennyiség:"),
               style(20, true, false, centre));
    addValue(QStringLiteral("RLLabel18"), QRectF(middle, BottomTop + 60, middleWidth, 50),
             style(33, false, false, centre), QStringLiteral("-"));
    addCaption(QRectF(middle, BottomTop + 116, middleWidth, 26), QStringLiteral("köteg/darab."),
               style(13, false, false, centre));
    addImage(QStringLiteral("RLImage1"), qrRect());

    addLine(QPointF(Left, CreditTop), QPointF(Right, CreditTop));
    addCaption(QRectF(Left + Pad, CreditTop + 4, Width - 2 * Pad, 22),
               QStringLiteral("Tarnoval Kft. - Vezérlőpult, melléktermék-feldolgozás"),
               style(13, false, false, centre));
    addFrame(QRectF(Left, Top, Width, Height), Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
             1.5);
}

void CasingLabelLayout::paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const
{
    PageLayout::paintPage(painter, pageIndex, pageRect);
    // Without a QR code only the static layout is painted.
    if (m_qr.isNull())
        return;
    // Maps layout units to the target rectangle; a pageRect twice the layout width doubles the QR
    // position and size.
    const qreal scale = pageRect.width() / pageSizeUnits().width();
    const QRectF r = qrRect();
    m_qr.paint(painter, QRectF(pageRect.x() + r.x() * scale, pageRect.y() + r.y() * scale, r.width() * scale,
                               r.height() * scale));
}
