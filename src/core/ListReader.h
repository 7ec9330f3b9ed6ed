#pragma once

#include "ListQuery.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>

// Reads a list from its first row to its last in one forward pass, for exports and prints:
// a paged list by key, chunk after chunk (each continues after the last row of the one
// before, so no OFFSET is ever counted through and only one chunk is held at a time); a
// whole statement in one go.
//
//     ListReader reader(db, query);
//     while (reader.next())
//         use(reader.row());
class ListReader {
public:
    ListReader(const QSqlDatabase& db, const ListQuery& query, int chunk = DefaultChunk);

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    const QVector<QVariant>& row() const { return m_rows[m_index]; }
    // The result's columns; runs the first chunk when nothing was read yet. Throws DbError.
    QSqlRecord record();
    qint64 rowsRead() const { return m_read; }

    static constexpr int DefaultChunk = 5000;

private:
    void fetch();

    QSqlDatabase m_db;
    ListQuery m_query;
    int m_chunk;
    QSqlRecord m_record;
    QVector<int> m_keyColumns;
    QVector<bool> m_nullable;
    QVector<QVector<QVariant>> m_rows;
    int m_index = -1;
    qint64 m_read = 0;
    bool m_started = false;
    bool m_atEnd = false;
};

// Runs one statement of a list and appends its rows; the result's columns go to *record.
// Throws DbError.
void readListRows(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                  QVector<QVector<QVariant>>* rows, QSqlRecord* record = nullptr);

// Where the order's columns stand in a result, and whether each may hold NULL. Throws
// AppError when the result lacks one of them.
void listKeyColumns(const ListQuery& query, const QSqlRecord& record, QVector<int>* columns,
                    QVector<bool>* nullable);
