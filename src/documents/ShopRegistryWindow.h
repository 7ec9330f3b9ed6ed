#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QPushButton;
class RecordTable;

// Form40 "Bolt rögzítés:": the registry of shops the order sheet offers. New shops are
// added by name; the list deletes and edits single rows.
class ShopRegistryWindow : public FormBase {
    Q_OBJECT
public:
    explicit ShopRegistryWindow(AppContext& ctx);

private:
    void buildUi();
    void save();
    void refreshOrderSheet();

    LabeledEdit* m_name;
    QPushButton* m_saveButton;
    RecordTable* m_shops;
};
