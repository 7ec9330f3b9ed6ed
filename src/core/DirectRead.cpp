/*
 * Reads a SELECT's rows through the MariaDB C API under a Qt connection. Parameters are bound as
 * strings, the statement is prepared and executed in one call, and the whole result is stored on
 * the client. Each column then gets a buffer sized from the stored result, and every fetched value
 * is turned into the QVariant Qt's driver would give. Any unsupported step returns false, and a
 * server refusal throws through serverRefused. Rows are gathered locally and handed over only
 * after the last fetch, so a false or a throw leaves the caller's rows as they were.
 */
#include "DirectRead.h"

#include "AppError.h"
#include "ClientLibrary.h"
#include "ServerWatch.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <cstring>
#include <memory>
#include <errmsg.h>
#include <mysql.h>
#include <vector>

namespace {

// Integer columns get an 8-byte buffer, which holds any of these types at full width.
bool isInteger(int type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_LONGLONG:
        return true;
    default:
        return false;
    }
}

// These columns are fetched into a MYSQL_TIME structure, not as text.
bool isTimeOrDate(int type)
{
    return type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_DATETIME || type == MYSQL_TYPE_TIMESTAMP ||
           type == MYSQL_TYPE_TIME;
}

// A blob's declared length can far exceed its values, so its buffer is sized from the stored
// result's longest value instead.
bool isBlob(int type)
{
    return type == MYSQL_TYPE_TINY_BLOB || type == MYSQL_TYPE_BLOB || type == MYSQL_TYPE_MEDIUM_BLOB ||
           type == MYSQL_TYPE_LONG_BLOB || type == MYSQL_TYPE_GEOMETRY || type == MYSQL_TYPE_JSON;
}

// The type Qt's MySQL driver gives a column.
QMetaType columnType(const MYSQL_FIELD& f)
{
    // The unsigned flag picks the unsigned Qt type, except for YEAR. Every float and decimal is
    // declared Double, though valueOf keeps its text. The binary flag turns text and blob types
    // into QByteArray, and any other type, TIME included, reads as QString.
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return QMetaType(isUnsigned ? QMetaType::UChar : QMetaType::Char);
    case MYSQL_TYPE_SHORT:
        return QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR:
        return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
        return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return QMetaType((f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString);
    default:
        return QMetaType(QMetaType::QString);
    }
}

QSqlField fieldOf(const MYSQL_FIELD& f)
{
    // Name, type and table come from the column. Required follows NOT NULL, and the auto value
    // follows auto-increment, as in the driver's record.
    QSqlField field(QString::fromUtf8(f.name), columnType(f), QString::fromUtf8(f.table));
    field.setRequired(f.flags & NOT_NULL_FLAG);
    field.setLength(int(f.length));
    field.setPrecision(int(f.decimals));
    field.setAutoValue(f.flags & AUTO_INCREMENT_FLAG);
    return field;
}

// One result column: field points into the metadata result, which outlives every use, and buffer,
// length and isNull are what mysql_stmt_fetch fills for each row.
struct Column {
    const MYSQL_FIELD* field = nullptr;
    QMetaType type;
    std::vector<char> buffer;
    unsigned long length = 0;
    my_bool isNull = 0;
};

// Gives the statement to unique_ptr, so every return and throw closes it.
struct StatementCloser {
    void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};

QVariant valueOf(const Column& c)
{
    // NULL still carries the column's type, as the driver's null values do.
    if (c.isNull)
        return QVariant(c.type);
    const char* data = c.buffer.data();
    if (isInteger(c.field->type)) {
        const QVariant v(c.type, data);
        // Never a char variant: as numbers, as the driver gives them.
        if (c.type.id() == QMetaType::UChar)
            return v.toUInt();
        if (c.type.id() == QMetaType::Char)
            return v.toInt();
        return v;
    }
    if (isTimeOrDate(c.field->type)) {
        // Copied out of the char buffer rather than read through a cast, which keeps the read
        // independent of the buffer's alignment.
        MYSQL_TIME t;
        std::memcpy(&t, data, sizeof t);
        QDate date;
        QTime time;
        if (c.type.id() != QMetaType::QTime)
            date = QDate(int(t.year), int(t.month), int(t.day));
        if (c.type.id() != QMetaType::QDate)
            time = QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
        if (c.type.id() == QMetaType::QDateTime)
            return QDateTime(date, time);
        if (c.type.id() == QMetaType::QDate)
            return date;
        if (c.type.id() == QMetaType::QTime)
            return time;
        // A TIME column reads as text (it may pass 24 hours).
        QString text = QStringLiteral("%1:%2:%3")
                           .arg(t.hour, 2, 10, QLatin1Char('0'))
                           .arg(t.minute, 2, 10, QLatin1Char('0'))
                           .arg(t.second, 2, 10, QLatin1Char('0'));
        // Hours are not wrapped and fractions are dropped: minus 26 h 5 min reads "-26:05:00".
        if (t.neg)
            text.prepend(QLatin1Char('-'));
        return text;
    }
    // The reported length is capped at the buffer, so a length larger than what was copied is
    // never read past.
    const qsizetype size = qsizetype(std::min<unsigned long>(c.length, c.buffer.size()));
    if (c.type.id() == QMetaType::QByteArray)
        return QByteArray(data, size);
    // Decimals and doubles stay the text the server sent, as with high precision.
    return QString::fromUtf8(data, size);
}

// A statement the server refused (a deadlock, a lock wait, a syntax error) is reported as the
// query idiom reports it: running it again elsewhere could go on with a transaction the server
// has rolled back. A failure of the line or of the client library falls back (false).
bool serverRefused(MYSQL_STMT* stmt, StatementKind kind)
{
    // Codes below CR_MIN_ERROR come from the server. Lost-connection codes and client codes return
    // false, so SqlQuery runs the statement again and may reconnect.
    const unsigned code = mysql_stmt_errno(stmt);
    if (code > 0 && code < CR_MIN_ERROR && !isLostConnection(int(code)))
        throw serverError(int(code), QString::fromUtf8(mysql_stmt_error(stmt)), kind);
    return false;
}

} // namespace

bool readRowsDirect(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                    QVector<QVector<QVariant>>* rows, QSqlRecord* record)
{
    // Only a SELECT: a statement that may have run before a failure here is run again by the caller.
    static const QRegularExpression select(QStringLiteral("^\\s*\\(?\\s*SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Leading spaces and one opening bracket are allowed, in any case: "  (select …" matches,
    // while "WITH …" falls back.
    if (!select.match(sql).hasMatch())
        return false;
    MYSQL* mysql = clientHandle(db);
    if (!mysql)
        return false;

    QByteArray statement;
    QList<QByteArray> values;
    try {
        QStringList texts;
        // Named parameters become positional ones, with their values in order. values keeps the
        // UTF-8 bytes alive until the statement has run.
        statement = positionalStatement(sql, params, &texts).toUtf8();
        for (const QString& text : std::as_const(texts))
            values.append(text.toUtf8());
    } catch (const AppError&) {
        return false; // a parameter without a value: the query idiom reports it
    }

    // Read before execution, so a refusal's message says whether a save was under way.
    const StatementKind kind = selectKind(db);
    std::unique_ptr<MYSQL_STMT, StatementCloser> stmt(mysql_stmt_init(mysql));
    if (!stmt)
        return false;
    // Without this, store_result leaves max_length at 0, and the blob buffers below would be one
    // byte long.
    const my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(stmt.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    unsigned int count = unsigned(values.size());
    std::vector<MYSQL_BIND> in(values.size());
    std::vector<unsigned long> inLengths(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        inLengths[i] = unsigned(values[i].size());
        std::memset(&in[i], 0, sizeof in[i]);
        in[i].buffer_type = MYSQL_TYPE_STRING;
        in[i].buffer = const_cast<char*>(values[i].constData());
        in[i].buffer_length = inLengths[i];
        in[i].length = &inLengths[i];
    }
    // Direct execution prepares and runs in one call, so the parameter count must be set before
    // it.
    if (count > 0 && (mysql_stmt_attr_set(stmt.get(), STMT_ATTR_PREBIND_PARAMS, &count) != 0 ||
                      mysql_stmt_bind_param(stmt.get(), in.data()) != 0))
        return false;
    // Lives until the function returns, spanning execution, storing and every fetch.
    const ServerWatch::Running watch(db);
    if (mariadb_stmt_execute_direct(stmt.get(), statement.constData(), size_t(statement.size())) != 0)
        return serverRefused(stmt.get(), kind);
    // A statement with a different number of placeholders than bound values falls back.
    if (mysql_stmt_param_count(stmt.get()) != count)
        return false;

    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt.get()),
                                                                  &mysql_free_result);
    if (!meta)
        return false; // not a statement that returns rows
    // Brings every row to the client, which fills max_length and lets num_rows reserve the list.
    if (mysql_stmt_store_result(stmt.get()) != 0)
        return serverRefused(stmt.get(), kind);

    const unsigned n = mysql_num_fields(meta.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    std::vector<Column> columns(n);
    std::vector<MYSQL_BIND> out(n);
    QSqlRecord fieldsRecord;
    for (unsigned i = 0; i < n; ++i) {
        // Bit fields and geometry: no list shows them; the driver's own path reads them.
        if (fields[i].type == MYSQL_TYPE_BIT || fields[i].type == MYSQL_TYPE_GEOMETRY)
            return false;
        Column& c = columns[i];
        c.field = &fields[i];
        c.type = columnType(fields[i]);
        fieldsRecord.append(fieldOf(fields[i]));
        MYSQL_BIND& b = out[i];
        std::memset(&b, 0, sizeof b);
        if (isInteger(fields[i].type)) {
            b.buffer_type = fields[i].type;
            c.buffer.assign(8, 0);
        } else if (isTimeOrDate(fields[i].type)) {
            b.buffer_type = fields[i].type;
            c.buffer.assign(sizeof(MYSQL_TIME), 0);
        } else {
            b.buffer_type = MYSQL_TYPE_STRING;
            // A VARCHAR declared as 80 bytes with a longest stored value of 12 gets 81 bytes. The
            // extra byte is room for a terminator.
            const unsigned long longest = isBlob(fields[i].type) ? fields[i].max_length : fields[i].length;
            c.buffer.assign(std::max<unsigned long>(longest, fields[i].max_length) + 1, 0);
        }
        b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
        b.buffer = c.buffer.data();
        b.buffer_length = c.buffer.size();
        b.length = &c.length;
        b.is_null = &c.isNull;
    }
    if (mysql_stmt_bind_result(stmt.get(), out.data()) != 0)
        return false;

    QVector<QVector<QVariant>> read;
    read.reserve(int(mysql_stmt_num_rows(stmt.get())));
    for (;;) {
        const int status = mysql_stmt_fetch(stmt.get());
        if (status == MYSQL_NO_DATA)
            break;
        // Nothing has been handed to the caller yet, so the driver's path can start from the
        // beginning.
        if (status == MYSQL_DATA_TRUNCATED)
            return false; // a value did not fit: the driver's path reads it
        if (status != 0)
            return serverRefused(stmt.get(), kind);
        QVector<QVariant> row;
        row.resize(int(n));
        for (unsigned i = 0; i < n; ++i)
            row[int(i)] = valueOf(columns[i]);
        read.append(std::move(row));
    }
    // Only now, with every row fetched, does the caller's list change.
    for (auto& row : read)
        rows->append(std::move(row));
    if (record)
        *record = fieldsRecord;
    return true;
}
