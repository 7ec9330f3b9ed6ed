#include "XlsExport.h"

#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/ByteListReader.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"
#include "ui/Dialogs.h"
#include "ui/FormBase.h"

#include <QSqlField>
#include <QSqlRecord>

namespace {
constexpr int ProgressEvery = 2000;

void step(Progress& progress, qint64 rows)
{
    if (rows % ProgressEvery == 0 && !progress.step(rows))
        throw Cancelled();
}

// Whether a column the reader hands over as bytes is one the program's QVariant reads give
// this type for: only then does the file come out the same either way.
bool sameValues(ByteListReader::Kind kind, int type)
{
    using Kind = ByteListReader::Kind;
    switch (kind) {
    case Kind::Integer:
        return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong ||
               type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort ||
               type == QMetaType::Char || type == QMetaType::SChar || type == QMetaType::UChar;
    case Kind::Number:
        return type == QMetaType::Double;
    case Kind::Text:
        return type == QMetaType::QString || type == QMetaType::QByteArray;
    case Kind::Date:
        return type == QMetaType::QDate;
    case Kind::DateTime:
        return type == QMetaType::QDateTime;
    case Kind::Other:
        break;
    }
    return false;
}

// The rows as the server sends them, without a QVariant per value: false, with nothing
// written, when a column is of a type only the QVariant reads know.
bool writeFromBytes(const PagedQueryModel& list, const QVector<int>& shown, XlsWriter& writer, Progress& progress)
{
    const QString driver = list.database().driverName();
    if (driver != QLatin1String("QMYSQL") && driver != QLatin1String("QMARIADB"))
        return false;
    const QSqlRecord record = list.record();
    ByteListReader reader(list.database(), list.listQuery());
    const QVector<ByteListReader::Column>& columns = reader.columns();
    if (columns.size() != record.count())
        return false;
    QVector<XlsWriter::Source> sources;
    for (int c : shown) {
        if (!sameValues(columns[c].kind, record.field(c).metaType().id()))
            return false;
        sources.append({c, columns[c].kind, columns[c].isUnsigned});
    }
    while (reader.next()) {
        if (!writer.addRow(reader, sources))
            throw AppError(writer.errorString());
        step(progress, reader.rowsRead());
    }
    return true;
}

void writeFromVariants(const PagedQueryModel& list, const QVector<int>& shown, XlsWriter& writer, Progress& progress)
{
    const bool everyColumn = shown.size() == list.record().count();
    ListReader reader(list.database(), list.listQuery());
    QVector<QVariant> values(shown.size());
    while (reader.next()) {
        if (!everyColumn)
            for (int i = 0; i < shown.size(); ++i)
                values[i] = reader.row().value(shown[i]);
        if (!writer.addRow(everyColumn ? reader.row() : values))
            throw AppError(writer.errorString());
        step(progress, reader.rowsRead());
    }
}
// The columns of the list that go into the file: a list's hidden columns (a row key) stay
// out of it as they stay out of the grid.
QVector<int> shownColumns(const PagedQueryModel& list)
{
    const QSqlRecord record = list.record();
    QVector<int> shown;
    for (int c = 0; c < record.count(); ++c)
        if (!list.listQuery().isHidden(record.fieldName(c)))
            shown.append(c);
    return shown;
}
} // namespace

QVector<XlsWriter::Column> xlsColumnsOf(const PagedQueryModel& list)
{
    const QVector<XlsWriter::Column> all = XlsWriter::columnsOf(list.record());
    QVector<XlsWriter::Column> columns;
    for (int c : shownColumns(list))
        columns.append(all[c]);
    return columns;
}

XlsRows writeListRows(const PagedQueryModel& list, XlsWriter& writer, Progress& progress, XlsRows how)
{
    const QVector<int> shown = shownColumns(list);
    if (how == XlsRows::Bytes && writeFromBytes(list, shown, writer, progress))
        return XlsRows::Bytes;
    writeFromVariants(list, shown, writer, progress);
    return XlsRows::Variants;
}

bool saveGridAsXls(FormBase& window, const PagedQueryModel& list, const SaveXlsOptions& options)
{
    bool saved = false;
    window.guard([&] {
        if (!list.isActive())
            throw AppError(QStringLiteral("Nincs mit menteni: előbb kérdezze le a listát!"));
        QString fileName = window.dialogs().saveFileName(&window, QStringLiteral("XLS mentés"), QString(),
                                                         QStringLiteral("Excel 97-2003 munkafüzet (*.xls)"),
                                                         QStringLiteral(".xls"));
        if (fileName.isEmpty())
            return;
        if (options.appendXls && !fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
            fileName += QLatin1String(".xls");

        // The statement runs again from its first row, one pass by key: the grid holds only
        // the pages it has shown, and the selected row must not shorten the file.
        {
            const auto progress = window.dialogs().progress(&window, QStringLiteral("XLS mentés…"),
                                                            list.isCountKnown() ? list.rowCount() : 0);
            XlsWriter writer(xlsColumnsOf(list));
            writeListRows(list, writer, *progress);
            if (!writer.save(fileName))
                throw AppError(writer.errorString());
        }
        saved = true;
        window.dialogs().message(&window, xlsSavedMessage(options, fileName));
    });
    return saved;
}

QString xlsSavedMessage(const SaveXlsOptions& options, const QString& fileName)
{
    if (options.namesFile)
        return QStringLiteral("XLS mentése sikerült! \r") + fileName;
    return QStringLiteral("XLS mentése sikerült!");
}
