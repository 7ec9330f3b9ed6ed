#include "DataGrid.h"

#include "Dialogs.h"

#include "core/AppError.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace {
constexpr int MeasuredTexts = 8192;
// A long text cut to fit keeps about this many characters in view; one of up to a quarter more
// is not worth cutting and stays whole.
constexpr int CutTextChars = 20;
constexpr int WholeTextChars = 25;

// A header that remembers the size of each caption: a model reset makes the view ask for
// every section's size again, and each answer lays its caption out.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString caption =
            model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        auto known = m_sizes.constFind(caption);
        if (known == m_sizes.constEnd())
            known = m_sizes.insert(caption, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *known;
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};
} // namespace

DataGrid::DataGrid(const QString& objectName, Dialogs& dialogs, QWidget* parent)
    : QTableView(parent), m_model(new PagedQueryModel(this)), m_dialogs(dialogs)
{
    m_charWidths.fill(-1);
    setObjectName(objectName);
    auto* header = new GridHeader(this);
    header->setSectionsClickable(true);
    // Otherwise worked out from the style and font at every section resize.
    header->setMinimumSectionSize(header->minimumSectionSize());
    setHorizontalHeader(header);
    setModel(m_model);
    m_model->setWaiting([this]() -> std::function<bool()> {
        std::shared_ptr<Progress> progress = m_dialogs.readProgress(window());
        return [progress] { return progress->step(0); };
    });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setGridStyle(Qt::NoPen); // drawn by paintEvent
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    // A width the user gives a column (dragged, or fitted by a double click) is its own.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_applyingWidths || column >= m_widths.size() || isColumnHidden(column))
            return;
        m_widths[column] = size;
        applyWidths();
    });
    // Rows read later (pages scrolled into view, the rest of a short list) widen their columns.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { measureRows(from.row(), to.row()); });
    // Rows a count adds are not read yet; rows a page adds are.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_model->isLoaded(first))
                    measureRows(first, last);
            });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT cellClicked(index.row()); });
    connect(m_model, &PagedQueryModel::fetchFailed, this,
            [this, &dialogs](const QString& message) { dialogs.error(this, message); });
    // Dragged to the end of what is known before the count answered: the end is wanted.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (verticalScrollBar()->value() == verticalScrollBar()->maximum())
            countNow();
    });
}

void DataGrid::countNow()
{
    if (m_model->isCountKnown())
        return;
    runGuarded(m_dialogs, this, [this] {
        BusyCursor busy;
        m_model->ensureCount();
    });
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveEnd)
        countNow();
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
    Q_EMIT cellKeyed(currentRow());
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    Q_EMIT cellKeyed(currentRow());
}

void DataGrid::setQuery(const QSqlDatabase& db, const ListQuery& query)
{
    m_model->setQuery(db, query);
    fitColumns();
}

void DataGrid::showRows(const QSqlDatabase& db, const ListQuery& query, ReadRows first)
{
    m_model->showRows(db, query, std::move(first));
    fitColumns();
}

void DataGrid::refresh()
{
    m_model->refresh();
    fitColumns();
}

void DataGrid::clear()
{
    m_model->clear();
}

void DataGrid::fitColumns()
{
    ensurePolished();
    // A model reset shows every column again.
    const ListQuery& query = m_model->listQuery();
    const QSqlRecord record = m_model->record();
    for (int c = 0; c < record.count(); ++c)
        setColumnHidden(c, query.isHidden(record.fieldName(c)));
    m_widest.fill(0, record.count());
    m_widths.fill(0, record.count());
    for (int c : shownColumns())
        m_widths[c] = horizontalHeader()->sectionSizeHint(c);
    measureRows(0, m_model->rowCount() - 1);
    applyWidths();
    if (m_model->rowCount() > 0 && !currentIndex().isValid())
        setCurrentIndex(m_model->index(0, 0));
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        measureRows(0, m_model->rowCount() - 1);
}

// Qt draws the grid with a one-pixel pen, point by point; across a grid whose last column
// reaches the edge that cost more than the cells. The same lines, filled as one-pixel
// rectangles, cost a fraction: Qt's own pen is none (its cells still leave the lines' pixel).
void DataGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // A grid given a pen of its own (setGridStyle) has its lines drawn by Qt.
    if (!showGrid() || gridStyle() != Qt::NoPen || m_model->rowCount() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftLine = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    // Where the rows and columns end, as QTableView clips its lines.
    const int right = columns->length() - columns->offset() - 1;
    const int bottom = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : event->region()) {
        area.setRight(std::min(area.right(), right));
        area.setBottom(std::min(area.bottom(), bottom));
        if (!area.isValid())
            continue;
        const int top = rows->visualIndexAt(area.top());
        int last = rows->visualIndexAt(area.bottom());
        if (last < 0)
            last = rows->count() - 1;
        if (top < 0 || top > last)
            continue;
        for (int visual = top; visual <= last; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(area.left(), y, area.width(), 1, color);
        }
        int first = columns->visualIndexAt(area.left());
        int end = columns->visualIndexAt(area.right());
        if (first < 0)
            first = 0;
        if (end < 0)
            end = columns->count() - 1;
        for (int visual = first; visual <= end; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter.fillRect(x, area.top(), 1, area.height(), color);
        }
        if (leftLine && rows->isHidden()) {
            const int column = columns->logicalIndex(first);
            if (!columns->isSectionHidden(column) && columnViewportPosition(column) == area.left())
                painter.fillRect(area.left(), area.top(), 1, area.height(), color);
        }
    }
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        if (event->size().width() < event->oldSize().width())
            narrowColumns(usedWidth() - viewport()->width());
        else
            shareSpareRoom(shownColumns());
        applyWidths();
    }
    if (event->size().height() > event->oldSize().height())
        measureRows(0, m_model->rowCount() - 1);
}

// A text its cell cuts short shows whole in the cell's tooltip.
bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? m_model->data(index).toString() : QString();
    if (!text.isEmpty() &&
        qCeil(textWidth(QFontMetricsF(font()), text)) + cellMargins() > columnWidth(index.column()))
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

void DataGrid::measureRows(int first, int last)
{
    const int columns = std::min(int(m_widest.size()), m_model->columnCount());
    // Only what is on screen: a list read whole may hold thousands of rows nobody looks at.
    const int top = rowAt(0);
    const int height = viewport()->height();
    if (columns == 0 || top < 0 || height <= 0)
        return;
    int bottom = rowAt(height - 1);
    if (bottom < 0)
        bottom = m_model->rowCount() - 1;
    first = std::max(first, top);
    last = std::min(last, bottom);
    if (first > last)
        return;
    const QFontMetricsF metrics(font());
    if (m_textWidths.size() > MeasuredTexts)
        m_textWidths.clear();
    QVector<int> shown;
    for (int c = 0; c < columns; ++c)
        if (!isColumnHidden(c))
            shown.append(c);
    QVector<qreal> widest = m_widest.mid(0, columns);
    for (int row = first; row <= last; ++row) {
        if (!m_model->isLoaded(row))
            continue; // counted, not read: measured when its page comes
        for (int c : std::as_const(shown)) {
            const QString text = m_model->data(m_model->index(row, c)).toString();
            // Most texts of a long list (numbers, dates) are no wider than one seen before,
            // which the sum of their characters' advances tells without laying them out.
            if (widthBound(metrics, text) > widest[c])
                widest[c] = std::max(widest[c], textWidth(metrics, text));
        }
    }
    // Only ever wider: a column the user narrowed stays so until a wider text comes.
    QVector<int> grown;
    for (int c = 0; c < columns; ++c) {
        if (widest[c] > m_widest[c]) {
            m_widest[c] = widest[c];
            grown.append(c);
        }
    }
    if (grown.isEmpty())
        return;
    // The current cell in view before a column widens (Ctrl+End has just scrolled to it) is
    // kept in view after, when the columns no longer fit and the wider one pushed it out. Only
    // a row wholly in view counts, so bringing the cell back never scrolls the rows.
    const QModelIndex current = currentIndex();
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    const bool currentShown = cell.isValid() && cell.top() >= 0 && cell.bottom() < viewport()->height() &&
                              viewport()->rect().intersects(cell);
    widenColumns(grown);
    if (currentShown && !viewport()->rect().contains(visualRect(current))) {
        updateGeometries(); // the scroll bar's range, which Qt otherwise updates later
        scrollTo(current);
    }
}

// The grid stays still under the user: a column whose content grew takes first what keeps its
// text uncut (of a long text, its start), from the room the columns leave free, else from the
// long texts beyond their start, the widest first, else past the edge (the horizontal scroll
// bar reaches it); the rest of a long text only comes into free room, and is cut (its whole
// text in the tooltip) otherwise. So no widening pushes another column out of view, nor cuts
// the numbers of another.
void DataGrid::widenColumns(const QVector<int>& grown)
{
    for (int c : grown) {
        const int floor = floorWidth(c);
        if (m_widths[c] >= floor)
            continue;
        const int spare = std::max(0, viewport()->width() - usedWidth());
        narrowColumns(floor - m_widths[c] - spare);
        m_widths[c] = floor;
    }
    shareSpareRoom(grown);
    applyWidths();
}

void DataGrid::shareSpareRoom(const QVector<int>& columns)
{
    int spare = viewport()->width() - usedWidth();
    QVector<int> cut;
    for (int c : columns)
        if (m_widths[c] < neededWidth(c))
            cut.append(c);
    // The column that lacks least is served first, and what it leaves goes to the others.
    std::sort(cut.begin(), cut.end(),
              [this](int a, int b) { return neededWidth(a) - m_widths[a] < neededWidth(b) - m_widths[b]; });
    for (int i = 0; i < cut.size() && spare > 0; ++i) {
        const int c = cut[i];
        const int given = std::min(neededWidth(c) - m_widths[c], spare / int(cut.size() - i));
        m_widths[c] += given;
        spare -= given;
    }
}

int DataGrid::narrowColumns(int amount)
{
    int taken = 0;
    while (taken < amount) {
        int widest = -1;
        for (int c : shownColumns()) {
            if (m_widths[c] <= floorWidth(c))
                continue;
            if (widest < 0 || m_widths[c] > m_widths[widest])
                widest = c;
        }
        if (widest < 0)
            break;
        const int step = std::min(m_widths[widest] - floorWidth(widest), amount - taken);
        m_widths[widest] -= step;
        taken += step;
    }
    return taken;
}

void DataGrid::applyWidths()
{
    const QVector<int> shown = shownColumns();
    if (shown.isEmpty())
        return;
    const int last = shown.last();
    const int others = usedWidth() - m_widths[last];
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    QHeaderView* header = horizontalHeader();
    for (int c : shown) {
        const int width = c == last ? std::max(m_widths[c], viewport()->width() - others) : m_widths[c];
        if (header->sectionSize(c) != width)
            header->resizeSection(c, width);
    }
}

QVector<int> DataGrid::shownColumns() const
{
    const QHeaderView* header = horizontalHeader();
    QVector<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < m_widths.size() && !header->isSectionHidden(c))
            shown.append(c);
    }
    return shown;
}

int DataGrid::usedWidth() const
{
    int used = 0;
    for (int c : shownColumns())
        used += m_widths[c];
    return used;
}

int DataGrid::neededWidth(int column) const
{
    const int caption = horizontalHeader()->sectionSizeHint(column);
    return m_widest[column] > 0 ? std::max(caption, qCeil(m_widest[column]) + cellMargins()) : caption;
}

int DataGrid::floorWidth(int column) const
{
    const int needed = neededWidth(column);
    const int character = fontMetrics().averageCharWidth();
    if (needed <= character * WholeTextChars + cellMargins())
        return needed;
    return std::max(horizontalHeader()->sectionSizeHint(column), character * CutTextChars + cellMargins());
}

// Kerning and ligatures only ever bring a pair of characters closer, so no text is wider than
// the sum of its characters' advances; infinite for a text with characters beyond Latin-1 or
// control characters (a tab is laid out wider than its own advance).
qreal DataGrid::widthBound(const QFontMetricsF& metrics, const QString& text) const
{
    qreal sum = 0;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x20 || code >= m_charWidths.size())
            return std::numeric_limits<qreal>::infinity();
        qreal& advance = m_charWidths[code];
        if (advance < 0) // as a laid-out text: rounded as the font engine rounds a text's glyphs
            advance = metrics.horizontalAdvance(QString(ch));
        sum += advance;
    }
    return sum;
}

qreal DataGrid::textWidth(const QFontMetricsF& metrics, const QString& text) const
{
    auto known = m_textWidths.constFind(text);
    if (known == m_textWidths.constEnd())
        known = m_textWidths.insert(text, metrics.horizontalAdvance(text));
    return *known;
}

// The cells are one-line text, so their width is the text's advance plus the margins the
// style gives an item; the item delegate would lay each text out, which on a long list costs
// more than its query. Its layout can round a pixel above the advance: that pixel is kept,
// or the delegate would cut the text short.
int DataGrid::cellMargins() const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return 2 * margin + 1 + (showGrid() ? 1 : 0);
}

int DataGrid::sizeHintForColumn(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return -1;
    ensurePolished();
    // The rows in view, which a page read after the list ran may have brought.
    const int rows = m_model->rowCount();
    const int first = std::max(0, rowAt(0));
    int last = isVisible() ? rowAt(viewport()->height()) : -1;
    if (last < 0)
        last = rows - 1;
    last = std::min(last, first + 200);
    const QFontMetricsF metrics(font());
    qreal widest = column < m_widest.size() ? m_widest[column] : 0;
    bool any = widest > 0;
    for (int row = first; row <= last; ++row) {
        if (!m_model->isLoaded(row))
            continue;
        widest = std::max(widest, textWidth(metrics, m_model->data(m_model->index(row, column)).toString()));
        any = true;
    }
    if (!any)
        return -1;
    return qCeil(widest) + cellMargins();
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A font of the window's own (or a style sheet's) arrives after the grid was built,
        // sometimes after its rows: rows and columns are measured again in it.
        m_textWidths.clear();
        m_charWidths.fill(-1);
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        if (m_model->isActive())
            fitColumns();
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString DataGrid::currentField(const QString& name) const
{
    return m_model->field(currentRow(), name);
}

void DataGrid::selectRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}
