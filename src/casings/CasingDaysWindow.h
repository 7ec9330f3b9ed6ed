#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// Form43: records the slaughter days whose by-products went into an open casings
// container (`beltetel`), and shows a day's slaughter batches. A day is added only while
// the container is still open at the moment of saving.
class CasingDaysWindow : public FormBase {
    Q_OBJECT
public:
    explicit CasingDaysWindow(AppContext& ctx);

protected:
    void onActivated() override;

private:
    void buildUi();
    void showContainer();
    void containerPicked();
    void addDay();
    void loadDays();
    void dayClicked();

    QComboBox* m_serialBox;
    QLabel* m_serialLabel;
    QLabel* m_issuedLabel;
    QLabel* m_contentLabel;
    QLabel* m_kindLabel;
    QDateEdit* m_dayPicker;
    QPushButton* m_addButton;
    DataGrid* m_daysGrid;
    DataGrid* m_slaughterGrid;
};
