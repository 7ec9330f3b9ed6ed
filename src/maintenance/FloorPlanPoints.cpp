/*
 * Builds the fixed table of maintenance points that the floor plan window turns into buttons,
 * panels, lamps and status images. The helpers station, area and room fill in what each kind of
 * point shares and all pass through point, which converts the UTF-8 literals into QStrings. all()
 * builds the table once, as a function-local static, and hands out a reference to it. Because of
 * that, the pointers that find returns, and those the window keeps in its markers, stay valid for
 * the rest of the program. The icon file names and the name of the "other places" point sit beside
 * the table.
 */
#include "FloorPlanPoints.h"

namespace {
using K = PlanPoint::Kind;
using A = PlanPoint::Arrow;

// The braces follow PlanPoint's member order, where hidden comes before place, not this function's
// parameter order. Reordering the struct's string members would swap values without any compile
// error.
PlanPoint point(const char* code, const char* name, K kind, const char* control, const char* caption,
                const char* led, const char* image, A arrow, QPoint place, bool hidden = false)
{
    return PlanPoint{QString::fromUtf8(code),
                     QString::fromUtf8(name),
                     kind,
                     QString::fromUtf8(control),
                     QString::fromUtf8(caption),
                     QString::fromUtf8(led),
                     QString::fromUtf8(image),
                     arrow,
                     hidden,
                     place};
}

// A speed button is captioned with its code.
PlanPoint station(const char* code, const char* name, const char* control, const char* led, const char* image,
                  A arrow, QPoint place, bool hidden = false)
{
    // The code is passed twice, once as the code and once as the caption, so station "1B" shows
    // "1B" on its button.
    return point(code, name, K::SpeedButton, control, code, led, image, arrow, place, hidden);
}

PlanPoint area(const char* code, const char* name, const char* panel, const char* caption, const char* led,
               const char* image, QPoint place)
{
    // Every area is a Panel whose arrow is always Left, so arrowFile gives "Left.ico" for any
    // area. The panel argument becomes the control's objectName, and the window names the panel's
    // label after the code.
    return point(code, name, K::Panel, panel, caption, led, image, A::Left, place);
}

PlanPoint room(const char* code, const char* name, const char* caption, const char* led, const char* image,
               QPoint place)
{
    // A room's push button takes the code itself as its objectName (for example "IA") and shows
    // the short caption, such as "Főnök".
    return point(code, name, K::Button, code, caption, led, image, A::Left, place);
}
} // namespace

// None falls out of the switch into the empty return, which showArrow reads as "no arrow". That
// return also covers any value outside the enum.
QString PlanPoint::arrowFile() const
{
    switch (arrow) {
    case Arrow::Left:
        return QStringLiteral("Left.ico");
    case Arrow::Right:
        return QStringLiteral("Right.ico");
    case Arrow::Up:
        return QStringLiteral("Up.ico");
    case Arrow::Down:
        return QStringLiteral("Down.ico");
    case Arrow::None:
        break;
    }
    return QString();
}

namespace FloorPlanPoints {

// The window creates one marker per entry in this order. Later widgets stack above earlier
// siblings, so where two places overlap the later point is drawn on top. Station "10" is the only
// entry created hidden.
const QVector<PlanPoint>& all()
{
    // Places follow the picture drawn by FloorPlanPicture: the slaughter hall's stations in
    // rows along the line, the rooms around it.
    static const QVector<PlanPoint> points = {
        station("1", "Lepucolás eszközfertőtlenítő", "A", "uELED4", "Image4", A::Left, {226, 110}),
        station("1B", "Lepucolás kézmosó", "AA", "uELED3", "Image5", A::Right, {338, 110}),
        station("2", "Leszalonnázás eszközfertőtlenítő", "B", "uELED6", "Image7", A::None, {450, 110}),
        station("2B", "Leszalonnázás kézmosó", "BB", "uELED5", "Image6", A::None, {562, 110}),
        station("3", "Húsvizsgálat eszközfertőtlenítő", "C", "uELED7", "Image8", A::Up, {226, 180}),
        station("3B", "Húsvizsgálat kézmosó", "CC", "uELED8", "Image9", A::Down, {338, 180}),
        station("4", "Hasítófűrész eszközfertőtlenítő", "D", "uELED9", "Image10", A::Left, {450, 180}),
        station("5", "Kuláré kivágás eszközfertőtlenítő", "E", "uELED10", "Image11", A::Right, {226, 265}),
        station("5B", "Kuláré kivágás kézmosó", "EE", "uELED11", "Image12", A::Left, {338, 265}),
        station("6", "Belsőség darabolás eszközfertőtlenítő", "F", "uELED12", "Image14", A::Up, {450, 250}),
        station("6B", "Belsőség darabolás kézmosó", "FF", "uELED13", "Image13", A::Down, {562, 250}),
        station("7", "Véreztetés eszközfertőtlenítő", "G", "uELED14", "Image15", A::Right, {226, 35}),
        station("7B", "Véreztetés kézmosó", "GG", "uELED15", "Image16", A::Left, {338, 35}),
        station("8", "Achilles, fülg. szem. eszközfertőtlenítő", "H", "uELED16", "Image17", A::Right,
                {450, 35}),
        station("8B", "Achilles, fülg. szem. kézmosó", "HH", "uELED17", "Image18", A::Left, {562, 35}),
        station("9", "Csizsmamosó", "I", "uELED18", "Image19", A::Down, {226, 330}),
        station("9B", "Csizmamosó kézmosó", "II", "uELED22", "Image23", A::Down, {338, 330}),
        station("10", "Késköszörű tiszta eszközfertőtlenítő", "J", "uELED19", "Image22", A::Left, {450, 340},
                true),
        station("10B", "Késköszörű tiszta kézmosó", "JJ", "uELED20", "Image21", A::Right, {562, 340}),
        station("11", "Hasítófűrész", "K", "uELED21", "Image20", A::Down, {562, 180}),
        area("XA", "Testhűtő \"2\"", "Panel8", "Testhűtő \"2\"", "uELED26", "Image26", {770, 192}),
        area("XB", "Testhűtő \"1\"", "Panel9", "Testhűtő \"1\"", "uELED25", "Image27", {770, 62}),
        area("XC", "Szalonnahűtő", "Panel5", "Szalonnahűtő", "uELED24", "Image25", {688, 312}),
        area("XD", "Belsőség hűtő", "Panel6", "Belsőség hűtő", "uELED27", "Image28", {858, 312}),
        area("XE", "Fej, lábvég hűtő", "Panel7", "Fej, lábvég h.", "uELED28", "Image29", {688, 422}),
        area("XF", "Ládamosó", "Panel11", "Ládamosó", "uELED32", "Image31", {388, 534}),
        area("XG", "Gyanúshús hűtő", "Panel10", "Gyanúshús hűtő", "uELED29", "Image30", {858, 422}),
        area("XH", "Vágócsarnok", "Panel4", "Vágócsarnok", "uELED23", "Image24", {370, 412}),
        area("XI", "Forrázó", "Panel12", "Forrázó", "uELED30", "Image32", {32, 222}),
        area("XJ", "Utókoppasztó", "Panel13", "Utókoppasztó", "uELED31", "Image33", {32, 372}),
        room("IA", "Főnök iroda", "Főnök", "uELED33", "Image34", {40, 468}),
        room("IB", "Iroda", "Iroda", "uELED34", "Image35", {40, 505}),
        room("IC", "Minősítő", "Minősítő", "uELED35", "Image36", {40, 542}),
        room("IX", "Orvosi", "Orvosi", "uELED36", "Image37", {40, 579}),
        area("XK", "Szúró", "Panel14", "Szúró", "uELED37", "Image38", {32, 72}),
        area("XL", "Bontó folyosó", "Panel15", "Bontó folyosó", "uELED38", "Image39", {370, 477}),
        area("XM", "Árukiadó", "Panel16", "Árukiadó", "uELED39", "Image40", {540, 552}),
        area("TC", "Egyéb->", "Panel19", "Egyéb->", "uELED40", "Image43", {770, 540}),
        area("TA", "Bélfeldolgozás", "Panel17", "Bélfeldolgozás", "uELED41", "Image42", {217, 552}),
        area("TB", "Udvar, Kocsik", "Panel18", "Udvar, Kocsik", "uELED42", "Image41", {440, 642}),
        station("55", "Ládamosó kézmosó", "WZ", "uELED43", "Image44", A::None, {392, 574}),
    };
    // A reference to the single static table, so callers may keep pointers to its entries.
    return points;
}

// A linear scan over the table in order, returning the first entry whose code matches exactly.
// Because the pointer points into the static table, it never dangles.
const PlanPoint* find(const QString& code)
{
    for (const PlanPoint& p : all())
        if (p.code == code)
            return &p;
    return nullptr;
}

// The green, in-order icon, loaded from the application's folder by the window.
QString okIcon()
{
    return QStringLiteral("Apply.ico");
}

// The red-state icon shown while a point has an open ticket.
QString faultIcon()
{
    return QStringLiteral("Settings.ico");
}

QString otherPlacesName()
{
    // The same text as the name and caption of point "TC", so comparing a point's name with this
    // picks out that point.
    return QStringLiteral("Egyéb->");
}

} // namespace FloorPlanPoints
