#pragma once

#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Form18: the slaughter batches of a day, a month or a year, row by row or summed per day
// or per month, with the period's head total; each list prints through its template and
// the current list saves as .xls.
class SlaughterListsWindow : public FormBase {
    Q_OBJECT
public:
    explicit SlaughterListsWindow(AppContext& ctx);

    enum class List { Day, Month, Year, YearByDay };

protected:
    void onClosed() override;

private:
    void buildUi();
    void search(List list);
    void print(List list);
    QString templateName(List list) const;
    QString variable(const QString& name) const;
    QPushButton* printButton(List list) const;

    QDateEdit* m_day;
    QCheckBox* m_veterinary;
    QPushButton* m_daySearch;
    QPushButton* m_dayPrint;
    QLineEdit* m_month;
    QCheckBox* m_monthPerDay;
    QPushButton* m_monthSearch;
    QPushButton* m_monthPrint;
    QComboBox* m_year;
    QCheckBox* m_yearPerMonth;
    QPushButton* m_yearSearch;
    QPushButton* m_yearPrint;
    QComboBox* m_yearByDay;
    QPushButton* m_yearByDaySearch;
    QPushButton* m_yearByDayPrint;
    QLabel* m_total;
    QPushButton* m_saveButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
};
