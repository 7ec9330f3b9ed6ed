#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Form56: the log of the electric stunning device's checks. Voltage and current come
// pre-filled with plausible values, drawn anew at every activation and after each check;
// a period of checks prints from kabito.lrf.
class StunningCheckWindow : public FormBase {
    Q_OBJECT
public:
    explicit StunningCheckWindow(AppContext& ctx);

    // A voltage from 225 to 234 and a current from 1.20 to 1.40 ("." as separator).
    static QString drawVoltage();
    static QString drawCurrent();

protected:
    void onActivated() override;

private:
    void buildUi();
    void reload();
    void drawMeasurements();
    void record();
    void printPeriod();
    QString variable(const QString& name) const;

    QDateEdit* m_datePicker;
    LabeledEdit* m_frequencyEdit;
    LabeledEdit* m_voltageEdit;
    LabeledEdit* m_currentEdit;
    QComboBox* m_signalCombo;
    QComboBox* m_resultCombo;
    QPushButton* m_recordButton;
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QPushButton* m_printButton;
    DataGrid* m_grid;
    // A failed "Rögzít" keeps what was typed through the activation its error dialog causes.
    bool m_keepTyped = false;
};
