#pragma once

// The running program with a capturing printer, for the plant-document windows.

#include "CapturePrinting.h"
#include "FindControl.h"
#include "ProgramFixture.h"

#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>

class DocumentsFixture : public ProgramFixture {
public:
    DocumentsFixture()
    {
        start();
        printing = &capturePrinting();
    }

    template <class T> T* form(const QString& name) { return qobject_cast<T*>(program->windows().current(name)); }
    template <class T> T* created(const QString& name) { return qobject_cast<T*>(program->windows().create(name)); }

    // The text of the last job with every run of blanks made one: the layouts place captions
    // and values side by side, and pdftotext spaces them as it measures them.
    QString lastFlatText() const { return printing->lastText().simplified(); }
    static QString flat(const QString& text) { return text.simplified(); }

    // A window the test created itself; closeOpened() closes and deletes it.
    template <class T> T* opened(T* w)
    {
        m_opened << w;
        return w;
    }
    void closeOpened()
    {
        for (const QPointer<QWidget>& w : m_opened)
            if (w) {
                w->close();
                delete w;
            }
        m_opened.clear();
    }

    static void activate(QWidget* w)
    {
        QEvent event(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &event);
    }

    CapturePrinting* printing = nullptr;

private:
    QList<QPointer<QWidget>> m_opened;
};
