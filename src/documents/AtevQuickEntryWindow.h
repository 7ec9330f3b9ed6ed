#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QComboBox;
class QDateEdit;
class QPushButton;

// Form48: one `atev` row (date, category, weight) typed without printing a document.
// Created at start; the main window's hidden "Atev" button is its only opener.
class AtevQuickEntryWindow : public FormBase {
    Q_OBJECT
public:
    explicit AtevQuickEntryWindow(AppContext& ctx);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void save();

    QDateEdit* m_date;
    QComboBox* m_category;
    LabeledEdit* m_weight;
    QPushButton* m_saveButton;
};
