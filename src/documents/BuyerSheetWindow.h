#pragma once

#include "ui/FormBase.h"

#include <QDate>

class LabeledEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// Form3: fills the acceptance declaration (Form12) a foreign buyer signs, saves it as a PDF
// in the PDF folder of the working folder, prints it, and prepares the e-mail (Form7) that
// sends the saved declarations. Created at start; the four buyer buttons of the ribbon
// write the buyer into BCLabel1-3 and show it.
class BuyerSheetWindow : public FormBase {
    Q_OBJECT
public:
    explicit BuyerSheetWindow(AppContext& ctx);

    // A pick list was saved elsewhere (the settings window): offer its new lines.
    void reloadPickList(const QString& fileName);

    // The buyer the declaration is made out to.
    void setBuyer(const QString& name, const QString& vatNumber, const QString& country);

    // The full path of the last PDF saved.
    QString pdfFileName() const { return m_pdfFileName; }

protected:
    void onActivated() override;

private:
    void buildUi();
    void reloadLists();
    // Fills the layout and saves the PDF; false when the user kept an existing file.
    bool fillAndSave();
    void printAndSave();
    void saveOnly();
    void prepareMail();
    void addToMail();
    void clearAfterSave();
    void showSettings();

    LabeledEdit* m_invoice;
    QDateEdit* m_date;
    LabeledEdit* m_amount;
    QComboBox* m_truck;
    QComboBox* m_trailer;
    QPushButton* m_platesButton;
    QComboBox* m_address;
    QPushButton* m_addressButton;
    LabeledEdit* m_cmr;
    QCheckBox* m_preview;
    QPushButton* m_saveButton;
    QPushButton* m_printButton;
    QLabel* m_buyer;
    QLabel* m_vat;
    QLabel* m_country;
    QPushButton* m_mailButton;
    QString m_pdfFileName;
};
