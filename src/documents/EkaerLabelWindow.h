#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QCheckBox;
class QPushButton;
class QSpinBox;

// Form8: prints an EKÁER number on the layout Form9 at an adjustable place of the page,
// in a chosen number of copies, optionally through the printer dialog. Created at start;
// nothing in the program shows it.
class EkaerLabelWindow : public FormBase {
    Q_OBJECT
public:
    explicit EkaerLabelWindow(AppContext& ctx);

protected:
    void onClosed() override;

private:
    void buildUi();
    void print();
    void reset();

    LabeledEdit* m_number;
    QPushButton* m_resetButton;
    QSpinBox* m_copies;
    QPushButton* m_printButton;
    QCheckBox* m_chooser;
    LabeledEdit* m_top;
    LabeledEdit* m_left;
};
