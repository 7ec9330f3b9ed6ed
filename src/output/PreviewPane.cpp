/*
 * Shows a Printable's pages in a scrolling column and searches their text. PreviewPageView lays
 * the pages out one under the other at the present zoom and paints only those crossing the view,
 * each into a QImage: a whole page, or square tiles when the page is large. It keeps these
 * pictures in a cost-bounded QCache until the zoom or the document changes. PreviewPane wraps the
 * view, turns its page changes and paint failures into signals, and searches the text from
 * previewPageText, holding one page's runs at a time. The page count and layout are read once, in
 * setDocument; after that, zoom, fit and scroll changes only relayout and repaint.
 */
#include "PreviewPane.h"

#include "PageRecording.h"
#include "Printable.h"
#include "core/AppError.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>
#include <memory>

// The scrolling surface: pages one under the other, each painted when it comes into view and
// kept as a picture while the cache has room.
class PreviewPageView : public QAbstractScrollArea {
public:
    // None keeps the zoom as it was set; Width and Page recompute it from the viewport on every
    // resize.
    enum class Fit { None, Width, Page };

    explicit PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("PreviewView"));
        // Always there, so fitting the width does not make it come and go.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setBackgroundRole(QPalette::Dark);
        // Not filled automatically: paintEvent fills the exposed rectangle itself with the same
        // dark colour.
        viewport()->setAutoFillBackground(false);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Called whenever the current page or the document may have changed; PreviewPane turns it into
    // pageChanged with 1-based numbers.
    std::function<void()> currentChanged;
    // Called at most once per document, and later than the paint whose page threw AppError.
    std::function<void(const QString&)> failed;

    void setDocument(const Printable* document)
    {
        m_document = document;
        m_pages = document ? document->pageCount() : 0;
        m_pageSize = document ? document->pageLayout().fullRectPoints().size() : QSizeF();
        // The kept zoom is bounded again, because a larger page count can lower maxZoom.
        m_zoom = qBound(MinZoom, m_zoom, maxZoom());
        m_cache.clear();
        m_painted = 0;
        m_failed = false;
        m_current = 0;
        m_match = {};
        // Only the fit is set here; the zoom itself is refitted on the next resize or fit call.
        m_fit = Fit::Width;
        relayout(false);
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        notify();
    }

    int pages() const { return m_pages; }
    int current() const { return m_current; }
    qreal zoom() const { return m_zoom; }
    int painted() const { return m_painted; }
    int kept() const { return m_cache.count(); }

    void setMatch(int page, const QRectF& rect)
    {
        m_match = page >= 0 ? Mark{page, rect} : Mark{};
        viewport()->update();
    }

    // The page is 0-based and clamped, so Home and End need no checks of their own.
    void showPage(int page)
    {
        if (m_pages == 0)
            return;
        m_current = qBound(0, page, m_pages - 1);
        // This keeps scrollContentsBy from recomputing the current page from the middle of the
        // view, which could name another page than the one asked for.
        m_settingPage = true;
        // Puts the gap above the page at the top of the view; the scroll bar clamps this for the
        // last pages.
        verticalScrollBar()->setValue(pageTop(m_current) - Gap);
        m_settingPage = false;
        viewport()->update();
        notify();
    }

    void setZoom(qreal zoom, Fit fit)
    {
        m_fit = fit;
        applyZoom(qBound(MinZoom, zoom, maxZoom()));
    }
    // Sets Fit::None, so a later resize keeps the zoom the user chose.
    void zoomBy(qreal factor) { setZoom(m_zoom * factor, Fit::None); }
    void fit(Fit fit)
    {
        m_fit = fit;
        applyZoom(fittedZoom());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        if (m_pages == 0)
            return;
        const QSize size = pixelSize();
        const int top = verticalScrollBar()->value();
        const int left = pageLeft(size);
        const int stride = size.height() + Gap;
        // The visible pages come from the scroll position: with a page height of 1000 (stride
        // 1012), top 2000 and an 800-pixel view, first = 1988/1012 = 1 and last = 2788/1012 = 2.
        const int first = qBound(0, (top - Gap) / stride, m_pages - 1);
        const int last = qBound(0, (top + viewport()->height() - Gap) / stride, m_pages - 1);
        for (int page = first; page <= last; ++page) {
            const QRect target(QPoint(left, pageTop(page) - top), size);
            if (!target.intersects(event->rect()))
                continue;
            // The shadow is drawn first, 3 pixels down and to the right; the page then covers all
            // of it but one edge.
            painter.fillRect(target.translated(3, 3), palette().color(QPalette::Shadow));
            if (!isTiled(size)) {
                // The whole page is one picture keyed by its index. At one size either every page
                // is tiled or none is, so these keys never meet tile keys.
                painter.drawImage(target, *picture(page, page, size, QRect(QPoint(), size)));
            } else {
                // Only the tiles in view, each a picture of its own.
                const QRect shown = target.intersected(event->rect()).translated(-target.topLeft());
                const int side = tileSide();
                const int columns = (size.width() + side - 1) / side;
                const int rows = (size.height() + side - 1) / side;
                for (int row = shown.top() / side; row <= shown.bottom() / side; ++row)
                    for (int column = shown.left() / side; column <= shown.right() / side; ++column) {
                        // Tiles at the edge are cut to the page, so the last row and column can be
                        // narrower.
                        const QRect part =
                            QRect(column * side, row * side, side, side).intersected(QRect(QPoint(), size));
                        // The key is unique per tile at one size: page first, then row, then
                        // column.
                        const qint64 key = (qint64(page) * rows + row) * columns + column;
                        painter.drawImage(part.translated(target.topLeft()), *picture(key, page, size, part));
                    }
            }
            if (page == m_match.page) {
                const QRectF& r = m_match.rect;
                const QRectF mark(target.x() + r.x() * target.width(), target.y() + r.y() * target.height(),
                                  r.width() * target.width(), r.height() * target.height());
                // The mark is widened by a tenth of its height on each side and laid over the page
                // in translucent yellow.
                painter.fillRect(mark.adjusted(-mark.height() * 0.1, 0, mark.height() * 0.1, 0),
                                 QColor(255, 200, 0, 110));
            }
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The page size does not follow the viewport, so without a fit the kept pictures stay
        // valid.
        if (m_fit != Fit::None && m_pages > 0)
            applyZoom(fittedZoom());
        else
            relayout(true);
    }

    // The view is repainted rather than scrolled: each paint draws every picture at its page
    // position.
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        if (m_settingPage || m_pages == 0)
            return;
        const QScrollBar* bar = verticalScrollBar();
        int page;
        // The ends snap to the first and last page, because the middle of the view may never reach
        // a short last page.
        if (bar->value() <= bar->minimum())
            page = 0;
        else if (bar->value() >= bar->maximum())
            page = m_pages - 1;
        else // the page across the middle of the view
            page = qBound(0, (bar->value() + viewport()->height() / 2) / (pixelSize().height() + Gap), m_pages - 1);
        if (page != m_current) {
            m_current = page;
            notify();
        }
    }

    void wheelEvent(QWheelEvent* event) override
    {
        if (event->modifiers() & Qt::ControlModifier) {
            // Only the sign of whole notches counts. Each event zooms at most one step, and an
            // event under 120 units zooms nothing.
            const int steps = event->angleDelta().y() / 120;
            if (steps != 0)
                zoomBy(steps > 0 ? ZoomStep : 1 / ZoomStep);
            // Accepted so that Ctrl+wheel does not also scroll.
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Home) {
            showPage(0);
            return;
        }
        if (event->key() == Qt::Key_End) {
            showPage(m_pages - 1);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }

private:
    static constexpr int Gap = 12;
    static constexpr qreal MinZoom = 0.1;
    static constexpr qreal MaxZoom = 8;
    static constexpr qreal ZoomStep = 1.25;
    // Pictures kept beyond those in view: the page before and after at the usual zoom.
    static constexpr qint64 CacheBytes = 32 * 1024 * 1024;
    // A page is one picture up to this many device pixels (an A4 page at about three times its
    // size); a larger page, or a closer zoom, is painted in square tiles as they come into view,
    // so no picture is larger than this however large the page or close the zoom.
    static constexpr qint64 MaxPicturePixels = 8 * 1024 * 1024;
    // The tile side is counted in device pixels, so a tile picture is 1024 by 1024 device pixels
    // at any pixel ratio.
    static constexpr int TileDevicePixels = 1024;

    struct Mark {
        int page = -1;
        QRectF rect;
    };

    // At zoom 1, one point is a 72nd of the screen's logical inch.
    qreal pointsToPixels() const { return logicalDpiY() / 72.0; }
    QSize pixelSize() const
    {
        const QSizeF size = m_pageSize * m_zoom * pointsToPixels();
        // At least one pixel each way, so the divisions by the height in scrolling and zooming
        // never divide by zero.
        return QSize(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    }
    int pageTop(int page) const { return Gap + page * (pixelSize().height() + Gap); }
    bool isTiled(const QSize& size) const
    {
        const qreal ratio = devicePixelRatioF();
        // Counted in device pixels: at ratio 2, an 800 by 1200 page is 3.84 M device pixels, under
        // the 8 M limit, so it is not tiled.
        return qint64(size.width()) * size.height() * ratio * ratio > MaxPicturePixels;
    }
    // Never under 64 logical pixels, however high the ratio.
    int tileSide() const { return qMax(64, int(TileDevicePixels / devicePixelRatioF())); }
    // The zoom at which the pages laid out one under the other still fit the scroll range.
    qreal maxZoom() const
    {
        if (m_pages == 0 || m_pageSize.isEmpty())
            return MaxZoom;
        // Keeps the column within half the int range. Example: 100000 pages of 1122.7 pixels give
        // (1073741823/100000 - 12)/1122.7 ≈ 9.55, which is bounded to 8.
        const qreal fits = (qreal(INT_MAX / 2) / m_pages - Gap) / (m_pageSize.height() * pointsToPixels());
        return qBound(MinZoom, fits, MaxZoom);
    }
    int pageLeft(const QSize& size) const
    {
        const int free = viewport()->width() - size.width();
        // The page is centred when there is room for a gap on each side; otherwise it starts one
        // gap in and follows the horizontal scroll bar.
        return free >= 2 * Gap ? free / 2 : Gap - horizontalScrollBar()->value();
    }

    qreal fittedZoom() const
    {
        if (m_pageSize.isEmpty())
            return m_zoom;
        // Example: a viewport 818 pixels wide and a 595-point page (793.3 pixels at 96 dpi) give
        // (818 - 24)/793.3 ≈ 1.0.
        const qreal width = (viewport()->width() - 2 * Gap) / (m_pageSize.width() * pointsToPixels());
        if (m_fit == Fit::Width)
            return qBound(MinZoom, width, maxZoom());
        const qreal height = (viewport()->height() - 2 * Gap) / (m_pageSize.height() * pointsToPixels());
        return qBound(MinZoom, qMin(width, height), maxZoom());
    }

    // Keeps the current page where it stood in the view.
    void applyZoom(qreal zoom)
    {
        // The same zoom, as on a resize that refits to the same value, only relayouts and keeps
        // the pictures.
        if (qFuzzyCompare(zoom, m_zoom) && m_pages > 0) {
            relayout(true);
            return;
        }
        // Computed before m_zoom changes, because pageTop and pixelSize use it.
        const int oldTop = m_pages > 0 ? pageTop(m_current) : 0;
        // The scroll position relative to the current page's top, as a fraction of its height. It
        // is negative when the gap above shows, as after showPage.
        const qreal within = m_pages > 0 ? qreal(verticalScrollBar()->value() - oldTop) / pixelSize().height() : 0;
        m_zoom = zoom;
        // Pictures painted at the old zoom are of no further use.
        m_cache.clear();
        relayout(false);
        if (m_pages > 0) {
            m_settingPage = true;
            verticalScrollBar()->setValue(pageTop(m_current) + qRound(within * pixelSize().height()));
            m_settingPage = false;
        }
        viewport()->update();
    }

    void relayout(bool keepCache)
    {
        if (!keepCache)
            m_cache.clear();
        const QSize size = pixelSize();
        const qreal ratio = devicePixelRatioF();
        // Three pages, or the tiles of two views.
        const int side = tileSide();
        // A view needs its visible columns and rows of tiles plus two each for partly shown tiles;
        // this is doubled for two views.
        const qint64 tiles = 2 * qint64(viewport()->width() / side + 2) * (viewport()->height() / side + 2);
        // Costed at 4 bytes per ARGB32 pixel. A 794 by 1123 page at ratio 1 gives 3 × 794 × 1123 ×
        // 4 ≈ 10.7 MB, so the 32 MB floor holds.
        const qint64 pictures = isTiled(size)
                                    ? tiles * side * side * ratio * ratio * 4
                                    : 3 * qint64(size.width() * ratio) * qint64(size.height() * ratio) * 4;
        m_cache.setMaxCost(qMax(CacheBytes, pictures));
        // Worked in qint64 because the page count times the height can pass int; maxZoom keeps it
        // from reaching the INT_MAX clamp.
        const qint64 height = m_pages > 0 ? qint64(Gap) + qint64(m_pages) * (size.height() + Gap) : 0;
        const int width = m_pages > 0 ? size.width() + 2 * Gap : 0;
        QScrollBar* vertical = verticalScrollBar();
        vertical->setRange(0, int(qBound(qint64(0), height - viewport()->height(), qint64(INT_MAX))));
        vertical->setPageStep(viewport()->height());
        // One step is a twentieth of a page, and at least 20 pixels.
        vertical->setSingleStep(qMax(20, size.height() / 20));
        QScrollBar* horizontal = horizontalScrollBar();
        horizontal->setRange(0, qMax(0, width - viewport()->width()));
        horizontal->setPageStep(viewport()->width());
        horizontal->setSingleStep(20);
        viewport()->update();
    }

    // A part of the page (all of it, or a tile) as a picture at the present zoom: from the
    // cache, or painted now.
    const QImage* picture(qint64 key, int page, const QSize& size, const QRect& part)
    {
        if (const QImage* kept = m_cache.object(key))
            return kept;
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels with its ratio set, so drawn at its logical target it is sharp on
        // high-density screens.
        auto* image = new QImage(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(ratio);
        image->fill(Qt::white);
        QPainter painter(image);
        // The page is painted whole into coordinates shifted by the part's corner, so only that
        // part lands on the picture.
        painter.translate(-part.topLeft());
        try {
            // Painted while long work elsewhere lets paint events through: that work's check
            // is not this paint's.
            const PageRecording::LongWorkCheck::Paused paused;
            m_document->paintPage(painter, page, QRectF(QPointF(), QSizeF(size)));
        } catch (const AppError& error) {
            // The painter is restarted on a fresh white image, so nothing half-drawn from the
            // failed page stays. The message is laid out over the whole page, and each tile shows
            // its share.
            painter.end();
            image->fill(Qt::white);
            painter.begin(image);
            painter.translate(-part.topLeft());
            painter.setPen(Qt::darkRed);
            painter.drawText(QRectF(QPointF(), QSizeF(size)).adjusted(10, 10, -10, -10), Qt::TextWordWrap,
                             error.message());
            // m_failed is reset only by setDocument, so each document reports at most once.
            if (!m_failed && failed) {
                m_failed = true;
                // Told after this paint: a message box may not open from inside it.
                QTimer::singleShot(0, this, [this, message = error.message()] { failed(message); });
            }
        }
        painter.end();
        // Counts pictures, so a tiled page counts once for each tile.
        ++m_painted;
        const qint64 bytes = image->sizeInBytes();
        // The cache may drop what it is given; the picture stands until the next one is taken.
        m_last.reset();
        // QCache deletes an object that costs more than its maximum instead of keeping it, so such
        // a picture is held in m_last until the next call.
        if (bytes > m_cache.maxCost()) {
            m_last.reset(image);
            return image;
        }
        // Insertion can evict older pictures but not this one, so the returned pointer holds until
        // the next picture call.
        m_cache.insert(key, image, bytes);
        return image;
    }

    void notify()
    {
        if (currentChanged)
            currentChanged();
    }

    const Printable* m_document = nullptr;
    int m_pages = 0;
    QSizeF m_pageSize; // points
    qreal m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_current = 0;
    bool m_settingPage = false;
    bool m_failed = false;
    int m_painted = 0;
    Mark m_match;
    QCache<qint64, QImage> m_cache;
    std::unique_ptr<QImage> m_last;
};

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent)
{
    m_view = new PreviewPageView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The view's 0-based current page goes out 1-based, through currentPage.
    m_view->currentChanged = [this] { Q_EMIT pageChanged(currentPage(), pageCount()); };
    m_view->failed = [this](const QString& message) { Q_EMIT paintFailed(message); };
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::setDocument(const Printable* document)
{
    m_document = document;
    // The search position and cached page text belong to the old document; setting m_textPage to
    // -1 forces the text to be read again.
    m_findText.clear();
    m_match = {};
    m_textPage = -1;
    m_text.clear();
    m_view->setDocument(document);
}

int PreviewPane::pageCount() const
{
    return m_document ? m_view->pages() : 0;
}

int PreviewPane::currentPage() const
{
    return m_document && m_view->pages() > 0 ? m_view->current() + 1 : 0;
}

void PreviewPane::setCurrentPage(int page)
{
    // Turns the 1-based page into a 0-based one; showPage clamps it.
    m_view->showPage(page - 1);
}

void PreviewPane::zoomIn()
{
    // The same step as Ctrl+wheel on the view.
    m_view->zoomBy(1.25);
}

void PreviewPane::zoomOut()
{
    m_view->zoomBy(1 / 1.25);
}

void PreviewPane::fitToWidth()
{
    m_view->fit(PreviewPageView::Fit::Width);
}

void PreviewPane::fitInView()
{
    m_view->fit(PreviewPageView::Fit::Page);
}

qreal PreviewPane::zoomFactor() const
{
    return m_view->zoom();
}

int PreviewPane::pagesPainted() const
{
    return m_view->painted();
}

int PreviewPane::pagesKept() const
{
    return m_view->kept();
}

const PreviewPageText& PreviewPane::pageText(int page)
{
    // Only one page's runs are kept, and asking for another page replaces them.
    if (page != m_textPage) {
        m_text = previewPageText(*m_document, page);
        m_textPage = page;
    }
    return m_text;
}

bool PreviewPane::find(const QString& text, const std::function<bool(int)>& searched)
{
    const int pages = pageCount();
    if (pages == 0 || text.isEmpty())
        return false;
    // A new text, not one that differs only in case, drops the match so the search starts on the
    // current page. The same text goes on from the match.
    if (text.compare(m_findText, Qt::CaseInsensitive) != 0) {
        m_findText = text;
        m_match = {};
    }
    // Page by page in reading order, from just after the current match, wrapping around once
    // to the runs before it; only the page being read is held.
    const int startPage = m_match.page >= 0 ? m_match.page : currentPage() - 1;
    const int startRun = m_match.page >= 0 ? m_match.run + 1 : 0;
    // Example with 3 pages and a match on page 1, run 4: step 0 reads page 1 from run 5, step 1
    // reads page 2, step 2 reads page 0, and step 3 reads page 1 again.
    for (int step = 0; step <= pages; ++step) {
        // Before each page after the first, searched is told how many pages have been read so far.
        if (searched && step > 0 && !searched(step))
            return false;
        const int page = (startPage + step) % pages;
        const PreviewPageText& runs = pageText(page);
        const int from = step == 0 ? startRun : 0;
        // The last step revisits the start page up to and including the matched run, so a lone
        // match is found again. Without a match, startRun is 0 and no page is read twice.
        const int to = step == pages ? qMin(startRun, int(runs.size())) : int(runs.size());
        for (int run = from; run < to; ++run) {
            if (runs[run].text.contains(text, Qt::CaseInsensitive)) {
                m_match = {page, run, runs[run].rect};
                m_view->setMatch(page, runs[run].rect);
                m_view->showPage(page);
                return true;
            }
        }
    }
    // When nothing matches, both the remembered match and the mark in the view are cleared.
    m_match = {};
    m_view->setMatch(-1, {});
    return false;
}
