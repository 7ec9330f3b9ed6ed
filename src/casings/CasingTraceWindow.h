#pragma once

#include "ui/FormBase.h"

class DataGrid;
class QLabel;
class QPushButton;

// Form46: one casings container in full (its data, its processing days and, for a
// clicked day, that day's slaughter batches), and the reopening of a closed or shipped
// container. Created at start; the serial window fills and shows it without blocking.
class CasingTraceWindow : public FormBase {
    Q_OBJECT
public:
    // A container as the serial window's list holds it.
    struct Container {
        QString id;
        QString serial;
        QString issued;
        QString content;
        QString kind;
        QString closed;
        QString bestBefore;
        QString buyer;
        QString shipped;
        QString persons;
        QString quantity;
    };

    explicit CasingTraceWindow(AppContext& ctx);

    // Writes the container into the labels; the days follow at the next activation.
    void setContainer(const Container& container);
    QString containerId() const { return m_id; }

protected:
    void onActivated() override;

private:
    void buildUi();
    void loadDays();
    void dayClicked();
    void reopen();

    QLabel* m_serial;
    QLabel* m_quantity;
    QLabel* m_idLabel;
    QLabel* m_issued;
    QLabel* m_content;
    QLabel* m_kind;
    QLabel* m_closed;
    QLabel* m_bestBefore;
    QLabel* m_buyer;
    QLabel* m_shipped;
    QLabel* m_persons;
    QPushButton* m_reopenButton;
    DataGrid* m_daysGrid;
    DataGrid* m_slaughterGrid;
    QString m_id;
};
