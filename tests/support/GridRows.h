#pragma once

// Picking a row of a grid as the user does. Header-only: only tests that link the windows
// include it.

#include "ui/DataGrid.h"

#include <QTest>

// A mouse click on the first row of the grid whose column holds the value.
inline void clickRow(DataGrid* grid, const QString& column, const QString& value)
{
    const PagedQueryModel* model = grid->queryModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->field(row, column) == value) {
            const QModelIndex index = model->index(row, 1);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row with %1 = %2").arg(column, value)));
}
