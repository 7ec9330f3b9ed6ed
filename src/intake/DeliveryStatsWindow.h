#pragma once

#include "core/BackgroundRead.h"
#include "core/ListQuery.h"
#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class RadioGroup;

// Form15: an incremental search over the deliveries by one criterion (date, supplier,
// plate, serial, integrator, locality, contract slaughter, household pigs) and a year:
// the matching deliveries, their summary per group, their count and heads; printed
// through the criterion's template or saved as .xls.
class DeliveryStatsWindow : public FormBase {
    Q_OBJECT
public:
    explicit DeliveryStatsWindow(AppContext& ctx);

    // The year pattern of the last search: "20" for every year, else the year.
    QString yearFilter() const { return m_yearFilter; }
    // A change is waiting for its search.
    bool searchPending() const { return m_searchRequested || m_read->isRunning(); }

protected:
    void onClosed() override;

private:
    void buildUi();
    void criterionChosen();
    // Every change asks for a search, read in the background; a change that arrives while
    // one is read starts a new one with the newest choices in its place.
    void requestSearch();
    void runRequestedSearch();
    // Runs a search still asked for or being read, and waits for it (before a print or an
    // export); throws AppError.
    void searchNow();
    // The statements of a search with the choices shown; false when there is nothing to search.
    bool prepareSearch();
    void showSearch(const QVector<ReadRows>& rows);
    void print();
    QString variable(const QString& name) const;

    RadioGroup* m_direction;
    QComboBox* m_criterion;
    QComboBox* m_year;
    QLabel* m_yearLabel;
    QLineEdit* m_text;
    QLabel* m_dateHint;
    QPushButton* m_printButton;
    QPushButton* m_saveButton;
    DataGrid* m_summary;
    DataGrid* m_list;
    QLabel* m_deliveries;
    QLabel* m_heads;
    QTimer* m_searchTimer;

    // The search being read (or read last).
    struct Search {
        ListQuery list;
        ListQuery summary;
        ReadStatement totals; // none when the summary is the totals
        QVector<ReadStatement> statements() const;
    };
    Search m_search;
    BackgroundRead* m_read;

    QString m_yearFilter;
    bool m_searchRequested = false;
};
