// Brings the database named by a config.ini up to the schema this program was built with.
//   upgrade-db CONFIG_INI
// Exit status: 0 when the database matches the schema, 1 when a table was refused, failed,
// was interrupted or not reached, 2 when the configuration cannot be used.

#include "core/AppConfig.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {
// Adding indexes to millions of rows takes minutes; the program's own read time-out would
// take a statement still running on the server for a lost connection.
constexpr int UpgradeReadTimeoutSeconds = 24 * 3600;

void print(std::FILE* to, const QString& line)
{
    std::fprintf(to, "%s\n", line.toUtf8().constData());
    std::fflush(to);
}
} // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        print(stderr, QStringLiteral("Használat: upgrade-db CONFIG_INI"));
        return 2;
    }
    const QString path = args.at(1);
    if (!QFileInfo(path).isFile()) {
        print(stderr, QStringLiteral("Nincs ilyen fájl: %1").arg(path));
        return 2;
    }
    try {
        const AppConfig config = AppConfig::load(path);
        if (config.sqlDb.trimmed().isEmpty()) {
            print(stderr, QStringLiteral("A(z) %1 [db] szakaszában nincs sql_db (az adatbázis neve).").arg(path));
            return 2;
        }
        const DbSettings settings = DbSettings::fromConfig(config);
        Database db(QStringLiteral("upgrade"));
        db.open(settings, UpgradeReadTimeoutSeconds);
        print(stdout, QStringLiteral("Adatbázis: %1 (%2:%3)").arg(settings.database, settings.host).arg(settings.port));
        SchemaUpgrade upgrade(db.handle(), SchemaScript::expected(),
                              [](const QString& line) { print(stdout, line); });
        return upgrade.run() ? 0 : 1;
    } catch (const AppError& e) {
        print(stderr, e.message());
        return 2;
    }
}
