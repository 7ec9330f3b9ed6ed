#pragma once

#include "core/Database.h"
#include "ui/RecordNavigator.h"

#include <QWidget>
#include <functional>

class Dialogs;
class QTableWidget;

// An editable list of one table's rows under the shared record navigator. Every row is
// addressed by its key column, which the list never shows, so deleting or changing one of
// two identical rows touches only that one. Changes are written when posted, when the
// list is read again or when the cursor leaves the row; a row its check refuses keeps the
// cursor.
class RecordTable : public QWidget, private RecordNavigator::Rows {
    Q_OBJECT
public:
    struct Column {
        QString name;   // the table's column
        QString header; // as the list shows it
    };

    // gridName / navigatorName: the objectNames of the list and of its navigator.
    RecordTable(const QString& gridName, const QString& navigatorName, Dialogs& dialogs,
                QWidget* parent = nullptr, Qt::Orientation navigator = Qt::Horizontal,
                RecordNavigator::Buttons buttons = RecordNavigator::Insert | RecordNavigator::Delete |
                                                   RecordNavigator::Edit | RecordNavigator::Post |
                                                   RecordNavigator::Refresh);

    // The table, its key and its columns; order is the list's ORDER BY, ending in the key.
    void setTable(const QSqlDatabase& db, const QString& table, const QString& key, const QList<Column>& columns,
                  const QString& order);
    // Checks a row's values (in column order) before it is written; throws AppError to refuse.
    void setCheck(std::function<void(const QStringList&)> check) { m_check = std::move(check); }

    // Reads the rows again; a pending row is posted first. Throws DbError.
    void reload();
    // Writes the current row when it has changes; throws AppError/DbError and keeps the row.
    void post() override;

    int rowCount() const;
    QString cell(int row, int column) const;
    QString key(int row) const;
    QTableWidget* grid() const { return m_grid; }
    RecordNavigator* navigator() const { return m_navigator; }

Q_SIGNALS:
    // Rows were written or deleted.
    void changed();

private:
    bool isOpen() const override { return m_open; }
    bool hasCurrentRow() const override;
    bool isModified() const override { return m_dirtyRow >= 0; }
    int editedRow() const override { return m_dirtyRow; }
    void insertRow() override;
    void editCurrent() override;
    bool deleteCurrent() override;
    void refresh() override { reload(); }

    void fill(int row, const QString& key, const QStringList& values);

    QTableWidget* m_grid;
    RecordNavigator* m_navigator;
    QSqlDatabase m_db;
    QString m_table;
    QString m_key;
    QList<Column> m_columns;
    QString m_order;
    std::function<void(const QStringList&)> m_check;
    int m_dirtyRow = -1;
    bool m_filling = false;
    bool m_open = false;
};
