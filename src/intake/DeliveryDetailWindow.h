#pragma once

#include "ui/FormBase.h"

#include <QHash>

class DataGrid;
class PagedQueryModel;
class QLabel;

// Form27: a read-only sheet of one delivery with its slaughter batches, newest first.
// Created at start, stays on top; the intake fills it from its delivery list and shows it
// beside itself.
class DeliveryDetailWindow : public FormBase {
    Q_OBJECT
public:
    explicit DeliveryDetailWindow(AppContext& ctx);

    static const QString BatchesSql;

    // Writes the delivery of the given list row into the value labels (empty values when
    // the row does not exist) and lists its batches; throws DbError.
    void fill(const PagedQueryModel& deliveries, int row);

private:
    void buildUi();
    QLabel* value(const QString& objectName);

    QHash<QString, QLabel*> m_values;
    DataGrid* m_batchGrid; // DBGrid1
};
