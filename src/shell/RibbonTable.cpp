/*
 * Holds the fixed description of the main window's ribbon: the tabs in display order and every
 * large button with its pane, caption, glyph and the window it opens. Both tables are
 * function-local statics, built once on first use and returned by reference for the life of the
 * program. button() finds an entry by its button object name. openSpec turns an entry into the
 * OpenSpec used to open its window, choosing a fresh or start-time instance, setting caption, band
 * and modality, and, for buyer buttons, adding a preset that writes the buyer into the buyer data
 * sheet.
 */
#include "RibbonTable.h"

#include "documents/BuyerSheetWindow.h"

using G = Icons::Glyph;

namespace {
// Shorthand for the table below.
RibbonButtonSpec b(const char* tab, const char* pane, const char* paneCaption, const char* button,
                   const char* caption, G glyph, const char* form, bool createNew, const char* windowCaption,
                   const char* band, bool modal, QStringList buyer = {})
{
    // Each UTF-8 literal becomes a QString. The arguments follow the field order of
    // RibbonButtonSpec, so adding a field means changing this initializer too.
    return RibbonButtonSpec{QString::fromUtf8(tab),         QString::fromUtf8(pane),
                            QString::fromUtf8(paneCaption), QString::fromUtf8(button),
                            QString::fromUtf8(caption),     glyph,
                            QString::fromUtf8(form),        createNew,
                            QString::fromUtf8(windowCaption), QString::fromUtf8(band),
                            modal,                          std::move(buyer)};
}

// Builds the three-item buyer list of name, VAT number and country. openSpec uses a buyer list
// only when it has exactly three items.
QStringList buyer(const char* name, const char* vat, const char* country)
{
    return {QString::fromUtf8(name), QString::fromUtf8(vat), QString::fromUtf8(country)};
}

// New and Pre stand for the createNew argument: New makes openSpec use OpenSpec::fresh, and Pre
// makes it use OpenSpec::startInstance.
constexpr bool New = true;
constexpr bool Pre = false;
// Modal and Modeless stand for the modal argument; only Modeless adds nonModal() in openSpec.
constexpr bool Modal = true;
constexpr bool Modeless = false;
} // namespace

namespace RibbonTable {

const QList<RibbonTabSpec>& tabs()
{
    // The order here is the display order, not the numeric order of the tab names. For example,
    // SpkTab10 comes third and SpkTab3 fifth.
    static const QList<RibbonTabSpec> list = {
        {QStringLiteral("SpkTab1"), QStringLiteral("Adatlap kitöltő"), QColor(0x6b, 0x4c, 0x9a)},
        {QStringLiteral("SpkTab2"), QStringLiteral("ATEV kitöltő"), QColor(0x8a, 0x5a, 0x2b)},
        {QStringLiteral("SpkTab10"), QStringLiteral("Kapuk-Bejárat"), QColor(0x3d, 0x6e, 0x3d)},
        {QStringLiteral("SpkTab5"), QStringLiteral("Egyéb adatlapok"), QColor(0x5a, 0x6b, 0x7d)},
        {QStringLiteral("SpkTab3"), QStringLiteral("Beszállítások"), QColor(0x2f, 0x5d, 0x8a)},
        {QStringLiteral("SpkTab4"), QStringLiteral("Szállítólevél - Bárca"), QColor(0x1f, 0x7a, 0x8c)},
        {QStringLiteral("SpkTab12"), QStringLiteral("Statisztika"), QColor(0x4a, 0x55, 0xa2)},
        {QStringLiteral("SpkTab7"), QStringLiteral("Vágási adatok"), QColor(0xa2, 0x3b, 0x3b)},
        {QStringLiteral("SpkTab9"), QStringLiteral("Napi Vágás kiírás"), QColor(0xb0, 0x6a, 0x1c)},
        {QStringLiteral("SpkTab8"), QStringLiteral("Nyomonkövetés"), QColor(0x5a, 0x6b, 0x7d)},
        {QStringLiteral("SpkTab14"), QStringLiteral("Karbantartási napló"), QColor(0x6d, 0x6d, 0x6d)},
        {QStringLiteral("SpkTab13"), QStringLiteral("Bélfeldolgozás"), QColor(0x9a, 0x4c, 0x6b)},
        {QStringLiteral("SpkTab6"), QStringLiteral("Mosási igazolás"), QColor(0x1f, 0x7a, 0x5c)},
        {QStringLiteral("SpkTab11"), QStringLiteral("Üzenetküldő"), QColor(0x3b, 0x7d, 0xb0)},
    };
    return list;
}

const QList<RibbonButtonSpec>& buttons()
{
    // Entries are grouped by tab, in the same order as the tabs above, and are shown in this order
    // within each tab. The four buttons of the first tab all open the same Form3 start instance,
    // modeless, and differ only in caption, band and buyer. The Form2 entries all open fresh modal
    // windows with an empty window caption and differ only in their band text. One entry has an
    // empty form and so opens nothing.
    static const QList<RibbonButtonSpec> list = {
        b("SpkTab1", "SpkPane1", "JAV kitöltő", "SpkLargeButton1", "Rögzít", G::Form, "Form3", Pre,
          "JAV-AKC adatlap kitöltő", " -= JAV-AKC adatlap kitöltő =- ", Modeless,
          buyer("JAV-AKC s.r.o.", "SK2020373564", "SZLOVÁKIA")),
        b("SpkTab1", "SpkPane2", "Joli kitöltő", "SpkLargeButton2", "Rögzít", G::Form, "Form3", Pre,
          "Joli s.r.o adatlap kitöltő", " -= Joli s.r.o adatlap kitöltő =- ", Modeless,
          buyer("Joli s.r.o", "SK2023211102", "SZLOVÁKIA")),
        b("SpkTab1", "SpkPane3", "Maspoma kitöltő", "SpkLargeButton3", "Rögzít", G::Form, "Form3", Pre,
          "Maspoma spol s.r.o adatlap kitöltő", " -= Maspoma spol s.r.o adatlap kitöltő =- ", Modeless,
          buyer("Maspoma spol s.r.o", "SK2020474654", "SZLOVÁKIA")),
        b("SpkTab1", "SpkPane4", "HANNO-Darm kitöltő", "SpkLargeButton4", "Rögzít", G::Form, "Form3", Pre,
          "Hanno Darm GMBH adatlap kitöltő", " -= Hanno Darm GMBH adatlap kitöltő =- ", Modeless,
          buyer("Hanno Darm GMBH", "DE116150733", "NÉMETORSZÁG")),

        b("SpkTab2", "SpkPane5", "ATEV kitöltő", "SpkLargeButton10", "Rögzít", G::Form, "Form5", New,
          "ATEV adatlap kitöltő", " -= ATEV adatlap kitöltő =- ", Modal),
        b("SpkTab2", "SpkPane6", "Statisztika", "SpkLargeButton36", "Statisztika", G::Chart, "Form47", New,
          "ATEV statisztika", "", Modal),

        b("SpkTab10", "SpkPane7", "Személyi bejárat", "SpkLargeButton19", "Személyi belépések", G::Person,
          "Form25", New, "Személyi bejáraton érkezés", " -= Személyi bejáraton érkezés =- ", Modal),
        b("SpkTab10", "SpkPane8", "Tiszta övezeti kapu", "SpkLargeButton28", "Tiszta övezeti kapu", G::Gate,
          "Form31", New, "Tiszta övezeti kapu", " -= Tiszta övezeti kapu forgalma =- ", Modal),
        b("SpkTab10", "SpkPane9", "Szennyes belföld", "SpkLargeButton24", "Szennyes Belföld", G::Gate, "Form26",
          New, "Szennyes Övezet - Belföldi belépések", " -= Szennyes Övezet - Belföldi belépések =- ", Modal),
        b("SpkTab10", "SpkPane10", "Szennyes külföld", "SpkLargeButton25", "Szennyes Külföld", G::Gate, "Form28",
          New, "Szennyes Övezet - Külföldi belépések", " -= Szennyes Övezet - Külföldi belépések =- ", Modal),
        b("SpkTab10", "SpkPane11", "Nyomtat", "SpkLargeButton26", "Nyomtat", G::Print, "Form29", New,
          "Kapun belépések nyomtatása", " -= Kapun belépések nyomtatása =- ", Modal),

        b("SpkTab5", "SpkPane12", "Ellenőrzés", "SpkLargeButton11", "Kábító", G::Shield, "Form56", New,
          "Kábítóeszköz ellenőrzés", "", Modal),
        b("SpkTab5", "SpkPane13", "Nyomonkövetés", "SpkLargeButton41", "Csomagolóanyag", G::Box, "Form57", New,
          "Csomagolóanyag nyomonkövetés", "", Modal),

        b("SpkTab3", "SpkPane14", "Összes", "SpkLargeButton9", "Betölt", G::List, "Form2", New, "",
          "-= Összes beszállítás =-", Modal),
        b("SpkTab3", "SpkPane16", "2018", "SpkLargeButton5", "Betölt", G::List, "Form2", New, "", "-= 2018 =-", Modal),
        b("SpkTab3", "SpkPane17", "2019", "SpkLargeButton6", "Betölt", G::List, "Form2", New, "", "-= 2019 =-", Modal),
        b("SpkTab3", "SpkPane18", "2020", "SpkLargeButton7", "Betölt", G::List, "Form2", New, "", "-= 2020 =-", Modal),
        b("SpkTab3", "SpkPane19", "2021", "SpkLargeButton8", "Betölt", G::List, "Form2", New, "", "-= 2021 =-", Modal),
        b("SpkTab3", "SpkPane21", "2022", "SpkLargeButton38", "Betölt", G::List, "Form2", New, "", "-= 2022 =-",
          Modal),
        b("SpkTab3", "SpkPane22", "2023", "SpkLargeButton40", "Betölt", G::List, "Form2", New, "", "-= 2023 =-",
          Modal),
        b("SpkTab3", "SpkPane23", "Statisztikák", "SpkLargeButton17", "Megnyit", G::Chart, "Form15", New,
          "Statisztikák", " -= Statisztikák =- ", Modal),

        b("SpkTab4", "SpkPane24", "Bárca", "SpkLargeButton12", "Rögzít", G::Truck, "Form10", New, "Bárca rögzítés",
          " -= Bárca rögzítés =- ", Modal),
        b("SpkTab4", "SpkPane25", "Súlyok rögzítése", "SpkLargeButton32", "Felvitel", G::Scale, "Form35", New,
          "Szállítmány súlyok felvitele", " -= Szállítmány súlyok felvitele =- ", Modeless),
        b("SpkTab4", "SpkPane20", "Karbantartás", "SpkLargeButton20", "Karbantartás", G::Wrench, "Form20", Pre,
          "Karbantartás", " -= Karbantartás =- ", Modal),

        b("SpkTab12", "SpkPane26", "1099 Áruforgalmi mérleg", "SpkLargeButton31", "Havi statisztika", G::Stats,
          "Form36", New, "1099 Áruforgalmi statisztika lekérdezés",
          " -= 1099 Áruforgalmi statisztika lekérdezés =- ", Modeless),
        b("SpkTab12", "SpkPane28", "Vágás", "SpkLargeButton30", "Vágási satisztika", G::Stats, "Form37", New,
          "Vágási statisztikák", " -= Vágási statisztikák =- ", Modeless),
        b("SpkTab12", "SpkPane29", "Beszállítás", "SpkLargeButton42", "Fertőzött területek", G::Shield, "Form58",
          New, "", "", Modal),

        b("SpkTab7", "SpkPane15", "Rögzít", "SpkLargeButton15", "Rögzítés", G::Knife, "Form16", New,
          "Vágás rögzítése", " -= Vágás rögzítése =- ", Modal),
        b("SpkTab7", "SpkPane30", "Keres", "SpkLargeButton16", "Nyomonkövetés", G::Search, "Form17", New,
          "Vágásra adás nyomonkövetés", " -= Vágásra adás nyomonkövetés =- ", Modal),
        b("SpkTab7", "SpkPane31", "Listák", "SpkLargeButton18", "Listázás", G::List, "Form18", New, "Listák",
          " -= VágásListák =- ", Modal),
        b("SpkTab7", "SpkPane27", "Hétvégére", "SpkLargeButton27", "Hétvégére marad", G::Calendar, "Form30", New,
          "Hétvégére maradó tételek", " -= Hétvégére maradó tételek =- ", Modal),

        b("SpkTab9", "SpkPane32", "Napi kiírás", "SpkLargeButton23", "Rögzít", G::Calendar, "Form24", New,
          "Napi vágás kiírás", " -= Napi vágás kiírás =- ", Modal),

        b("SpkTab8", "SpkPane33", "Élőállat átvétel", "SpkLargeButton21", "Megnyit", G::Search, "Form22", New,
          "Nyomonkövetés - élőállat átvétel", " -= Nyomonkövetés - élőállat átvétel =- ", Modal),
        b("SpkTab8", "SpkPane34", "Vágásra adás", "SpkLargeButton22", "Megnyit", G::Search, "Form23", New,
          "Nyomonkövetés - vágásra adás", " -= Nyomonkövetés - vágásra adás =- ", Modal),

        b("SpkTab14", "SpkPane35", "Alaprajz", "SpkLargeButton37", "Hibajegyzék", G::Wrench, "Form49", New,
          "Karbantartási napló", "", Modal),

        b("SpkTab13", "SpkPane36", "Új sorszám", "SpkLargeButton33", "Sorszám kiadás", G::Gut, "Form42", New,
          "Bélfeldolgozás   => sorszám kiadás", "", Modal),
        b("SpkTab13", "SpkPane37", "Napi rögzítés", "SpkLargeButton34", "Napi rögzítés", G::Gut, "Form43", New,
          "Bélfeldolgozás   => napi adatfeltöltés", "", Modal),
        b("SpkTab13", "SpkPane38", "Lezárás, nyomtatás", "SpkLargeButton35", "Lezárás, nyomtatás", G::Print,
          "Form44", New, "Bélfeldolgozás   => lezárás és nyomtatás", "", Modal),
        b("SpkTab13", "SpkPane39", "Nyomtatás", "SpkLargeButton39", "Listák nyomtatása", G::Print, "Form55", New,
          "Listák nyomtatása", "", Modal),

        b("SpkTab6", "SpkPane40", "Nemzetközi - Belföldi", "SpkLargeButton13", "Új igazolás nyomtatása", G::Drop,
          "Form14", Pre, "Nemzetközi - Belföldi mosási igazolás", " -= Nemzetközi - Belföldi mosási igazolás =- ",
          Modeless),
        b("SpkTab6", "SpkPane41", "Magyar", "SpkLargeButton14", "Rögzít", G::Drop, "", Pre, "", "", Modal),

        b("SpkTab11", "SpkPane42", "Üzenetek", "SpkLargeButton29", "Belépés", G::Chat, "Form34", New,
          "Egy rém egyszerű Üzenetküldő", "", Modal),
    };
    return list;
}

// A linear search that returns the first entry with that button name. The pointer refers into the
// static list, so it stays valid.
const RibbonButtonSpec* button(const QString& objectName)
{
    for (const RibbonButtonSpec& entry : buttons())
        if (entry.button == objectName)
            return &entry;
    // Returned for any name that is not in the table, including an empty one.
    return nullptr;
}

OpenSpec openSpec(const RibbonButtonSpec& entry)
{
    // createNew chooses a newly made window each time; otherwise the instance created at start is
    // reused.
    OpenSpec open = entry.createNew ? OpenSpec::fresh(entry.form) : OpenSpec::startInstance(entry.form);
    // Caption and band are passed as given, even when they are empty strings.
    open.withCaption(entry.windowCaption).withBand(entry.band);
    if (!entry.modal)
        open.nonModal();
    // Buttons without a buyer get no preset at all.
    if (entry.buyer.size() == 3)
        open.withPresets([buyer = entry.buyer](FormBase* form) {
            // For any form that is not a BuyerSheetWindow, qobject_cast yields null and the preset
            // does nothing.
            if (auto* sheet = qobject_cast<BuyerSheetWindow*>(form))
                sheet->setBuyer(buyer[0], buyer[1], buyer[2]);
        });
    return open;
}

} // namespace RibbonTable
