#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QCheckBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

// Form14: prints the vehicle disinfection certificate (layout Form13) for the plates and
// the transport permit typed here. Created at start and shown non-modally from the ribbon
// and the tray; each showing offers today's date.
class DisinfectionCertificateWindow : public FormBase {
    Q_OBJECT
public:
    explicit DisinfectionCertificateWindow(AppContext& ctx);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void print();

    QDateEdit* m_date;
    QCheckBox* m_noDate;
    LabeledEdit* m_truck;
    LabeledEdit* m_trailer;
    LabeledEdit* m_permit;
    QSpinBox* m_copies;
    QPushButton* m_printButton;
};
