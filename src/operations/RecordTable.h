#pragma once

#include "core/Database.h"

#include <QWidget>
#include <functional>

class Dialogs;
class QTableWidget;
class QToolButton;

// An editable list of one table's rows with its navigator (insert, delete, edit, post,
// refresh). Every row is addressed by its key column, which the list never shows, so
// deleting or changing one of two identical rows touches only that one. Changes are
// written when posted or when the cursor leaves the row.
class RecordTable : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString name;   // the table's column
        QString header; // as the list shows it
    };
    enum Action { Insert = 1, Delete = 2, Edit = 4, Post = 8, Refresh = 16 };

    // gridName / navigatorName: the objectNames of the list and of its navigator.
    RecordTable(const QString& gridName, const QString& navigatorName, Dialogs& dialogs, QWidget* parent = nullptr,
                Qt::Orientation navigator = Qt::Horizontal, int actions = Insert | Delete | Edit | Post | Refresh);

    // The table, its key and its columns; order is the list's ORDER BY, ending in the key.
    void setTable(const QSqlDatabase& db, const QString& table, const QString& key, const QList<Column>& columns,
                  const QString& order);
    // Checks a row's values (in column order) before it is written; throws AppError to refuse.
    void setCheck(std::function<void(const QStringList&)> check) { m_check = std::move(check); }

    // Reads the rows again; a pending row is posted first. Throws DbError.
    void reload();
    // Writes the current row when it has changes; throws AppError/DbError and keeps the row.
    void post();
    void insertRow();
    void deleteCurrent();
    void editCurrent();

    int rowCount() const;
    QString cell(int row, int column) const;
    QString key(int row) const;
    QTableWidget* grid() const { return m_grid; }
    QToolButton* actionButton(Action action) const;

Q_SIGNALS:
    // Rows were written or deleted.
    void changed();

private:
    void addButton(Action action, const QString& text, const QString& tip);
    void fill(int row, const QString& key, const QStringList& values);
    void run(const std::function<void()>& work);

    Dialogs& m_dialogs;
    QTableWidget* m_grid;
    QWidget* m_navigator;
    QHash<int, QToolButton*> m_buttons;
    QSqlDatabase m_db;
    QString m_table;
    QString m_key;
    QList<Column> m_columns;
    QString m_order;
    std::function<void(const QStringList&)> m_check;
    int m_dirtyRow = -1;
    bool m_filling = false;
};
