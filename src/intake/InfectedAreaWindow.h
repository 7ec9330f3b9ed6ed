#pragma once

#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class PeriodFilter;
class QLabel;
class QPushButton;

// Form58: the deliveries from infected areas that came with a certificate (`fert` "I"),
// all of them at opening or those between two days, with their head total.
class InfectedAreaWindow : public FormBase {
    Q_OBJECT
public:
    explicit InfectedAreaWindow(AppContext& ctx);

private:
    void buildUi();
    void search(bool byPeriod);

    PeriodFilter* m_period;
    QPushButton* m_searchButton;
    QLabel* m_total;
    QPushButton* m_saveButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
};
