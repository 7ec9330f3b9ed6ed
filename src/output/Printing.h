#pragma once

#include <QString>

class Printable;
class QWidget;

// The one print path. Fixed layouts and template reports are previewed, printed on the
// default printer, printed through the printer dialog, or written to PDF from here.
// Direct printing is virtual: tests redirect it to PDF files they read back.
class Printing {
public:
    virtual ~Printing() = default;

    // The process-wide copy count: stays until some window sets it again.
    static void setCopies(int copies);
    static int copies();

    // Prints on the default printer without a question, with copies() copies. Throws
    // AppError when there is no printer or the job cannot be started.
    virtual void printDirect(const Printable& document);
    // Lets the user choose the printer; false when cancelled. Throws AppError on failure.
    virtual bool printWithDialog(const Printable& document, QWidget* parent);
    // The preview window (maximised), from which the user may print or save a PDF.
    virtual void preview(const Printable& document, QWidget* parent);
    // Writes the document as a PDF file; throws AppError when it cannot be written.
    virtual void exportPdf(const Printable& document, const QString& fileName);
};
