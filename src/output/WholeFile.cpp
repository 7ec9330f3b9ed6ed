#include "WholeFile.h"

#include "core/AppError.h"
#include "core/WriteFailure.h"

#include <QDir>

#include <cerrno>

WholeFile::WholeFile(const QString& fileName, const QString& failure)
    : m_fileName(fileName), m_failure(failure), m_file(fileName)
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        fail(errno);
}

void WholeFile::written()
{
    // What waits in the file's buffer is written now: a full disk shows at this page.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail(errno);
}

void WholeFile::commit()
{
    errno = 0;
    if (!m_file.commit())
        fail(errno);
}

void WholeFile::fail(int err) const
{
    throw AppError(m_failure.arg(QDir::toNativeSeparators(m_fileName), writeFailureCause(m_file, m_fileName, err)));
}
