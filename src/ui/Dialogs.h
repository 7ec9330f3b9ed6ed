#pragma once

#include "core/AppError.h"
#include "core/Database.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Long work in steps (a whole-list export, a print): shows progress with a cancel button
// once the work has run half a second, and keeps the windows painted meanwhile. The
// object lives as long as the work; the wait cursor shows from its creation to its end.
class Progress {
public:
    virtual ~Progress() = default;
    // done of total steps (total 0: unknown); false once the user cancelled.
    virtual bool step(qint64 done) = 0;
};

// The wait cursor for work that is not a loop (a search), from construction to the end
// of the scope: the one the query idiom shows while it waits for the server.
using BusyCursor = WaitCursor;

// The one seam through which windows show message boxes, ask questions and pick files.
// The program uses QtDialogs; tests install their own to answer and record.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message box ("Nincs Eredmény!").
    virtual void message(QWidget* parent, const QString& text) = 0;
    // The default error dialog: the text of an error that ended a handler.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A Yes/No question; true for Yes. The box is captioned with the program's name unless
    // a caption is given.
    virtual bool question(QWidget* parent, const QString& text, const QString& caption = QString()) = 0;
    // File dialogs; the empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix) = 0;
    // Progress of long work over the window: text says what is being done, total the
    // number of steps (0 when not known). The default shows only the wait cursor. The box
    // closes when the object ends, and is out of sight while a message box or question of
    // this seam shows: end it before the message that reports the work's result.
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& text, qint64 total);
    // Progress while a window waits for the server to read a list ("Mégse" ends the statement
    // on the server). The default is progress() with its own text.
    virtual std::unique_ptr<Progress> readProgress(QWidget* parent);
};

class QtDialogs : public Dialogs {
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text, const QString& caption = QString()) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& text, qint64 total) override;
};

// While one that is on lives, runGuarded reports no error saying that the program has no
// connection: at a start without one, each window that reads as it is made would say it
// again after start-up has reported why. With missingSchema on, the same holds for errors
// about a table or column the database lacks, which start-up has named.
class QuietWithoutConnection {
public:
    explicit QuietWithoutConnection(bool on, bool missingSchema = false);
    ~QuietWithoutConnection();
    QuietWithoutConnection(const QuietWithoutConnection&) = delete;
    QuietWithoutConnection& operator=(const QuietWithoutConnection&) = delete;

private:
    bool m_on;
    bool m_missingSchema;
};

// Runs one event handler: an error raised inside it ends the handler and is shown in the
// error dialog (a cancelled piece of work ends it silently); the program goes on. Returns
// false when the handler failed or was cancelled.
bool runGuarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);
