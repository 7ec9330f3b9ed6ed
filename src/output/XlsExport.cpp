#include "XlsExport.h"

#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"
#include "ui/Dialogs.h"
#include "ui/FormBase.h"

#include <QSqlRecord>

namespace {
constexpr int ProgressEvery = 2000;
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
        // the pages it has shown, and the selected row must not shorten the file. A list's
        // hidden columns (a row key) stay out of the file as they stay out of the grid.
        const auto progress = window.dialogs().progress(&window, QStringLiteral("XLS mentés…"),
                                                        list.isCountKnown() ? list.rowCount() : 0);
        const QSqlRecord record = list.record();
        const QVector<XlsWriter::Column> all = XlsWriter::columnsOf(record);
        QVector<int> shown;
        QVector<XlsWriter::Column> columns;
        for (int c = 0; c < record.count(); ++c)
            if (!list.listQuery().isHidden(record.fieldName(c))) {
                shown.append(c);
                columns.append(all[c]);
            }
        const bool everyColumn = shown.size() == record.count();
        XlsWriter writer(columns);
        ListReader reader(list.database(), list.listQuery());
        QVector<QVariant> values(shown.size());
        while (reader.next()) {
            if (!everyColumn)
                for (int i = 0; i < shown.size(); ++i)
                    values[i] = reader.row().value(shown[i]);
            if (!writer.addRow(everyColumn ? reader.row() : values))
                throw AppError(writer.errorString());
            if (reader.rowsRead() % ProgressEvery == 0 && !progress->step(reader.rowsRead()))
                throw Cancelled();
        }
        if (!writer.save(fileName))
            throw AppError(writer.errorString());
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
