/*
 * Builds every program path from one cached folder. appDir() fills g_appDir from the executable's
 * folder on first use, unless setAppDir() set it earlier, and withSlash() makes each folder end in
 * '/' so file names can simply be appended.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_appDir;

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

namespace AppPaths {

QString appDir()
{
    if (g_appDir.isEmpty())
        g_appDir = withSlash(QCoreApplication::applicationDirPath());
    return g_appDir;
}

void setAppDir(const QString& dir)
{
    g_appDir = withSlash(QDir(dir).absolutePath());
}

QString configFile()
{
    return appDir() + QStringLiteral("config.ini");
}
QString templatesDir()
{
    return appDir() + QStringLiteral("templates/");
}
QString updateDir()
{
    return appDir() + QStringLiteral("Update/");
}
QString besideExecutable(const QString& fileName)
{
    return appDir() + fileName;
}

// Read fresh on each call and never cached, so it follows changes of the current folder.
QString workDir()
{
    return withSlash(QDir::currentPath());
}

} // namespace AppPaths
