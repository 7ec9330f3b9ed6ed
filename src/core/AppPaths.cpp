#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

QString configFile() { return appDir() + QStringLiteral("config.ini"); }
QString templatesDir() { return appDir() + QStringLiteral("templates/"); }
QString updateDir() { return appDir() + QStringLiteral("Update/"); }
QString besideExecutable(const QString& fileName) { return appDir() + fileName; }

QString writableBeside(const QString& fileName)
{
    const QFileInfo dir(appDir());
    if (dir.isWritable())
        return appDir() + fileName;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSlash(data) + fileName;
}

QString workDir() { return withSlash(QDir::currentPath()); }

} // namespace AppPaths
