#pragma once

#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class QLineEdit;
class QPushButton;

// Form36: the plant's own purchases of live animals in a period (no integrator, no
// contract slaughter), by county and date, for the "1099" goods-turnover statistic.
// Shown non-modally; each window keeps its own list.
class TurnoverListWindow : public FormBase {
    Q_OBJECT
public:
    explicit TurnoverListWindow(AppContext& ctx);

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void search();

    QLineEdit* m_period;
    QPushButton* m_searchButton;
    QPushButton* m_saveButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
};
