/*
 * Implements the test dialog seam: each message, error and question is appended to its public list
 * and also to the shownOver of every piece of work still running; answers and file names come from
 * queues. Errors are matched in order against a queue of expectations, each reported at the line
 * that made it. The destructor runs checkExpectedErrors, so leftover expectations still fail.
 * Progress objects refer to their record in progresses or readWaits by position and mark it
 * finished when destroyed.
 */
#include "RecordingDialogs.h"

#include <QTest>

namespace {
// Fails the test function that is running; outside any (after the run) the program stops,
// so an error never passes unseen.
void failTest(const QString& text, const char* file = __FILE__, int line = __LINE__)
{
    // Inside a test function the failure is recorded at the given file and line; with none
    // running, qFatal stops the program.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(text), file, line);
    else
        qFatal("%s", qPrintable(text));
}
} // namespace

void RecordingDialogs::recordOverProgress(const QString& text)
{
    // Every unfinished record gets the text, so nested pieces of work each list it.
    for (ProgressRecord& record : progresses)
        if (!record.finished)
            record.shownOver << text;
}

RecordingDialogs::~RecordingDialogs()
{
    checkExpectedErrors();
}

void RecordingDialogs::message(QWidget*, const QString& text)
{
    recordOverProgress(text);
    messages << text;
}

void RecordingDialogs::error(QWidget*, const QString& text)
{
    recordOverProgress(text);
    errors << text;
    // An error with no expectation left fails at once and consumes nothing.
    if (m_expected.isEmpty()) {
        failTest(QStringLiteral("Unexpected error dialog: ") + text);
        return;
    }
    // The expectation is used up even on a mismatch, so the next error is compared with the next
    // expectation.
    const Expectation expected = m_expected.dequeue();
    if (!expected.matches(text))
        failTest(QStringLiteral("Error dialog \"%1\" is not the expected %2").arg(text, expected.describe()),
                 expected.file, expected.line);
}

void RecordingDialogs::expectError(const QString& fragment, const char* file, int line)
{
    // An empty fragment becomes an empty list, which matches any text.
    expectError(fragment.isEmpty() ? QStringList() : QStringList{fragment}, file, line);
}

void RecordingDialogs::expectError(const QStringList& fragments, const char* file, int line)
{
    m_expected.enqueue({fragments, false, file, line});
}

void RecordingDialogs::expectExactError(const QString& text, const char* file, int line)
{
    m_expected.enqueue({{text}, true, file, line});
}

bool RecordingDialogs::waitForExpectedErrors(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_expected.isEmpty(); }, timeoutMs);
}

void RecordingDialogs::checkExpectedErrors()
{
    // After a failed check the missing error is most likely its consequence: one failure is enough.
    const bool report = !QTest::currentTestFunction() || !QTest::currentTestFailed();
    // The queue is emptied whether or not failures are reported, so the same expectations are
    // never reported twice.
    while (!m_expected.isEmpty()) {
        const Expectation expected = m_expected.dequeue();
        if (report)
            failTest(QStringLiteral("The expected %1 never came").arg(expected.describe()), expected.file,
                     expected.line);
    }
}

bool RecordingDialogs::Expectation::matches(const QString& text) const
{
    // Exact means equality with the single stored text; otherwise every fragment must appear
    // somewhere in the text.
    if (exact)
        return text == fragments.constFirst();
    for (const QString& fragment : fragments)
        if (!text.contains(fragment))
            return false;
    return true;
}

QString RecordingDialogs::Expectation::describe() const
{
    if (exact)
        return QStringLiteral("error \"%1\"").arg(fragments.constFirst());
    if (fragments.isEmpty())
        return QStringLiteral("error");
    // With the fragments "a" and "b" this reads: error containing "a", "b".
    return QStringLiteral("error containing \"%1\"").arg(fragments.join(QStringLiteral("\", \"")));
}

bool RecordingDialogs::question(QWidget*, const QString& text, const QString& caption)
{
    recordOverProgress(text);
    questions << text;
    questionCaptions << caption;
    // An empty answers queue means No.
    return answers.isEmpty() ? false : answers.dequeue();
}

QString RecordingDialogs::openFileName(QWidget*, const QString&, const QString& dir, const QString& filter)
{
    fileDialogDirs << dir;
    fileDialogFilters << filter;
    // An empty queue means the dialog was cancelled.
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
    using Records = QList<RecordingDialogs::ProgressRecord>;
    // The record is the one the caller appended just before. cancelAt is held by reference, so a
    // change to the seam's cancel step after progress() still applies to later steps.
    RecordedProgress(Records& records, const int& cancelAt)
        : m_records(records), m_cancelAt(cancelAt), m_index(int(records.size()) - 1)
    {
    }
    ~RecordedProgress() override
    {
        // The record is marked only if the list still reaches this index.
        if (m_index < m_records.size())
            m_records[m_index].finished = true;
    }
    bool step(qint64 done) override
    {
        RecordingDialogs::ProgressRecord& record = m_records[m_index];
        record.lastDone = done;
        ++record.steps;
        // With cancelAt 3, the third step sets cancelled and returns false; later steps also
        // return false, because cancelled stays set.
        if (m_cancelAt > 0 && record.steps >= m_cancelAt)
            record.cancelled = true;
        return !record.cancelled;
    }

private:
    Records& m_records;
    const int& m_cancelAt;
    int m_index;
};
} // namespace

std::unique_ptr<Progress> RecordingDialogs::progress(QWidget*, const QString& text, qint64 total)
{
    progresses.append({text, total});
    return std::make_unique<RecordedProgress>(progresses, cancelAtStep);
}

std::unique_ptr<Progress> RecordingDialogs::readProgress(QWidget*)
{
    // Every read wait is recorded with this fixed text and a total of 0.
    readWaits.append({QStringLiteral("Adatok lekérdezése…"), 0});
    return std::make_unique<RecordedProgress>(readWaits, cancelReadAtStep);
}

void RecordingDialogs::clear()
{
    progresses.clear();
    cancelAtStep = 0;
    readWaits.clear();
    cancelReadAtStep = 0;
    messages.clear();
    errors.clear();
    questions.clear();
    questionCaptions.clear();
    answers.clear();
    openFiles.clear();
    saveFiles.clear();
    fileDialogDirs.clear();
    fileDialogFilters.clear();
}
