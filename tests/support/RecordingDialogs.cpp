#include "RecordingDialogs.h"

void RecordingDialogs::message(QWidget*, const QString& text)
{
    messages << text;
}

void RecordingDialogs::error(QWidget*, const QString& text)
{
    errors << text;
}

bool RecordingDialogs::question(QWidget*, const QString& text)
{
    questions << text;
    return answers.isEmpty() ? false : answers.dequeue();
}

QString RecordingDialogs::openFileName(QWidget*, const QString&, const QString& dir, const QString& filter)
{
    fileDialogDirs << dir;
    fileDialogFilters << filter;
    return openFiles.isEmpty() ? QString() : openFiles.dequeue();
}

QString RecordingDialogs::saveFileName(QWidget*, const QString&, const QString& dir, const QString& filter,
                                       const QString&)
{
    fileDialogDirs << dir;
    fileDialogFilters << filter;
    return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
}

void RecordingDialogs::clear()
{
    messages.clear();
    errors.clear();
    questions.clear();
    answers.clear();
    openFiles.clear();
    saveFiles.clear();
    fileDialogDirs.clear();
    fileDialogFilters.clear();
}
