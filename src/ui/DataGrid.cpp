#include "DataGrid.h"

#include "Dialogs.h"

#include "core/AppError.h"

#include <QHeaderView>
#include <QScrollBar>

DataGrid::DataGrid(const QString& objectName, Dialogs& dialogs, QWidget* parent)
    : QTableView(parent), m_model(new PagedQueryModel(this)), m_dialogs(dialogs)
{
    setObjectName(objectName);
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
    for (int c = 0; c < record.count(); ++c)
        setColumnHidden(c, query.isHidden(record.fieldName(c)));
    resizeColumnsToContents();
    if (m_model->rowCount() > 0 && !currentIndex().isValid())
        setCurrentIndex(m_model->index(0, 0));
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
