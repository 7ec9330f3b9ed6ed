#pragma once

#include "core/Database.h"

#include <QStringList>

class DataGrid;
class FormBase;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

// What the casings windows (serials, days, closing, traceability, lists) share.
namespace Casings {

// The contents a container may hold and the kinds of container, in the plant's order.
const QStringList& contents();
const QStringList& containerKinds();

// The key of a container's counter row (lockCounter): adding a day, closing and shipping
// take it first, so none of them acts on a state another workstation is changing.
QString containerKey(const QString& serial);

// Replaces a look-up box's items with one column of a statement's rows, keeping the
// chosen text when it is still offered (else the first item). Throws DbError.
void fillLookup(QComboBox* box, const QSqlDatabase& db, const QString& sql, const QString& field,
                const SqlParams& params = {});

// The grid's navigator: the buttons it offers act on the current row of the grid.
struct Navigator {
    QWidget* bar = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* edit = nullptr; // only where the grid's rows may be edited
    QPushButton* post = nullptr; // only where the grid's rows may be edited
    QPushButton* refresh = nullptr;
};
Navigator navigator(const QString& name, QWidget* parent, bool editing = false);

// The navigator's delete: asks, then deletes the grid's current row from the table by its
// key column (a bound value, one row). False when nothing was deleted; the caller
// reads its list again.
bool deleteCurrentRow(FormBase& form, DataGrid* grid, const QString& table, const QString& keyColumn);

} // namespace Casings
