#include "XlsExport.h"

#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/PagedQueryModel.h"
#include "ui/FormBase.h"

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

        // The statement runs again from its first row: the grid holds only the pages it
        // has shown, and the selected row must not shorten the file.
        XlsWriter writer(XlsWriter::columnsOf(list.record()));
        list.forEachRow([&writer](const QVector<QVariant>& row) {
            if (!writer.addRow(row))
                throw AppError(writer.errorString());
        });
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
