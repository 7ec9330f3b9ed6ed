#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be written, in words the user can act on: a full disk, a missing
// folder, a folder on a read-only disk or without a write right, a folder of the file's own
// name. err is the system's error number just after the failed call (0 when not known).
QString writeFailureCause(const QFileDevice& file, const QString& fileName, int err);
