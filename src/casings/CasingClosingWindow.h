#pragma once

#include "output/QrCode.h"
#include "ui/FormBase.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Form44: closes an open casings container (closing day, best-before date, quantity) and
// prints its QR-coded label on the layout Form45; ships a closed container to a buyer;
// prints the list of closed containers of one content. Containers are updated by their
// row key and only from the state the step expects.
class CasingClosingWindow : public FormBase {
    Q_OBJECT
public:
    explicit CasingClosingWindow(AppContext& ctx);

    // The text of the last label's QR code, and where its bitmap was written.
    QString qrText() const { return m_qrText; }
    QString qrBitmapFile() const { return m_qrFile; }

    // The nine lines of a container's QR code, joined by CR LF.
    static QString labelText(const QString& serial, const QString& content, const QString& kind,
                             const QString& issued, const QString& closed, const QString& bestBefore,
                             const QString& days, const QString& quantity);
    // QRcode.bmp beside the executable when that folder is writable, else in the user's
    // application-data folder.
    static QString qrBitmapPath();

private:
    struct OpenContainer {
        QString id;
        QString serial;
        QString issued;
        QString content;
        QString kind;
    };

    void buildUi();
    void loadOpen();
    void loadClosed();
    void openPicked();
    void closeAndPrint();
    void closedPicked();
    void ship();
    void printList();

    DataGrid* m_openGrid;
    QLabel* m_qrView;
    QDateEdit* m_closingPicker;
    QDateEdit* m_bestBeforePicker;
    QLineEdit* m_quantityEdit;
    QPushButton* m_closeButton;
    DataGrid* m_closedGrid;
    QDateEdit* m_shippingPicker;
    QComboBox* m_buyerBox;
    QPushButton* m_shipButton;
    QComboBox* m_contentBox;
    QPushButton* m_listButton;

    OpenContainer m_open;
    QString m_closedByThisWindow; // row key of the container this window closed last
    QString m_closedId;
    QString m_closedSerial;
    QString m_qrText;
    QString m_qrFile;
};
