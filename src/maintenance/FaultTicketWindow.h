#pragma once

#include "ui/FormBase.h"

#include <QDate>

class DataGrid;
class LabeledEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Form50: records a fault ticket for the point chosen on the floor plan, e-mailing it
// first when asked, and lists the point's earlier tickets. Created at start; shown
// non-modally over the plan; closing only hides it.
class FaultTicketWindow : public FormBase {
    Q_OBJECT
public:
    explicit FaultTicketWindow(AppContext& ctx);

    // The point chosen on the plan; the window prepares itself when it becomes active.
    void setPoint(const QString& code, const QString& name);

    // The fault texts offered, in their order.
    static QStringList faultTexts();
    // The places offered under "Egyéb->", in their order.
    static QStringList otherPlaces();

protected:
    void onActivated() override;
    void onClosed() override;

private:
    void buildUi();
    void prepare();
    void loadHistory();
    void record();
    void historyChosen();
    void printHistory();

    LabeledEdit* m_codeEdit;
    LabeledEdit* m_nameEdit;
    QComboBox* m_placeCombo;
    QLineEdit* m_dateEdit;
    QDateEdit* m_datePicker;
    QPushButton* m_printButton;
    QComboBox* m_faultCombo;
    QCheckBox* m_mailBox;
    QComboBox* m_recipientCombo;
    QPushButton* m_recordButton;
    DataGrid* m_grid;
    QPlainTextEdit* m_mailText;

    // The point the plan chose and the day the window was prepared: a ticket is stored
    // with these, whatever the read-only and hidden fields showing them say.
    QString m_pointCode;
    QString m_pointName;
    QDate m_reported;
};
