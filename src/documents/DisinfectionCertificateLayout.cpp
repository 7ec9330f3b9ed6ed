/*
 * Lays out a one-page A4 portrait vehicle disinfection certificate as fixed captions, fills and
 * frames. The page has four language blocks, each with a plate field and a permit field, and below
 * them a date field. plateLabels and permitLabels return those field names in block order, so a
 * caller can write the same plate into all four blocks by looping over one list. Each block begins
 * with heading, which draws a shaded band and returns the y of the first text line; the
 * constructor then steps down by LineHeight.
 */
#include "DisinfectionCertificateLayout.h"

namespace {

using namespace A4Panel;
// Text lines start 24 units inside the left edge of the page frame.
constexpr qreal Indent = Left + 24;
constexpr qreal LineHeight = 26;
// These are the widths reserved for each plate field and each permit field within a text line.
constexpr qreal PlateWidth = 170;
constexpr qreal PermitWidth = 130;

const QColor BandGrey(224, 224, 224);

} // namespace

const QStringList& DisinfectionCertificateLayout::plateLabels()
{
    // There is one name per language block, top to bottom, so index 0 belongs to the first block.
    // The static list is built once, on the first call.
    static const QStringList names = {QStringLiteral("RLLabel17"), QStringLiteral("RLLabel24"),
                                      QStringLiteral("RLLabel34"), QStringLiteral("RLLabel45")};
    return names;
}

const QStringList& DisinfectionCertificateLayout::permitLabels()
{
    static const QStringList names = {QStringLiteral("RLLabel19"), QStringLiteral("RLLabel27"),
                                      QStringLiteral("RLLabel36"), QStringLiteral("RLLabel47")};
    return names;
}

DisinfectionCertificateLayout::DisinfectionCertificateLayout(AppContext& ctx)
    : TextLinesLayout(ctx, QStringLiteral("Form13"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);
    addFrame(QRectF(Left, Top, Width, Height), Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
             1.5);

    TextStyle title;
    title.size = 24;
    title.bold = true;
    title.align = Qt::AlignCenter;
    // The title band spans the full width and is 64 high, with a rule along its bottom edge.
    addFill(QRectF(Left, Top, Width, 64), BandGrey);
    addFrame(QRectF(Left, Top, Width, 64), Qt::BottomEdge);
    addCaption(QRectF(Left, Top, Width, 64), QStringLiteral("Tarnoval Kft. Gépjármű fertőtlenítési Igazolás"),
               title);

    const TextStyle plain;
    TextStyle value;
    value.bold = true;
    value.align = Qt::AlignCenter;
    const QStringList plates = plateLabels();
    const QStringList permits = permitLabels();

    // Each block: a heading band and its lines.
    qreal y = heading(Top + 100, QStringLiteral("Fertőtlenítés igazolása"));
    textLine(Indent, y, LineHeight,
             {text(QStringLiteral("Igazolom, hogy a(z) ")), field(plates[0], PlateWidth),
              text(QStringLiteral("forgalmi rendszámú, ")), field(permits[0], PermitWidth),
              text(QStringLiteral("számú"))},
             plain, value);
    textLine(Indent, y + LineHeight, LineHeight,
             {text(QStringLiteral(
                 "állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. "
                 "24.) FVM rendelet előírásainak "))},
             plain, value);
    textLine(Indent, y + 2 * LineHeight, LineHeight, {text(QStringLiteral("megfelelően történt."))}, plain,
             value);

    y = heading(y + 3 * LineHeight + 36, QStringLiteral("Certificate of desinfection"));
    textLine(Indent, y, LineHeight,
             {text(QStringLiteral("I certify, that truck with ")), field(plates[1], PlateWidth)}, plain,
             value);
    textLine(
        Indent, y + LineHeight, LineHeight,
        {text(QStringLiteral(" and the licence for animal transport No ")), field(permits[1], PermitWidth)},
        plain, value);
    TextStyle rightEnd = plain;
    rightEnd.align = Qt::AlignRight | Qt::AlignVCenter;
    // This caption is placed apart from the text line, right-aligned in a box that ends 24 before
    // the right edge.
    addCaption(QRectF(Right - 240, y + LineHeight, 216, LineHeight), QStringLiteral("registration number"),
               rightEnd);
    textLine(Indent, y + 2 * LineHeight, LineHeight,
             {text(QStringLiteral(
                 "was disinfected in accordance with the provisions off Hungarian Council Regulation "
                 "(FVM) No. 87/2003 (VII. 24.)"))},
             plain, value);

    y = heading(y + 3 * LineHeight + 36, QStringLiteral("Certificato di disinfettazione"));
    textLine(Indent, y, LineHeight,
             {text(QStringLiteral("Certifico, che la ")), field(plates[2], PlateWidth),
              text(QStringLiteral("num targa, ")), field(permits[2], PermitWidth),
              text(QStringLiteral("numero di"))},
             plain, value);
    textLine(Indent, y + LineHeight, LineHeight,
             {text(QStringLiteral(
                 "permesso per transportare animai vivi la disinfettazione dell camion con la legge "
                 "di 87/2003 (VII. 24.) stato fatto."))},
             plain, value);

    // The Italian block has only two lines, so this heading follows after two line heights instead
    // of three.
    y = heading(y + 2 * LineHeight + 36, QStringLiteral("Swiadectwo Dezynfekcji"));
    textLine(Indent, y, LineHeight,
             {text(QStringLiteral("Oswiadczam, íz samochód o num. rejestr")), field(plates[3], PlateWidth),
              text(QStringLiteral("posiadajacy lisencje na"))},
             plain, value);
    textLine(Indent, y + LineHeight, LineHeight,
             {text(QStringLiteral("przewóz zwierzat zywych o. num")), field(permits[3], PermitWidth),
              text(QStringLiteral("zostal zdezynfekowany zgodnie z przepisami "))},
             plain, value);
    textLine(Indent, y + 2 * LineHeight, LineHeight,
             {text(QStringLiteral("rozporzadzenia FVM nr. 87/2003. (VII. 24.)"))}, plain, value);

    // The date (or blanks to write it by hand), the stamp's place and the signature.
    y += 3 * LineHeight + 60;
    TextStyle date = plain;
    date.size = 14;
    TextStyle dateValue = date;
    dateValue.bold = true;
    textLine(Indent, y, 30,
             {text(QStringLiteral("Kelt:  Dombtelek, ")), field(QStringLiteral("RLLabel41"), 200)}, date,
             dateValue);
    y += 130;
    TextStyle stamp = plain;
    stamp.size = 16;
    stamp.bold = true;
    addCaption(QRectF(Indent + 40, y, 80, 30), QStringLiteral("P.H."), stamp);
    TextStyle signature = plain;
    signature.align = Qt::AlignCenter;
    // The dotted line sits 10 above the stamp row and its caption 10 below it, both in a 260-wide
    // box that ends 40 before the right edge.
    addCaption(QRectF(Right - 300, y - 10, 260, 20),
               QStringLiteral("................................................"), signature);
    addCaption(QRectF(Right - 300, y + 10, 260, 20), QStringLiteral("Fertőtlenítést végző"), signature);
}

// Draws a 30-high band, inset 12 on each side, with a lighter fill than the title and a rule under
// it, and puts the text at Indent. It returns top + 40, which leaves 10 below the band before the
// first line.
qreal DisinfectionCertificateLayout::heading(qreal top, const QString& text)
{
    TextStyle style;
    style.size = 16;
    style.bold = true;
    addFill(QRectF(Left + 12, top, Width - 24, 30), QColor(238, 238, 238));
    addFrame(QRectF(Left + 12, top, Width - 24, 30), Qt::BottomEdge);
    addCaption(QRectF(Indent, top, Width - 48, 30), text, style);
    return top + 40;
}
