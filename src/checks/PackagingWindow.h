#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Form57: purchases of packaging material for traceability, printed per material or in
// full. The materials come from the pick list csomagoloanyag.txt.
class PackagingWindow : public FormBase {
    Q_OBJECT
public:
    explicit PackagingWindow(AppContext& ctx);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void loadMaterials();
    void reload();
    void save();
    void printMaterial();
    void printAll();
    QString variable(const QString& name) const;

    QDateEdit* m_datePicker;
    QLineEdit* m_invoiceEdit;
    QComboBox* m_materialCombo;
    QLineEdit* m_codeEdit;
    QLineEdit* m_quantityEdit;
    QPushButton* m_saveButton;
    QComboBox* m_printMaterialCombo;
    QPushButton* m_printMaterialButton;
    QPushButton* m_printAllButton;
    DataGrid* m_grid;
    // The pick list exists but could not be read: said when the window is first shown.
    bool m_materialsUnreadable = false;
};
