#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Whether the connected database has every table and column the program uses (those of
// db/schema.sql), read with one information_schema query.
namespace SchemaCheck {

// What is missing: "table" for a missing table, "table.column" for a missing column.
QStringList missing(const QSqlDatabase& db);

// Throws AppError naming what is missing and the upgrade command for the config file at
// configPath; returns when nothing is.
void require(const QSqlDatabase& db, const QString& configPath);

} // namespace SchemaCheck
