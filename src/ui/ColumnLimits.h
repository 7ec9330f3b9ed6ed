#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

class QWidget;

// Typed text never outgrows the column it is stored in: each field's maximum length is its
// column's width as the schema gives it (columnWidth), the one place widths live. A field
// is a LabeledEdit, a QLineEdit or an editable QComboBox; an unknown width leaves it alone
// (the server's strict mode still refuses a longer text, in Hungarian).
void limitToColumns(const QSqlDatabase& db, const QString& table, const QList<QPair<QWidget*, QString>>& fields);
