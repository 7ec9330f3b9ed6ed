#include "XlsExport.h"

#include "XlsWriter.h"
#include "core/AppError.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"
#include "ui/Dialogs.h"
#include "ui/FormBase.h"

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
        // the pages it has shown, and the selected row must not shorten the file.
        const auto progress = window.dialogs().progress(&window, QStringLiteral("XLS mentés…"),
                                                        list.isCountKnown() ? list.rowCount() : 0);
        XlsWriter writer(XlsWriter::columnsOf(list.record()));
        ListReader reader(list.database(), list.listQuery());
        while (reader.next()) {
            if (!writer.addRow(reader.row()))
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
