#pragma once

#include "ui/Dialogs.h"

#include <QQueue>
#include <QStringList>

// The dialog seam for tests: records every message and error, answers questions and
// file dialogs from queues (No / cancel when a queue is empty). Nothing ever blocks.
//
// An error dialog fails the running test function unless the test said it would come:
// expectError() before the action, one call per error, in the order they come. An
// expectation still open when checkExpectedErrors() runs (each fixture's cleanup, or the
// seam's destruction) fails the test too.
class RecordingDialogs : public Dialogs {
public:
    ~RecordingDialogs() override;

    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text, const QString& caption = QString()) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    // Records the work's text, total and the last step; cancels at the step given in
    // cancelAtStep (the number of step() calls, counted per piece of work; 0: never).
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& text, qint64 total) override;
    // The same for a window's wait for a list's rows, into readWaits, cancelled at
    // cancelReadAtStep (steps come about every 50 ms).
    std::unique_ptr<Progress> readProgress(QWidget* parent) override;

    // The next error must contain every fragment (none: any text will do). A failure about
    // the expectation points at the line that made it.
    void expectError(const QString& fragment = QString(), const char* file = __builtin_FILE(),
                     int line = __builtin_LINE());
    void expectError(const QStringList& fragments, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // The next error must be exactly this text.
    void expectExactError(const QString& text, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    bool expectedErrorsCame() const { return m_expected.isEmpty(); }
    // Lets the event loop run until every expected error came (for errors shown later,
    // e.g. after a download); false on time-out.
    bool waitForExpectedErrors(int timeoutMs = 60000);
    // Fails the running test for each expected error that never came, then forgets them.
    void checkExpectedErrors();

    QStringList messages;
    QStringList errors; // every error shown, expected or not
    QStringList questions;
    QStringList questionCaptions; // "" where the program's name is the caption
    QQueue<bool> answers;
    QQueue<QString> openFiles;
    QQueue<QString> saveFiles;
    QStringList fileDialogDirs;
    QStringList fileDialogFilters;
    struct ProgressRecord {
        QString text;
        qint64 total = 0;
        qint64 lastDone = -1;
        int steps = 0;
        bool cancelled = false;
        bool finished = false;
        QStringList shownOver = {}; // messages, errors and questions shown while the work ran
    };
    QList<ProgressRecord> progresses;
    int cancelAtStep = 0;
    QList<ProgressRecord> readWaits;
    int cancelReadAtStep = 0;

    // Forgets what was recorded and queued; expected errors stay expected.
    void clear();

private:
    void recordOverProgress(const QString& text);

    struct Expectation {
        QStringList fragments;
        bool exact = false;
        const char* file = nullptr;
        int line = 0;
        bool matches(const QString& text) const;
        QString describe() const;
    };
    QQueue<Expectation> m_expected;
};
