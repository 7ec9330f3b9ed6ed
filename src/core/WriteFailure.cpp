#include "WriteFailure.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

// The system's own text often names no cause or the wrong one (a write cut short by a full
// disk reads "Unknown error", a folder whose write right went away "No such file or
// directory", a folder of the target's name Qt's English "Filename refers to a directory"), so
// a full disk as Qt or the system reported it comes first, then the folder as it is now, then
// the system's error number.
QString writeFailureCause(const QFileDevice& file, const QString& fileName, int err)
{
    const QString folderPath = QFileInfo(fileName).absolutePath();
    const QString folder = QDir::toNativeSeparators(folderPath);
    const QString full =
        QStringLiteral("megtelt a lemez (nincs több szabad hely a(z) \"%1\" mappában)").arg(folder);
    if (file.error() == QFileDevice::ResourceError || err == ENOSPC || err == EDQUOT)
        return full;
    const QFileInfo info(folderPath);
    if (!info.isDir())
        return QStringLiteral("a(z) \"%1\" mappa nem létezik").arg(folder);
    if (err == EISDIR || QFileInfo(fileName).isDir())
        return QStringLiteral("ezen a néven egy mappa van");
    const QStorageInfo storage(folderPath);
    if (err == EROFS || (storage.isValid() && storage.isReadOnly()))
        return QStringLiteral("a(z) \"%1\" mappa csak olvasható lemezen van").arg(folder);
    if (!info.isWritable() || err == EACCES || err == EPERM)
        return QStringLiteral("nincs írási jog a(z) \"%1\" mappához").arg(folder);
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return full;
    return err != 0 ? qt_error_string(err) : file.errorString();
}
