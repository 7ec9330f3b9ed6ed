#pragma once

#include <QSaveFile>
#include <QString>

// A file of the program's own (a PDF, a saved preview) written beside its target and given
// the target's name only when whole: a failure throws AppError naming the file and the cause
// (a full disk, a missing folder, no write right, …), leaves nothing under the target's name
// and a file already there as it was. A writer calls written() after each page, so a full
// disk ends the work at the page that no longer fits, not after the last one.
class WholeFile {
public:
    // failure is the message, %1 the file and %2 the cause. Throws AppError when the file
    // cannot be made.
    WholeFile(const QString& fileName, const QString& failure);

    QIODevice& device() { return m_file; }
    // Throws AppError when something written so far did not reach the file.
    void written();
    // Puts the file in the target's place; throws AppError when it cannot.
    void commit();
    // Throws the AppError for a write that failed with the system's error number err.
    [[noreturn]] void fail(int err = 0) const;

private:

    QString m_fileName;
    QString m_failure;
    QSaveFile m_file;
};
