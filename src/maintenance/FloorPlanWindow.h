#pragma once

#include "core/BackgroundRead.h"
#include "ui/FormBase.h"

#include <QSet>
#include <QVector>

class CountdownTimer;
class DataGrid;
class PeriodFilter;
class QLabel;
class QPushButton;
class QScrollArea;
class StatusImage;
class StatusLed;
struct PlanPoint;

// Form49: the maintenance log drawn over the plant's floor plan. Every point shows a green
// lamp with the in-order icon, or a red one with the fault icon while it has an open
// ticket. A click on a point opens the ticket entry (Form50), a click on an open ticket its
// operations (Form51). The plan refreshes itself every 301 seconds, the first time one
// second after it opens; closing it stops the timer and hides the ticket windows.
class FloorPlanWindow : public FormBase {
    Q_OBJECT
public:
    explicit FloorPlanWindow(AppContext& ctx);

    // Every point green, the open tickets read again, their points red ("Frissít").
    void refresh();
    // Reads the open tickets into the list only (after a ticket was closed).
    void reloadOpenTickets();
    // Shows the arrow icon of the point with exactly this code; a point without an arrow,
    // or any other text, changes nothing.
    void showArrow(const QString& code);

    CountdownTimer* refreshTimer() const { return m_timer; }

protected:
    void onActivated() override;
    void onClosed() override;
    // Fits the window to its screen each time it is shown.
    void setVisible(bool visible) override;

private:
    struct Marker {
        const PlanPoint* point;
        StatusLed* led;
        StatusImage* image;
    };

    void buildUi();
    void fitToScreen();
    QWidget* buildPlan(QWidget* parent);
    QWidget* buildLists();
    QWidget* buildFooter();
    void addPoint(const PlanPoint& point, QWidget* plan);

    void markAllOk();
    void markFaulty(const QStringList& openCodes);
    void markRepaired();
    void mark(const Marker& marker, bool fault);
    void loadIcon(StatusImage* image, const QString& file);
    void reportMissingIcons();

    void pointChosen(const PlanPoint& point);
    void ticketChosen();
    void refreshPressed();
    void showRefresh(const QVector<ReadRows>& rows);
    void countdownTicked(int remaining);
    void printOpenTickets();
    void printRepairs();

    QVector<Marker> m_markers;
    QScrollArea* m_planArea = nullptr;
    QWidget* m_lists = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_printFaultsButton = nullptr;
    PeriodFilter* m_period = nullptr;
    QPushButton* m_printRepairsButton = nullptr;
    QLabel* m_countdownLabel = nullptr;
    QPushButton* m_refreshButton = nullptr;
    CountdownTimer* m_timer = nullptr;

    // The repairs period as "yyyy-MM-dd", for the report's variables.
    QString m_firstDay;
    QString m_lastDay;
    // Icon files found missing and already reported; one is reported again only after it
    // loaded once more.
    QSet<QString> m_reportedIcons;
    QStringList m_missingIcons;
    // The last read on activation failed (reported once until one succeeds).
    bool m_readFailing = false;
};
