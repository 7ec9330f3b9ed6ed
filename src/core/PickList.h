#pragma once

#include <QString>
#include <QStringList>

// Pick-list files: UTF-8 text, one entry per line, in the executable's folder for readers
// and writers alike.
namespace PickList {

// The file's full path beside the executable.
QString path(const QString& fileName);

struct Loaded {
    QStringList items;
    bool ok = true; // false: the file exists but could not be read
};

// A missing file reads as an empty list; an unreadable one gives ok == false.
Loaded load(const QString& fileName);

// Writes the lines (UTF-8, one per line); throws AppError when the file cannot be written.
void save(const QString& fileName, const QStringList& items);

} // namespace PickList
