/*
 * Reads and writes pick-list files beside the executable: load() turns the file's UTF-8 text into
 * one entry per line, and save() writes the entries back in the same form through a QSaveFile.
 */
#include "PickList.h"

#include "AppError.h"
#include "AppPaths.h"

#include <QFile>
#include <QSaveFile>

namespace PickList {

QString path(const QString& fileName)
{
    return AppPaths::besideExecutable(fileName);
}

Loaded load(const QString& fileName)
{
    Loaded result;
    QFile file(path(fileName));
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        return result;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte-order mark would otherwise become part of the first entry.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.items = text.split(QLatin1Char('\n'));
    // The final newline leaves one empty piece after split; an empty file therefore gives no
    // entries.
    if (!result.items.isEmpty() && result.items.last().isEmpty())
        result.items.removeLast();
    return result;
}

void save(const QString& fileName, const QStringList& items)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old list in
    // place.
    QSaveFile file(path(fileName));
    QByteArray bytes;
    for (const QString& item : items)
        bytes += item.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("A lista nem menthető: %1").arg(path(fileName)));
}

} // namespace PickList
