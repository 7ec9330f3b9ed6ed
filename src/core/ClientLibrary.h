#pragma once

#include "Database.h"

#include <QStringList>

// What the code that talks to the MariaDB client library directly, under a Qt connection,
// shares: the connection's handle and the statement in the form the library binds.

struct st_mysql;

// The client library's connection under db; null when db is not an open MariaDB/MySQL
// connection.
st_mysql* clientHandle(const QSqlDatabase& db);

// The statement with its named parameters (":name") turned into positional ones ("?"), as
// the client library takes them, and each "?"'s value in order; a name used twice is bound
// twice. Names inside quotes ('…', "…", `…`) are left alone. Throws AppError for a name
// that has no value.
QString positionalStatement(const QString& sql, const SqlParams& params, QStringList* values);
