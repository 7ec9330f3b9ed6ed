/*
 * Tracks, for one window, whether its last deactivation went to a window parented under it, and
 * supplies the fixed year items for the year choices.
 */
#include "ListWindowSupport.h"

#include "ui/DataGrid.h"

#include <QApplication>
#include <QEvent>
#include <QSqlRecord>
#include <QWidget>

ReturnWatch::ReturnWatch(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ReturnWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The newly active window is already set when the old one hears of its deactivation.
    if (watched == m_window && event->type() == QEvent::WindowDeactivate) {
        m_ownDialog = false;
        // Climbs the parents from the newly active window; meeting the watched window higher up
        // means the deactivation went to one of its own dialogs.
        for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
            if (w == m_window) {
                m_ownDialog = w != QApplication::activeWindow();
                break;
            }
    }
    return false;
}

namespace ListWindows {

QStringList yearItems()
{
    QStringList years;
    for (int year = 2018; year <= 2025; ++year)
        years << QString::number(year);
    return years;
}

} // namespace ListWindows
