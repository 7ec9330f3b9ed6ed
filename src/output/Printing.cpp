#include "Printing.h"

#include "PageRecording.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "Printable.h"
#include "WholeFile.h"
#include "core/AppError.h"
#include "core/WriteFailure.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cups/cups.h>
#include <utility>
#include <vector>

#include <malloc.h>
#include <optional>

namespace {

int g_copies = 1;

// The document's page without margins: layouts and reports place everything themselves.
QPageLayout fullPageLayout(const Printable& document)
{
    QPageLayout layout = document.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    return layout;
}

// A one-page document's progress: made when its page asks from within, its work running long.
class LongPageProgress : public Progress {
public:
    LongPageProgress(Dialogs& dialogs, QWidget* parent, const QString& text)
        : m_dialogs(dialogs), m_parent(parent), m_text(text)
    {
    }

    bool step(qint64 done) override
    {
        if (!m_shown)
            m_shown = m_dialogs.progress(m_parent, m_text, 0);
        return m_shown->step(done);
    }

private:
    Dialogs& m_dialogs;
    QWidget* m_parent;
    QString m_text;
    std::unique_ptr<Progress> m_shown;
};

// Qt's PDF engine, under every printer too, takes two buffers of 10 MB for each page it
// compresses, and glibc's malloc gives them back to the system after every page: a page that
// draws nothing cost 1.5 ms of page faults, 100 000 of them minutes. While the pages are
// written such buffers stay in the heap; afterwards malloc's documented thresholds stand again
// and what is free goes back to the system.
class PageBuffersKept {
public:
    PageBuffersKept()
    {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    }
    ~PageBuffersKept()
    {
        mallopt(M_MMAP_THRESHOLD, DefaultThreshold);
        mallopt(M_TRIM_THRESHOLD, DefaultThreshold);
        malloc_trim(0);
    }
    PageBuffersKept(const PageBuffersKept&) = delete;
    PageBuffersKept& operator=(const PageBuffersKept&) = delete;

private:
    static constexpr int DefaultThreshold = 128 * 1024;
};

// The job as Qt's CUPS engine would send it: the same queue, paper, copies, sides and the
// options the printer dialog set.
void sendToQueue(const QPrinter& printer, const QString& file)
{
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray& name, const QByteArray& value) { options.emplace_back(name, value); };
    const QPageLayout layout = printer.pageLayout();
    add("media", layout.pageSize().key().toUtf8());
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        add("landscape", "");
    // Qt keeps the dialog's other choices under this key of its CUPS engine, as name-value pairs.
    const QStringList chosen =
        printer.printEngine()->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList();
    for (int i = 0; i + 1 < chosen.size(); i += 2)
        add(chosen[i].toUtf8(), chosen[i + 1].toUtf8());

    std::vector<cups_option_t> list;
    for (auto& [name, value] : options)
        list.push_back({name.data(), value.data()});
    // A queue's instance ("queue/instance") is a setting of this machine; the job goes to the queue.
    const QByteArray queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
    if (cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(), printer.docName().toUtf8().constData(),
                      int(list.size()), list.data()) == 0)
        throw AppError(QStringLiteral("A nyomtatás nem küldhető el a(z) „%1” nyomtatóra (a nyomtatási rendszer "
                                      "hibakódja: %2).")
                           .arg(printer.printerName())
                           .arg(int(cupsLastError())));
}

} // namespace

Printing::Printing(Dialogs* dialogs) : m_dialogs(dialogs) {}

void Printing::setCopies(int copies)
{
    g_copies = qMax(1, copies);
}

int Printing::copies()
{
    return g_copies;
}

QString Printing::noPrinterText()
{
    return QStringLiteral("Nincs telepített nyomtató, a dokumentum nem nyomtatható ki.");
}

void Printing::setUp(QPrinter& printer, const Printable& document)
{
    printer.setFullPage(true);
    const QPageLayout layout = document.pageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setDocName(document.documentName());
    printer.setCreator(QStringLiteral("Vezérlőpult"));
}

QRectF Printing::fullPageRect(const QPrinter& printer)
{
    return printer.paperRect(QPrinter::DevicePixel);
}

void Printing::eachPageInOrder(const Printable& document, Progress* progress, const std::function<void(int)>& page)
{
    struct InOrder {
        const Printable& document;
        explicit InOrder(const Printable& d) : document(d) { document.setPaintingInOrder(true); }
        ~InOrder() { document.setPaintingInOrder(false); }
    } inOrder(document);
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        // One page is a step only when there are more; a long page asks from within.
        if (progress && pages > 1 && !progress->step(index + 1))
            throw Cancelled();
        std::optional<PageRecording::LongWorkCheck> longWork;
        if (progress)
            longWork.emplace([progress, index] { return progress->step(index + 1); });
        page(index);
    }
}

void Printing::paintPages(const Printable& document, QPainter& painter, QPagedPaintDevice& device,
                          const QRectF& pageRect, Progress* progress, const std::function<void()>& pageDone)
{
    const PageBuffersKept buffers;
    eachPageInOrder(document, progress, [&](int page) {
        if (page > 0) {
            device.newPage();
            if (pageDone)
                pageDone();
        }
        // Each page starts from the same painter, also after a page that failed.
        painter.save();
        struct Restore {
            QPainter& painter;
            ~Restore() { painter.restore(); }
        } restore{painter};
        document.paintPage(painter, page, pageRect);
    });
}

void Printing::drawEdges(QPainter& painter, const QRectF& rect, Qt::Edges edges)
{
    if (edges & Qt::TopEdge)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (edges & Qt::BottomEdge)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (edges & Qt::LeftEdge)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (edges & Qt::RightEdge)
        painter.drawLine(rect.topRight(), rect.bottomRight());
}

void Printing::savePrepared(const Printable& document, const QString& fileName, QWidget* parent)
{
    const std::unique_ptr<Progress> progress =
        pageProgress(document, parent, QStringLiteral("Nyomtatási kép mentése…"));
    PreparedReport::write(document, fileName, progress.get());
}

std::unique_ptr<Progress> Printing::pageProgress(const Printable& document, QWidget* parent,
                                                const QString& text) const
{
    const int pages = document.pageCount();
    if (!m_dialogs || pages < 1)
        return nullptr;
    if (pages == 1)
        return std::make_unique<LongPageProgress>(*m_dialogs, parent, text);
    return m_dialogs->progress(parent, text, pages);
}

void Printing::print(const Printable& document, QPrinter& printer, QWidget* parent)
{
    // Qt's CUPS engine hands the job to the queue at QPainter::end() whatever it holds by then,
    // and its abort() does nothing: a job whose page could not be painted, or that was given up,
    // would be printed short. So the pages go to a spool file of the program's own, and the job
    // reaches the queue only once every page is in it. (A print to a file the dialog chose is
    // Qt's own.)
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat;
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/vezerlopult-nyomtatas-XXXXXX"));
    if (toQueue) {
        errno = 0;
        if (!spool.open())
            throw AppError(QStringLiteral("A nyomtatás nem indítható el, mert az átmeneti fájlja nem hozható létre: %1")
                               .arg(writeFailureCause(spool, spool.fileTemplate(), errno)));
        printer.setOutputFileName(spool.fileName());
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(
            QStringLiteral("A nyomtatás nem indítható el a(z) „%1” nyomtatón.").arg(printer.printerName()));
    const std::unique_ptr<Progress> progress = pageProgress(document, parent, QStringLiteral("Nyomtatás…"));
    try {
        paintPages(document, painter, printer, fullPageRect(printer), progress.get());
    } catch (...) {
        printer.abort();
        throw; // the spool file is ended and dropped, never sent
    }
    if (!painter.end())
        throw AppError(
            QStringLiteral("A nyomtatás nem fejeződött be a(z) „%1” nyomtatón.").arg(printer.printerName()));
    if (toQueue)
        sendToQueue(printer, spool.fileName());
}

void Printing::printDirect(const Printable& document)
{
    document.pageCount(); // a report that cannot be prepared fails before any printer is touched
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            throw AppError(noPrinterText());
        throw AppError(
            QStringLiteral("Nincs alapértelmezett nyomtató beállítva, a dokumentum nem nyomtatható ki."));
    }
    QPrinter printer(target, QPrinter::HighResolution);
    setUp(printer, document);
    printer.setCopyCount(copies());
    print(document, printer, nullptr);
}

bool Printing::printWithDialog(const Printable& document, QWidget* parent)
{
    document.pageCount();
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document);
    printer.setCopyCount(copies());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Nyomtatás"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(document, printer, parent);
    return true;
}

void Printing::preview(const Printable& document, QWidget* parent)
{
    document.pageCount();
    PreviewWindow window(document, *this, parent);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

void Printing::exportPdf(const Printable& document, const QString& fileName)
{
    document.pageCount();
    WholeFile file(fileName, QStringLiteral("A(z) \"%1\" PDF nem írható: %2"));
    QPdfWriter writer(&file.device());
    writer.setPageLayout(fullPageLayout(document));
    writer.setResolution(600);
    writer.setTitle(document.documentName());
    writer.setCreator(QStringLiteral("Vezérlőpult"));
    QPainter painter;
    if (!painter.begin(&writer))
        file.fail();
    const std::unique_ptr<Progress> progress = pageProgress(document, nullptr, QStringLiteral("PDF mentése…"));
    try {
        // Each page reaches the file when the next one begins.
        paintPages(document, painter, writer, QRectF(0, 0, writer.width(), writer.height()), progress.get(),
                   [&] { file.written(); });
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    file.written();
    file.commit();
}
