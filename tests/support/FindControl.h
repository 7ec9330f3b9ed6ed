#pragma once

#include <QString>
#include <QWidget>

// A window's control by its objectName. A missing one ends the run at once: every later
// step of the test would only fail on a null pointer.
template <class T> T* findControl(const QWidget* window, const QString& name)
{
    T* widget = window->findChild<T*>(name);
    if (!widget)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return widget;
}
