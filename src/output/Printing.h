#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class Dialogs;
class Printable;
class Progress;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// The one print path. Fixed layouts and template reports are previewed, printed on the
// default printer, printed through the printer dialog, or written to PDF from here.
// Direct printing is virtual: tests redirect it to PDF files they read back.
class Printing {
public:
    // The dialog seam answers the preview window's "save as PDF" question and shows its
    // errors; without one the real dialogs are used.
    explicit Printing(Dialogs* dialogs = nullptr);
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
    // Writes the document as a PDF file, whole or not at all (a cancel throws Cancelled and
    // leaves an earlier file of the name as it was); throws AppError naming the cause when it
    // cannot be written, at the first page that does not reach the file.
    virtual void exportPdf(const Printable& document, const QString& fileName);
    // Writes the document as the preview shows it, to be opened in a preview later
    // (PreparedReport); throws AppError naming the cause when it cannot be written.
    void savePrepared(const Printable& document, const QString& fileName, QWidget* parent);

    Dialogs* dialogs() const { return m_dialogs; }
    // The error text of a direct print on a machine without any printer.
    static QString noPrinterText();

    // Sets a printer up for the document: its page size and orientation, full-page
    // coordinates (the document keeps its own margins), its name.
    static void setUp(QPrinter& printer, const Printable& document);
    // The whole page in the device pixels of a printer set up as above.
    static QRectF fullPageRect(const QPrinter& printer);
    // Runs once per page, from the first, with the document told it is painted in order.
    // With a progress, each page of a longer document is a step, a page whose work runs long
    // steps from within too, and a cancel throws Cancelled.
    static void eachPageInOrder(const Printable& document, Progress* progress, const std::function<void(int)>& page);
    // Paints every page on an active painter; pageRect is the whole page in device pixels.
    // With a progress, each page is a step and a cancel throws Cancelled. pageDone runs after
    // each page the device has finished (at the next one's start), to stop at a failed write.
    static void paintPages(const Printable& document, QPainter& painter, QPagedPaintDevice& device,
                           const QRectF& pageRect, Progress* progress = nullptr,
                           const std::function<void()>& pageDone = {});

    // Rules on the chosen edges of a rectangle, with the painter's pen: framed cells of
    // layouts and reports.
    static void drawEdges(QPainter& painter, const QRectF& rect, Qt::Edges edges);

private:
    void print(const Printable& document, QPrinter& printer, QWidget* parent);
    // Progress with "Mégse" through the dialog seam for a document of more than one page, and
    // for one page once its work runs long.
    std::unique_ptr<Progress> pageProgress(const Printable& document, QWidget* parent, const QString& text) const;

    Dialogs* m_dialogs;
};
