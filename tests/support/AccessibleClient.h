#pragma once

// What an assistive client (a screen reader, an on-screen keyboard, a script over AT-SPI)
// can do to any window that has been on screen: write into every field it finds, read-only,
// disabled and hidden ones too, and press buttons through their action interface.
// Header-only.

#include <QAbstractButton>
#include <QAccessible>
#include <QDate>
#include <QDateEdit>
#include <QTest>

namespace AccessibleClient {

// Sets a field's text as AT-SPI's "set text" does; a date field takes its value.
inline void write(QWidget* field, const QString& text)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
    if (!node)
        qFatal("no accessible interface for %s", qPrintable(field->objectName()));
    if (qobject_cast<QDateEdit*>(field)) {
        node->valueInterface()->setCurrentValue(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        return;
    }
    QAccessibleEditableTextInterface* editable = node->editableTextInterface();
    QAccessibleTextInterface* shown = node->textInterface();
    if (!editable || !shown)
        qFatal("%s takes no text through its accessible interface", qPrintable(field->objectName()));
    editable->replaceText(0, shown->characterCount(), text);
}

// Presses a button through its accessible action and lets the press end: a button that
// takes the press clicks once its animation is over; a disabled one does not take it.
inline void press(QAbstractButton* button)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
    if (!node || !node->actionInterface())
        qFatal("%s cannot be pressed through its accessible interface", qPrintable(button->objectName()));
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!button->isDown());
}

} // namespace AccessibleClient
