#pragma once

#include <QString>

// Folders the program reads and writes. The executable's folder holds config.ini, the
// pick lists, templates and Update; tests point it at a temporary folder.
namespace AppPaths {

// The executable's folder, always ending in '/'.
QString appDir();
void setAppDir(const QString& dir);

QString configFile();
QString templatesDir();
QString updateDir();
// A file beside the executable (pick lists, QRcode.bmp when writable).
QString besideExecutable(const QString& fileName);
// The working folder, ending in '/'.
QString workDir();

} // namespace AppPaths
