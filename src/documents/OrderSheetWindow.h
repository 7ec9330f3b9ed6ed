#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Form39 "Rendelések": a worksheet for a shop's order of cuts, offal and by-products for a
// delivery day. It estimates the weight of the half carcasses and of the liver from fixed
// factors; nothing is stored. "Új" opens the shop registry (Form40).
class OrderSheetWindow : public FormBase {
    Q_OBJECT
public:
    explicit OrderSheetWindow(AppContext& ctx);

    // Reads the shops again (after the registry added or changed one); the chosen or typed
    // shop stays.
    void reloadShops();

private:
    void buildUi();
    QWidget* buildCutsPage();
    QWidget* buildUnitPage(const char* const lines[][4], int count, int kgLine);
    void cutWeight(QLineEdit* quantity, QLineEdit* weight, int factor);
    void liverWeight();
    void extraToggled(QCheckBox* box);
    void orderClicked();
    void modifyClicked();
    void openShops();

    QDateEdit* m_date;
    QComboBox* m_shop;
    QPushButton* m_newShopButton;
    QLineEdit* m_liverQuantity = nullptr;
    QComboBox* m_liverUnit = nullptr;
    QLineEdit* m_liverWeight = nullptr;
    QLineEdit* m_combExtras = nullptr;
    QList<QCheckBox*> m_combBoxes;
    QPushButton* m_saveButton;
    QPushButton* m_modifyButton;
    DataGrid* m_orders;
};
