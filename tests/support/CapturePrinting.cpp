/*
 * Stands in for the program's printing by exporting every job as a numbered PDF in the folder and
 * appending it to jobs. printDirect, printWithDialog and preview all end in capture, each after
 * its own gate: noPrinter throws before anything is written, and a false dialogAnswer returns
 * false with no job recorded. pdfText runs pdftotext over a file and returns its standard output,
 * which is how lastText reads the newest job back.
 */
#include "CapturePrinting.h"

#include "core/AppError.h"
#include "output/Printable.h"

#include <QDir>
#include <QProcess>
#include <QTest>

CapturePrinting::CapturePrinting(const QString& folder, Dialogs* dialogs)
    : Printing(dialogs), m_folder(folder)
{
}

void CapturePrinting::capture(Kind kind, const Printable& document)
{
    // The number is the count of jobs so far plus one: with two jobs recorded, the next file is
    // job-3.pdf.
    const QString file = QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
    exportPdf(document, file);
    // copies() is recorded as it stands at the moment of capture.
    jobs.append({kind, document.documentName(), file, copies(), document.pageCount()});
}

void CapturePrinting::printDirect(const Printable& document)
{
    if (noPrinter)
        throw AppError(noPrinterText());
    capture(Kind::Direct, document);
}

bool CapturePrinting::printWithDialog(const Printable& document, QWidget*)
{
    if (!dialogAnswer)
        return false;
    capture(Kind::Dialog, document);
    return true;
}

void CapturePrinting::preview(const Printable& document, QWidget*)
{
    capture(Kind::Preview, document);
}

QString CapturePrinting::lastText() const
{
    return jobs.isEmpty() ? QString() : pdfText(jobs.last().file);
}

QString CapturePrinting::pdfText(const QString& file, bool layout)
{
    QProcess process;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The output file "-" makes pdftotext write the text to standard output.
    args << file << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), args);
    // A time-out or a nonzero exit fails the running test and yields an empty string instead of
    // partial text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed on %1: %2")
                                    .arg(file, QString::fromUtf8(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
