#pragma once

#include "SlaughterPosting.h"
#include "core/ListQuery.h"
#include "ui/FormBase.h"

class CountdownTimer;
class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Form24: the day's slaughter list. For a delivery that still has live heads the user posts
// how many go to slaughter; each posting gets the next range of sequence numbers from a
// counter shared by every workstation and one row in `temp_kiir`, which is printed for the
// slaughter line. The deliveries awaiting slaughter are re-read every 121 seconds.
class DailyPostingWindow : public FormBase {
    Q_OBJECT
public:
    explicit DailyPostingWindow(AppContext& ctx);

    CountdownTimer* countdown() const { return m_countdown; }
    // The range of the last posting from this window ("11 - 20"), "" before one.
    QString rangeText() const { return m_rangeText; }

protected:
    void onClosed() override;

private:
    void buildUi();
    void openDeliveries();
    static ListQuery awaitingSlaughter();
    void refreshNow();
    void showCountdown(int remaining);
    void deliveryChosen();
    void showCounts(int delivered, const QString& slaughteredText);
    void post();
    void setPostingEnabled(bool enabled);
    void refreshPostings();
    void printList();
    void emptyList();
    QString variable(const QString& name) const;

    QLabel* m_countdownLabel;
    QPushButton* m_refreshButton;
    DataGrid* m_deliveryGrid;
    DataGrid* m_batchGrid;
    DataGrid* m_postingGrid;
    QLabel* m_slaughteredLabel;
    QLabel* m_deliveredLabel;
    QLineEdit* m_headsEdit;
    QPushButton* m_postButton;
    QPushButton* m_printButton;
    QPushButton* m_emptyButton;
    QDateEdit* m_datePicker;
    QLineEdit* m_totalEdit;
    CountdownTimer* m_countdown;

    // The delivery the next posting is for (the grid's row when it was chosen).
    SlaughterPosting::Delivery m_chosen;
    QString m_rangeText;
};
