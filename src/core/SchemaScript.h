#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The statements of a schema file (db/schema.sql): its tables with their columns, and the
// rows it inserts. Statements end with ";" at a line end; "--" lines between them are comments.
struct SchemaScript {
    struct Statement {
        QString table; // the table it creates or fills
        QString sql;
        bool creates = false;
        QStringList columns; // of a created table, in order
    };
    QList<Statement> statements;

    static SchemaScript parse(const QString& text);
    // The schema this program was built with.
    static const SchemaScript& expected();

    QList<const Statement*> creates() const;
};
