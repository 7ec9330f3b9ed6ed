/*
 * Lays out the Form6 by-product carriage document on A4 portrait as a stack of 22-high rows. A
 * running y starts at 140, and each row helper draws at y and returns the top of the next row, so
 * rows appear in call order and an inserted row pushes everything below it down. point writes a
 * caption and then the named bold value up to the right margin; dottedLine writes a caption and
 * fills the rest of the row with dots for writing by hand. The numbered points are followed by the
 * derived-product block, the dated line, three signature slots and the notes.
 */
#include "AtevDocumentLayout.h"

namespace {

constexpr qreal Left = 56;
// The right margin is at 746 on a page taken as 794 wide, so full rows span 690 from Left.
constexpr qreal Right = 794 - 48;
constexpr qreal Line = 22;

} // namespace

PageLayout::TextStyle AtevDocumentLayout::plain()
{
    return {};
}

PageLayout::TextStyle AtevDocumentLayout::bold(qreal size)
{
    TextStyle style;
    style.size = size;
    style.bold = true;
    return style;
}

AtevDocumentLayout::AtevDocumentLayout(AppContext& ctx) : TextLinesLayout(ctx, QStringLiteral("Form6"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);

    TextStyle annex = bold();
    annex.align = Qt::AlignRight | Qt::AlignVCenter;
    // The annex note is right-aligned in a 400-wide box that ends at the right margin.
    addCaption(QRectF(Right - 400, 40, 400, Line),
               QStringLiteral("3. melléklet a 45/2012. (V.8.) VM rendelethez"), annex);
    TextStyle title = bold(16);
    title.align = Qt::AlignCenter;
    addCaption(QRectF(Left, 76, Right - Left, 24),
               QStringLiteral("Kereskedelmi okmány állati melléktermékek és származtatott termékek"), title);
    addCaption(QRectF(Left, 100, Right - Left, 24),
               QStringLiteral("Magyarországon belül történő szállításhoz"), title);

    qreal y = 140;
    // The registration line returns 162 and 8 more is added, so point 1 starts at 170, point 2 at
    // 192 and point 3 at 214.
    y = dottedLine(Left, y, QStringLiteral("Iktatási szám: ")) + 8;
    y = point(y, QStringLiteral("1. Az elszállítás időpontja: "), QStringLiteral("RLLabel6"));
    y = point(y, QStringLiteral("2. A melléktermék megnevezése:"), QStringLiteral("RLLabel8"));
    // Point 3 has its category value inside the sentence, so it is built from pieces here. Its
    // continuation row, indented 14, carries the article point value (RLLabel55), and y is
    // advanced by hand after each of the two rows.
    textLine(Left, y, Line,
             {text(QStringLiteral("3. A melléktermék besorolása: ")), field(QStringLiteral("RLLabel10"), 50),
              text(QStringLiteral("kategória, az 1069/2009/EK európai parlamenti és tanácsi"))},
             plain(), bold());
    y += Line;
    textLine(Left + 14, y, Line,
             {text(QStringLiteral("rendelet 10.  cikke   ")), field(QStringLiteral("RLLabel55"), 30),
              text(QStringLiteral("pontja szerint."))},
             plain(), bold());
    y += Line;
    y = point(y, QStringLiteral("4. Állatfaj: "), QStringLiteral("RLLabel14"));
    y = dottedLine(Left + 14, y, QStringLiteral("4.1. Elhullott állatok esetén azok száma: "));
    y = dottedLine(Left + 14, y,
                   QStringLiteral("4.2. Szarvasmarha, juh vagy kecske hulla esetén ENAR szám(ok): "));
    y = point(y,
              QStringLiteral("5. A melléktermék mennyisége térfogatban, tömegben vagy csomagok számában: "),
              QStringLiteral("RLLabel18"));
    y = point(y, QStringLiteral("6. A melléktermék származási helye, átadó (állattartó) neve, címe: "),
              QStringLiteral("RLLabel21"));
    // The origin address has no caption: it is a value row of its own under point 6, indented like
    // the sub-points.
    addValue(QStringLiteral("RLLabel22"), QRectF(Left + 14, y, Right - Left - 14, Line), bold());
    y += Line;
    y = point(y, QStringLiteral("6.1. Átadó nyilvántartási száma vagy ENAR tenyészetkódja: "),
              QStringLiteral("RLLabel48"));
    y = point(y, QStringLiteral("7. A szállító neve, címe: "), QStringLiteral("RLLabel51"));
    y = point(y, QStringLiteral("7.1. Szállító nyilvántartási száma: "), QStringLiteral("RLLabel52"));
    y = point(y, QStringLiteral("7.2. A szállító jármű rendszáma: "), QStringLiteral("RLLabel27"));
    y = point(y, QStringLiteral("8. Átvevő (címzett) neve, címe: "), QStringLiteral("RLLabel53"));
    y = point(y, QStringLiteral("8.1. Az átvevő nyilvántartási száma: "), QStringLiteral("RLLabel54"));

    y += 6;
    addCaption(QRectF(Left, y, 400, Line), QStringLiteral("9. Származtatott termék esetén:"), plain());
    y += Line;
    // The captions are char literals with accented letters, read as UTF-8; each one becomes an
    // indented dotted row.
    for (const char* caption : {"A feldolgozás jellege és módszerei: ", "Árukód (KN-kód):", "Tételszám: ",
                                "Konténer azonosítója: ", "Csomagolás típusa: ", "Csomagok száma: "})
        y = dottedLine(Left + 14, y, QString::fromUtf8(caption));
    y = dottedLine(Left, y + 6,
                   QStringLiteral("10. Az áru rendeltetési helyen történő átvételének időpontja: "));

    y += 20;
    addValue(QStringLiteral("RLLabel37"), QRectF(Left, y, Right - Left, Line), bold(14),
             QStringLiteral("Kelt: "));
    y += 70;
    // Each signer gets a third of the 690 width, 230, less 10 at each side: slots start at x 66,
    // 296 and 526, each 210 wide, with the signer's name one row under the dots.
    const qreal third = (Right - Left) / 3;
    TextStyle centred = plain();
    centred.align = Qt::AlignCenter;
    const QStringList signers = {QStringLiteral("átadó (termelő)"), QStringLiteral("szállító"),
                                 QStringLiteral("átvevő (címzett)")};
    for (int i = 0; i < 3; ++i) {
        const QRectF slot(Left + i * third + 10, y, third - 20, Line);
        addCaption(slot, QStringLiteral("........................................"), centred);
        addCaption(slot.translated(0, Line), signers[i], centred);
    }

    // This moves past the dots row and the name row (44) plus a gap of 10.
    y += 3 * Line + 10;
    TextStyle note = plain();
    note.size = 12;
    const QStringList notes = {
        QStringLiteral(
            "Ez az okmány 3 példányban (egy eredeti és két másolat) készület, melyeket két évig meg kell "
            "őrizni."),
        QStringLiteral(
            "Az eredeti példány a rendeltetési helyig kíséri a szállítmányt, és azt a címzett őrzi meg, "
            "az első másolat a termelőnél,"),
        QStringLiteral("a második másolat a szállítónál marad."),
        QStringLiteral(
            "1. és 2. kategóriába tartozó anyagok, valamint feldolgozott állati fehérje esetén a címzett "
            "az átvételt követő"),
        QStringLiteral("8 napon belül köteles a termelőnek (átadónak) visszaküldeni a kereskedelmi"),
        QStringLiteral(
            "okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját."),
    };
    for (const QString& line : notes) {
        addCaption(QRectF(Left, y, Right - Left, 18), line, note);
        y += 18;
    }
}

// textLine returns the x where the caption ends, and the value box runs from there to the right
// margin. An empty value name draws the caption alone. The next row always starts 22 lower,
// however long the value is.
qreal AtevDocumentLayout::point(qreal top, const QString& caption, const QString& value)
{
    const qreal x = textLine(Left, top, Line, {text(caption)}, plain(), bold());
    if (!value.isEmpty())
        addValue(value, QRectF(x, top, Right - x, Line), bold());
    return top + Line;
}

qreal AtevDocumentLayout::dottedLine(qreal x, qreal top, const QString& caption)
{
    const qreal after = textLine(x, top, Line, {text(caption)}, plain(), bold());
    TextStyle dots = plain();
    dots.align = Qt::AlignLeft | Qt::AlignBottom;
    // Dots to the right edge, for writing by hand.
    const qreal dotWidth = textWidth(QStringLiteral("."), dots) - 2;
    // The dot width is counted as 2 less than measured but never under 1, and 2 dots are dropped
    // from the fit, never going below zero. With the caption ending at 300 and a dot measured as
    // 4: (746 - 300) / 2 = 223, less 2, gives 221 dots.
    const int count = qMax(0, int((Right - after) / qMax(1.0, dotWidth)) - 2);
    // The dots box is 4 shorter than the row and bottom-aligned, so the dots sit 4 above the row's
    // bottom.
    addCaption(QRectF(after, top, Right - after, Line - 4), QString(count, QLatin1Char('.')), dots);
    return top + Line;
}
