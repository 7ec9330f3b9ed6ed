#pragma once

#include "MaintenanceTickets.h"
#include "ui/FormBase.h"

class DataGrid;
class LabeledEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Form51: one fault ticket. Opened from the plan's open tickets it closes the ticket or
// keeps the log of the operations done on it; opened from a point's history it only shows
// it. While it shows a ticket, the ticket's point on the plan carries its arrow icon.
// Created at start; shown non-modally; closing only hides it.
class TicketOperationsWindow : public FormBase {
    Q_OBJECT
public:
    explicit TicketOperationsWindow(AppContext& ctx);

    // Loads a ticket; editable shows the closing and log tabs.
    void showTicket(const MaintenanceTickets::Ticket& ticket, bool editable);
    // Loads the current row of a list of tickets into Form51 and shows it non-modally.
    static void showCurrent(AppContext& ctx, const DataGrid& list, bool editable);
    // The point code of the ticket last loaded ("" before the first).
    QString ticketCode() const;

    static QStringList closers();
    static QStringList operations();

protected:
    void onActivated() override;

private:
    void buildUi();
    QWidget* buildClosingTab();
    QWidget* buildLogTab();
    void showLog(const QString& stored);
    void closeTicket();
    void addOperation();
    void saveLog();

    LabeledEdit* m_codeEdit;
    LabeledEdit* m_nameEdit;
    QPlainTextEdit* m_faultText;
    QPlainTextEdit* m_storedLog;
    QLineEdit* m_idEdit;
    // The shown ticket's id and point code; the hidden Edit2 and the read-only code field
    // only mirror them, as an accessibility client may write into any field, hidden or
    // disabled.
    QString m_ticketId;
    QString m_ticketCode;
    QTabWidget* m_tabs;
    QLineEdit* m_reportedEdit;
    QDateEdit* m_closingPicker;
    QComboBox* m_closerCombo;
    QPushButton* m_closeButton;
    QComboBox* m_operationCombo;
    LabeledEdit* m_noteEdit;
    QPushButton* m_addButton;
    QPlainTextEdit* m_workingLog;
    QPushButton* m_saveButton;
    QLabel* m_daysLabel;

    // Entries added since the ticket was loaded or last saved.
    QStringList m_newEntries;
};
