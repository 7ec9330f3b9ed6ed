#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Form5: the papers of an animal by-product consignment leaving for rendering. "Adatlap"
// records the consignment in `atev` and prints the commercial document (Form6);
// "Mérlegjegy" prints the weighing ticket (Form38). Picking a by-product fills its
// category, carrier and receiver; the quantity follows the two weighings.
class AtevSheetWindow : public FormBase {
    Q_OBJECT
public:
    explicit AtevSheetWindow(AppContext& ctx);

    // The point of article 10 of regulation 1069/2009/EC set by the last preset picked.
    QString articlePoint() const { return m_articlePoint; }

protected:
    void onActivated() override;

private:
    void buildUi();
    void applyPreset(const QString& byProduct);
    void recomputeQuantity();
    void printDocument();
    void fillDocument(class PageLayout& layout, const QDate& date);
    void printTicket();
    void output(class PageLayout& layout, int copies);

    QDateEdit* m_date;
    QComboBox* m_byProduct;
    QLineEdit* m_category;
    LabeledEdit* m_species;
    LabeledEdit* m_quantity;
    QComboBox* m_unit;
    LabeledEdit* m_arrival;
    LabeledEdit* m_departure;
    LabeledEdit* m_plate;
    LabeledEdit* m_origin;
    LabeledEdit* m_originAddress;
    LabeledEdit* m_farmCode;
    LabeledEdit* m_carrier;
    LabeledEdit* m_carrierNumber;
    LabeledEdit* m_receiverNumber;
    LabeledEdit* m_receiver;
    QPushButton* m_documentButton;
    QSpinBox* m_documentCopies;
    QPushButton* m_ticketButton;
    QSpinBox* m_ticketCopies;
    QCheckBox* m_preview;
    QString m_articlePoint;
};
