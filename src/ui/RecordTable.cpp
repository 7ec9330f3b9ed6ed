/*
 * Shows one table's rows in a QTableWidget above or beside a RecordNavigator, and serves as that
 * navigator's Rows, so its buttons and row moves drive insertRow, post, deleteCurrent and reload
 * here. Each row's key is stored on its first cell under a custom data role rather than in a
 * column, and an empty key marks a row not yet inserted. m_dirtyRow names the single row with
 * unposted changes (-1 for none). m_filling mutes itemChanged while the code writes cells itself,
 * so only user edits mark a row. setTable must run before reload, which reads the rows and opens
 * the list.
 */
#include "RecordTable.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace {
// Data role on column 0's item that holds the row's key; it is empty for a row that was never
// posted.
constexpr int KeyRole = Qt::UserRole + 1;
} // namespace

RecordTable::RecordTable(const QString& gridName, const QString& navigatorName, Dialogs& dialogs,
                         QWidget* parent, Qt::Orientation navigator, RecordNavigator::Buttons buttons)
    : QWidget(parent)
{
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(gridName);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // m_grid must exist first: the navigator's constructor calls updateButtons, which reads
    // hasCurrentRow from the grid.
    m_navigator = new RecordNavigator(navigatorName, buttons, *this, dialogs, this, navigator);

    // A horizontal navigator goes above the grid, a vertical one to its right.
    auto* layout =
        new QBoxLayout(navigator == Qt::Horizontal ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (navigator == Qt::Horizontal) {
        layout->addWidget(m_navigator);
        layout->addWidget(m_grid, 1);
    } else {
        layout->addWidget(m_grid, 1);
        layout->addWidget(m_navigator);
    }

    // Cells written by fill or by storing a new key run under m_filling and are ignored; any other
    // change makes its row the waiting one.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        m_dirtyRow = item->row();
        m_navigator->updateButtons();
    });
    // Leaving a changed row writes it, or stays on it when it is refused.
    m_navigator->followCurrentRow(m_grid);
}

// Only stores the settings and sets the headers; no row is read until reload.
void RecordTable::setTable(const QSqlDatabase& db, const QString& table, const QString& key,
                           const QList<Column>& columns, const QString& order)
{
    m_db = db;
    m_table = table;
    m_key = key;
    m_columns = columns;
    m_order = order;
    QStringList headers;
    for (const Column& c : columns)
        headers << c.header;
    m_grid->setColumnCount(columns.size());
    m_grid->setHorizontalHeaderLabels(headers);
}

// Only column 0 gets the key; for example, fill(2, "17", {"a", "b"}) puts "a" with key 17 at (2,0)
// and "b" at (2,1).
void RecordTable::fill(int row, const QString& key, const QStringList& values)
{
    for (int c = 0; c < values.size(); ++c) {
        auto* item = new QTableWidgetItem(values[c]);
        if (c == 0)
            item->setData(KeyRole, key);
        m_grid->setItem(row, c, item);
    }
}

void RecordTable::reload()
{
    // If the pending row's post throws, reload stops here and the edits stay in the list.
    if (m_dirtyRow >= 0)
        post();
    QStringList names;
    for (const Column& c : m_columns)
        names << c.name;
    SqlQuery q(m_db);
    // The key is selected first, then the listed columns; each value is read back by its column
    // name.
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
               .arg(m_key, names.join(QStringLiteral(", ")), m_table, m_order));
    m_filling = true;
    m_grid->setRowCount(0);
    int row = 0;
    while (q.next()) {
        QStringList values;
        for (const QString& name : names)
            values << q.value(name);
        m_grid->insertRow(row);
        fill(row, q.value(m_key), values);
        ++row;
    }
    m_filling = false;
    m_dirtyRow = -1;
    m_open = true;
    // Resizing to contents turns off the last section's stretch, so it is set again.
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_navigator->updateButtons();
}

void RecordTable::post()
{
    const int row = m_dirtyRow;
    // With no waiting row, or one outside the grid, nothing is written.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    QStringList values;
    for (int c = 0; c < m_columns.size(); ++c)
        values << cell(row, c);
    // A throwing check leaves m_dirtyRow set, so the row stays modified and the navigator keeps
    // the cursor on it.
    if (m_check)
        m_check(values);
    SqlParams params;
    QStringList names, placeholders, assignments;
    // Parameters are numbered by column; with columns name and city this gives "name = :p0, city =
    // :p1".
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString p = QStringLiteral("p%1").arg(c);
        params.append({p, values[c]});
        names << m_columns[c].name;
        placeholders << QLatin1Char(':') + p;
        assignments << m_columns[c].name + QStringLiteral(" = :") + p;
    }
    const QString rowKey = key(row);
    // An empty key means the row was never inserted, so it is inserted instead of updated.
    if (rowKey.isEmpty()) {
        SqlQuery q(m_db);
        q.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(m_table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
               params);
        // setData fires itemChanged; m_filling keeps that from marking the row dirty again.
        m_filling = true;
        m_grid->item(row, 0)->setData(KeyRole, q.lastInsertId().toString());
        m_filling = false;
    } else {
        params.append({QStringLiteral("pkey"), rowKey});
        SqlQuery::execute(m_db,
                          QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :pkey")
                              .arg(m_table, assignments.join(QStringLiteral(", ")), m_key),
                          params);
    }
    // Cleared only after the write returned; a throwing exec leaves the row waiting.
    m_dirtyRow = -1;
    m_navigator->updateButtons();
    Q_EMIT changed();
}

void RecordTable::insertRow()
{
    // If posting the waiting row throws, no new row is added.
    if (m_dirtyRow >= 0)
        post();
    m_filling = true;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    fill(row, QString(), QStringList(m_columns.size(), QString()));
    m_filling = false;
    // Set before setCurrentCell: the navigator's currentRowChanged then sees the new row as the
    // edited one and posts nothing.
    m_dirtyRow = row;
    m_grid->setCurrentCell(row, 0);
    m_grid->editItem(m_grid->item(row, 0));
}

bool RecordTable::deleteCurrent()
{
    const int row = m_grid->currentRow();
    const QString rowKey = key(row);
    // A row never posted is only dropped from the list.
    const bool removed =
        rowKey.isEmpty() ||
        SqlQuery::execute(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :pkey").arg(m_table, m_key),
                          {{QStringLiteral("pkey"), rowKey}}) > 0;
    // Rows below the removed one move up a place; a waiting row at 5 becomes 4 when row 2 goes.
    if (m_dirtyRow == row)
        m_dirtyRow = -1;
    else if (m_dirtyRow > row)
        --m_dirtyRow;
    m_grid->removeRow(row);
    if (!rowKey.isEmpty())
        Q_EMIT changed();
    return removed;
}

void RecordTable::editCurrent()
{
    // Opening the editor does not mark the row; only a changed cell does.
    if (QTableWidgetItem* item = m_grid->currentItem())
        m_grid->editItem(item);
}

bool RecordTable::hasCurrentRow() const
{
    return m_grid->currentRow() >= 0;
}

int RecordTable::rowCount() const
{
    return m_grid->rowCount();
}

QString RecordTable::cell(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

QString RecordTable::key(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, 0);
    // Empty for a missing item as well as for an unposted row.
    return item ? item->data(KeyRole).toString() : QString();
}
