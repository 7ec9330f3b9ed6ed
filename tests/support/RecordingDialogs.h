#pragma once

#include "ui/Dialogs.h"

#include <QQueue>
#include <QStringList>

// The dialog seam for tests: records every message and error, answers questions and
// file dialogs from queues (No / cancel when a queue is empty). Nothing ever blocks.
class RecordingDialogs : public Dialogs {
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    // Records the work's text, total and the last step; cancels at the step given in
    // cancelAtStep (the number of step() calls, counted per piece of work; 0: never).
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& text, qint64 total) override;

    QStringList messages;
    QStringList errors;
    QStringList questions;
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
    };
    QList<ProgressRecord> progresses;
    int cancelAtStep = 0;

    void clear();
};
