#pragma once

#include "Database.h"

#include <QSqlRecord>
#include <QVariant>
#include <QVector>

// Reads a statement's rows through the MariaDB client library under a Qt MySQL connection,
// preparing and executing the statement in one round trip (the library's direct execution;
// Qt's driver needs two). Every value stays bound. The rows and the record come out as Qt's
// driver makes them for a prepared statement (the same QVariant types and field details),
// so nothing downstream can tell the two paths apart.
//
// Only SELECT statements take this path. Returns false, having changed nothing, when it cannot
// be taken (not a SELECT, another driver, a closed connection, a parameter missing, a value
// the driver reads differently) or the line failed: the caller then runs it through SqlQuery,
// which reconnects where it may and reports the error. A statement the server refused throws
// DbError as the query idiom would (a deadlock or lock wait keeps its code, so a transaction
// is run again as a whole, never continued after the server rolled it back).
bool readRowsDirect(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                    QVector<QVector<QVariant>>* rows, QSqlRecord* record);
