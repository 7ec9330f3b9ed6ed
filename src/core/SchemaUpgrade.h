#pragma once

#include "AppError.h"
#include "SchemaScript.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// Brings an existing database (the old system's, or one made by an older schema) up to a
// schema script without losing anything: a missing table is created, missing columns and
// indexes are added, the script's rows are inserted where missing; nothing is dropped and no
// row changes. A key column added to a table numbers its rows in their present order.
//
// Each table changes in one ALTER TABLE, online where the server can do it (no copy, no lock,
// else the least lock it accepts), so an interrupted run leaves every table either as it was
// or finished; running again completes the rest. A table the upgrade cannot reconcile with the
// script (a column of another type, an index of the same name on other columns, repeated
// values under a new unique key, another engine or collation) is refused whole: nothing of
// it changes, and the reason names the table and column.
//
// Every table of the script gets one outcome, reported on its own line: created or changed,
// already matching, refused (another definition, or a right the user lacks), interrupted, or
// not reached after the server was lost.
class SchemaUpgrade {
public:
    using Output = std::function<void(const QString& line)>;

    SchemaUpgrade(const QSqlDatabase& db, const SchemaScript& script, Output out);

    // Runs the upgrade, reporting every table's outcome. Returns true when the database now
    // holds everything the script makes.
    bool run();

    QStringList changedTables() const { return m_changed; }
    QStringList refusedTables() const { return m_refused; }
    // login rows whose password is not in crypt(3) form; -1 without a login table.
    int plainPasswords() const { return m_plainPasswords; }

    // Seconds the upgrade waits for a table that a workstation is using.
    static constexpr int TableLockWaitSeconds = 30;

private:
    struct Shape;
    void startSession();
    void doing(const QString& statement, const QString& right);
    void upgradeTable(const SchemaScript::Statement& table);
    bool reconcile(const QString& table, const Shape& want);
    void insertRows(const SchemaScript::Statement& statement, const Shape& want);
    bool rowPresent(const SchemaScript::Statement& statement, const Shape& want);
    Shape shapeOf(const QString& table);
    QString alter(const QString& table, const QStringList& clauses);
    QStringList repeatedValues(const QString& table, const QStringList& columns);
    void reportFailure(const QString& table, const DbError& e);
    void unreached(const QString& table, const QString& why);
    void countPlainPasswords();
    QString summary() const;

    QSqlDatabase m_db;
    const SchemaScript& m_script;
    Output m_out;
    QStringList m_existing;
    QString m_statement; // the statement running and the right it needs, named when denied
    QString m_right;
    QStringList m_changed;
    QStringList m_matching;
    QStringList m_refused;
    QStringList m_denied;
    QStringList m_failed;      // the statement ended with an error; the table is as it was
    QStringList m_interrupted; // the connection broke during the table's statement
    QStringList m_unreached;
    int m_plainPasswords = -1;
};
