/*
 * Tests the direct print, the PDF export, the preview window and the saved-preview (.vzp) files of
 * the printing code, all driven through recording dialogs that hand out queued file names and
 * record errors, messages and progress. Local Printable classes (numbered pages, pages that are
 * costly to paint, and a two-metre poster) supply documents, and free helpers render pages to
 * images, count differing pixels, produce a value's bytes as a saved preview stores them, and read
 * peak memory. The test object keeps one temporary folder, one RecordingDialogs and one AppContext
 * across all slots; init clears the dialogs and resets the copy count before each slot. Most slots
 * write a file with PreparedReport::write, open it through the window's Open action, and then
 * check the recorded errors and progress together with the pane's document, page count and title.
 */
#include "CapturePrinting.h"
#include "FindControl.h"
#include "Modal.h"
#include "NoteLayout.h"
#include "ProcessCost.h"
#include "RecordingDialogs.h"
#include "Specimen.h"
#include "TestApp.h"
#include "UncheckedPreview.h"

#include "core/AppError.h"
#include "output/PageLayout.h"
#include "output/PreparedReport.h"
#include "output/PreviewPane.h"
#include "output/PreviewText.h"
#include "output/PreviewWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <sys/resource.h>

#include <climits>
#include <limits>

namespace {

// Three pages, each with its own number: the page order must survive a round trip.
class NumberedPages : public Printable {
public:
    // The name is what the preview's title shows after a saved copy is opened: "Nyomtatási kép -
    // Oldalak".
    QString documentName() const override { return QStringLiteral("Oldalak"); }
    QPageLayout pageLayout() const override
    {
        // Landscape with margins in millimetres, so a saved-and-opened copy must bring back the
        // orientation as well as the page size; both are compared after opening.
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
    int pageCount() const override { return 3; }
    // Every size is a share of pageRect, so the same picture comes out at 96 dpi on screen and at
    // 300 or 600 dpi in a file, and two renderings can be compared pixel by pixel.
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override
    {
        QFont font;
        // A twentieth of the page height, at least one pixel: an A4 landscape page at 96 dpi is
        // 794 pixels high and gets a 39-pixel font; a rect under 20 pixels high would give 0,
        // which is not a valid pixel size.
        font.setPixelSize(qMax(1, int(pageRect.height() / 20)));
        painter.setFont(font);
        // Lines, like text, in proportion to the page, as every document of the plant draws them.
        painter.setPen(QPen(Qt::black, pageRect.width() / 800));
        // The frame is inset by a tenth of the width and the height on each side.
        painter.drawRect(pageRect.adjusted(pageRect.width() / 10, pageRect.height() / 10, -pageRect.width() / 10,
                                           -pageRect.height() / 10));
        // The number is 1-based, so page index 2 reads "Oldal 3", which the long-preview test
        // searches for.
        painter.drawText(pageRect, Qt::AlignCenter, QStringLiteral("Oldal %1").arg(pageIndex + 1));
        // A font in points is as large, measured on the page, on every device.
        QFont points;
        // Set after the pixel-sized font so that one page holds both kinds; the per-text pixel
        // check after a round trip catches a point size that comes back scaled.
        points.setPointSizeF(12);
        painter.setFont(points);
        // The baseline sits at 0.12 of the height (an eighth less a two-hundredth), just inside
        // the frame, whose top edge lies at a tenth.
        painter.drawText(pageRect.topLeft() + QPointF(pageRect.width() / 8, pageRect.height() / 8 - pageRect.height() / 200),
                         QStringLiteral("Pontméret"));
    }
};

// Paints one page onto a white image, with the whole image as the page rect, so two documents can
// be compared at one resolution and one size.
QImage pageImage(const Printable& document, int page, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.paintPage(painter, page, QRectF(QPointF(), QSizeF(size)));
    return image;
}

// The share of pixels that differ visibly between two pictures of one size, in the whole
// picture or a part of it.
double differingShare(const QImage& a, const QImage& b, QRect part = QRect())
{
    // A null part means the whole picture; any other part is clipped to it. b must be at least as
    // large as a, because its pixels are read at a's coordinates.
    part = part.isNull() ? a.rect() : part.intersected(a.rect());
    qint64 differing = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // A pixel counts as differing when the summed channel differences exceed 96: pure red
            // against black (255) counts, while a grey of 200 against one of 170 differs by 30 in
            // each channel (90 in all) and does not.
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 96)
                ++differing;
        }
    // The divisor is at least one, so an empty part yields 0 rather than a division by zero.
    return double(differing) / qMax(qint64(1), qint64(part.width()) * part.height());
}

// A value's bytes as a saved preview holds it.
template <class T> QByteArray bytesOf(const T& value)
{
    // Uses the saved preview's stream version, so the bytes match the file's own: the tests search
    // for them as marks or write them over stored values.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << value;
    return bytes;
}

qint64 peakMemoryKb()
{
    // ru_maxrss is the process's peak resident size so far, in kilobytes on Linux; it never falls,
    // so callers compare the growth across a step.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString pdfInfo(const QString& file)
{
    // Runs the pdfinfo tool on the file and returns its standard output, which is empty if the
    // tool cannot start.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A page that costs Qt much to paint in few calls: each kind made to pass the bounds that count
// calls, areas and outlines (a cosmetic pen's strokes under a transform that is nearly flat).
class CostlyPage : public Printable {
public:
    // The first three kinds must stay first and in this order: paintPage builds the zigzag only
    // while m_kind <= ZigzagPolyline.
    enum Kind {
        ZigzagPath,
        ThinZigzagPath,
        ZigzagPolyline,
        RadialFills,
        ConicalSoftLightFills,
        LargeImage,
        WideShortLines,
        CosmeticStrokesFlattened,
        HugeLetters,
        EmptyPages
    };

    // With the defaults the document is EmptyPages with zero pages.
    CostlyPage(Kind kind = EmptyPages, int count = 0) : m_kind(kind), m_count(count) {}

    QString documentName() const override { return QStringLiteral("Költséges"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    // EmptyPages has count pages, and every other kind has one page.
    int pageCount() const override { return m_kind == EmptyPages ? m_count : 1; }
    void paintPage(QPainter& painter, int, const QRectF& pageRect) const override
    {
        // The zigzag spans half the page width, starting a quarter in, in count segments: on a
        // page W wide with count 5000, each step is W/10000. qMax keeps a count of 0 from dividing
        // by zero.
        const qreal step = pageRect.width() / 2 / qMax(1, m_count);
        QPolygonF zigzag;
        // Points alternate 500 units above and below the centre line, or 50 when the count is over
        // 10 000, so dense zigzags stay short.
        for (int i = 0; i <= m_count && m_kind <= ZigzagPolyline; ++i)
            zigzag << QPointF(pageRect.width() / 4 + i * step,
                              pageRect.center().y() + (i % 2 ? 1 : -1) * (m_count > 10000 ? 50 : 500));
        switch (m_kind) {
        case ZigzagPath:
        case ThinZigzagPath: {
            // The two path kinds differ only in the pen, 300 units wide or 2.
            painter.setPen(QPen(Qt::black, m_kind == ZigzagPath ? 300 : 2));
            QPainterPath path;
            path.addPolygon(zigzag);
            painter.drawPath(path);
            break;
        }
        case ZigzagPolyline:
            painter.setPen(QPen(Qt::black, 300));
            painter.drawPolyline(zigzag);
            break;
        case RadialFills:
        case ConicalSoftLightFills:
            // The soft-light mode is set once and stays for every conical fill that follows.
            if (m_kind == ConicalSoftLightFills)
                painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
            for (int i = 0; i < m_count; ++i) {
                // Both gradients are rebuilt on each pass with colours taken from i mod 256, so no
                // two fills are alike, but only one of them is drawn.
                QRadialGradient radial(pageRect.center(), pageRect.width() / 3, pageRect.topLeft());
                QConicalGradient conical(pageRect.center(), i);
                for (QGradient* gradient :
                     {static_cast<QGradient*>(&radial), static_cast<QGradient*>(&conical)}) {
                    gradient->setColorAt(0, QColor(i % 256, 20, 200));
                    gradient->setColorAt(1, QColor(200, 250, i % 256));
                }
                if (m_kind == RadialFills)
                    painter.fillRect(pageRect, radial);
                else
                    painter.fillRect(pageRect, conical);
            }
            break;
        case LargeImage: {
            // The image is count pixels square and drawn scaled with smoothing over the whole
            // page, so the cost grows with the square: 4096² is about 16.8 million pixels against
            // 7.84 million for 2800².
            QImage image(m_count, m_count, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                image.scanLine(y)[0] = uchar(y);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(pageRect, image);
            break;
        }
        case WideShortLines:
            painter.setRenderHint(QPainter::Antialiasing);
            // Each line is one unit long under a pen 9000 units wide, antialiased, and the lines
            // are stacked one unit apart, so every call covers a large disc-ended area.
            painter.setPen(QPen(Qt::black, 9000));
            for (int i = 0; i < m_count; ++i)
                painter.drawLine(QLineF(1000, 1000 + i, 1001, 1000 + i));
            break;
        case CosmeticStrokesFlattened: {
            QPen pen(Qt::black, 1000);
            pen.setCosmetic(true);
            painter.setPen(pen);
            for (int i = 0; i < m_count; ++i) {
                // The determinant is 999 × (0.00001 + i × 10⁻⁶), about 0.01 for i = 0, so the
                // transform nearly flattens the plane while the cosmetic pen stays 1000 device
                // pixels wide.
                painter.setTransform(QTransform(999, 999, 999, 999.00001 + i * 1e-6, 0, 0));
                painter.drawLine(QLineF(0, 0, 2, 0));
            }
            break;
        }
        case HugeLetters: {
            QFont font;
            // 5000 points is 5000/72 inches, about 1.76 m, matching the row that names letters 1.7
            // m high.
            font.setPointSizeF(5000);
            font.setLetterSpacing(QFont::PercentageSpacing, 1); // one over the other
            painter.setFont(font);
            // The text's baseline lies on the bottom edge of the page.
            painter.drawText(QPointF(0, pageRect.height()), QString(m_count, QLatin1Char('W')));
            break;
        }
        case EmptyPages:
            break;
        }
    }

private:
    Kind m_kind;
    int m_count;
};

} // namespace

// Registering these types lets them be columns of QTest data tables.
Q_DECLARE_METATYPE(Specimen::More)
Q_DECLARE_METATYPE(CostlyPage::Kind)

class TestPrinting : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run; most files are written into it under fixed names and are
    // overwritten by later rows.
    QTemporaryDir m_dir;
    // Shared by every slot: it supplies queued open and save names, the cancel step and the
    // expected errors, and records what was shown.
    RecordingDialogs m_dialogs;
    // Layouts built from this context report through m_dialogs.
    AppContext m_ctx;

    // Opening the file in a preview shows the message and leaves the window as it was.
    void expectRefused(const QString& file, const QString& message)
    {
        // Opens the file through the window's Open action, expects the message, and checks that
        // title, document and page count stay those of the note it started with.
        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        const QString title = window.windowTitle();
        m_dialogs.openFiles.enqueue(file);
        m_dialogs.expectError({message});
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        m_dialogs.checkExpectedErrors();
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.pane()->document(), static_cast<const Printable*>(&note));
        QCOMPARE(window.pane()->pageCount(), 1);

        // A cancelled open changes nothing either.
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        QCOMPARE(window.pane()->document(), static_cast<const Printable*>(&note));
    }

    // The writer refuses a page that would not open, and leaves nothing under the name.
    static void expectWriteRefused(const Printable& document, const QString& file)
    {
        // The file is removed first, so the final existence check proves that the refused write
        // left nothing behind rather than finding an older file.
        QFile::remove(file);
        try {
            PreparedReport::write(document, file);
            QFAIL("the writer saved a page that would not open");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nem menthető")), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(file));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing here may reach a real printer: the CUPS client looks at a socket that is not there.
        qputenv("CUPS_SERVER", QDir(m_dir.path()).filePath(QStringLiteral("no-cups.sock")).toUtf8());
        // Set once here, so every layout built from m_ctx in later slots reports to the same
        // recorder.
        m_ctx.dialogs = &m_dialogs;
    }

    // Copies are set through a static, so a count from one slot would otherwise carry into every
    // later one.
    void init()
    {
        m_dialogs.clear();
        Printing::setCopies(1);
    }

    void filledLayoutIsPrinted()
    {
        // CapturePrinting records each job's kind, page count, copies and text, which the checks
        // below read.
        CapturePrinting printing(m_dir.path());
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        layout.setValue(QStringLiteral("RLLabel3"), QStringLiteral("12,50 kg"));
        // RLLabel2 starts as "MINTA"; hiding it must leave that text in the layout, so it prints
        // again once shown.
        QCOMPARE(layout.value(QStringLiteral("RLLabel2")), QStringLiteral("MINTA"));
        layout.setValueVisible(QStringLiteral("RLLabel2"), false);
        QVERIFY(!layout.isValueVisible(QStringLiteral("RLLabel2")));

        printing.printDirect(layout);
        QCOMPARE(printing.jobs.size(), 1);
        QCOMPARE(printing.jobs[0].kind, CapturePrinting::Kind::Direct);
        QCOMPARE(printing.jobs[0].pages, 1);
        const QString text = printing.lastText();
        QVERIFY2(text.contains(QStringLiteral("Szállítólevél")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vevő:")));
        QVERIFY(text.contains(QStringLiteral("Árvíztűrő Kft.")));
        QVERIFY(text.contains(QStringLiteral("12,50 kg")));
        QVERIFY(!text.contains(QStringLiteral("MINTA")));

        // Shown again, the label prints its kept text.
        layout.setValueVisible(QStringLiteral("RLLabel2"), true);
        printing.printDirect(layout);
        QVERIFY(printing.lastText().contains(QStringLiteral("MINTA")));
    }

    void unknownLabelIsAnError()
    {
        NoteLayout layout(m_ctx);
        // Each setter throws AppError for a name it does not accept, instead of silently ignoring
        // it.
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setValue(QStringLiteral("RLLabel99"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setValueVisible(QStringLiteral("RLLabel99"), false));
        QVERIFY_THROWS_EXCEPTION(AppError, layout.setImage(QStringLiteral("RLImage1"), QImage()));
    }

    void copyCountStaysUntilSetAgain()
    {
        CapturePrinting printing(m_dir.path());
        NoteLayout layout(m_ctx);
        // The count holds for every print until set again: 3, 3, and then 0, which is raised to 1.
        Printing::setCopies(3);
        printing.printDirect(layout);
        printing.printDirect(layout);
        Printing::setCopies(0); // never fewer than one
        printing.printDirect(layout);
        QCOMPARE(printing.jobs.size(), 3);
        QCOMPARE(printing.jobs[0].copies, 3);
        QCOMPARE(printing.jobs[1].copies, 3);
        QCOMPARE(printing.jobs[2].copies, 1);
    }

    void noPrinterIsAClearError()
    {
        // With CUPS_SERVER pointed at a missing socket there is no printer, so printDirect must
        // throw the shared noPrinterText.
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        try {
            printing.printDirect(layout);
            QFAIL("printed without a printer");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), Printing::noPrinterText());
            QVERIFY(error.message().startsWith(QStringLiteral("Nincs telepített nyomtató")));
        }
        // The layout keeps what it was given.
        QCOMPARE(layout.value(QStringLiteral("RLLabel2")), QStringLiteral("MINTA"));
    }

    void pdfExport_data()
    {
        // The empty subfolder row writes into the test folder; the other names a path whose
        // folders do not exist.
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<bool>("works");
        QTest::newRow("existing folder") << QString() << true;
        QTest::newRow("missing folder") << QStringLiteral("nincs-ilyen/mappa") << false;
    }

    void pdfExport()
    {
        QFETCH(QString, subfolder);
        QFETCH(bool, works);
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Tarnoval Kft."));
        const QString file = QDir(m_dir.path()).filePath(subfolder + QStringLiteral("/lap.pdf"));
        // Removed first, so a file left by an earlier run cannot satisfy either row.
        QFile::remove(file);
        if (works) {
            printing.exportPdf(layout, file);
            QVERIFY(CapturePrinting::pdfText(file).contains(QStringLiteral("Tarnoval Kft.")));
            const QString info = pdfInfo(file);
            // pdfinfo's output must show the A4 page size and the text FormTest.
            QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("FormTest")), qPrintable(info));
        } else {
            try {
                printing.exportPdf(layout, file);
                QFAIL("a PDF was written into a missing folder");
            } catch (const AppError& error) {
                // The message must name the missing folder so the user can see which part of the
                // path is absent.
                QVERIFY2(error.message().contains(QStringLiteral("nincs-ilyen")),
                         qPrintable(error.message()));
            }
            QVERIFY(!QFile::exists(file));
        }
    }

    void previewOpensMaximisedAndFinds()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        layout.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("elonezet.pdf"));
        m_dialogs.saveFiles.enqueue(pdf);
        bool seen = false;
        // The lambda runs once the preview's modal window is up; it searches, saves through the
        // queued PDF name and closes, and only closing lets preview() return.
        onNextModal([&](QWidget* window) {
            seen = true;
            QCOMPARE(window->objectName(), QStringLiteral("PreviewWindow"));
            QVERIFY(window->windowState() & Qt::WindowMaximized);
            auto* pane = window->findChild<PreviewPane*>();
            QVERIFY(pane);
            QCOMPARE(pane->pageCount(), 1);
            auto* find = window->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
            find->setText(QStringLiteral("árvíztűrő"));
            window->findChild<QAction*>(QStringLiteral("Find"))->trigger();
            // The search ignores case: lower-case "árvíztűrő" finds "Árvíztűrő Kft." on page 1,
            // and pages are counted from 1.
            QCOMPARE(pane->matchPage(), 1);
            QVERIFY(!pane->find(QStringLiteral("nincs ilyen szöveg")));
            window->findChild<QAction*>(QStringLiteral("Save"))->trigger();
            window->findChild<QAction*>(QStringLiteral("Close"))->trigger();
        });
        printing.preview(layout, nullptr);
        QVERIFY(seen);
        QVERIFY(CapturePrinting::pdfText(pdf).contains(QStringLiteral("Árvíztűrő Kft.")));
        // A layout's preview offers both PDF and saved preview when saving; an opened saved
        // preview offers only the latter, as checked further down.
        QCOMPARE(m_dialogs.fileDialogFilters.last(), QStringLiteral("PDF (*.pdf);;Nyomtatási kép (*.vzp)"));
    }

    // "Mentés" to a .vzp file and "Megnyitás" of it, in another preview, show the document as
    // it was: same pages in the same order, same drawing, its texts found, and it prints and
    // saves as PDF like the original.
    void savedPreviewOpensAsItWasShown()
    {
        CapturePrinting printing(m_dir.path(), &m_dialogs);
        NoteLayout note(m_ctx);
        note.setValue(QStringLiteral("RLLabel1"), QStringLiteral("Árvíztűrő Kft."));
        const QString notePreview = QDir(m_dir.path()).filePath(QStringLiteral("szallitolevel.vzp"));
        // The upper-case suffix must still be written and read back as a saved preview.
        const QString pagesPreview = QDir(m_dir.path()).filePath(QStringLiteral("oldalak.VZP"));
        NumberedPages pages;
        for (const auto& [document, file] : {std::pair<const Printable*, QString>{&note, notePreview},
                                              std::pair<const Printable*, QString>{&pages, pagesPreview}}) {
            // Each document is saved from its own window, which is destroyed before the next one
            // opens.
            PreviewWindow window(*document, printing);
            m_dialogs.saveFiles.enqueue(file);
            findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
            QVERIFY(QFileInfo(file).size() > 0);
        }
        QVERIFY(m_dialogs.errors.isEmpty());

        NoteLayout other(m_ctx);
        PreviewWindow window(other, printing);
        auto* pane = window.pane();
        // Opened in the reverse order into one window, so the second open replaces a document that
        // was itself read from a file.
        for (const auto& [original, file] : {std::pair<const Printable*, QString>{&pages, pagesPreview},
                                              std::pair<const Printable*, QString>{&note, notePreview}}) {
            m_dialogs.openFiles.enqueue(file);
            findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
            QVERIFY(m_dialogs.errors.isEmpty());
            // The title carries the name stored in the file, not that of the note the window was
            // built with.
            QCOMPARE(window.windowTitle(), QStringLiteral("Nyomtatási kép - ") + original->documentName());
            QCOMPARE(pane->pageCount(), original->pageCount());
            QCOMPARE(pane->document()->pageLayout().pageSize().id(), original->pageLayout().pageSize().id());
            QCOMPARE(pane->document()->pageLayout().orientation(), original->pageLayout().orientation());
            for (int page = 0; page < original->pageCount(); ++page) {
                // The same texts where they stood, and the same picture but for the glyphs' edges
                // (text laid out for 300 dpi and shown at 96 may fall a pixel apart).
                const PreviewPageText want = previewPageText(*original, page);
                const PreviewPageText got = previewPageText(*pane->document(), page);
                // Text runs must match in count, in wording and in position within 0.005 of the
                // page: about 5.6 pixels on a 1123-pixel side at 96 dpi.
                QCOMPARE(got.size(), want.size());
                for (int run = 0; run < want.size(); ++run) {
                    QCOMPARE(got[run].text, want[run].text);
                    QVERIFY2(std::abs(got[run].rect.left() - want[run].rect.left()) < 0.005 &&
                                 std::abs(got[run].rect.top() - want[run].rect.top()) < 0.005,
                             qPrintable(want[run].text));
                }
                // At 96 dpi an A4 portrait page is 794 × 1123 pixels and a landscape one 1123 ×
                // 794.
                const QSize size = original->pageLayout().fullRectPixels(96).size();
                const QImage want96 = pageImage(*original, page, size);
                const QImage got96 = pageImage(*pane->document(), page, size);
                const double share = differingShare(want96, got96);
                // Each text as large as it was, a font in points included: glyphs' edges make up
                // less than a sixth of a text's box (a font of the wrong size, a third).
                for (const PreviewTextRun& run : want) {
                    // The run's rect is in page fractions; it is scaled to pixels and widened by
                    // one, so a sliver still covers at least a pixel.
                    const QRect where(int(run.rect.x() * size.width()), int(run.rect.y() * size.height()),
                                      int(run.rect.width() * size.width()) + 1,
                                      int(run.rect.height() * size.height()) + 1);
                    const double inText = differingShare(want96, got96, where);
                    // Inside any single text box under a fifth of the pixels may differ, while the
                    // whole page must stay under one percent.
                    QVERIFY2(inText < 0.2, qPrintable(QStringLiteral("%1: %2").arg(run.text).arg(inText)));
                }
                QVERIFY2(share < 0.01, qPrintable(QStringLiteral("page %1: %2 of the pixels differ")
                                                      .arg(page + 1)
                                                      .arg(share)));
            }
        }
        // After opening saved previews, the last Save offered only the saved-preview filter.
        QCOMPARE(m_dialogs.fileDialogFilters.last(), QStringLiteral("Nyomtatási kép (*.vzp)"));

        // The opened note is searched, printed and saved as PDF like the original.
        findControl<QLineEdit>(&window, QStringLiteral("FindEdit"))->setText(QStringLiteral("árvíztűrő"));
        findControl<QAction>(&window, QStringLiteral("Find"))->trigger();
        // The opened note's text is searchable, and its match lies on page 1.
        QCOMPARE(pane->matchPage(), 1);
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("megnyitott.pdf"));
        m_dialogs.saveFiles.enqueue(pdf);
        findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
        QVERIFY(CapturePrinting::pdfText(pdf).contains(QStringLiteral("Árvíztűrő Kft.")));
        QVERIFY(pdfInfo(pdf).contains(QStringLiteral("A4")));
        // Laid out on the PDF's 600 dpi as the original is: the same lines, the same columns.
        const QString originalPdf = QDir(m_dir.path()).filePath(QStringLiteral("eredeti.pdf"));
        printing.exportPdf(note, originalPdf);
        // Both PDFs are laid out at the PDF's own resolution, so the extracted texts must be
        // identical, line breaks and spacing included.
        QCOMPARE(CapturePrinting::pdfText(pdf), CapturePrinting::pdfText(originalPdf));
    }

    // An opened preview reads each page from its file, kept open, when it shows it, so a long
    // one holds a page at a time: saved over its own file it still shows as it was opened;
    // cut short in place, a page that can no longer be read says so.
    void openedPreviewReadsItsPagesFromItsFile()
    {
        Printing printing(&m_dialogs);
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("sajat.vzp"));
        // A two-page specimen whose page texts carry their numbers, so "tükörfúrógép 2" appears
        // only on page 2.
        PreparedReport::write(Specimen(2), file);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        // Each open must read the file's two pages; the lambda is reused after the file has been
        // replaced.
        const auto open = [&] {
            m_dialogs.openFiles.enqueue(file);
            findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
            QCOMPARE(window.pane()->pageCount(), 2);
        };
        open();
        // Saving onto the very file being shown must neither fail nor change what is shown: page 2
        // is still found afterwards.
        m_dialogs.saveFiles.enqueue(file);
        findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
        QVERIFY(m_dialogs.errors.isEmpty());
        QVERIFY(window.pane()->find(QStringLiteral("tükörfúrógép 2")));
        QCOMPARE(window.pane()->matchPage(), 2);

        open();
        // Cutting the file to 300 bytes leaves page 1 unreadable; the grab forces a repaint, and
        // the error is awaited rather than checked at once.
        QVERIFY(QFile::resize(file, 300));
        m_dialogs.expectError({QStringLiteral("1. oldala nem olvasható"), QStringLiteral("sajat.vzp")});
        window.pane()->grab();
        QVERIFY(m_dialogs.waitForExpectedErrors());
    }

    // Opening a long preview checks it page by page with progress and can be given up half way:
    // the window keeps showing the preview it had opened before; opened to its end, it shows
    // the long one.
    void longPreviewOpensWithProgressAndCanBeGivenUp()
    {
        Printing printing(&m_dialogs);
        QTemporaryDir folder;
        // A short, three-page preview is opened first, so a cancelled open can be seen to leave it
        // in place.
        const QString earlier = folder.filePath(QStringLiteral("rovid.vzp"));
        const QString preview = folder.filePath(QStringLiteral("hosszu.vzp"));
        constexpr int Pages = 120;
        NumberedPages pages;
        PreparedReport::write(pages, earlier);
        PreparedReport::write(Specimen(Pages), preview);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        m_dialogs.openFiles.enqueue(earlier);
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        const Printable* shown = window.pane()->document();
        QCOMPARE(shown->pageCount(), pages.pageCount());
        const QString title = window.windowTitle();

        // Two passes: cancelling at step 60 (half of 120), then 0, which cancels nothing and opens
        // all 120 pages.
        for (const int cancelAt : {Pages / 2, 0}) {
            m_dialogs.clear();
            m_dialogs.cancelAtStep = cancelAt;
            m_dialogs.openFiles.enqueue(preview);
            findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
            QVERIFY(m_dialogs.errors.isEmpty());
            QCOMPARE(m_dialogs.progresses.size(), 1);
            const RecordingDialogs::ProgressRecord& progress = m_dialogs.progresses.first();
            QCOMPARE(progress.text, QStringLiteral("Nyomtatási kép megnyitása…"));
            QCOMPARE(progress.total, qint64(Pages));
            QCOMPARE(progress.cancelled, cancelAt > 0);
            // A cancelled open stops at 60 and a whole one reports 120, and both close their
            // progress.
            QCOMPARE(progress.lastDone, qint64(cancelAt > 0 ? cancelAt : Pages));
            QVERIFY(progress.finished);
            if (cancelAt > 0) {
                // After the cancel the window still shows the earlier three-page document, with
                // its title.
                QCOMPARE(window.pane()->document(), shown);
                QCOMPARE(window.windowTitle(), title);
                QCOMPARE(window.pane()->pageCount(), pages.pageCount());
                // Still read from its own file.
                QVERIFY(window.pane()->find(QStringLiteral("Oldal 3")));
                QCOMPARE(window.pane()->matchPage(), 3);
            } else {
                // When opened to its end, the window shows the long specimen under its own name.
                QCOMPARE(window.pane()->pageCount(), Pages);
                QCOMPARE(window.windowTitle(), QStringLiteral("Nyomtatási kép - Minta"));
                QVERIFY(window.pane()->find(QStringLiteral("tükörfúrógép 120")));
                QCOMPARE(window.pane()->matchPage(), Pages);
            }
        }
        // Reset so that no later slot is cancelled by this value.
        m_dialogs.cancelAtStep = 0;
    }

    // Saving a long opened preview as PDF shows its progress page by page and can be given up
    // half way: nothing is left under the target's name, and a file already there stays as it was.
    void cancelledPdfOfAPreviewLeavesNoFile()
    {
        Printing printing(&m_dialogs);
        QTemporaryDir folder;
        const QString preview = folder.filePath(QStringLiteral("hosszu.vzp"));
        constexpr int Pages = 120;
        PreparedReport::write(Specimen(Pages), preview);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        m_dialogs.openFiles.enqueue(preview);
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        QCOMPARE(window.pane()->pageCount(), Pages);

        const QString pdf = folder.filePath(QStringLiteral("hosszu.pdf"));
        const QByteArray earlier("egy korábbi PDF");
        // Run once with no file under the target's name and once with an earlier file there that
        // must survive the cancel.
        for (bool existing : {false, true}) {
            if (existing) {
                QFile file(pdf);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(earlier);
            }
            m_dialogs.clear();
            // Each run is cancelled at page 60 of 120.
            m_dialogs.cancelAtStep = Pages / 2;
            m_dialogs.saveFiles.enqueue(pdf);
            findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
            QVERIFY(m_dialogs.errors.isEmpty());
            QCOMPARE(m_dialogs.progresses.size(), 1);
            const RecordingDialogs::ProgressRecord& progress = m_dialogs.progresses.first();
            QCOMPARE(progress.text, QStringLiteral("PDF mentése…"));
            QCOMPARE(progress.total, qint64(Pages));
            QVERIFY(progress.cancelled);
            QCOMPARE(progress.lastDone, qint64(Pages / 2));
            QFile file(pdf);
            if (existing) {
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), earlier);
            } else {
                QVERIFY(!file.exists());
            }
            // Nor is a half-written file left beside it.
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 2 : 1);
        }
        // Reset so that no later slot is cancelled by this value.
        m_dialogs.cancelAtStep = 0;
    }

    // A file that is not a saved preview is refused with a message; the window keeps showing
    // what it showed.
    void unreadablePreviewLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: the file is not there
        QTest::addColumn<QString>("message");
        const QString damaged = QStringLiteral("nem nyomtatási kép, vagy megsérült");
        // A null content means no file is written at all, giving the "cannot be opened" message
        // instead of the damaged one.
        QTest::newRow("missing") << "nincs.vzp" << QByteArray() << "nem nyitható meg";
        // An empty but non-null array writes a file of zero bytes.
        QTest::newRow("empty") << "ures.vzp" << QByteArray("") << damaged;
        QTest::newRow("a PDF renamed") << "pdf.vzp" << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj") << damaged;
        QTest::newRow("cut short") << "fel.vzp" << QByteArray("half") << damaged;
        QTest::newRow("a later format") << "uj.vzp" << QByteArray("version") << damaged;
    }

    void unreadablePreviewLeavesTheWindowAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        NumberedPages pages;

        // A whole saved preview, to be damaged as the row says.
        const QString whole = QDir(m_dir.path()).filePath(QStringLiteral("ep.vzp"));
        PreparedReport::write(pages, whole);
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        source.close();
        // "half" and "version" are tags for changing a whole file; any other content is written as
        // it stands.
        if (content == "half") {
            bytes.truncate(bytes.size() / 2);
        } else if (content == "version") {
            // The format's number follows its mark.
            QDataStream stream(&bytes, QIODevice::ReadWrite);
            stream.setVersion(QDataStream::Qt_6_4);
            QByteArray magic;
            // Reading the mark moves the stream past it, so the write lands on the number that
            // follows; 2 stands there in place of the written number, making the row's later
            // format.
            stream >> magic;
            stream << qint32(2);
        } else {
            bytes = content;
        }
        const QString file = QDir(m_dir.path()).filePath(name);
        // The null test is used here, not isEmpty, because the empty row must still create its
        // file.
        if (!content.isNull()) {
            QFile target(file);
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write(bytes);
        }

        expectRefused(file, message);
    }

    // A saved preview changed in one value, as a damaged or hostile file would be, is refused
    // with the message before anything is allocated by its counts or painted with its values;
    // the window keeps what it showed. Each file is written by the program and then changed.
    void hostilePreviewIsRefused_data()
    {
        QTest::addColumn<Specimen::More>("more"); // calls of a kind on the page
        QTest::addColumn<QByteArray>("mark"); // the value changed is found by it; none: as written
        QTest::addColumn<int>("offset");      // of the value from the mark's start
        QTest::addColumn<QByteArray>("value");
        // The helpers turn values into their stored bytes, both as marks to search for and as
        // replacements to write.
        const auto real = [](double value) { return bytesOf(value); };
        const auto whole = [](qint32 value) { return bytesOf(value); };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // A Specimen constant's stored bytes serve as a mark; the first place they occur in the
        // file is the one changed.
        const QByteArray pathMove = real(Specimen::PathX);
        const QByteArray opacity = real(Specimen::Opacity);
        const QByteArray width = real(Specimen::PenWidth);
        // The specimen's page size at 300 dpi as stored in the file, used as a mark for the values
        // around it.
        const QSize drawn = Specimen().pageLayout().fullRectPixels(300).size();
        const Specimen::More none;
        // After the opacity: the background brush (style, colour, transform) and its mode.
        const int composition = 8 + 1 + 11 + 72 + 4;
        // Offsets count from the mark's first byte; a negative one changes bytes in front of it,
        // so -4 with a four-byte value replaces the four bytes just before the mark.
        QTest::newRow("composition mode below Qt's") << none << opacity << composition << whole(-1);
        QTest::newRow("composition mode above Qt's") << none << opacity << composition << whole(41);
        QTest::newRow("pen style unknown") << none << width << -3 << bytesOf(quint16(0x0f | 0x20 | 0x40));
        QTest::newRow("cap style unknown")
            << none << width << -3 << bytesOf(quint16(Qt::CustomDashLine | 0x30));
        QTest::newRow("join style unknown")
            << none << width << -3 << bytesOf(quint16(Qt::CustomDashLine | 0x1c0));
        QTest::newRow("pen width beyond any page") << none << width << 0 << real(1e300);
        QTest::newRow("NaN in a dash pattern") << none << real(Specimen::Dash) << 0 << real(nan);
        QTest::newRow("dash pattern counted beyond its bytes")
            << none << real(Specimen::Dash) << -4 << bytesOf(quint32(0x10000000));
        QTest::newRow("transform infinite") << none << real(Specimen::Scale) << 0 << real(inf);
        QTest::newRow("transform not invertible") << none << real(Specimen::Scale) << 0 << real(0);
        QTest::newRow("opacity above one") << none << opacity << 0 << real(2);
        QTest::newRow("brush style unknown")
            << none << bytesOf(Specimen::brushColor()) << -1 << bytesOf(quint8(99));
        QTest::newRow("font size NaN") << none << real(Specimen::PointSize) << 0 << real(nan);
        QTest::newRow("font size beyond any page") << none << real(Specimen::PointSize) << 0 << real(1e9);
        QTest::newRow("path element of kind 7") << none << real(Specimen::PathX + 1) << -4 << whole(7);
        QTest::newRow("path element of kind -9") << none << real(Specimen::PathX + 1) << -4 << whole(-9);
        QTest::newRow("path starting with a curve")
            << none << pathMove << -4 << whole(QPainterPath::CurveToElement);
        QTest::newRow("curve without its two data elements")
            << none << real(Specimen::PathX + 3) << -4 << whole(QPainterPath::LineToElement);
        QTest::newRow("clip path element of kind 5") << none << real(Specimen::ClipX + 400) << -4 << whole(5);
        QTest::newRow("path of 10^8 elements") << none << pathMove << -8 << whole(100000000);
        QTest::newRow("path of 2^31-1 elements") << none << pathMove << -8 << whole(INT_MAX);
        QTest::newRow("polygon of 2^28 points")
            << none << real(Specimen::PolygonX) << -4 << bytesOf(quint32(1 << 28));
        QTest::newRow("2^28 rectangles") << none << real(Specimen::RectX) << -4 << bytesOf(quint32(1 << 28));
        QTest::newRow("coordinate NaN") << none << real(Specimen::RectX) << 0 << real(nan);
        QTest::newRow("coordinate far beyond any page") << none << real(Specimen::RectX) << 0 << real(1e12);
        QTest::newRow("call of an unknown kind") << none << pathMove << -9 << bytesOf(quint8(12));
        QTest::newRow("image larger than a page holds")
            << none << QByteArray("IHDR") << 4 << bytesOf(quint32(100000));
        QTest::newRow("page 10 000 mm wide") << none << real(Specimen::PageWidthMm) << 0 << real(10000);
        QTest::newRow("page 10^9 pt wide") << none << real(Specimen::PageWidthMm) << 0 << real(1e9);
        QTest::newRow("page drawn at another size")
            << none << bytesOf(drawn) << 0 << bytesOf(QSize(60000, 60000));
        QTest::newRow("page drawn at the lowest size")
            << none << bytesOf(drawn) << 0 << bytesOf(QSize(INT_MIN, INT_MIN));
        // A QSize is stored as two 32-bit values, so offset 8 lands on the value just after it,
        // here raised to 50 000 pages.
        QTest::newRow("more pages than the file holds") << none << bytesOf(drawn) << 8 << whole(50000);
        // These rows change no bytes: the extra calls of the Specimen make a page the checks
        // refuse.
        QTest::newRow("2000 clips intersected") << Specimen::More{2000} << QByteArray() << 0 << QByteArray();
        QTest::newRow("more calls than a page holds")
            << Specimen::More{0, 200000} << QByteArray() << 0 << QByteArray();
        QTest::newRow("more painted than a page shows")
            << Specimen::More{0, 0, 201} << QByteArray() << 0 << QByteArray();
        QTest::newRow("outlines longer than a page shows")
            << Specimen::More{0, 0, 0, 5000} << QByteArray() << 0 << QByteArray();
        QTest::newRow("more font families than a page asks for")
            << Specimen::More{0, 0, 0, 0, 40} << QByteArray() << 0 << QByteArray();
    }

    void hostilePreviewIsRefused()
    {
        QFETCH(Specimen::More, more);
        QFETCH(QByteArray, mark);
        QFETCH(int, offset);
        QFETCH(QByteArray, value);
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("ellenseges.vzp"));
        // A null mark means the file is refused as written, so the ordinary writer cannot produce
        // it and the unchecked one does.
        if (mark.isNull()) {
            // Beyond what opening takes: the program's writer refuses to save it.
            expectWriteRefused(Specimen(1, more), file);
            QVERIFY(writeUncheckedPreview(Specimen(1, more), file));
        } else {
            PreparedReport::write(Specimen(1, more), file);
            // As written, the file opens.
            QVERIFY(PreparedReport::read(file));
            QFile changed(file);
            QVERIFY(changed.open(QIODevice::ReadWrite));
            QByteArray bytes = changed.readAll();
            const qsizetype at = bytes.indexOf(mark);
            QVERIFY2(at >= 0, "the mark is in the file");
            // The replacement keeps the file's size, so every later value stays at its offset and
            // only the chosen one differs.
            bytes.replace(at + offset, value.size(), value);
            changed.seek(0);
            // The buffer is written back from the start; its size is unchanged, so nothing of the
            // old bytes is left after it.
            changed.write(bytes);
        }
        expectRefused(file, QStringLiteral("nem nyomtatási kép, vagy megsérült"));
    }

    // A page of few calls that costs Qt minutes or gigabytes to paint is refused as the damaged
    // are; one that opens is shown whole, fitted and at the closest zoom from its top to its end,
    // each step within a bound of CPU time (not of the machine's load) and of the process's
    // memory, seconds where an unbounded page took minutes.
    void costlyPreviewIsRefusedOrCheap_data()
    {
        QTest::addColumn<CostlyPage::Kind>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one path of 5 000 segments, wide pen") << CostlyPage::ZigzagPath << 5000 << true;
        QTest::newRow("one path of 50 000 segments, wide pen") << CostlyPage::ZigzagPath << 50000 << true;
        QTest::newRow("one path of 150 segments, wide pen") << CostlyPage::ZigzagPath << 150 << false;
        QTest::newRow("one path of 50 000 segments, thin pen") << CostlyPage::ThinZigzagPath << 50000 << true;
        QTest::newRow("a polyline of 5 000 points, wide pen") << CostlyPage::ZigzagPolyline << 5000 << true;
        QTest::newRow("199 radial gradient fills of the page") << CostlyPage::RadialFills << 199 << true;
        QTest::newRow("20 radial gradient fills of the page") << CostlyPage::RadialFills << 20 << false;
        QTest::newRow("199 conical gradient fills, soft light")
            << CostlyPage::ConicalSoftLightFills << 199 << true;
        QTest::newRow("one conical gradient fill of the page, soft light")
            << CostlyPage::ConicalSoftLightFills << 1 << true;
        QTest::newRow("a 4096 x 4096 image drawn scaled") << CostlyPage::LargeImage << 4096 << true;
        QTest::newRow("a 2800 x 2800 image drawn scaled") << CostlyPage::LargeImage << 2800 << false;
        QTest::newRow("1 000 wide short antialiased lines") << CostlyPage::WideShortLines << 1000 << true;
        QTest::newRow("50 wide short antialiased lines") << CostlyPage::WideShortLines << 50 << false;
        QTest::newRow("1 000 wide cosmetic strokes, near-flat transforms")
            << CostlyPage::CosmeticStrokesFlattened << 1000 << true;
        QTest::newRow("1 000 letters 1.7 m high, one over the other")
            << CostlyPage::HugeLetters << 1000 << false;
        QTest::newRow("100 000 empty pages") << CostlyPage::EmptyPages << 100000 << false;
    }

    void costlyPreviewIsRefusedOrCheap()
    {
        QFETCH(CostlyPage::Kind, kind);
        QFETCH(int, count);
        QFETCH(bool, refused);
#ifdef __SANITIZE_ADDRESS__
        // Under AddressSanitizer the bounds are ten times the CPU time and about four times the
        // memory.
        constexpr double CpuLimit = 20;
        constexpr qint64 MemoryLimitMb = 2500;
#else
        constexpr double CpuLimit = 2;
        constexpr qint64 MemoryLimitMb = 600;
#endif
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("koltseges.vzp"));
        // Refused rows check the writer first, then build the file with the unchecked writer so it
        // can be offered to Open.
        if (refused) {
            expectWriteRefused(CostlyPage(kind, count), file);
            QVERIFY(writeUncheckedPreview(CostlyPage(kind, count), file));
        } else {
            PreparedReport::write(CostlyPage(kind, count), file);
        }
        // Every file stays under 1 MiB: the cost lies in painting its few calls, not in its size.
        QVERIFY2(QFileInfo(file).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(file).size())));
        if (refused) {
            expectRefused(file, QStringLiteral("nem nyomtatási kép, vagy megsérült"));
            return;
        }
        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        // A fixed window size makes the fit, zoom and scroll steps alike on every screen.
        window.resize(1000, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PreviewPane* pane = window.pane();
        auto* view = findControl<QAbstractScrollArea>(&window, QStringLiteral("PreviewView"));
        // Peak memory is reset and CPU time taken around the action and a grab, so each step
        // includes painting what it made visible.
        const auto within = [&](const char* step, const std::function<void()>& action) {
            resetPeakMemory();
            const double start = cpuSeconds();
            action();
            pane->grab();
            const double spent = cpuSeconds() - start;
            QVERIFY2(spent < CpuLimit,
                     qPrintable(QStringLiteral("%1: %2 CPU s").arg(QLatin1String(step)).arg(spent)));
            QVERIFY2(
                peakMemorySinceMb() < MemoryLimitMb,
                qPrintable(QStringLiteral("%1: %2 MB").arg(QLatin1String(step)).arg(peakMemorySinceMb())));
        };
        within("open", [&] {
            m_dialogs.openFiles.enqueue(file);
            findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        });
        QVERIFY(m_dialogs.errors.isEmpty());
        // The open must succeed with the page count of the document as written.
        QCOMPARE(pane->pageCount(), CostlyPage(kind, count).pageCount());
        within("fit", [&] { pane->fitInView(); });
        within("fit to width", [&] { pane->fitToWidth(); });
        // Thirty zoom steps; the poster test shows that thirty of them reach a factor of 8.
        within("8x", [&] {
            for (int step = 0; step < 30; ++step)
                pane->zoomIn();
        });
        QScrollBar* bar = view->verticalScrollBar();
        // The middle and the end of the first page, then of the document.
        const int pageHeight = bar->maximum() / pane->pageCount();
        within("middle", [&] {
            bar->setValue(pageHeight / 2);
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
        });
        within("end of the page", [&] { bar->setValue(pageHeight); });
        within("end", [&] { bar->setValue(bar->maximum()); });
        // Only single-page documents go on to the PDF and print steps.
        if (pane->pageCount() > 1)
            return; // long work over many pages shows progress and can be cancelled (above)
        within("PDF", [&] {
            printing.exportPdf(*pane->document(),
                               QDir(m_dir.path()).filePath(QStringLiteral("koltseges.pdf")));
        });
        within("print", [&] {
            // A print goes through the printer's own engine, at its resolution.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(m_dir.path()).filePath(QStringLiteral("koltseges-nyomtatva.pdf")));
            Printing::setUp(printer, *pane->document());
            QPainter painter(&printer);
            Printing::paintPages(*pane->document(), painter, printer, Printing::fullPageRect(printer));
        });
    }

    // However large the page and close the zoom, the preview paints no picture larger than a
    // few screens: a 2 m page at 8 times its size would be 60 000 pixels a side.
    void largePageIsShownInBoundedPictures()
    {
        // Two black pages 2 m square, so any part of either page shows black.
        class Poster : public Printable {
        public:
            QString documentName() const override { return QStringLiteral("Plakát"); }
            QPageLayout pageLayout() const override
            {
                return QPageLayout(QPageSize(QSizeF(2000, 2000), QPageSize::Millimeter),
                                   QPageLayout::Portrait, QMarginsF());
            }
            int pageCount() const override { return 2; }
            void paintPage(QPainter& painter, int, const QRectF& pageRect) const override
            {
                painter.fillRect(pageRect, Qt::black);
            }
        } poster;
        PreviewPane pane;
        pane.resize(800, 600);
        pane.setDocument(&poster);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        for (int step = 0; step < 30; ++step)
            pane.zoomIn();
        // Thirty steps end at a factor of 8, the closest zoom.
        QCOMPARE(pane.zoomFactor(), 8.0);
        // ru_maxrss never falls, so the growth from here bounds everything the two pages painted.
        const qint64 before = peakMemoryKb();
        for (int page : {1, 2}) {
            pane.setCurrentPage(page);
            const QImage shown = pane.grab().toImage();
            // A black centre shows that each page was actually painted at this zoom.
            QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::black));
        }
        // A 60 000-pixel square at 4 bytes a pixel would take about 14.4 GB; the growth must stay
        // under 200 MiB.
        QVERIFY2(peakMemoryKb() - before < 200 * 1024, qPrintable(QString::number(peakMemoryKb() - before)));
    }

    void helpNamesTheKeys()
    {
        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        // The help text must name the four shortcuts and the saved-preview suffix.
        findControl<QAction>(&window, QStringLiteral("Help"))->trigger();
        QCOMPARE(m_dialogs.messages.size(), 1);
        for (const char* key : {"Ctrl + F", "Ctrl + O", "Ctrl + S", "Ctrl + P", ".vzp"})
            QVERIFY2(m_dialogs.messages.first().contains(QLatin1String(key)), key);
    }

    // On a 1280-pixel screen, and in the size it is restored to, every action and the search
    // field are on the bar, none folded behind "»", and Ctrl+F puts the cursor in the field.
    void previewFitsAPlantScreen()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        PreviewWindow window(layout, printing);
        // In its restored state the window takes at least three quarters of the screen's height,
        // and three quarters of its width unless its minimum width is smaller.
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(window.height() >= available.height() * 3 / 4 &&
                     window.width() >= std::min(available.width() * 3 / 4, window.minimumWidth()),
                 qPrintable(QStringLiteral("restored at %1x%2 on %3x%4")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(available.width())
                                .arg(available.height())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page area takes most of it.
        QVERIFY2(window.pane()->height() >= available.height() * 3 / 5,
                 qPrintable(QString::number(window.pane()->height())));
        // A minimum width of at most 1200 leaves room on a 1280-pixel screen.
        QVERIFY2(window.minimumWidth() <= 1200, qPrintable(QString::number(window.minimumWidth())));
        auto* bar = findControl<QToolBar>(&window, QStringLiteral("PreviewToolBar"));
        auto* find = findControl<QLineEdit>(&window, QStringLiteral("FindEdit"));
        // Checked at 1280 pixels and again at the window's own minimum width.
        for (const int width : {1280, window.minimumWidth()}) {
            window.resize(width, 700);
            QTRY_COMPARE(window.width(), width);
            QTRY_VERIFY(bar->width() == width);
            qInfo("tool bar at %d px: needs %d", width, bar->sizeHint().width());
            // Qt's tool-bar extension button, the "»" that holds actions that do not fit; it must
            // be absent or hidden.
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY(!more || !more->isVisible());
            QStringList shown;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                const QWidget* button = bar->widgetForAction(action);
                QVERIFY2(button && button->isVisible() && action->isEnabled(),
                         qPrintable(action->objectName()));
                QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(action->objectName()));
                shown << action->objectName();
            }
            for (const char* name : {"ZoomIn", "ZoomOut", "Open", "Save", "Print", "Find", "Help", "Close"})
                QVERIFY2(shown.contains(QLatin1String(name)), name);
            QVERIFY(find->isVisible());
        }

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts in the page view, so Ctrl+F must move it into the field and select the text
        // already there.
        findControl<QWidget>(&window, QStringLiteral("PreviewView"))->setFocus();
        find->setText(QStringLiteral("Vevő"));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), find);
        QCOMPARE(find->selectedText(), QStringLiteral("Vevő"));
    }

    void cancelledPrinterDialogPrintsNothing()
    {
        Printing printing(&m_dialogs);
        NoteLayout layout(m_ctx);
        // The printer dialog is closed without printing, so printWithDialog must return false.
        closeNextModal();
        QVERIFY(!printing.printWithDialog(layout, nullptr));
    }
};

VZ_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
