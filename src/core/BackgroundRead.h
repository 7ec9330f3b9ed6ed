#pragma once

#include "Database.h"

#include <QObject>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// One SELECT of a read, and the rows it gave.
struct ReadStatement {
    QString sql;
    SqlParams params;
};
struct ReadRows {
    QSqlRecord record;
    QVector<QVector<QVariant>> rows;
};

// A column's values as the windows show them ("" for NULL); none when there is no such column.
QStringList columnTexts(const ReadRows& read, const QString& column);

// A read off the GUI thread: its statements run one after the other on a connection of its own
// (a clone of the program's, kept open by a few shared worker threads while they are in use), so
// the window goes on answering while the server works. The rows come back by signal, or to
// wait(), which keeps a progress with "Mégse" going meanwhile. A slow statement is never cut; a
// server that stops answering is told by ServerWatch and ends the read with the outage message.
//
//     connect(read, &BackgroundRead::finished, this, [this](const QVector<ReadRows>& rows) { … });
//     connect(read, &BackgroundRead::failed, this, [this](const QString& message) { … });
//     read->start(db, {{sql, params}});
//
// A read started while the one before still runs supersedes it: the older statement is ended on
// the server and its result never arrives. Destroying the object drops its result the same way;
// the worker threads end with the application.
class BackgroundRead : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRead(QObject* parent = nullptr);
    ~BackgroundRead() override;

    // Throws DbError at once when db has no connection to clone (closed on purpose, never opened).
    void start(const QSqlDatabase& db, const QVector<ReadStatement>& statements);
    // Waits for the read started last and returns its rows; no signal comes for it.
    // keepWaiting is called about every 50 ms meanwhile; when it returns false the read is given
    // up (cancel()) and Cancelled is thrown. Throws DbError when the read failed.
    QVector<ReadRows> wait(const std::function<bool()>& keepWaiting = {});
    // Gives the running read up: its statement ends on the server (KILL QUERY from another
    // connection) and its result never arrives.
    void cancel();
    bool isRunning() const { return bool(m_job); }

    struct Job;
    // The end of a read, handed over on the GUI thread by the worker that ran it.
    void deliver(const std::shared_ptr<Job>& job);

Q_SIGNALS:
    void finished(const QVector<ReadRows>& rows);
    // message: what the user reads (the outage message when the server is gone).
    void failed(const QString& message, int serverCode);

private:
    std::shared_ptr<Job> m_job;
};
