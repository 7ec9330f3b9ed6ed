#pragma once

#include "core/BackgroundRead.h"
#include "core/Database.h"
#include "core/ListQuery.h"

#include <QDate>
#include <QStringList>

class PagedQueryModel;

// The fault tickets of the maintenance floor plan (`karbantartas`). A ticket is open while
// its `ldatum` holds the empty text; dates are "yyyy-MM-dd" texts.
namespace MaintenanceTickets {

// One ticket as a list shows it.
struct Ticket {
    QString id;
    QString code;
    QString name;
    QString fault;
    QString reported;
    QString log;
};
// The ticket in a row of a list of tickets.
Ticket ticketAt(const PagedQueryModel& list, int row);

// Tickets not closed yet, newest first.
ListQuery openTickets();
// Every ticket of one point, newest first.
ListQuery history(const QString& code);
// Tickets closed from the first to the last day inclusive (`pkezd`, `pveg`: a period's
// dates, never empty), by closing date.
ListQuery repairs(const SqlParams& period);
// The point code of every open ticket, as stored (column `kod`).
QStringList openCodes(const QSqlDatabase& db);
ReadStatement openCodesRead();

struct NewTicket {
    QString code;
    QString name;
    QString fault;
    QDate reported;
};
// Inserts the ticket; returns its number.
QString insert(const QSqlDatabase& db, const NewTicket& ticket);

// Whole days from the report date ("yyyy-MM-dd") to the given day; throws AppError when the
// report date is not a date.
int elapsedDays(const QString& reported, const QDate& day);

// Closes an open ticket on the given day in one locked transaction; throws AppError when the
// ticket is gone, already closed, or the day is before its report date.
void close(const QSqlDatabase& db, const QString& id, const QDate& closedOn, const QString& closedBy);

// One log line: "2023. 06. 14. -> alkatrész rendelés (szivattyú)".
QString logEntry(const QDate& day, const QString& operation, const QString& note);
// The entries of a stored log (CR LF or LF between them; no entry for a final line break).
QStringList logLines(const QString& log);
// Adds the entries at the end of the ticket's stored log in one locked transaction, keeping
// what is stored byte for byte; returns the log as stored afterwards.
QString appendLog(const QSqlDatabase& db, const QString& id, const QStringList& entries);

} // namespace MaintenanceTickets
