#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;
class RadioGroup;
class RecordNavigator;

// Form31: the clean-zone (goods-dispatch) gate log. Company and plate are picked from
// `tceg` and `trendszam` (Form33 adds entries) and stored with the day, arrival and
// departure in `tisztaovezeti`; the log lists every visit, newest day first, and its
// navigator deletes single rows.
class CleanZoneGateWindow : public FormBase {
    Q_OBJECT
public:
    explicit CleanZoneGateWindow(AppContext& ctx);

private:
    void buildUi();
    void loadCompanies();
    void loadPlates();
    void loadLog();
    void stayChosen(int index);
    void save();
    void addEntries();

    QDateEdit* m_datePicker;
    QComboBox* m_arrivalHour;
    QComboBox* m_arrivalMinute;
    RadioGroup* m_stayGroup;
    QComboBox* m_departureHour;
    QComboBox* m_departureMinute;
    QComboBox* m_companyBox;
    QComboBox* m_plateBox;
    QPushButton* m_newEntryButton;
    QPushButton* m_saveButton;
    DataGrid* m_log;
    RecordNavigator* m_navigator;
};
