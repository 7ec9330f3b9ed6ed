#pragma once

#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QLabel;
class QPushButton;

// Form17: where the heads of one delivery went. The user finds the delivery by its
// delivery-note number or arrival date, picks it, and sees its slaughter batches with the
// delivered and slaughtered head counts; the batches print from a template. Writes nothing.
class TraceWindow : public FormBase {
    Q_OBJECT
public:
    explicit TraceWindow(AppContext& ctx);

protected:
    void onClosed() override;

private:
    void buildUi();
    // The full list (at opening and on "Töröl"), or a search.
    void showAll();
    void searchByNote();
    void searchByDate();
    void listDeliveries(const QString& condition, const SqlParams& params);
    void deliveryChosen();
    void printBatches();
    QString variable(const QString& name) const;

    DataGrid* m_deliveryGrid;
    DataGrid* m_batchGrid;
    QLabel* m_slaughteredLabel;
    QLabel* m_deliveredLabel;
    LabeledEdit* m_noteEdit;
    LabeledEdit* m_dateEdit;
    QPushButton* m_noteSearchButton;
    QPushButton* m_dateSearchButton;
    QPushButton* m_allButton;
    QPushButton* m_printButton;

    // The chosen delivery, as its report prints it.
    bool m_chosen = false;
    QString m_arrival;
    QString m_barns;
    QString m_delivered;
};
