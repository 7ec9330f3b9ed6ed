/*
 * Reads and writes the karbantartas ticket table. It offers list queries for the grids (open
 * tickets, history by code, repairs in a period), the open-codes read used by both the background
 * refresh and activation, and routines to insert and close tickets and to append to their
 * operation log. A ticket is open while its ldatum is empty: insert writes '' there, and the reads
 * bind a single blank to match it. close and appendLog first read the row FOR UPDATE inside a
 * transaction, so their checks and writes happen under the row lock.
 */
#include "MaintenanceTickets.h"

#include "core/AppError.h"
#include "core/PagedQueryModel.h"
#include "core/Text.h"

namespace MaintenanceTickets {

namespace {
// The trailing space lets a WHERE clause be appended directly.
const QString Columns =
    QStringLiteral("Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas ");
// The separator written between log lines.
const QString CrLf = QStringLiteral("\r\n");

// Binds a ticket ID to :pID for the row-level statements.
SqlParams id(const QString& ticket)
{
    return {{QStringLiteral("pID"), ticket}};
}
} // namespace

Ticket ticketAt(const PagedQueryModel& list, int row)
{
    const auto field = [&](const char* name) { return list.field(row, QLatin1String(name)); };
    // Six of the selected columns are read by name from the given row; ldatum, lezarva and eltelt
    // are not taken.
    return {field("ID"), field("kod"), field("megnev"), field("hiba"), field("bdatum"), field("muvelet")};
}

ListQuery openTickets()
{
    // The one-blank parameter finds the empty text: the columns compare ignoring trailing blanks.
    return ListQuery::paged(Columns + QStringLiteral("WHERE ldatum = :pldatum"),
                            {{QStringLiteral("pldatum"), QStringLiteral(" ")}}, QStringLiteral("ID DESC"));
}

ListQuery history(const QString& code)
{
    // LIKE with the code as given, with no wildcards added, so it matches the code exactly unless
    // the code contains % or _.
    return ListQuery::paged(Columns + QStringLiteral("WHERE kod like :pkod"),
                            {{QStringLiteral("pkod"), code}}, QStringLiteral("ID DESC"));
}

ListQuery repairs(const SqlParams& period)
{
    // BETWEEN includes both ends. Results are ordered by closing date, then by ID within the same
    // day.
    return ListQuery::paged(Columns + QStringLiteral("WHERE ldatum BETWEEN :pkezd AND :pveg"), period,
                            QStringLiteral("ldatum ASC, ID ASC"));
}

ReadStatement openCodesRead()
{
    // The same open-ticket filter as openTickets, returning only the codes.
    return {QStringLiteral("SELECT kod FROM karbantartas WHERE ldatum = :pldatum"),
            {{QStringLiteral("pldatum"), QStringLiteral(" ")}}};
}

// One code per open ticket, so a point with two open tickets appears twice. An empty list means
// nothing is open.
QStringList openCodes(const QSqlDatabase& db)
{
    const ReadStatement read = openCodesRead();
    SqlQuery q(db);
    q.exec(read.sql, read.params);
    QStringList codes;
    while (q.next())
        codes.append(q.value(QStringLiteral("kod")));
    return codes;
}

QString insert(const QSqlDatabase& db, const NewTicket& ticket)
{
    // A date that fails to convert is refused before any SQL runs.
    const QString reported = Text::dateToSql(ticket.reported);
    if (reported.isEmpty())
        throw AppError(QStringLiteral("Hibás bejelentési dátum."));
    SqlQuery q(db);
    q.exec(QStringLiteral("Insert into karbantartas(kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet) "
                          "values(:pkod,:pmegnev,:phiba,:pbdatum,'','','','')"),
           {{QStringLiteral("pkod"), ticket.code},
            {QStringLiteral("pmegnev"), ticket.name},
            {QStringLiteral("phiba"), ticket.fault},
            {QStringLiteral("pbdatum"), reported}});
    return q.lastInsertId().toString();
}

int elapsedDays(const QString& reported, const QDate& day)
{
    // Blanks around the stored text are trimmed before parsing. A report three days before day
    // gives 3, and one after day gives a negative count.
    const QDate from = Text::dateFromSql(reported.trimmed());
    if (!from.isValid())
        throw AppError(QStringLiteral("A bejelentés dátuma nem olvasható: \"%1\"").arg(reported));
    return int(from.daysTo(day));
}

void close(const QSqlDatabase& db, const QString& id, const QDate& closedOn, const QString& closedBy)
{
    const QString closed = Text::dateToSql(closedOn);
    if (closed.isEmpty())
        throw AppError(QStringLiteral("Hibás lezárási dátum."));
    // The checks run in order: the ticket exists, it is still open, and the closing date is not
    // before the report. Each failure throws before anything is written. A same-day close gives 0
    // and is allowed.
    inTransaction(db, [&] {
        SqlQuery q(db);
        q.exec(QStringLiteral("SELECT bdatum, ldatum FROM karbantartas WHERE ID = :pID FOR UPDATE"),
               MaintenanceTickets::id(id));
        if (!q.next())
            throw AppError(QStringLiteral("A(z) %1. hibajegy nem található.").arg(id));
        if (!q.value(QStringLiteral("ldatum")).trimmed().isEmpty())
            throw AppError(QStringLiteral("A(z) %1. hibajegyet már lezárták (%2).")
                               .arg(id, q.value(QStringLiteral("ldatum"))));
        const int days = elapsedDays(q.value(QStringLiteral("bdatum")), closedOn);
        if (days < 0)
            throw AppError(QStringLiteral("A lezárás dátuma nem lehet korábbi a bejelentés dátumánál (%1).")
                               .arg(q.value(QStringLiteral("bdatum"))));
        // The ldatum = '' condition guards the write. If nothing changes, executeChanging reports
        // the ticket as closed in the meantime.
        executeChanging(db,
                        QStringLiteral("UPDATE karbantartas SET ldatum = :pldatum, lezarva = :pllezarva, "
                                       "eltelt = :peltelt  WHERE ID= :pID AND ldatum = ''"),
                        {{QStringLiteral("pldatum"), closed},
                         {QStringLiteral("pllezarva"), closedBy},
                         {QStringLiteral("peltelt"), QString::number(days)},
                         {QStringLiteral("pID"), id}},
                        QStringLiteral("A(z) %1. hibajegyet közben lezárták.").arg(id));
    });
}

QString logEntry(const QDate& day, const QString& operation, const QString& note)
{
    // Trimming drops the trailing blank, so operation "csere" with note "szíj" gives the short
    // date, " -> " and "csere (szíj)".
    return Text::shortDate(day) + QStringLiteral(" -> ") +
           (operation + QStringLiteral(" (") + note + QStringLiteral(") ")).trimmed();
}

QStringList logLines(const QString& log)
{
    QString text = log;
    // CRLF becomes LF. One trailing newline is dropped so there is no empty last line, and empty
    // text gives an empty list rather than one empty line.
    text.replace(CrLf, QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString appendLog(const QSqlDatabase& db, const QString& id, const QStringList& entries)
{
    QString stored;
    inTransaction(db, [&] {
        SqlQuery q(db);
        q.exec(QStringLiteral("SELECT muvelet FROM karbantartas WHERE ID = :pID FOR UPDATE"),
               MaintenanceTickets::id(id));
        if (!q.next())
            throw AppError(QStringLiteral("A(z) %1. hibajegy nem található.").arg(id));
        stored = q.value(QStringLiteral("muvelet"));
        // With no entries, the stored log is returned unchanged and nothing is written.
        if (entries.isEmpty())
            return;
        // A CRLF is added only when the stored text is non-empty and doesn't already end in a
        // newline. The joined entries follow, and the result doesn't end in CRLF.
        if (!stored.isEmpty() && !stored.endsWith(QLatin1Char('\n')))
            stored += CrLf;
        stored += entries.join(CrLf);
        SqlQuery::execute(db, QStringLiteral("UPDATE karbantartas SET muvelet = :pmuvelet  WHERE ID= :pID"),
                          {{QStringLiteral("pmuvelet"), stored}, {QStringLiteral("pID"), id}});
    });
    return stored;
}

} // namespace MaintenanceTickets
