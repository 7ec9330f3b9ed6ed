#include "XlsWriter.h"

#include "XlsContainer.h"
#include "XlsRecords.h"
#include "core/Database.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QLocale>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int SpoolFlushSize = 256 * 1024;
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

QString spoolError(const QString& what, const QFileDevice& spool)
{
    return QStringLiteral("Az XLS mentéséhez használt átmeneti fájl %1: %2").arg(what, spool.errorString());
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
    m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vezerlopult-xls-XXXXXX"));
    if (!m_spool->open()) {
        unusable(spoolError(QStringLiteral("nem hozható létre"), *m_spool));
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

bool XlsWriter::addRow(const QVector<QVariant>& values)
{
    if (m_unusable)
        return false;
    if (m_sheets.last().rows == quint32(MaxRowsPerSheet))
        startSheet();
    Sheet& sheet = m_sheets.last();
    const quint16 row = quint16(sheet.rows);
    const qsizetype n = qMin(values.size(), qsizetype(m_columns.size()));
    for (qsizetype c = 0; c < n; ++c)
        putValue(row, quint16(c), values[c]);
    ++sheet.rows;
    ++m_rows;
    return m_buffer.size() < SpoolFlushSize || flush();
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
    // Saving reads the spool; rows added afterwards go on at its end.
    const bool atEnd = m_spool->pos() == m_spooled || m_spool->seek(m_spooled);
    if (!atEnd || m_spool->write(m_buffer) != m_buffer.size())
        return unusable(spoolError(QStringLiteral("nem írható"), *m_spool));
    m_spooled += m_buffer.size();
    m_buffer.truncate(0);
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
        if (!m_spool->seek(m_sheets[i].begin))
            return unusable(spoolError(QStringLiteral("nem olvasható"), *m_spool));
        for (qint64 left = cellBytes(i); left > 0;) {
            const QByteArray chunk = m_spool->read(qMin<qint64>(left, 1024 * 1024));
            if (chunk.isEmpty())
                return unusable(spoolError(QStringLiteral("nem olvasható"), *m_spool));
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
    if (m_unusable || !flush())
        return false;
    if (!m_spool->flush())
        return unusable(spoolError(QStringLiteral("nem írható"), *m_spool));
    return true;
}

bool XlsWriter::writeTo(QIODevice& device, QString* reason)
{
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
                *reason = out.errorString();
            return false;
        }
    }
    // A file's last bytes may still wait in its buffer.
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (ok && file)
        ok = file->flush();
    if (!ok)
        *reason = device.errorString();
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    QString reason;
    if (!writeTo(file, &reason)) {
        file.cancelWriting();
        return m_unusable ? false : failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
}
