#pragma once

#include "output/Printing.h"

#include <QList>
#include <QString>

// The printing seam for tests: every direct print, printer-dialog print and preview is
// written as a numbered PDF file (job-1.pdf, job-2.pdf, …) into a folder instead of
// reaching a printer or opening a window; the jobs are recorded with their copy count.
// PDF export is the real one.
class CapturePrinting : public Printing {
public:
    enum class Kind { Direct, Dialog, Preview };
    struct Job {
        Kind kind;
        QString documentName;
        QString file;
        int copies;
        int pages;
    };

    // folder must exist; it is where the job files go.
    explicit CapturePrinting(const QString& folder, Dialogs* dialogs = nullptr);

    void printDirect(const Printable& document) override;
    bool printWithDialog(const Printable& document, QWidget* parent) override;
    void preview(const Printable& document, QWidget* parent) override;

    QList<Job> jobs;
    // What the printer dialog answers: true prints, false is a cancel.
    bool dialogAnswer = true;
    // Makes the next direct prints fail as a machine without a printer does.
    bool noPrinter = false;

    // The text of the last job (pdftotext -layout); "" when there is none.
    QString lastText() const;
    // The text of a PDF file, read back with pdftotext (-layout keeps the lines).
    static QString pdfText(const QString& file, bool layout = true);

private:
    void capture(Kind kind, const Printable& document);

    QString m_folder;
};
