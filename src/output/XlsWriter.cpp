#include "XlsWriter.h"

#include "XlsContainer.h"
#include "XlsRecords.h"
#include "core/Database.h"
#include "core/WriteFailure.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDevice>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cmath>

namespace {

constexpr int SpoolFlushSize = 256 * 1024;
// Up to this many bytes of records stay in memory: a month of slaughter batches (some 34 000
// rows, 5.3 MB) needs no spool file. A larger limit made no export faster, up to 1.5 million
// rows, and every longer export held that much more memory.
constexpr int SpoolInMemory = 8 * 1024 * 1024;
constexpr qint64 MinStreamSize = 4096;
constexpr qlonglong MaxExactInteger = qlonglong(1) << 53; // larger integers lose digits as doubles

bool isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// DECIMAL values arrive as text ("12.50") to keep their digits; they are numbers all the same.
bool asNumber(const QVariant& value, double* number)
{
    bool ok = false;
    double v = 0;
    switch (value.metaType().id()) {
    case QMetaType::LongLong: {
        const qlonglong n = value.toLongLong();
        ok = n <= MaxExactInteger && n >= -MaxExactInteger;
        v = double(n);
        break;
    }
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        ok = n <= qulonglong(MaxExactInteger);
        v = double(n);
        break;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        v = QLocale::c().toDouble(value.toString(), &ok);
        break;
    default:
        v = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    *number = v;
    return true;
}

// A decimal's or a floating-point column's text as the number the QVariant path reads from it.
bool numberOf(QByteArrayView text, double* number)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return false;
    *number = v;
    return true;
}

int digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    int v = 0;
    for (qsizetype i = from; i < from + count && i < text.size(); ++i)
        v = v * 10 + (text[i] - '0');
    return v;
}

// A DATE or DATETIME as the client library writes it ("yyyy-MM-dd[ HH:mm:ss[.ffffff]]"),
// as the program's reads show it: a date the calendar has not ("0000-00-00", a day 0) is
// empty, and the seconds' fraction is cut off.
QString dateText(QByteArrayView text)
{
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    if (text.size() <= 10)
        return sqlValueText(date);
    const int micro = text.size() > 20 ? digits(text, 20, 6) : 0;
    const int scale = text.size() > 20 ? int(qMin<qsizetype>(6, text.size() - 20)) : 6;
    int ms = micro;
    for (int i = scale; i < 6; ++i)
        ms *= 10;
    ms /= 1000;
    return sqlValueText(QDateTime(date, QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), ms)));
}

// A file says why it failed in the user's words; any other device (a pipe, a buffer) with its own.
QString failureText(const QIODevice& device, const QString& deviceText, int err)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return writeFailureCause(*file, file->fileName(), err);
    return deviceText;
}

QString spoolError(const QString& what, const QTemporaryFile& spool, int err)
{
    return QStringLiteral("Az XLS mentéséhez használt átmeneti fájl %1: %2")
        .arg(what, writeFailureCause(spool, spool.fileTemplate(), err));
}

} // namespace

QVector<XlsWriter::Column> XlsWriter::columnsOf(const QSqlRecord& record)
{
    QVector<Column> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        columns.append({field.name(), isNumericType(field.metaType().id())});
    }
    return columns;
}

XlsWriter::XlsWriter(const QVector<Column>& columns) : m_columns(columns)
{
    if (m_columns.size() > MaxColumns) {
        unusable(QStringLiteral("Egy XLS munkalapon legfeljebb %1 oszlop lehet, a lista %2 oszlopos.")
                     .arg(MaxColumns)
                     .arg(m_columns.size()));
        return;
    }
    m_buffer.reserve(SpoolFlushSize + 64 * 1024);
    startSheet();
}

XlsWriter::~XlsWriter() = default;

bool XlsWriter::fail(const QString& error)
{
    m_error = error;
    return false;
}

bool XlsWriter::unusable(const QString& error)
{
    m_unusable = true;
    return fail(error);
}

void XlsWriter::startSheet()
{
    if (!m_sheets.isEmpty())
        m_sheets.last().end = spoolPos();
    Sheet sheet;
    sheet.begin = spoolPos();
    sheet.rows = 1;
    m_sheets.append(sheet);
    for (int c = 0; c < m_columns.size(); ++c)
        putText(0, quint16(c), m_columns[c].name);
}

quint16 XlsWriter::beginRow()
{
    if (m_sheets.last().rows == quint32(MaxRowsPerSheet))
        startSheet();
    return quint16(m_sheets.last().rows);
}

bool XlsWriter::endRow()
{
    ++m_sheets.last().rows;
    ++m_rows;
    return m_buffer.size() < (m_spool ? SpoolFlushSize : SpoolInMemory) || flush();
}

bool XlsWriter::addRow(const QVector<QVariant>& values)
{
    if (m_unusable)
        return false;
    const quint16 row = beginRow();
    const qsizetype n = qMin(values.size(), qsizetype(m_columns.size()));
    for (qsizetype c = 0; c < n; ++c)
        putValue(row, quint16(c), values[c]);
    return endRow();
}

bool XlsWriter::addRow(const ByteListReader& reader, const QVector<Source>& sources)
{
    if (m_unusable)
        return false;
    const quint16 row = beginRow();
    const qsizetype n = qMin(sources.size(), qsizetype(m_columns.size()));
    for (qsizetype c = 0; c < n; ++c)
        putBytes(row, quint16(c), reader, sources[c]);
    return endRow();
}

void XlsWriter::putBytes(quint16 row, quint16 column, const ByteListReader& reader, const Source& source)
{
    using Kind = ByteListReader::Kind;
    if (reader.isNull(source.column))
        return;
    const bool numeric = m_columns[column].numeric;
    switch (source.kind) {
    case Kind::Integer: {
        const qint64 v = reader.integer(source.column);
        if (source.isUnsigned) {
            if (numeric && quint64(v) <= quint64(MaxExactInteger))
                XlsRecords::appendNumber(m_buffer, row, column, double(quint64(v)));
            else
                putText(row, column, QString::number(quint64(v)));
        } else if (numeric && v <= MaxExactInteger && v >= -MaxExactInteger) {
            XlsRecords::appendNumber(m_buffer, row, column, double(v));
        } else {
            putText(row, column, QString::number(v));
        }
        return;
    }
    case Kind::Number: {
        const QByteArrayView text = reader.bytes(source.column);
        double number = 0;
        if (numeric && numberOf(text, &number))
            XlsRecords::appendNumber(m_buffer, row, column, number);
        else
            putUtf8(row, column, text);
        return;
    }
    case Kind::Date:
    case Kind::DateTime:
        putText(row, column, dateText(reader.bytes(source.column)));
        return;
    case Kind::Text:
    case Kind::Other:
        putUtf8(row, column, reader.bytes(source.column));
        return;
    }
}

void XlsWriter::putUtf8(quint16 row, quint16 column, QByteArrayView text)
{
    if (!XlsRecords::appendUtf8Label(m_buffer, row, column, text.data(), text.size()))
        putText(row, column, QString::fromUtf8(text));
}

void XlsWriter::putValue(quint16 row, quint16 column, const QVariant& value)
{
    if (value.isNull())
        return;
    double number = 0;
    if (m_columns[column].numeric && asNumber(value, &number))
        XlsRecords::appendNumber(m_buffer, row, column, number);
    else
        putText(row, column, sqlValueText(value));
}

void XlsWriter::putText(quint16 row, quint16 column, QString text)
{
    if (text.size() > MaxTextLength) {
        qsizetype keep = MaxTextLength;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    if (text.size() <= XlsRecords::MaxLabelLength) {
        XlsRecords::appendLabel(m_buffer, row, column, text);
        return;
    }
    auto found = m_sharedIndex.constFind(text);
    if (found == m_sharedIndex.constEnd()) {
        found = m_sharedIndex.insert(text, quint32(m_sharedTexts.size()));
        m_sharedTexts.append(text);
    }
    ++m_sharedRefs;
    XlsRecords::appendSharedLabel(m_buffer, row, column, found.value());
}

bool XlsWriter::flush()
{
    if (m_buffer.isEmpty())
        return true;
    errno = 0;
    if (!m_spool) {
        m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vezerlopult-xls-XXXXXX"));
        if (!m_spool->open())
            return unusable(spoolError(QStringLiteral("nem hozható létre"), *m_spool, errno));
    }
    // Saving reads the spool; rows added afterwards go on at its end.
    const bool atEnd = m_spool->pos() == m_spooled || m_spool->seek(m_spooled);
    if (!atEnd || m_spool->write(m_buffer) != m_buffer.size())
        return unusable(spoolError(QStringLiteral("nem írható"), *m_spool, errno));
    m_spooled += m_buffer.size();
    if (m_buffer.capacity() > 2 * SpoolFlushSize) {
        // What was kept in memory is in the spool now: rows go on through the small buffer.
        m_buffer = QByteArray();
        m_buffer.reserve(SpoolFlushSize + 64 * 1024);
    } else {
        m_buffer.truncate(0);
    }
    return true;
}

bool XlsWriter::writeWorkbook(XlsContainer& out)
{
    QVector<int> offsetFields;
    QByteArray globals =
        XlsRecords::globals(int(m_sheets.size()), m_sharedTexts, m_sharedRefs, &offsetFields);
    qint64 pos = globals.size();
    for (int i = 0; i < m_sheets.size(); ++i) {
        qToLittleEndian(quint32(pos), globals.data() + offsetFields[i]);
        pos += XlsRecords::SheetFrameSize + cellBytes(i);
    }
    if (!out.write(globals))
        return false;

    for (int i = 0; i < m_sheets.size(); ++i) {
        if (!out.write(XlsRecords::sheetHead(m_sheets[i].rows, quint16(m_columns.size()))))
            return false;
        if (!m_spool) {
            if (!out.write(m_buffer.constData() + m_sheets[i].begin, cellBytes(i)))
                return false;
        } else if (!m_spool->seek(m_sheets[i].begin))
            return unusable(spoolError(QStringLiteral("nem olvasható"), *m_spool, errno));
        for (qint64 left = m_spool ? cellBytes(i) : 0; left > 0;) {
            const QByteArray chunk = m_spool->read(qMin<qint64>(left, 1024 * 1024));
            if (chunk.isEmpty())
                return unusable(spoolError(QStringLiteral("nem olvasható"), *m_spool, errno));
            if (!out.write(chunk))
                return false;
            left -= chunk.size();
        }
        if (!out.write(XlsRecords::sheetTail(i == 0)))
            return false;
    }
    // Files from Excel never keep the workbook among the compound file's small blocks
    // (streams under 4 KiB); a short list is padded after its last record instead.
    return pos >= MinStreamSize || out.write(QByteArray(MinStreamSize - pos, '\0'));
}

qint64 XlsWriter::cellBytes(int sheet) const
{
    const qint64 end = sheet + 1 < m_sheets.size() ? m_sheets[sheet].end : spoolPos();
    return end - m_sheets[sheet].begin;
}

bool XlsWriter::spoolReady()
{
    if (m_unusable)
        return false;
    if (!m_spool)
        return true; // every record is still in memory
    if (!flush())
        return false;
    errno = 0;
    if (!m_spool->flush())
        return unusable(spoolError(QStringLiteral("nem írható"), *m_spool, errno));
    return true;
}

bool XlsWriter::writeTo(QIODevice& device, QString* reason)
{
    errno = 0;
    bool ok = true;
    if (device.isSequential()) {
        // The compound file's header is written last: a device that cannot seek gets the
        // finished file in one piece.
        QBuffer whole;
        whole.open(QIODevice::ReadWrite);
        if (!writeTo(whole, reason))
            return false;
        ok = device.write(whole.data()) == whole.size();
    } else {
        XlsContainer out(device);
        ok = writeWorkbook(out);
        if (!out.finish() || !ok) {
            if (!m_unusable)
                *reason = failureText(device, out.errorString(), errno);
            return false;
        }
    }
    // A file's last bytes may still wait in its buffer.
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (ok && file)
        ok = file->flush();
    if (!ok)
        *reason = failureText(device, device.errorString(), errno);
    return ok;
}

bool XlsWriter::save(QIODevice& device)
{
    if (!spoolReady())
        return false;
    QString reason;
    if (writeTo(device, &reason))
        return true;
    return m_unusable ? false : fail(QStringLiteral("Az XLS fájl írása nem sikerült: %1").arg(reason));
}

bool XlsWriter::save(const QString& fileName)
{
    if (!spoolReady())
        return false;
    const auto failed = [&](const QString& reason) {
        return fail(QStringLiteral("A(z) \"%1\" fájl nem írható: %2")
                        .arg(QDir::toNativeSeparators(fileName), reason));
    };
    // Written beside the target under a name of its own and renamed over it once whole, so an
    // existing file is replaced only by a whole workbook. Not synced to the disk first: an
    // export is a copy of what the database holds, and the sync cost more than a small list.
    QTemporaryFile file(fileName + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!file.open())
        return failed(writeFailureCause(file, fileName, errno));
    QString reason;
    if (!writeTo(file, &reason))
        return m_unusable ? false : failed(reason);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(fileName).constData()) != 0)
        return failed(writeFailureCause(file, fileName, errno));
    file.setAutoRemove(false);
    return true;
}
