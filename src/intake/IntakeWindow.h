#pragma once

#include "Suppliers.h"
#include "ui/FormBase.h"

class DataGrid;
class ListBrowser;
class LabeledEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class RadioGroup;
class QSpinBox;
class QToolButton;

// Form10: records one lorry-load of live pigs. The supplier comes from one of the two
// supplier lists or from the code search; "Rögzít" stores the delivery in beszallitasok,
// prints its intake tag (Form11) and, for a foreign own-slaughter supplier, hands the
// TRACES notice to Form41. A double click on the delivery list shows Form27.
class IntakeWindow : public FormBase {
    Q_OBJECT
public:
    explicit IntakeWindow(AppContext& ctx);

protected:
    void onClosed() override;

private:
    // One row of a supplier list or of the code search.
    struct Supplier {
        QString code;
        QString name;
        QString locality;
        QString county;
        Suppliers::Table table = Suppliers::Table::Own;
    };

    void buildUi();
    QWidget* buildDataGroup();
    void loadLists();
    void loadPickLists();

    Supplier supplierAt(const DataGrid* grid, int row) const;
    void ownSupplierPicked(int row);
    void contractCustomerPicked(int row);
    void searchByCode();
    void takeOwnSupplier(const Supplier& supplier);
    void takeContractCustomer(const Supplier& supplier, const QString& serialCaption);
    // Whole-number code or an error that names it; checked before any control changes.
    static int contractCode(const Supplier& supplier);
    void copySupplier(const Supplier& supplier);
    void setTracesNotice(bool shown);

    void save();
    // Refuses the save when the picked supplier has left its table since the pick.
    void checkPickedSupplier() const;
    QString serialToStore() const;
    void insertDelivery(const QString& datum, const QString& serial);
    void printTag();
    void offerTracesNotice(const QString& datum);
    void clearAfterSave();

    void showDeliveryDetails();
    bool eventFilter(QObject* watched, QEvent* event) override;

    LabeledEdit* m_codeEdit;           // LabeledEdit1
    LabeledEdit* m_supplierEdit;       // LabeledEdit2
    LabeledEdit* m_localityEdit;       // LabeledEdit3
    LabeledEdit* m_serialEdit;         // LabeledEdit4
    LabeledEdit* m_vetCertEdit;        // LabeledEdit5
    LabeledEdit* m_headCountEdit;      // LabeledEdit6
    LabeledEdit* m_kindEdit;           // LabeledEdit7
    LabeledEdit* m_barnsEdit;          // LabeledEdit8
    LabeledEdit* m_weightEdit;         // LabeledEdit9
    LabeledEdit* m_countyEdit;         // LabeledEdit10
    QCheckBox* m_contractBox;          // CheckBox1
    QCheckBox* m_foreignBox;           // CheckBox2
    QCheckBox* m_whiteMeatBox;         // CheckBox3
    QCheckBox* m_mixedSexBox;          // CheckBox4
    QCheckBox* m_householdBox;         // CheckBox6
    QCheckBox* m_tracesBox;            // CheckBox7
    QCheckBox* m_infectedAreaBox;      // CheckBox8
    QDateEdit* m_arrivalDate;          // DateTimePicker1
    QSpinBox* m_arrivalHour;           // SpinEdit1
    QComboBox* m_integratorCombo;      // ComboBox1
    QComboBox* m_lorryPlateCombo;      // ComboBox2
    QComboBox* m_trailerPlateCombo;    // ComboBox3
    QList<QToolButton*> m_barnButtons; // SpeedButton1..8
    QPushButton* m_clearBarnsButton;   // BitBtn2
    RadioGroup* m_searchTable;         // RadioGroup1 "Bér", "Saját"
    QLineEdit* m_searchEdit;           // Edit1
    QPushButton* m_saveButton;         // BitBtn1
    DataGrid* m_deliveryGrid;          // DBGrid1
    DataGrid* m_ownGrid;               // DBGrid2
    DataGrid* m_contractGrid;          // DBGrid3
    // The supplier last picked: its code, place and county are stored, whatever the
    // read-only fields showing them say (an accessibility client can write into them).
    Supplier m_picked;
    bool m_hasPick = false;
    ListBrowser* m_deliveryList;
    ListBrowser* m_ownList;
    ListBrowser* m_contractList;
};
