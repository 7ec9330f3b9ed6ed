/*
 * Turns a database error number and the driver's text into a Hungarian cause followed by the
 * number. Three tables hold the causes: the client library's numbers, the server numbers whose own
 * text is replaced, and the operating system's numbers read from the end of a client text.
 * dbErrorCause tries the server table first. A server number not in it keeps the driver's text. A
 * client number takes its table text and, when the driver's text ends in a system number, that
 * number's reason as well.
 */
#include "DbCause.h"

#include <QRegularExpression>

namespace {
// One table entry. A table is searched from its start, and the first entry with the number wins.
struct Cause {
    int code;
    const char16_t* text;
};

// A broken-line number whose general text is replaced once the system's reason for the break is
// known.
constexpr int LineBroke = 2013;
constexpr int LineBrokeSystem = 2055;

// The client library's numbers (2000-2999, and the MariaDB library's own from 5000).
constexpr Cause ClientCauses[] = {
    {2000, u"ismeretlen hiba az adatbázis-kliensben"},
    {2001, u"ezen a gépen nem nyitható hálózati kapcsolat"},
    {2002, u"nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz"},
    {2003, u"nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz"},
    {2004, u"ezen a gépen nem nyitható hálózati kapcsolat"},
    {2005, u"az adatbázis-kiszolgáló gépneve nem található (névfeloldás)"},
    {2006, u"az adatbázis-kiszolgáló bontotta a kapcsolatot, vagy nem érhető el"},
    {2007, u"az adatbázis-kiszolgáló és a kliens protokollja nem egyezik"},
    {2008, u"az adatbázis-kliensnek elfogyott a memória"},
    {2009, u"hibás kiszolgálóadatok"},
    {2012, u"a kapcsolat felvétele közben hiba történt"},
    {2013, u"a kiszolgáló nem válaszolt időben, vagy megszakadt a hálózati kapcsolat"},
    {2014, u"a parancsok nem a várt sorrendben érkeztek"},
    {2026, u"a titkosított (SSL/TLS) kapcsolat nem jött létre"},
    {2027, u"sérült adatcsomag érkezett a kiszolgálótól"},
    {2055, u"megszakadt a hálózati kapcsolat az adatbázis-kiszolgálóval"},
    {2057, u"a lekérdezés eredményének szerkezete időközben megváltozott"},
    {2059, u"a bejelentkezés módja nem támogatott ezen a gépen"},
    {5013, u"hiba a kiszolgáló válaszának olvasásakor"},
    {5014, u"hiba a kérés kiszolgálóra küldésekor"},
};

// The server's numbers whose text is no use to a user: a refused login, a server or cluster
// node that does not serve, a lost line, a lock.
constexpr Cause ServerCauses[] = {
    {1040, u"az adatbázis-kiszolgáló nem fogad több kapcsolatot (túl sok kapcsolat)"},
    {1044, u"a felhasználónak nincs joga ehhez az adatbázishoz"},
    {1045, u"a felhasználónév vagy a jelszó nem megfelelő, vagy a felhasználó erről a gépről nem léphet be"},
    {1047, u"a fürt csomópontja most nem szolgál ki (nincs többségben, vagy még nem szinkronizált)"},
    {1049, u"nincs ilyen nevű adatbázis a kiszolgálón"},
    {1053, u"az adatbázis-kiszolgáló éppen leáll"},
    {1129, u"a kiszolgáló a sok sikertelen kapcsolódás miatt letiltotta ezt a gépet"},
    {1130, u"erről a gépről nem lehet kapcsolódni az adatbázis-kiszolgálóhoz"},
    {1152, u"a kiszolgáló megszakította a kapcsolatot"},
    {1158, u"a kiszolgáló hálózati olvasási hibát észlelt"},
    {1159, u"a kiszolgáló nem kapta meg időben a kérést"},
    {1160, u"a kiszolgáló hálózati írási hibát észlelt"},
    {1161, u"a kiszolgáló nem tudta időben elküldeni a választ"},
    {1180, u"a véglegesítés nem sikerült, a kiszolgáló visszavonta a műveletet"},
    {1184, u"a kiszolgáló megszakította a kapcsolatot"},
    {1203, u"a felhasználó elérte a megengedett kapcsolatok számát"},
    {1205, u"lejárt a várakozás egy zárolt adatra"},
    {1213, u"holtpont: több munkaállomás egymásra várt"},
    {1226, u"a felhasználó elérte a kiszolgálón beállított korlátot"},
    {1290, u"az adatbázis-kiszolgáló most csak olvasható"},
    {1317, u"a lekérdezést megszakították"},
    {1927, u"a kiszolgálón megszakították a kapcsolatot"},
    {1969, u"a lekérdezés túllépte a megengedett futási időt"},
};

// The operating system's reason a connection failed or broke, as the client library gives it
// in brackets ("… (111)", "…, system error: 104").
constexpr Cause SystemCauses[] = {
    {2, u"a kiszolgáló helyi csatlakozója nem található"},
    {101, u"a hálózat nem érhető el"},
    {104, u"a kiszolgáló gépe bontotta a kapcsolatot"},
    {110, u"a kiszolgáló gépe nem válaszolt időben"},
    {111, u"a kiszolgáló gépe elutasította a kapcsolódást: az adatbázis-kiszolgáló nem fut, vagy más porton "
          u"figyel"},
    {113, u"a kiszolgáló gépe nem érhető el a hálózaton"},
    // The library connects without blocking: a refused or unanswered connect both end so.
    {115, u"az adatbázis-kiszolgáló nem fogadta a kapcsolódást: nem fut, más porton figyel, vagy a gépe nem "
          u"érhető el"},
};

// Linear search over a whole table (N comes from the array). Returns nullptr when the number is
// not in it, and each caller then picks its own general text.
template <size_t N>
const char16_t* find(const Cause (&causes)[N], int code)
{
    for (const Cause& cause : causes)
        if (cause.code == code)
            return cause.text;
    return nullptr;
}

// Both the client library's range and the MariaDB library's own range count as client numbers, so
// both are looked up in ClientCauses and searched for a system number.
bool isClientCode(int code)
{
    return (code >= 2000 && code < 3000) || (code >= 5000 && code < 6000);
}

// The operating system's number in a connect or line error of the client library.
int systemCode(const QString& text)
{
    // Anchored at the end, allowing trailing spaces. "… (111)" fills group 1, and "…, system
    // error: 104" fills group 2, so "… (111)" gives 111.
    static const QRegularExpression number(QStringLiteral("(?:\\((-?\\d+)\\)|system error: (-?\\d+))\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    // No trailing number: 0, which dbErrorCause reads as "no system reason".
    if (!match.hasMatch())
        return 0;
    return (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toInt();
}
} // namespace

QString dbErrorCause(int code, const QString& driverText)
{
    // Built once and added to every result except those without a number.
    const QString number = QStringLiteral(" – hibakód: %1").arg(code);
    // A code of 0 or less has nothing to look up: the driver's text is returned unchanged, or a
    // general text when that is empty.
    if (code <= 0)
        return driverText.isEmpty() ? QStringLiteral("Ismeretlen adatbázis-hiba.") : driverText;
    if (const char16_t* cause = find(ServerCauses, code))
        return QString::fromUtf16(cause) + number;
    // A server number outside the table, such as 1146, keeps the server's own text before " –
    // hibakód: 1146".
    if (!isClientCode(code))
        return (driverText.isEmpty() ? QStringLiteral("ismeretlen adatbázis-hiba") : driverText) + number;
    const char16_t* cause = find(ClientCauses, code);
    QString text = cause ? QString::fromUtf16(cause) : QStringLiteral("az adatbázis-kliens hibát jelzett");
    // A negative captured number also ends here, with no system part added.
    const int system = systemCode(driverText);
    if (system <= 0)
        return text + number;
    // Code 2013 with a text ending in "(110)" becomes the broke-line text, then ": " and the
    // reason for 110, then " – hibakód: 2013, rendszerhiba: 110".
    if (const char16_t* reason = find(SystemCauses, system)) {
        // A line that broke says why; the general "did not answer, or the line broke" would guess.
        if (code == LineBroke || code == LineBrokeSystem)
            text = QStringLiteral("megszakadt a kapcsolat az adatbázis-kiszolgálóval");
        text += QStringLiteral(": ") + QString::fromUtf16(reason);
    }
    // A system number missing from SystemCauses still shows here, after the client cause.
    return text + number + QStringLiteral(", rendszerhiba: %1").arg(system);
}
