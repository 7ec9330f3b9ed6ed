// What a saved preview may cost. Small files made to cost much (pictures whose text chunks
// inflate to megabytes, dense zigzag clip paths, tiled pictures, opaque text backgrounds) are
// refused at once, or shown, zoomed, searched, saved as PDF and printed within a bound of CPU
// time and memory each; a long page can be given up; whatever the writer saves opens again as
// it was drawn, and what would not open the writer refuses.

#include "FindControl.h"
#include "NoteLayout.h"
#include "ProcessCost.h"
#include "RecordingDialogs.h"
#include "TestApp.h"
#include "UncheckedPreview.h"

#include "core/AppError.h"
#include "output/PageRecording.h"
#include "output/PreparedReport.h"
#include "output/PreviewPane.h"
#include "output/PreviewWindow.h"
#include "output/Printing.h"
#include "ui/AppContext.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QConicalGradient>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QRectF&)>;
using Change = std::function<QByteArray(const QByteArray&)>;

// An A4 page drawn by a function.
class Drawing : public Printable {
public:
    // Every page number draws the same function, so any page of the drawing is the one page the
    // test built.
    explicit Drawing(Draw draw) : m_draw(std::move(draw)) {}
    QString documentName() const override { return QStringLiteral("Rajz"); }
    QPageLayout pageLayout() const override
    {
        // With zero margins the pageRect handed to paintPage is the full A4 page.
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    void paintPage(QPainter& painter, int, const QRectF& pageRect) const override
    {
        m_draw(painter, pageRect);
    }

private:
    Draw m_draw;
};

// Computes the standard reflected CRC-32 that PNG requires, one bit at a time with no table.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk, its check sum right.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The length field is four big-endian bytes and counts only the data, not the type or the
    // checksum.
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    QByteArray sum(4, '\0');
    // The checksum covers the type and the data but not the length, as PNG defines it.
    qToBigEndian(crc32(type + data), sum.data());
    return chunk + type + data + sum;
}

// A zlib stream that inflates to 7.8 MB.
QByteArray inflatingStream()
{
    // qCompress puts a four-byte big-endian length in front of the zlib stream; mid(4) removes it
    // and leaves the bare zlib stream that PNG's compressed chunks hold. Being static, the 7.8 MB
    // are compressed once per run.
    static const QByteArray stream = qCompress(QByteArray(7800000, 'a'), 9).mid(4);
    return stream;
}

// The page's first picture with chunks put in after its header.
Change withChunks(const QByteArray& chunk, int count)
{
    return [chunk, count](const QByteArray& recording) {
        // A recording with no IHDR comes back unchanged.
        const qsizetype header = recording.indexOf("IHDR");
        // The insertion point is past the four type bytes, the 13 data bytes of IHDR and its
        // four-byte checksum: with IHDR found at offset 100, the chunks go in at 121, right after
        // the header chunk.
        return header < 0 ? recording
                          : QByteArray(recording).insert(header + 4 + 13 + 4, chunk.repeated(count));
    };
}

// A small picture with its caption: the page the chunks are put in.
void captionedPicture(QPainter& painter, const QRectF& page)
{
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(30, 120, 200, 180));
    painter.drawImage(QRectF(page.width() / 4, page.height() / 4, page.width() / 2, page.height() / 3),
                      picture);
    painter.drawText(QPointF(page.width() / 4, page.height() * 0.7), QStringLiteral("A kép felirata"));
}

// Clip paths zigzagging across the middle of the page, each with something drawn under it.
Draw zigzagClips(int points, int times)
{
    return [points, times](QPainter& painter, const QRectF& page) {
        for (int time = 0; time < times; ++time) {
            QPainterPath clip;
            for (int i = 0; i < points; ++i) {
                // x moves across the middle half of the page while y jumps 500 above and below the
                // centre. For a page 2000 wide and 4 points, x is 500, 750, 1000 and 1250. Each
                // repetition shifts the path down by time, so no two clips are the same.
                const QPointF at(page.width() / 4 + i * page.width() / 2 / points,
                                 page.center().y() + (i % 2 ? 500 : -500) + time);
                i == 0 ? clip.moveTo(at) : clip.lineTo(at);
            }
            // Each setClipPath replaces the previous clip, so every repetition clips and fills on
            // its own.
            painter.setClipPath(clip);
            painter.fillRect(page, QColor(200, 220, 240));
        }
        // The caption is drawn with clipping off, so it shows whatever the clip was.
        painter.setClipping(false);
        painter.drawText(QPointF(100, 200), QStringLiteral("Vágott"));
    };
}

// A picture of side×side pixels tiled over most of the page (or far beyond it), again and again.
Draw tiles(int side, int times, qreal beyond = 0)
{
    return [side, times, beyond](QPainter& painter, const QRectF& page) {
        QImage tile(side, side, QImage::Format_RGB32);
        tile.fill(QColor(240, 200, 200));
        // One dark pixel per tile makes each repeat visible in the drawing.
        tile.setPixelColor(0, 0, Qt::darkRed);
        const QPixmap pixmap = QPixmap::fromImage(tile);
        for (int time = 0; time < times; ++time)
            painter.drawTiledPixmap(page.adjusted(100 + time, 100, beyond - 100, beyond - 100), pixmap);
        painter.drawText(QPointF(100, 80), QStringLiteral("Csempézve"));
    };
}

// Text runs on an opaque background of the brush.
Draw opaqueText(const QBrush& background, int runs, qreal points)
{
    return [background, runs, points](QPainter& painter, const QRectF& page) {
        QFont font;
        font.setPointSizeF(points);
        painter.setFont(font);
        // In opaque mode every text run first fills its box with the background brush, which here
        // is a gradient.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(background);
        for (int run = 0; run < runs; ++run)
            painter.drawText(QPointF(0, page.height() * (run + 1) / (runs + 1)),
                             QStringLiteral("Háttér előtt"));
    };
}

QBrush conicalBrush(const QPointF& center)
{
    QConicalGradient conical(center, 30);
    conical.setColorAt(0, Qt::yellow);
    conical.setColorAt(1, Qt::darkBlue);
    return conical;
}

QBrush linearBrush(const QRectF& over)
{
    QLinearGradient linear(over.topLeft(), over.bottomRight());
    linear.setColorAt(0, Qt::white);
    linear.setColorAt(1, Qt::darkGreen);
    return linear;
}

// The drawings of the round trip: each kind a painter has, several to a page.
void grid(QPainter& painter, const QRectF& page, int cells,
          const std::function<void(int, const QRectF&)>& cell)
{
    // Six square cells per row, each 1/6 of the page wide and inset by 8; cell 7, for example,
    // sits in column 1 of row 1.
    const int across = 6;
    const qreal side = page.width() / across;
    for (int i = 0; i < cells; ++i) {
        // save and restore keep a cell's clip, rotation, composition mode and render hints from
        // spreading to the next cell.
        painter.save();
        cell(i, QRectF((i % across) * side, (i / across) * side, side, side).adjusted(8, 8, -8, -8));
        painter.restore();
    }
}

QImage specimenPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(
                x, y, QColor(x * 255 / width, y * 255 / height, (x + y) % 256, x < width / 2 ? 255 : 90));
    return image;
}

// The page at 300 dpi, fonts in points included.
QImage pageImage(const Printable& document, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // 300 dots per inch is about 11811 dots per metre; fonts sized in points scale by this
    // resolution.
    image.setDotsPerMeterX(qRound(300 / 0.0254));
    image.setDotsPerMeterY(qRound(300 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    document.paintPage(painter, 0, QRectF(QPointF(), QSizeF(size)));
    return image;
}

// The share of pixels that differ visibly between two pictures of one size.
double differingShare(const QImage& a, const QImage& b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Both images come from pageImage as RGB32, so each scan line can be read as QRgb. b must
        // be at least as large as a.
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                    std::abs(qBlue(p[x]) - qBlue(q[x])) >
                96)
                ++differing;
    }
    // qMax keeps an empty image from causing a division by zero.
    return double(differing) / qMax(qint64(1), qint64(a.width()) * a.height());
}

// Damaged is expected in the error shown when opening a refused file, and NotSaved in the writer's
// refusal.
const QString Damaged = QStringLiteral("nem nyomtatási kép, vagy megsérült");
const QString NotSaved = QStringLiteral("nem menthető");

} // namespace

// Lets the two std::function types be used as QTest data columns.
Q_DECLARE_METATYPE(Draw)
Q_DECLARE_METATYPE(Change)

class TestPreviewCost : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    AppContext m_ctx;

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Writes the drawing as the program's writer does; one the writer refuses is written all
    // the same (a hostile file), and the refusal said. True when the writer saved it.
    bool write(const Draw& draw, const QString& file, const Change& change = {})
    {
        const Drawing drawing(draw);
        // Removing any earlier file makes the check after a refusal refer only to this attempt.
        QFile::remove(file);
        bool saved = true;
        try {
            PreparedReport::write(drawing, file);
        } catch (const AppError& e) {
            saved = false;
            // QVERIFY returns from the function it is in, which must return void; the lambda gives
            // it one inside this bool function.
            [&] {
                QVERIFY2(e.message().contains(NotSaved), qPrintable(e.message()));
                QVERIFY(!QFile::exists(file));
            }();
        }
        // A refused page, or one whose bytes are to be changed, is written again with the writer
        // that does no checks, and change is applied to its bytes.
        if (!saved || change)
            [&] { QVERIFY(writeUncheckedPreview(drawing, file, change)); }();
        return saved;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points CUPS at a socket path that does not exist, so print setup does not reach the
        // machine's print server.
        qputenv("CUPS_SERVER", path(QStringLiteral("no-cups.sock")).toUtf8());
        m_ctx.dialogs = &m_dialogs;
    }

    // Errors, progresses and queued file names recorded in one test must not count in the next.
    void init() { m_dialogs.clear(); }

    // Each file under 1 MB; refused, its opening costs at most 0.5 CPU s and 200 MB; shown,
    // each action (open, 8x, the middle of the page there, search, PDF, print) at most 2 CPU s
    // and 600 MB, CPU time of the process, not the machine's load.
    void smallFileCostsLittle_data()
    {
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<Change>("change"); // of the page's bytes, as a hand-made file would be
        QTest::addColumn<bool>("refused");
        // Computed once here and shared by every chunk row below.
        const QByteArray inflating = inflatingStream();
        const auto chunks = [](const char* type, const QByteArray& data, int count) {
            return withChunks(pngChunk(type, data), count);
        };
        // zTXt data is a keyword, a NUL separator, compression method 0, and then the zlib stream.
        const QByteArray zText = QByteArray("Comment") + '\0' + '\0' + inflating;
        // iTXt data is a keyword and NUL, compression flag 1 and method 0, a language tag and NUL,
        // a translated keyword and NUL, and then the compressed text.
        const QByteArray iText = QByteArray("Comment") + '\0' + '\1' + '\0' + "hu" + '\0' +
                                 QByteArray("Megjegyzés") + '\0' + inflating;
        // iCCP data is a profile name, a NUL, method 0, and then the compressed profile.
        const QByteArray profile = QByteArray("ICC") + '\0' + '\0' + inflating;
        // The chunk rows all open (refused false): the file stays small, and inflating its chunks
        // must stay within the bounds in smallFileCostsLittle.
        QTest::newRow("picture with 20 zTXt chunks inflating to 7.8 MB")
            << Draw(captionedPicture) << chunks("zTXt", zText, 20) << false;
        QTest::newRow("picture with 100 zTXt chunks inflating to 7.8 MB")
            << Draw(captionedPicture) << chunks("zTXt", zText, 100) << false;
        QTest::newRow("picture with 20 compressed iTXt chunks")
            << Draw(captionedPicture) << chunks("iTXt", iText, 20) << false;
        QTest::newRow("picture with 20 iCCP profiles inflating to 7.8 MB")
            << Draw(captionedPicture) << chunks("iCCP", profile, 20) << false;
        QTest::newRow("picture with 20 tEXt chunks of 40 KB")
            << Draw(captionedPicture)
            << chunks("tEXt", QByteArray("Comment") + '\0' + QByteArray(40000, 'x'), 20) << false;
        // A lowercase second letter marks a chunk type as private in PNG, and a lowercase first
        // letter marks it as ancillary.
        QTest::newRow("picture with a private chunk of 500 KB")
            << Draw(captionedPicture) << chunks("vzPr", QByteArray(500000, 'p'), 1) << false;
        // Each costly kind is paired with a cheap one of the same kind that is expected to be
        // saved and opened: 4000 clip points against 40, 1 px tiles against 16 px, 400 pt against
        // 12 pt text.
        QTest::newRow("clip path of 4 000 zigzag points, 10 times")
            << zigzagClips(4000, 10) << Change() << true;
        QTest::newRow("clip path of 40 zigzag points, 10 times") << zigzagClips(40, 10) << Change() << false;
        QTest::newRow("1 px tiles over the page, 10 times") << tiles(1, 10) << Change() << true;
        QTest::newRow("16 px tiles over the page, 10 times") << tiles(16, 10) << Change() << false;
        QTest::newRow("91 px tiles far beyond the page, 10 times") << tiles(91, 10, 900000) << Change() << true;
        QTest::newRow("a text run of 400 pt on a conical background")
            << opaqueText(conicalBrush(QPointF(1000, 1000)), 1, 400) << Change() << true;
        QTest::newRow("8 text runs of 100 pt on a conical background")
            << opaqueText(conicalBrush(QPointF(1000, 1000)), 8, 100) << Change() << true;
        QTest::newRow("a text run of 12 pt on a conical background")
            << opaqueText(conicalBrush(QPointF(100, 100)), 1, 12) << Change() << false;
        QTest::newRow("8 text runs of 100 pt on a linear gradient background")
            << opaqueText(linearBrush(QRectF(0, 0, 2000, 3000)), 8, 100) << Change() << false;
    }

    void smallFileCostsLittle()
    {
        QFETCH(Draw, draw);
        QFETCH(Change, change);
        QFETCH(bool, refused);
#ifdef __SANITIZE_ADDRESS__
        // Under AddressSanitizer the limits allow ten times the CPU time and four times the
        // memory.
        constexpr double Slower = 10;
        constexpr qint64 Larger = 4;
#else
        constexpr double Slower = 1;
        constexpr qint64 Larger = 1;
#endif
        const QString file = path(QStringLiteral("koltseges.vzp"));
        const bool saved = write(draw, file, change);
        // Without a change, the writer must refuse exactly the rows marked refused. With a change,
        // both sides are false, since the file was always written by the unchecked writer.
        QCOMPARE(!saved && !change, refused && !change);
        // Even the changed files must stay under 1 MB, so whatever cost they carry is packed into
        // a small file.
        QVERIFY2(QFileInfo(file).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(file).size())));

        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        window.resize(1280, 1000);
        window.show();
        // Waiting for exposure makes the painting of each step happen inside its measurement.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PreviewPane* pane = window.pane();
        const auto within = [&](const char* step, double cpuLimit, qint64 memoryLimitMb,
                                const std::function<void()>& action) {
            // Memory is counted as the peak during the step minus the resident size before it, so
            // what is already allocated does not count.
            resetPeakMemory();
            const qint64 resident = residentMb();
            const double start = cpuSeconds();
            action();
            // Grabbing the pane forces the painting that the action deferred, so its cost falls
            // inside this step.
            pane->grab();
            const double spent = cpuSeconds() - start;
            const qint64 grown = peakMemorySinceMb() - resident;
            qInfo("%s: %.2f CPU s, %lld MB", step, spent, grown);
            QVERIFY2(spent < cpuLimit * Slower,
                     qPrintable(QStringLiteral("%1: %2 CPU s").arg(QLatin1String(step)).arg(spent)));
            QVERIFY2(grown < memoryLimitMb * Larger,
                     qPrintable(QStringLiteral("%1: %2 MB").arg(QLatin1String(step)).arg(grown)));
        };
        QAction* open = findControl<QAction>(&window, QStringLiteral("Open"));
        if (refused) {
            m_dialogs.expectError({Damaged});
            within("refusal", 0.5, 200, [&] {
                m_dialogs.openFiles.enqueue(file);
                open->trigger();
            });
            m_dialogs.checkExpectedErrors();
            // After the refusal the pane must still show the note it opened with.
            QCOMPARE(pane->document(), static_cast<const Printable*>(&note));
            return;
        }
        within("open", 2, 600, [&] {
            m_dialogs.openFiles.enqueue(file);
            open->trigger();
        });
        QVERIFY(m_dialogs.errors.isEmpty());
        QVERIFY(pane->document() != &note);
        within("8x", 2, 600, [&] {
            // Zooms step by step until the factor reaches at least 8.
            while (pane->zoomFactor() < 8)
                pane->zoomIn();
        });
        auto* view = findControl<QAbstractScrollArea>(&window, QStringLiteral("PreviewView"));
        within("middle at 8x", 2, 600, [&] {
            // Scrolling to the middle at 8x makes the grab below paint the centre of the page at
            // that zoom.
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
        });
        within("search", 2, 600, [&] {
            findControl<QLineEdit>(&window, QStringLiteral("FindEdit"))
                ->setText(QStringLiteral("nincs ilyen szöveg"));
            findControl<QAction>(&window, QStringLiteral("Find"))->trigger();
        });
        // Searching for text that is not on the page must end with the no-match status.
        QCOMPARE(findControl<QLabel>(&window, QStringLiteral("FindStatus"))->text(),
                 QStringLiteral("Nincs találat"));
        within("PDF", 2, 600,
               [&] { printing.exportPdf(*pane->document(), path(QStringLiteral("koltseges.pdf"))); });
        within("print", 2, 600, [&] {
            // A print goes through the printer's own engine, at its resolution.
            QPrinter printer(QPrinter::HighResolution);
            // PDF output lets the print path run without a real printer.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path(QStringLiteral("koltseges-nyomtatva.pdf")));
            Printing::setUp(printer, *pane->document());
            QPainter painter(&printer);
            Printing::paintPages(*pane->document(), painter, printer, Printing::fullPageRect(printer));
        });
        QVERIFY(m_dialogs.errors.isEmpty());
    }

    // A single page whose work runs long (twenty gradient fills of the page, within a page's
    // bound) shows progress with "Mégse" while it is saved or searched, and can be given up
    // there; a page that is quick shows none.
    void longPageCanBeGivenUp()
    {
        const QString file = path(QStringLiteral("hosszu-oldal.vzp"));
        QVERIFY(write(
            [](QPainter& painter, const QRectF& page) {
                // Twenty radial gradient fills of the whole page make one slow page that the
                // writer still accepts.
                for (int i = 0; i < 20; ++i) {
                    QRadialGradient radial(page.center(), page.width() / 3, page.topLeft());
                    radial.setColorAt(0, QColor(i * 10, 20, 200));
                    radial.setColorAt(1, QColor(200, 250, i * 10));
                    painter.fillRect(page, radial);
                }
                painter.drawText(QPointF(100, 100), QStringLiteral("Sugaras"));
            },
            file));
        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        m_dialogs.openFiles.enqueue(file);
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        // The whole long work sits on this one page.
        QCOMPARE(window.pane()->pageCount(), 1);
        {
            // The preview's own painting (paint events let through by a progress) is not the
            // long work's: it is never given up.
            const PageRecording::LongWorkCheck givingUp([] { return false; });
            window.pane()->grab();
            QCoreApplication::processEvents();
            QVERIFY(m_dialogs.errors.isEmpty());
        }

        struct Work {
            const char* text;
            std::function<void()> action;
            QString left; // where a given-up save would have gone
        };
        const QString pdf = path(QStringLiteral("hosszu-oldal.pdf"));
        const QString saved = path(QStringLiteral("hosszu-oldal-mentve.vzp"));
        // Each work must show exactly one progress, with the text given, which is then cancelled
        // and finished.
        const QList<Work> works{
            {"PDF mentése…",
             [&] {
                 m_dialogs.saveFiles.enqueue(pdf);
                 findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
             },
             pdf},
            {"Nyomtatási kép mentése…",
             [&] {
                 m_dialogs.saveFiles.enqueue(saved);
                 findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
             },
             saved},
            {"Keresés…",
             [&] {
                 findControl<QLineEdit>(&window, QStringLiteral("FindEdit"))
                     ->setText(QStringLiteral("Sugaras"));
                 findControl<QAction>(&window, QStringLiteral("Find"))->trigger();
             },
             QString()},
        };
        for (const Work& work : works) {
            m_dialogs.clear();
            m_dialogs.cancelAtStep = 1;
            work.action();
            QVERIFY(m_dialogs.errors.isEmpty());
            QCOMPARE(m_dialogs.progresses.size(), 1);
            QCOMPARE(m_dialogs.progresses[0].text, QString::fromUtf8(work.text));
            QVERIFY(m_dialogs.progresses[0].cancelled);
            QVERIFY(m_dialogs.progresses[0].finished);
            // A save that was given up must leave no file at the target path.
            if (!work.left.isEmpty())
                QVERIFY(!QFile::exists(work.left));
        }
        // The cancelled search, the last work in the list, leaves the interrupted status in the
        // find label.
        QCOMPARE(findControl<QLabel>(&window, QStringLiteral("FindStatus"))->text(),
                 QStringLiteral("Megszakítva"));

        // Not given up, the same work ends as usual.
        m_dialogs.clear();
        // After clear the same save runs to the end and writes a non-empty PDF, and the search
        // then finds the word on page 1.
        works[0].action();
        QVERIFY(QFileInfo(pdf).size() > 0);
        works[2].action();
        QCOMPARE(window.pane()->matchPage(), 1);

        // A quick page asks nothing.
        m_dialogs.clear();
        // The note page is quick to draw, so exporting it must show no progress at all.
        printing.exportPdf(note, path(QStringLiteral("gyors.pdf")));
        QVERIFY(m_dialogs.progresses.isEmpty());
    }

    // Every kind of drawing through the writer and the reader: saved, it opens and looks as it
    // was drawn; what would not open, the writer refuses before saving, and the reader refuses
    // the same page written all the same.
    void everyDrawingKindOpensAsSaved_data()
    {
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<bool>("saved");
        QTest::newRow("every brush pattern") << Draw([](QPainter& painter, const QRectF& page) {
            // Qt::DiagCrossPattern is 14, so BrushStyle(i + 1) runs from SolidPattern to
            // DiagCrossPattern, every pattern brush once.
            grid(painter, page, Qt::DiagCrossPattern, [&](int i, const QRectF& cell) {
                painter.fillRect(cell, QBrush(QColor(20 * i, 80, 160), Qt::BrushStyle(i + 1)));
            });
        }) << true;
        // Each spread, in the page's coordinates and in the shape's (the last two modes).
        const QList<QGradient::CoordinateMode> modes{QGradient::LogicalMode, QGradient::ObjectBoundingMode,
                                                     QGradient::ObjectMode};
        // Nine cells: spread i % 3 (pad, reflect, repeat) within each row and coordinate mode i /
        // 3 from row to row. The first row builds the gradient from the cell's page coordinates;
        // the other two use 0 to 1 coordinates of the shape.
        const auto gradients = [modes](const std::function<QGradient*(const QRectF&, int)>& make,
                                       qreal inset = 8) {
            return [make, modes, inset](QPainter& painter, const QRectF& page) {
                grid(painter, page, 9, [&](int i, const QRectF& cell) {
                    // The factory returns a new gradient, which unique_ptr frees once the cell is
                    // drawn.
                    std::unique_ptr<QGradient> gradient(make(cell, i));
                    gradient->setSpread(QGradient::Spread(i % 3));
                    gradient->setCoordinateMode(modes[i / 3]);
                    gradient->setColorAt(0, Qt::white);
                    gradient->setColorAt(0.4, QColor(200, 30, 30, 160));
                    gradient->setColorAt(1, Qt::darkBlue);
                    // The outline is painted with the gradient as well, six wide, so gradient pens
                    // are tested alongside brushes.
                    painter.setPen(QPen(QBrush(*gradient), 6));
                    painter.setBrush(*gradient);
                    painter.drawRect(cell.adjusted(inset, inset, -inset, -inset));
                });
            };
        };
        QTest::newRow("linear gradients") << Draw(gradients([](const QRectF& cell, int i) {
            return i / 3 == 0 ? new QLinearGradient(cell.topLeft(), cell.center())
                              : new QLinearGradient(0, 0, 0.5, 0.5);
        })) << true;
        QTest::newRow("radial gradients") << Draw(gradients([](const QRectF& cell, int i) {
            return i / 3 == 0 ? new QRadialGradient(cell.center(), cell.width() / 3)
                              : new QRadialGradient(0.5, 0.5, 0.3);
        })) << true;
        QTest::newRow("focal radial gradients") << Draw(gradients([](const QRectF& cell, int i) {
            return i / 3 == 0 ? new QRadialGradient(cell.center(), cell.width() / 3,
                                                    cell.center() + QPointF(20, 10), 8)
                              : new QRadialGradient(QPointF(0.5, 0.5), 0.4, QPointF(0.4, 0.6), 0.05);
        })) << true;
        QTest::newRow("conical gradients")
            << Draw(gradients(
                   [](const QRectF& cell, int i) {
                       return i / 3 == 0 ? new QConicalGradient(cell.center(), 30 * i)
                                         : new QConicalGradient(0.5, 0.5, 30 * i);
                   },
                   100))
            << true; // a page holds 750 000 pixels of them
        // Qt draws these on a recording as a transform of the page's size in pixels, beyond what
        // a page's transform may be: refused.
        QTest::newRow("gradients stretched to the device") << Draw([](QPainter& painter, const QRectF& page) {
            QLinearGradient linear(0, 0, 1, 1);
            linear.setCoordinateMode(QGradient::StretchToDeviceMode);
            linear.setColorAt(1, Qt::darkBlue);
            painter.fillRect(page.adjusted(100, 100, -100, -100), linear);
        }) << false;
        QTest::newRow("pens: styles, caps, joins, widths, cosmetic, dashes, brushes")
            << Draw([](QPainter& painter, const QRectF& page) {
                   const QImage texture = specimenPicture(8, 8);
                   grid(painter, page, 36, [&](int i, const QRectF& cell) {
                       // Width 0 every fifth cell gives a cosmetic one-pixel pen. PenStyle runs
                       // from SolidLine to CustomDashLine, and (i % 3) * 0x10 gives FlatCap,
                       // SquareCap and RoundCap in turn. Every fourth pen uses a picture brush.
                       QPen pen(i % 4 == 3 ? QBrush(texture) : QBrush(QColor(10, 10 * i, 100)),
                                i % 5 == 0 ? 0 : i % 5 * 4, Qt::PenStyle(i % 6 + 1),
                                Qt::PenCapStyle((i % 3) * 0x10),
                                i % 4 == 0   ? Qt::MiterJoin
                                : i % 4 == 1 ? Qt::BevelJoin
                                : i % 4 == 2 ? Qt::RoundJoin
                                             : Qt::SvgMiterJoin);
                       // A custom dash style draws nothing useful without a pattern, so one is
                       // set.
                       if (pen.style() == Qt::CustomDashLine)
                           pen.setDashPattern({3, 2, 1, 2});
                       pen.setCosmetic(i % 7 == 0);
                       pen.setDashOffset(i);
                       painter.setPen(pen);
                       painter.setRenderHint(QPainter::Antialiasing, i % 2);
                       painter.drawPolyline(
                           QPolygonF({cell.topLeft(), cell.center(), cell.topRight(), cell.bottomRight()}));
                       painter.drawEllipse(cell.adjusted(20, 20, -20, -20));
                       painter.drawLine(cell.bottomLeft(), cell.center());
                   });
               })
            << true;
        QTest::newRow("pictures of every format, with and without alpha")
            << Draw([](QPainter& painter, const QRectF& page) {
                   const QImage picture = specimenPicture(40, 30);
                   // Format 0 is Format_Invalid, so the cells start at format 1 and cover every
                   // real format.
                   grid(painter, page, QImage::NImageFormats - 1, [&](int i, const QRectF& cell) {
                       const auto format = QImage::Format(i + 1);
                       QImage converted = picture.convertToFormat(format);
                       // For Indexed8 the alpha of the source is turned into a threshold rather
                       // than dithered.
                       if (format == QImage::Format_Indexed8)
                           converted = picture.convertToFormat(format, Qt::ThresholdAlphaDither);
                       painter.drawImage(cell, converted);
                   });
               })
            << true;
        QTest::newRow("pixmaps, parts, tiles, textures") << Draw([](QPainter& painter, const QRectF& page) {
            const QImage alpha = specimenPicture(30, 20);
            const QImage opaque = alpha.convertToFormat(QImage::Format_RGB32);
            grid(painter, page, 12, [&](int i, const QRectF& cell) {
                const QImage& picture = i % 2 ? alpha : opaque;
                painter.setRenderHint(QPainter::SmoothPixmapTransform, i % 4 < 2);
                // Six drawing methods take two cells each, one with the opaque and one with the
                // translucent picture; smooth transform is on for the first two cells of every
                // four.
                switch (i / 2) {
                case 0:
                    painter.drawPixmap(cell, QPixmap::fromImage(picture), QRectF(0, 0, 30, 20));
                    break;
                case 1:
                    painter.drawImage(cell, picture, QRectF(5, 5, 10, 10));
                    break;
                case 2:
                    painter.drawTiledPixmap(cell, QPixmap::fromImage(picture), QPointF(3, 4));
                    break;
                case 3:
                    painter.fillRect(cell, QBrush(picture));
                    break;
                case 4:
                    // The rotation stays in this cell because grid restores the painter after each
                    // one.
                    painter.rotate(10);
                    painter.drawImage(cell, picture);
                    break;
                default:
                    painter.fillRect(cell, QBrush(QPixmap::fromImage(picture)));
                    break;
                }
            });
        }) << true;
        QTest::newRow("every composition mode") << Draw([](QPainter& painter, const QRectF& page) {
            // One cell for each composition mode value, from SourceOver (0) to
            // RasterOp_NotDestination.
            grid(painter, page, QPainter::RasterOp_NotDestination + 1, [&](int i, const QRectF& cell) {
                painter.fillRect(cell, QColor(40, 160, 90, 200));
                painter.setCompositionMode(QPainter::CompositionMode(i));
                painter.setBrush(QColor(200, 40, 40, 150));
                painter.setPen(Qt::NoPen);
                // The ellipse is shifted 10 down and to the right, so it blends over the fill and
                // partly outside the cell.
                painter.drawEllipse(cell.adjusted(10, 10, 10, 10));
            });
        }) << true;
        QTest::newRow("clip paths, rectangles and regions, replaced and intersected")
            << Draw([](QPainter& painter, const QRectF& page) {
                   grid(painter, page, 6, [&](int i, const QRectF& cell) {
                       QPainterPath round;
                       round.addEllipse(cell);
                       // Rotating by i degrees before clipping makes the clip path itself rotated.
                       // Odd cells intersect it with the left two thirds, and cells with i % 3 ==
                       // 2 cut a 20 × 20 hole at the centre.
                       painter.rotate(i);
                       painter.setClipPath(round);
                       if (i % 2)
                           painter.setClipRect(cell.adjusted(0, 0, -cell.width() / 3, 0), Qt::IntersectClip);
                       if (i % 3 == 2)
                           painter.setClipRegion(QRegion(cell.toRect()) - QRegion(cell.center().toPoint().x(),
                                                                                  cell.center().toPoint().y(),
                                                                                  20, 20),
                                                 Qt::IntersectClip);
                       painter.fillRect(cell, QColor(90, 30 * i, 160));
                       // Odd cells draw their text with no clipping, even ones inside the clip
                       // just built.
                       painter.setClipping(i % 2 == 0);
                       painter.drawText(cell, Qt::AlignCenter, QStringLiteral("Vágás %1").arg(i));
                   });
               })
            << true;
        QTest::newRow("text on opaque backgrounds") << Draw([](QPainter& painter, const QRectF& page) {
            // Covers a solid colour, a pattern, a linear, a conical and a radial gradient as text
            // backgrounds.
            const QList<QBrush> backgrounds{
                QBrush(Qt::yellow), QBrush(Qt::cyan, Qt::Dense5Pattern), linearBrush(QRectF(0, 0, 400, 400)),
                conicalBrush(QPointF(200, 900)), QBrush(QRadialGradient(300, 1200, 200))};
            painter.setBackgroundMode(Qt::OpaqueMode);
            for (int i = 0; i < backgrounds.size(); ++i) {
                painter.setBackground(backgrounds[i]);
                painter.drawText(QPointF(100, 300 + i * 300),
                                 QStringLiteral("Átlátszatlan háttér %1").arg(i));
            }
            Q_UNUSED(page);
        }) << true;
        // Pages the writer once saved and the reader refused: whichever it is now, both agree.
        // (Qt draws a focal radial fill on a recording as a picture of what it fills.)
        QTest::newRow("two page-size focal radial fills") << Draw([](QPainter& painter, const QRectF& page) {
            for (int i = 0; i < 2; ++i) {
                QRadialGradient focal(page.center(), page.width(), page.topLeft() + QPointF(100, 100), 40);
                focal.setColorAt(0, Qt::white);
                focal.setColorAt(1, QColor(0, 0, 100 + i));
                painter.fillRect(page, focal);
            }
        }) << false;
        // Expected to be refused: the writer must not save it, and the reader must refuse it when
        // written all the same.
        QTest::newRow("200 full-page linear fills") << Draw([](QPainter& painter, const QRectF& page) {
            for (int i = 0; i < 200; ++i)
                painter.fillRect(page, linearBrush(page.adjusted(i, 0, 0, 0)));
        }) << false;
        QTest::newRow("9 dashboard pictures") << Draw([](QPainter& painter, const QRectF& page) {
            // Nine pictures of 1920 × 1080 on one page, also expected to be refused by both.
            const QImage dashboard = specimenPicture(1920, 1080).convertToFormat(QImage::Format_RGB32);
            for (int i = 0; i < 9; ++i)
                painter.drawImage(QRectF(0, i * page.height() / 9, page.width(), page.height() / 9),
                                  dashboard);
        }) << false;
    }

    void everyDrawingKindOpensAsSaved()
    {
        QFETCH(Draw, draw);
        QFETCH(bool, saved);
        const QString file = path(QStringLiteral("minden.vzp"));
        // The writer's decision must match the row, and the reader's is checked below.
        QCOMPARE(write(draw, file), saved);
        if (!saved) {
            // The same page, written by the unchecked writer, must also be refused when it is
            // opened.
            QVERIFY_THROWS_EXCEPTION(AppError, PreparedReport::read(file));
            return;
        }
        const std::unique_ptr<PreparedReport> opened = PreparedReport::read(file);
        QCOMPARE(opened->pageCount(), 1);
        // At the recording's own size, where every pen, pattern and font is as drawn.
        const Drawing original(draw);
        // A4 at 300 dpi is about 2480 × 3508 pixels; both pictures are drawn at this size.
        const QSize size = original.pageLayout().fullRectPixels(300).size();
        const QImage want = pageImage(original, size);
        const QImage got = pageImage(*opened, size);
        const double share = differingShare(want, got);
        // When too much differs, both pictures are saved to the working directory so the
        // difference can be inspected.
        if (share >= 0.002) {
            want.save(QDir::current().filePath(QStringLiteral("rajz-eredeti.png")));
            got.save(QDir::current().filePath(QStringLiteral("rajz-megnyitott.png")));
        }
        // Below 0.2 %: on an A4 page at 300 dpi that is at most about 17 400 differing pixels.
        QVERIFY2(share < 0.002, qPrintable(QStringLiteral("%1 of the pixels differ").arg(share)));
    }
};

VZ_TEST_MAIN(TestPreviewCost)
#include "tst_previewcost.moc"
