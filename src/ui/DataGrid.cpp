#include "DataGrid.h"

#include "Dialogs.h"

#include "core/AppError.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QtMath>
#include <QScrollBar>

namespace {
constexpr int MeasuredTexts = 4096;

// A header that remembers the size of each caption: a model reset makes the view ask for
// every section's size again, and each answer lays its caption out.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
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
    setObjectName(objectName);
    auto* header = new GridHeader(this);
    header->setSectionsClickable(true);
    // Otherwise worked out from the style and font at every section resize.
    header->setMinimumSectionSize(header->minimumSectionSize());
    setHorizontalHeader(header);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    // Column widths come from the first rows only, so a wide list still opens at once.
    horizontalHeader()->setResizeContentsPrecision(40);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) { Q_EMIT cellClicked(index.row()); });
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
    // A model reset shows every column again.
    const ListQuery& query = m_model->listQuery();
    const QSqlRecord record = m_model->record();
    for (int c = 0; c < record.count(); ++c) {
        setColumnHidden(c, query.isHidden(record.fieldName(c)));
        if (!isColumnHidden(c))
            horizontalHeader()->resizeSection(c, std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c)));
    }
    if (m_model->rowCount() > 0 && !currentIndex().isValid())
        setCurrentIndex(m_model->index(0, 0));
}

// The cells are one-line text, so their width is the text's advance plus the margins the
// style gives an item; the item delegate would lay each text out, which on a short list costs
// more than its query.
int DataGrid::sizeHintForColumn(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return -1;
    ensurePolished();
    const int rows = m_model->rowCount();
    int first = std::max(0, rowAt(0));
    int last = isVisible() ? rowAt(viewport()->height()) : -1;
    if (last < 0)
        last = rows - 1;
    last = std::min(last, first + horizontalHeader()->resizeContentsPrecision() - 1);
    if (first > last)
        return -1;
    const QFontMetricsF metrics(font());
    if (m_textWidths.size() > MeasuredTexts)
        m_textWidths.clear();
    qreal widest = 0;
    for (int row = first; row <= last; ++row) {
        const QString text = m_model->data(m_model->index(row, column)).toString();
        auto known = m_textWidths.constFind(text);
        if (known == m_textWidths.constEnd())
            known = m_textWidths.insert(text, metrics.horizontalAdvance(text));
        widest = std::max(widest, *known);
    }
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return qCeil(widest) + 2 * margin + (showGrid() ? 1 : 0);
}

void DataGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_textWidths.clear();
    QTableView::changeEvent(event);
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
