#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one seam through which windows show message boxes, ask questions and pick files.
// The program uses QtDialogs; tests install their own to answer and record.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message box ("Nincs Eredmény!").
    virtual void message(QWidget* parent, const QString& text) = 0;
    // The default error dialog: the text of an error that ended a handler.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // File dialogs; the empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix) = 0;
};

class QtDialogs : public Dialogs {
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
};

// Runs one event handler: an error raised inside it ends the handler and is shown in the
// error dialog; the program goes on. Returns false when the handler failed.
bool runGuarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);
