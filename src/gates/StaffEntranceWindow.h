#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;
class RecordNavigator;

// Form25: the staff entrance log. A person is picked from the names of `tszemelyeknev`
// (Form32 adds names) and stored with the day, arrival and departure in `tszemelyek`;
// the history lists every entry, newest first, and its navigator deletes single rows.
class StaffEntranceWindow : public FormBase {
    Q_OBJECT
public:
    explicit StaffEntranceWindow(AppContext& ctx);

private:
    void buildUi();
    void loadNames();
    void loadHistory();
    void save();
    void addPerson();

    QDateEdit* m_datePicker;
    QComboBox* m_arrivalHour;
    QComboBox* m_arrivalMinute;
    QComboBox* m_departureHour;
    QComboBox* m_departureMinute;
    QComboBox* m_nameBox;
    QPushButton* m_newNameButton;
    QPushButton* m_saveButton;
    DataGrid* m_history;
    RecordNavigator* m_navigator;
};
