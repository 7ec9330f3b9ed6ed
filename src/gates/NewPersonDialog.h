#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QPushButton;

// Form32: adds a person to the names the staff entrance log offers.
class NewPersonDialog : public FormBase {
    Q_OBJECT
public:
    NewPersonDialog(AppContext& ctx, QWidget* parent);

Q_SIGNALS:
    // A name was stored; the log window lists it at once.
    void personAdded();

private:
    void buildUi();
    void save();

    LabeledEdit* m_nameEdit;
    QPushButton* m_saveButton;
};
