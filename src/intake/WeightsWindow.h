#pragma once

#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class LabeledEdit;
class QPushButton;

// Form35: the weight of a recorded delivery, typed after the fact into `beszallitasok.kg`.
// Shown non-modally; several may be open at once, each with its own list and fields.
class WeightsWindow : public FormBase {
    Q_OBJECT
public:
    explicit WeightsWindow(AppContext& ctx);

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void reload();
    void deliveryChosen();
    void save();
    void clearFields();

    LabeledEdit* m_idEdit;
    LabeledEdit* m_dateEdit;
    LabeledEdit* m_serialEdit;
    LabeledEdit* m_farmEdit;
    LabeledEdit* m_placeEdit;
    LabeledEdit* m_headsEdit;
    LabeledEdit* m_weightEdit;
    QPushButton* m_saveButton;
    DataGrid* m_grid;
    ListBrowser* m_list;
    // The chosen delivery's ID: the weight goes to that row, whatever the read-only "ID:"
    // field says (an accessibility client can write into it).
    QString m_deliveryId;
};
