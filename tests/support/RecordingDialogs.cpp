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

namespace {
class RecordedProgress : public Progress {
public:
    RecordedProgress(RecordingDialogs& dialogs, int index) : m_dialogs(dialogs), m_index(index) {}
    ~RecordedProgress() override { m_dialogs.progresses[m_index].finished = true; }
    bool step(qint64 done) override
    {
        RecordingDialogs::ProgressRecord& record = m_dialogs.progresses[m_index];
        record.lastDone = done;
        ++record.steps;
        if (m_dialogs.cancelAtStep > 0 && record.steps >= m_dialogs.cancelAtStep)
            record.cancelled = true;
        return !record.cancelled;
    }

private:
    RecordingDialogs& m_dialogs;
    int m_index;
};
} // namespace

std::unique_ptr<Progress> RecordingDialogs::progress(QWidget*, const QString& text, qint64 total)
{
    progresses.append({text, total});
    return std::make_unique<RecordedProgress>(*this, int(progresses.size()) - 1);
}

void RecordingDialogs::clear()
{
    progresses.clear();
    cancelAtStep = 0;
    messages.clear();
    errors.clear();
    questions.clear();
    answers.clear();
    openFiles.clear();
    saveFiles.clear();
    fileDialogDirs.clear();
    fileDialogFilters.clear();
}
