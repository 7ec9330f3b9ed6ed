#pragma once

#include <QPointer>
#include <QVariant>
#include <QVector>

#include <QList>

class QWidget;

// What the user (or an accessibility client) can change in a window's controls, taken once
// and put back later: the texts of fields, the choices of lists and radio groups, ticks,
// numbers, dates, the tab shown, and whether each control is enabled and shown. A date is
// kept as its distance from today, so a field that showed today shows today again.
class ControlStates {
public:
    // Every control of the window.
    explicit ControlStates(const QWidget* window);
    // Just these controls.
    explicit ControlStates(const QList<QWidget*>& controls);

    // Puts every control back as it was taken. The controls' signals stay quiet: what the
    // window derives from them (an enabled field, a shown box) comes back with them.
    void restore() const;

private:
    void take(QWidget* control);

    struct Entry {
        QPointer<QWidget> control;
        QVariant value;
        int index = -1;
        bool disabled = false;
        bool hidden = false;
    };
    QVector<Entry> m_entries;
};
