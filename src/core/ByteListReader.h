#pragma once

#include "ListQuery.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <memory>

// Reads a list from its first row to its last in one forward pass, as ListReader does, but
// hands each value over as the server sent it: text as its UTF-8 bytes, a decimal or a date
// as its digits, a whole number as a 64-bit integer. No QVariant or QString is made per
// value, so an export of millions of rows costs little more than the server's own time.
//
//     ByteListReader reader(db, query);
//     const auto& columns = reader.columns();
//     while (reader.next())
//         use(reader.isNull(0) ? ... : reader.bytes(0));
//
// It reads on a connection of its own (a clone of db) in a worker thread, through the
// MariaDB client library under that connection: statements prepared, every parameter bound.
// A paged list is read chunk after chunk by key, each chunk streamed as the server sends
// it; a whole statement in one go. At most a few batches of rows wait for the caller, so
// memory stays bounded however long the list.
class ByteListReader {
public:
    // How a column's values arrive.
    enum class Kind {
        Integer,  // integer(): TINYINT ... BIGINT, YEAR
        Number,   // bytes(): FLOAT, DOUBLE, DECIMAL as the client library writes them
        Text,     // bytes(): UTF-8 (text and binary strings, ENUM, SET, TIME)
        Date,     // bytes(): "yyyy-MM-dd"
        DateTime, // bytes(): "yyyy-MM-dd HH:mm:ss[.ffffff]" (DATETIME, TIMESTAMP)
        Other     // anything else (BIT, GEOMETRY): bytes() as the client library writes them
    };
    struct Column {
        QString name;
        Kind kind = Kind::Other;
        bool isUnsigned = false;
    };

    // chunk: the rows of every chunk of a paged list; 0 for FirstChunkRows, then ChunkRows.
    ByteListReader(const QSqlDatabase& db, const ListQuery& query, int chunk = 0);
    ~ByteListReader();
    ByteListReader(const ByteListReader&) = delete;
    ByteListReader& operator=(const ByteListReader&) = delete;

    // The result's columns; waits until the statement is prepared. Throws DbError.
    const QVector<Column>& columns();
    // Whether every column is of a kind this reader hands over.
    bool readsEveryColumn();

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    bool isNull(int column) const { return cell(column).size < 0; }
    QByteArrayView bytes(int column) const
    {
        const Cell& c = cell(column);
        return {m_data + c.offset, c.size < 0 ? 0 : c.size};
    }
    // An Integer column's value; an unsigned column's value is the same bits as quint64.
    qint64 integer(int column) const;
    qint64 rowsRead() const { return m_read; }

    // The rows of a paged list's first chunk; later chunks are ChunkRows long.
    static constexpr int FirstChunkRows = 5000;
    static constexpr int ChunkRows = 50000;

    struct Cell {
        quint32 offset = 0;
        qint32 size = -1; // -1: NULL
    };
    struct Batch;
    class Worker;

private:
    const Cell& cell(int column) const { return m_cells[m_row * m_width + column]; }
    void take();

    std::unique_ptr<Worker> m_worker;
    std::unique_ptr<Batch> m_batch;
    const char* m_data = nullptr;
    const Cell* m_cells = nullptr;
    int m_width = 0;
    int m_row = -1;
    int m_rows = 0;
    bool m_lastTaken = false;
    qint64 m_read = 0;
};

