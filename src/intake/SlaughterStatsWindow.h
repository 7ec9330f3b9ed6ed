#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class ListBrowser;
class PeriodFilter;
class QComboBox;
class QLabel;
class QPushButton;
class ReturnWatch;

// Form37: the slaughter batches of one kind of delivery (own, contract, foreign, domestic,
// household, contract but not household) in a period typed as a date prefix or picked as
// a range, with their head total. Shown non-modally; each window keeps its own list.
class SlaughterStatsWindow : public FormBase {
    Q_OBJECT
public:
    explicit SlaughterStatsWindow(AppContext& ctx);

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void resetPeriod();
    void periodSearch();
    void rangeSearch();
    void load(const QString& period, const SqlParams& periodParams);

    PeriodFilter* m_range;
    QPushButton* m_rangeButton;
    QComboBox* m_filter;
    LabeledEdit* m_period;
    QPushButton* m_periodButton;
    QLabel* m_total;
    QPushButton* m_saveButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
    ReturnWatch* m_returnWatch;
};
