#pragma once

#include "BackgroundRead.h"
#include "Database.h"
#include "ListQuery.h"

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QTimer>
#include <QVector>
#include <functional>
#include <map>

template <typename T> class QFutureWatcher;

// The model behind every data grid, over a list statement (ListQuery).
//
// A paged list shows its first 200 rows at once. Its length is counted on a connection of
// its own in the background; once known, the grid has every row and the scroll bar its
// real size. Rows are read by key in pages of 1000 as they come into view: the page after
// a loaded one continues after its last row, the page before it ends before its first row
// (the order reversed), the end of the list is read backwards from the last row, and a
// jump into the middle finds its first row's key from the index. Only a window of pages
// around what was last shown is kept; pages further away are dropped and read again by
// key when they come back into view, so memory stays bounded at any depth.
//
// A whole statement (ListQuery::whole) is read at once.
//
// The first rows are read off the GUI thread (BackgroundRead), on a connection of its own:
// setQuery() waits for them with the progress its owner gives (setWaiting), so a long statement
// shows "Mégse" and is never cut; a read inside a transaction stays on the transaction's
// connection. A refresh run by a timer reads with BackgroundRead itself and hands the rows
// over with showRows().
class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QVector<QVariant>;

    explicit PagedQueryModel(QObject* parent = nullptr);
    ~PagedQueryModel() override;

    // Runs the list and loads its first page; throws DbError (AppError when the order
    // names a column the result lacks, Cancelled when the user gave the wait up).
    void setQuery(const QSqlDatabase& db, const ListQuery& query);
    // The statement whose rows showRows() takes for query.
    static ReadStatement firstRead(const ListQuery& query);
    // Shows the rows read elsewhere by firstRead(query); throws AppError when the order names
    // a column the result lacks.
    void showRows(const QSqlDatabase& db, const ListQuery& query, ReadRows first);
    // How the GUI thread waits for the first rows: begin() is called as the wait starts, and
    // the function it returns about every 50 ms after; false gives the read up.
    void setWaiting(std::function<std::function<bool()>()> begin) { m_waiting = std::move(begin); }
    const ListQuery& listQuery() const { return m_query; }

    // Runs the same list again from its first row; throws DbError.
    void refresh();
    // Empties the model (a closed query).
    void clear();
    bool isActive() const { return m_active; }

    QString sql() const { return m_query.sql(); }
    SqlParams params() const { return m_query.params(); }
    QSqlDatabase database() const { return m_db; }
    QSqlRecord record() const { return m_record; }

    // True once rowCount() is the length of the whole list.
    bool isCountKnown() const { return m_countKnown; }
    // Counts the list now when the background count has not answered yet; throws DbError.
    void ensureCount();

    // A field of a row as text, read by key when its page is not loaded; "" when the row
    // does not exist. Throws DbError (the result has no such field, or the read failed).
    QString field(int row, const QString& name) const;
    // The row's values (loaded when needed); empty when the row does not exist.
    Row rowValues(int row) const;
    bool isLoaded(int row) const;
    // Rows held in memory now.
    int loadedRows() const;

    // Reads every row of the list from its first one, one forward pass by key, without
    // keeping them; for exports and prints of a whole list. Throws DbError.
    void forEachRow(const std::function<void(const QVector<QVariant>&)>& visit) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    static constexpr int FirstPage = 200;
    static constexpr int NextPage = 1000;
    // Pages kept around what was shown last.
    static constexpr int KeptPages = 8;

Q_SIGNALS:
    // A page read for the view failed; the window reports it.
    void fetchFailed(const QString& message);
    // The background count answered: rowCount() is now the list's length.
    void countKnown(int rows);

private:
    struct Page {
        QVector<Row> rows;
    };
    using Pages = std::map<int, Page>; // by the position of the first row

    void reset(const QSqlDatabase& db, const ListQuery& query);
    void startCount();
    void countArrived(qint64 rows);
    void setLength(int rows);
    // Loads the rows first..last that are missing; returns false when nothing was loaded.
    void ensureRows(int first, int last) const;
    void loadAround(int row) const;
    QVector<Row> readPage(ListQuery::From from, bool reversed, int limit, const Row* keyRow) const;
    Row keyOf(const Row& row) const;
    void addPage(int start, QVector<Row> rows) const;
    void dropFarPages(int focus) const;
    Pages::const_iterator pageOf(int row) const;
    void loadWanted();

    QSqlDatabase m_db;
    ListQuery m_query;
    QSqlRecord m_record;
    QVector<int> m_keyColumns;
    QVector<bool> m_nullable;
    bool m_active = false;
    int m_rows = 0; // what the view sees
    bool m_countKnown = true;
    int m_countGeneration = 0;
    QFutureWatcher<qint64>* m_countWatcher = nullptr;
    BackgroundRead m_read;
    std::function<std::function<bool()>()> m_waiting;

    // The cache; the view's reads (const) fill it.
    mutable Pages m_pages;
    mutable int m_wantedFirst = -1;
    mutable int m_wantedLast = -1;
    mutable QTimer m_loadTimer;
};
