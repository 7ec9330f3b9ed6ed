/*
 * Watches for a modal window by polling every 10 ms with a heap timer and clock that the callback
 * frees itself. The modal already active at the call is remembered, so only a newer one counts.
 * The watch ends at whichever comes first: a different test function running, a new modal
 * appearing, or the time-out.
 */
#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

void onNextModal(const std::function<void(QWidget*)>& action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QWidget* before = QApplication::activeModalWidget();
    // A test that failed before its modal window appeared must not leave the watch running
    // into the next test function.
    const QByteArray owner = QTest::currentTestFunction();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, before, timeoutMs, owner] {
        if (owner != QTest::currentTestFunction()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // The timer is stopped before the action runs, so a window the action itself opens does
        // not trigger it again.
        if (modal && modal != before) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            // QFAIL leaves only this lambda, recording the failure against the running test
            // function.
            QFAIL("no modal window appeared");
        }
    });
    timer->start(10);
}

void closeNextModal(int timeoutMs)
{
    onNextModal(
        [](QWidget* w) {
            // A QDialog is rejected, so its exec() returns; any other widget is simply closed.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        },
        timeoutMs);
}
