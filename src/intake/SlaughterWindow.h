#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Form16: the slaughter hall records the batches of a delivery. Each batch gets the next
// range of sequence numbers (counted from 1 in every opening of the window) and one row in
// `vagas`; the batch that brings the delivery's heads to its delivered count marks it
// slaughtered (`levagott` "Y").
class SlaughterWindow : public FormBase {
    Q_OBJECT
public:
    explicit SlaughterWindow(AppContext& ctx);

    // The first sequence number of the next batch, and the range of the last one.
    int batchCounter() const { return m_batchCounter; }
    QString rangeText() const { return m_rangeText; }

protected:
    void onClosed() override;

private:
    void buildUi();
    void openDeliveries();
    // Fills the fields from the grid's current delivery. A mouse pick also empties the
    // batch's barn, shows the supplier and pre-fills a single barn; a keyboard move does not.
    void deliveryChosen(bool byMouse);
    void recordBatch();
    void setBatchEnabled(bool enabled);
    void clearDelivery();

    QDateEdit* m_datePicker;
    QLabel* m_supplierLabel;
    LabeledEdit* m_arrivalEdit;
    LabeledEdit* m_codeEdit;
    LabeledEdit* m_serialEdit;
    LabeledEdit* m_barnsEdit;
    LabeledEdit* m_contractEdit;
    LabeledEdit* m_placeEdit;
    QLineEdit* m_deliveredEdit;
    QLineEdit* m_recordedEdit;
    LabeledEdit* m_batchBarnEdit;
    LabeledEdit* m_batchCountEdit;
    QPushButton* m_recordButton;
    QLabel* m_dailyCount;
    DataGrid* m_grid;

    // The delivery picked in the grid: its row is what a batch is recorded for, whatever
    // the read-only fields showing it say (an accessibility client can write into them).
    QString m_deliveryId;
    QString m_serial;
    int m_delivered = 0;

    int m_batchCounter = 1;
    QString m_rangeText;
};
