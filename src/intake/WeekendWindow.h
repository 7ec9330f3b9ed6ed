#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QLineEdit;
class QPushButton;

// Form30: the heads that stay in the pens over the weekend. The user picks a delivery not
// yet fully slaughtered; "Rögzít" appends its unslaughtered heads to `temp_hetvege`, the list
// every workstation shares, which is printed from a template.
class WeekendWindow : public FormBase {
    Q_OBJECT
public:
    explicit WeekendWindow(AppContext& ctx);

private:
    void buildUi();
    void openDeliveries();
    void refreshList();
    void deliveryChosen();
    void record();
    // How many heads the delivery has left, read again under its lock; the row is written
    // only when some are left. Returns what was left.
    int recordInTransaction(int* slaughtered) const;
    void clearFields();
    void emptyList();
    void printList();

    LabeledEdit* m_codeEdit;
    LabeledEdit* m_supplierEdit;
    LabeledEdit* m_placeEdit;
    LabeledEdit* m_contractEdit;
    LabeledEdit* m_leftEdit;
    QLineEdit* m_deliveredEdit;
    QLineEdit* m_slaughteredEdit;
    QPushButton* m_recordButton;
    QPushButton* m_emptyButton;
    QPushButton* m_printButton;
    DataGrid* m_weekendGrid;
    DataGrid* m_deliveryGrid;

    // The chosen delivery's row ID: what is recorded is read from that row under its lock,
    // whatever the read-only fields showing it say.
    QString m_deliveryId;
};
