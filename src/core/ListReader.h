#pragma once

#include "ListQuery.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <memory>

// Reads a list from its first row to its last in one forward pass, for exports and prints:
// a paged list by key, chunk after chunk (each continues after the last row of the one
// before, so no OFFSET is ever counted through); a whole statement in one go.
//
//     ListReader reader(db, query);
//     while (reader.next())
//         use(reader.row());
//
// Ahead (the default) reads the chunks on a connection of its own in a worker thread while
// the caller works on the chunk before (writing a file, painting a page), holding at most
// two chunks; the caller's thread only takes finished chunks. InPlace reads on the given
// connection, in the caller's thread.
class ListReader {
public:
    enum class Mode { Ahead, InPlace };

    ListReader(const QSqlDatabase& db, const ListQuery& query, int chunk = DefaultChunk, Mode mode = Mode::Ahead);
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    const QVector<QVariant>& row() const { return m_chunk[m_index]; }
    // The result's columns; waits for the first chunk when nothing was read yet. Throws DbError.
    QSqlRecord record();
    qint64 rowsRead() const { return m_read; }

    static constexpr int DefaultChunk = 5000;

    struct Chunk; // one chunk of rows as read, for the reading side
    class Source;

private:
    void take();

    std::unique_ptr<Source> m_source;
    QVector<QVector<QVariant>> m_chunk;
    int m_index = -1;
    qint64 m_read = 0;
    bool m_started = false;
    bool m_lastTaken = false;
};

// Runs one statement of a list and appends its rows; the result's columns go to *record.
// Throws DbError.
void readListRows(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                  QVector<QVector<QVariant>>* rows, QSqlRecord* record = nullptr);

// Where the order's columns stand in a result, and whether each may hold NULL. Throws
// AppError when the result lacks one of them.
void listKeyColumns(const ListQuery& query, const QSqlRecord& record, QVector<int>* columns,
                    QVector<bool>* nullable);
