/*
 * Builds an AppConfig from config.ini through IniFile and writes back the chat username. load
 * turns each IniFile status into a message naming the file and hands a read file to read. read
 * pulls every key through one checking lambda: a value that is too long or not text aborts the
 * load when it is in [db]. Otherwise the value is recorded in unusedValues and the field keeps its
 * default. sqlPortNumber checks the port text only when it is called.
 */
#include "AppConfig.h"

#include "AppError.h"
#include "IniFile.h"

#include <QDir>
#include <QLocale>

namespace {
QString fileName(const QString& path)
{
    // Native separators make the path appear as the platform writes it, for example with
    // backslashes on Windows.
    return path.isEmpty() ? QStringLiteral("config.ini") : QDir::toNativeSeparators(path);
}

// Bytes that were not UTF-8 decode to U+FFFD; tabs are the only control character a value
// may hold.
bool isText(const QString& value)
{
    // Each UTF-16 unit is tested: anything below 0x20 except tab fails, as do DEL (0x7F) and
    // U+FFFD. For example, "a\tb" passes and "a\nb" fails.
    for (const QChar ch : value)
        if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t')) || ch.unicode() == 0x7F ||
            ch == QChar::ReplacementCharacter)
            return false;
    return true;
}
} // namespace

AppConfig AppConfig::read(const IniFile& ini)
{
    AppConfig c;
    c.path = ini.path();
    // A [db] value that breaks the rules refuses the file: cut short or mangled, it could reach
    // another server. Elsewhere the value is named and left unused, and the rest of the file serves.
    auto get = [&ini, &c](const char* section, const char* key, QString& target) {
        const QString name = QLatin1String(section);
        // The field's current value is passed as the fallback, so an absent key leaves the default
        // in place.
        const QString value = ini.value(name, QLatin1String(key), target);
        QString fault;
        // Length is tested first, so a value that is both too long and not text is reported only
        // as too long.
        if (value.size() > MaxValueLength)
            fault = QStringLiteral("A(z) %1 [%2] szakaszában a(z) %3 értéke túl hosszú: %4 karakter, "
                                   "legfeljebb %5 lehet.")
                        .arg(fileName(c.path), name, QLatin1String(key))
                        .arg(value.size())
                        .arg(MaxValueLength);
        else if (!isText(value))
            fault = QStringLiteral("A(z) %1 [%2] szakaszában a(z) %3 értéke nem szöveg: "
                                   "bináris bájtokat vagy vezérlőkaraktert tartalmaz.")
                        .arg(fileName(c.path), name, QLatin1String(key));
        // Only a value with no fault is assigned; a rejected one never touches target.
        if (fault.isEmpty())
            target = value;
        else if (name == QLatin1String("db"))
            throw AppError(fault);
        else
            c.unusedValues << fault + QStringLiteral(" A program ezt az értéket nem használja.");
    };
    get("db", "sql_host", c.sqlHost);
    get("db", "sql_port", c.sqlPort);
    get("db", "sql_db", c.sqlDb);
    get("db", "sql_lib", c.sqlLib);
    get("db", "sql_user", c.sqlUser);
    get("db", "sql_password", c.sqlPassword);
    get("update", "host", c.updateHost);
    get("update", "appver", c.appVer);
    get("update", "appsetup", c.appSetup);
    get("OS", "platform", c.platform);
    get("CHAT", "username", c.chatUsername);
    get("dashboard", "url", c.dashboardUrl);
    get("smtp", "host", c.smtpHost);
    get("smtp", "port", c.smtpPort);
    get("smtp", "ca_file", c.smtpCaFile);
    get("smtp_traces", "user", c.tracesUser);
    get("smtp_traces", "password", c.tracesPassword);
    get("smtp_traces", "from", c.tracesFrom);
    get("smtp_traces", "to", c.tracesTo);
    get("smtp_plant", "user", c.plantUser);
    get("smtp_plant", "password", c.plantPassword);
    get("smtp_plant", "from", c.plantFrom);
    get("smtp_plant", "ticket_to", c.plantTicketTo);
    return c;
}

AppConfig AppConfig::load(const QString& path)
{
    const IniFile ini(path);
    const QString name = fileName(path);
    switch (ini.status()) {
    case IniFile::Status::Read:
        return read(ini);
    case IniFile::Status::Missing:
        throw AppError(QStringLiteral("A beállítások fájlja nem található: %1").arg(name));
    case IniFile::Status::NotAFile:
        throw AppError(QStringLiteral("A beállítások fájlja helyén nem fájl, hanem mappa van: %1").arg(name));
    case IniFile::Status::NoReadRight:
        throw AppError(
            QStringLiteral("A beállítások fájlja nem olvasható, nincs rá olvasási jog: %1").arg(name));
    // Unreadable breaks out to the general message after the switch, which also catches any status
    // not listed here.
    case IniFile::Status::Unreadable:
        break;
    case IniFile::Status::TooLarge:
        throw AppError(QStringLiteral("A beállítások fájlja túl nagy (legfeljebb %1 bájt lehet): %2")
                           .arg(IniFile::MaxFileBytes)
                           .arg(name));
    }
    throw AppError(QStringLiteral("A beállítások fájlja nem olvasható: %1").arg(name));
}

int AppConfig::sqlPortNumber() const
{
    // A value of only whitespace counts as missing, while " 3306 " is trimmed and parsed as 3306.
    if (sqlPort.trimmed().isEmpty())
        throw AppError(
            QStringLiteral("A(z) %1 [db] szakaszában nincs sql_port (az adatbázis-szerver portja).")
                .arg(fileName(path)));
    bool ok = false;
    // The C locale keeps the parse independent of the system's number format.
    const int port = QLocale::c().toInt(sqlPort.trimmed(), &ok);
    // Ports run from 1 to 65535, so 0 and, for example, 70000 are refused.
    if (!ok || port < 1 || port > 65535)
        throw AppError(
            QStringLiteral("A(z) %1 [db] szakaszában az sql_port értéke nem érvényes portszám: \"%2\".")
                .arg(fileName(path), sqlPort));
    return port;
}

bool AppConfig::writeChatUsername(const QString& path, const QString& name)
{
    IniFile ini(path);
    // A file that could not be read is never written over with the one line.
    if (ini.status() != IniFile::Status::Read && ini.status() != IniFile::Status::Missing)
        return false;
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), name);
    // The result is save's own, so a failed write returns false.
    return ini.save();
}
