#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class RecordTable;

// Form47 "ATEV statisztika": the quantities recorded in `atev` per category between two
// days (both included), in kilograms and tonnes, beside the full list of rows, which can
// be edited in place.
class AtevStatisticsWindow : public FormBase {
    Q_OBJECT
public:
    explicit AtevStatisticsWindow(AppContext& ctx);

    void search();

private:
    void buildUi();

    QDateEdit* m_from;
    QDateEdit* m_to;
    QPushButton* m_searchButton;
    DataGrid* m_totals;
    RecordTable* m_rows;
};
