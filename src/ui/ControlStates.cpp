/*
 * Records the user-changeable state of controls and later writes it back. The window constructor
 * takes every descendant widget except the parts of compound controls; the list constructor takes
 * exactly the given controls. take keeps one Entry per widget of a recognised type and ignores the
 * rest. restore walks the entries in the same order and skips controls already destroyed, since
 * QPointer turns null. It sets each value with the control's signals blocked, then reapplies the
 * disabled and hidden flags only where they differ.
 */
#include "ControlStates.h"

#include "Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {
// The parts of a compound control (the edit of a list or a date, the buttons of a radio
// group, a list's item editor, a calendar, a tab bar's arrows) come back with it.
bool insideCompound(const QWidget* widget, const QWidget* window)
{
    // The walk starts at the parent and stops below the window, so a compound control that is the
    // window itself never counts.
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QCalendarWidget*>(up) ||
            qobject_cast<const QTabBar*>(up) || qobject_cast<const RadioGroup*>(up))
            return true;
    return false;
}

bool explicitlyHidden(const QWidget* widget)
{
    // True only for a widget hidden by its own hide or setVisible(false), not for one that is
    // invisible because an ancestor is hidden.
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}
} // namespace

ControlStates::ControlStates(const QWidget* window)
{
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (!insideCompound(widget, window))
            take(widget);
}

ControlStates::ControlStates(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls)
        take(control);
}

void ControlStates::take(QWidget* widget)
{
    Entry entry;
    entry.control = widget;
    if (auto* group = qobject_cast<RadioGroup*>(widget))
        entry.index = group->itemIndex();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        entry.value = edit->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        entry.value = plain->toPlainText();
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        entry.value = rich->toHtml();
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        entry.value = combo->currentText();
        entry.index = combo->currentIndex();
    } else if (auto* dates = qobject_cast<QDateTimeEdit*>(widget)) {
        entry.value = dates->time();
        // The date is stored as a day offset from today, and the time separately in value. For
        // example, a field showing three days ago stores -3, and a restore on a later day shows
        // three days before that day.
        entry.index = int(QDate::currentDate().daysTo(dates->date()));
    } else if (auto* whole = qobject_cast<QSpinBox*>(widget))
        entry.value = whole->value();
    else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
        entry.value = real->value();
    else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        entry.index = tabs->currentIndex();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->isCheckable())
            entry.value = button->isChecked();
    } else
        return;
    // WA_ForceDisabled is set by the widget's own setEnabled(false), not by a disabled parent, so
    // a control disabled only through its parent records as enabled.
    entry.disabled = widget->testAttribute(Qt::WA_ForceDisabled);
    entry.hidden = explicitlyHidden(widget);
    m_entries.append(entry);
}

void ControlStates::restore() const
{
    for (const Entry& entry : m_entries) {
        QWidget* widget = entry.control;
        if (!widget)
            continue;
        // Blocking signals keeps the window's own reactions from running. Those derived states are
        // restored from their own entries instead.
        const QSignalBlocker quiet(widget);
        if (auto* group = qobject_cast<RadioGroup*>(widget))
            group->setItemIndex(entry.index);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(entry.value.toString());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            plain->setPlainText(entry.value.toString());
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            rich->setHtml(entry.value.toString());
        else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The items may have been read again meanwhile: the same text where it is still listed.
            const QString text = entry.value.toString();
            const int listed = combo->findText(text);
            // The saved text wins over the saved index. For example, if text "B" is now at
            // position 3, position 3 is chosen. If "B" is gone and the old index 2 is below count,
            // 2 is chosen; otherwise -1 clears the choice.
            combo->setCurrentIndex(listed >= 0 ? listed : (entry.index < combo->count() ? entry.index : -1));
            if (combo->isEditable())
                combo->setEditText(text);
        } else if (auto* dates = qobject_cast<QDateTimeEdit*>(widget))
            dates->setDateTime(QDateTime(QDate::currentDate().addDays(entry.index), entry.value.toTime()));
        else if (auto* whole = qobject_cast<QSpinBox*>(widget))
            whole->setValue(entry.value.toInt());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
            real->setValue(entry.value.toDouble());
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            tabs->setCurrentIndex(entry.index);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && entry.value.isValid()) {
            // An exclusive radio button would refuse to be unticked.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(entry.value.toBool());
            button->setAutoExclusive(exclusive);
        }
        // Only a changed flag is applied, so a control that merely follows its parent is not
        // forced enabled or shown on its own.
        if (widget->testAttribute(Qt::WA_ForceDisabled) != entry.disabled)
            widget->setEnabled(!entry.disabled);
        if (explicitlyHidden(widget) != entry.hidden)
            widget->setVisible(!entry.hidden);
    }
}
