/*
 * Builds the Form12 declaration as fixed text on an A4 portrait page: a centred title, then
 * running lines at numbered slots whose pieces mix plain text with named value fields, then a
 * signature block and an attachments list. textLine places each line's pieces left to right from
 * its x, writing plain text in the plain style and field values in the bold, centred value style.
 * The filled values reach the fields through their label names.
 */
#include "AcceptanceDeclarationLayout.h"

namespace {

constexpr qreal Left = 60;
constexpr qreal Line = 30;

} // namespace

AcceptanceDeclarationLayout::AcceptanceDeclarationLayout(AppContext& ctx)
    : TextLinesLayout(ctx, QStringLiteral("Form12"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 38);
    TextStyle plain;
    plain.family = QStringLiteral("Courier New");
    TextStyle value = plain;
    value.bold = true;
    value.align = Qt::AlignCenter;
    TextStyle title = plain;
    title.size = 19;
    title.bold = true;
    title.align = Qt::AlignCenter;
    // The page is taken as 794 wide, so the title spans 60 to 734 between equal margins.
    addCaption(QRectF(Left, 90, 794 - 2 * Left, 36), QStringLiteral("ÁTVÉTELI NYILATKOZAT"), title);

    // Every line passes the same two styles, so all running text is plain and all field values are
    // bold and centred.
    const auto line = [&](int n, const QList<Piece>& pieces) {
        textLine(Left, 170 + n * Line, Line, pieces, plain, value);
    };
    line(0, {text(QStringLiteral("Az EURÓPAI UNIÓ közösségi")), field(QStringLiteral("RLAngleLabel3"), 250),
             text(QStringLiteral("nevű,"))});
    line(1, {field(QStringLiteral("RLAngleLabel5"), 150),
             text(QStringLiteral("közösségi adószámú vevője nyilatkozunk, hogy a "))});
    line(2, {text(QStringLiteral("HU27384950 ")), text(QStringLiteral("közösségi adószámú ")),
             text(QStringLiteral("Tarnoval Kft. ")), text(QStringLiteral("által a(z)"))});
    line(3, {field(QStringLiteral("RLAngleLabel11"), 150), text(QStringLiteral("számlaszámú,")),
             field(QStringLiteral("RLAngleLabel13"), 150), text(QStringLiteral("dátumú, ")),
             field(QStringLiteral("RLAngleLabel15"), 150)});
    line(4, {text(QStringLiteral("összegű számlában felénk leszámlázott termékeket a termékértékesítés"))});
    line(5, {text(QStringLiteral("közvetlen következményeként")),
             field(QStringLiteral("RLAngleLabel18"), 220), text(QStringLiteral("rendszámú saját"))});
    line(6,
         {text(QStringLiteral("fuvareszközzel kiszállítottuk Magyarországról az eladó telephelyéről   "))});
    line(7, {field(QStringLiteral("RLAngleLabel21"), 150), text(QStringLiteral("országba,")),
             field(QStringLiteral("RLAngleLabel23"), 440)});
    line(8, {text(QStringLiteral("címre, mely címen azokat végleges jelleggel a mai napon átvettük."))});
    line(10, {text(QStringLiteral(
                 "Nyilatkozunk, hogy eladó közösségen belüli termékértékesítést teljesített, "))});
    line(11, {text(QStringLiteral(
                 "ezért ÁFA-t nem számított fel felénk és az adó fizetésére mi vagyunk kötelezettek."))});
    line(14, {field(QStringLiteral("RLAngleLabel28"), 60), text(QStringLiteral("(év)")),
              field(QStringLiteral("RLAngleLabel30"), 40), text(QStringLiteral("(hó)")),
              field(QStringLiteral("RLAngleLabel32"), 40), text(QStringLiteral("(nap)"))});

    TextStyle centred = plain;
    centred.align = Qt::AlignCenter;
    // The signature box is 320 wide against the right margin, from x 414 to 734, at row 17 (top
    // 680); its caption goes 24 lower.
    const QRectF signature(794 - Left - 320, 170 + 17 * Line, 320, Line);
    addCaption(signature, QStringLiteral("..............................."), centred);
    addCaption(signature.translated(0, 24), QStringLiteral("vevő cégszerű aláírása"), centred);

    line(21, {text(QStringLiteral("Mellékletek:"))});
    // The attachment lines at rows 22 and 23 (tops 830 and 860) are indented 40 past the margin,
    // so they call textLine directly rather than going through the line helper.
    textLine(Left + 40, 170 + 22 * Line, Line,
             {field(QStringLiteral("RLAngleLabel38"), 180), text(QStringLiteral("számú CMR"))}, plain, value);
    // The waybill number is written by hand.
    textLine(Left + 40, 170 + 23 * Line, Line,
             {field(QStringLiteral("RLAngleLabel40"), 180), text(QStringLiteral("számú menetlevél"))}, plain,
             value);
}
