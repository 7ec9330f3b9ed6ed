#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Form42: starts a casings container under the next serial ("137/23": number, "/",
// two-digit year). The number is offered from the counter row of `belsor`; issuing locks
// that row, refuses a serial already given out, stores the container and advances the
// counter in one transaction, so two workstations never share a serial.
class CasingSerialWindow : public FormBase {
    Q_OBJECT
public:
    explicit CasingSerialWindow(AppContext& ctx);

    // The counter value last read from the database.
    QString nextSerial() const { return m_nextSerial; }

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void loadContainers();
    void loadWorkers();
    void readCounter();
    void addPerson();
    void issue();
    void showDetails();
    void showWorkerWindow();

    LabeledEdit* m_numberEdit;
    QDateEdit* m_datePicker;
    QComboBox* m_contentBox;
    QComboBox* m_kindBox;
    QComboBox* m_workerBox;
    QPushButton* m_newWorkerButton;
    QPushButton* m_addPersonButton;
    QLineEdit* m_personsEdit;
    QPushButton* m_clearPersonsButton;
    QPushButton* m_issueButton;
    DataGrid* m_grid;

    QString m_nextSerial;
};
