#pragma once

#include <QObject>

class DataGrid;
class QWidget;

// Tells a list window whether it is being activated again after one of its own dialogs
// (a message box, the save dialog) or after another window. Only a return from another
// window resets its sort or period fields, so an export is never reloaded half-way.
class ReturnWatch : public QObject {
public:
    explicit ReturnWatch(QWidget* window);

    // True when the window's last deactivation went to a window it owns.
    bool backFromOwnDialog() const { return m_ownDialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_ownDialog = false;
};

namespace ListWindows {

// The years the plant's year choices offer.
QStringList yearItems();

} // namespace ListWindows
