#pragma once

// The program with the lists' fixture of deliveries and batches (data/stats_fixture.sql)
// and printing captured into PDF files. Header-only, for
// the list and statistics window tests.

#include "CapturePrinting.h"
#include "ProgramFixture.h"
#include "core/PagedQueryModel.h"
#include "output/XlsReadBack.h"

#include <QTemporaryDir>

class StatsFixture {
public:
    StatsFixture()
    {
        f.db.execFile(QStringLiteral(VZ_SOURCE_DIR "/tests/intake/data/stats_fixture.sql"));
        f.start();
        printing = &f.capturePrinting();
    }

    // One column of every row of a list, in the list's order; the whole statement is read,
    // not only the rows the grid has loaded.
    static QStringList column(const PagedQueryModel& model, const QString& name)
    {
        const int c = model.record().indexOf(name);
        QStringList values;
        if (c < 0)
            return {QStringLiteral("<no column %1>").arg(name)};
        model.forEachRow([&](const QVector<QVariant>& row) { values << sqlValueText(row[c]); });
        return values;
    }

    // The column names the grid shows (hidden ones left out).
    template <class Grid> static QStringList shownColumns(const Grid* grid)
    {
        QStringList names;
        const QSqlRecord record = grid->queryModel()->record();
        for (int c = 0; c < record.count(); ++c)
            if (!grid->isColumnHidden(c))
                names << record.fieldName(c);
        return names;
    }

    // The text cells of an .xls file's first sheet as read by xlrd, one line per row.
    static QStringList xlsRows(const QString& path)
    {
        const XlsBook book = readWithXlrd(path);
        QStringList rows;
        if (!book.error.isEmpty() || book.sheets.isEmpty())
            return {QStringLiteral("<unreadable: %1>").arg(book.error)};
        for (const auto& row : book.sheets[0].rows) {
            QStringList cells;
            for (const XlsCell& cell : row)
                cells << (cell.kind == XlsCell::Number ? QString::number(cell.number) : cell.text);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    ProgramFixture f;
    CapturePrinting* printing = nullptr;
};
