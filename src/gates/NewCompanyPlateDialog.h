#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QPushButton;

// Form33: adds transport companies (`tceg`) and vehicle plates (`trendszam`) to the lists
// of the clean-zone gate log. It stays open, so several can be added in a row.
class NewCompanyPlateDialog : public FormBase {
    Q_OBJECT
public:
    NewCompanyPlateDialog(AppContext& ctx, QWidget* parent);

Q_SIGNALS:
    void companyAdded();
    void plateAdded();

private:
    void buildUi();
    void addCompany();
    void addPlate();
    void clearFields();

    LabeledEdit* m_companyEdit;
    QPushButton* m_companyButton;
    LabeledEdit* m_plateEdit;
    QPushButton* m_plateButton;
};
