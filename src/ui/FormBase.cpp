/*
 * Gives every task window its shared behaviour: frame flags, a title band, handler hooks run under
 * runGuarded, and the kept-window cycle. keepBetweenOpenings snapshots the controls as made.
 * Hiding a shown kept window snapshots its carried controls, then putBack restores the made
 * snapshot, then the carried one, then runs resetState. The next opening repeats putBack only when
 * the window was closed since it last opened, so anything written into it while closed is wiped.
 */
#include "FormBase.h"

#include "TitleBand.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

FormBase::FormBase(AppContext& ctx, const QString& formName, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(formName);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void FormBase::setFrame(Frame frame, const QSize& fixedSize)
{
    // The flags are replaced, not added to, so any flag set on the window earlier is dropped.
    Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (frame) {
    case Frame::Plain:
        flags |= Qt::Dialog;
        break;
    case Frame::OnTop:
        flags |= Qt::Dialog | Qt::WindowStaysOnTopHint;
        break;
    case Frame::Standalone:
        flags |= Qt::Window | Qt::WindowStaysOnTopHint;
        break;
    case Frame::StandaloneMinimizable:
        flags |= Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint;
        break;
    }
    if (fixedSize.isValid()) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
        setFixedSize(fixedSize);
    }
    setWindowFlags(flags);
}

QString FormBase::bandText() const
{
    return m_band ? m_band->text() : QString();
}

void FormBase::setBandText(const QString& text)
{
    if (m_band)
        m_band->setText(text);
}

bool FormBase::guard(const std::function<void()>& handler)
{
    return runGuarded(*m_ctx.dialogs, this, handler);
}

TitleBand* FormBase::addTitleBand(QVBoxLayout* layout)
{
    m_band = new TitleBand(this);
    layout->insertWidget(0, m_band);
    return m_band;
}

bool FormBase::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // After a failed onActivated, closing the error dialog re-activates the window. That one
        // activation is skipped so the same error is not shown twice, and the next one runs
        // normally.
        if (m_skipActivation) {
            m_skipActivation = false;
        } else if (!guard([this] { onActivated(); })) {
            m_skipActivation = true;
        }
    }
    return QDialog::event(event);
}

void FormBase::keepBetweenOpenings()
{
    m_madeState.emplace(this);
}

void FormBase::startOpening()
{
    if (!m_closedSinceOpening)
        return;
    m_closedSinceOpening = false;
    putBack();
}

void FormBase::putBack()
{
    // Made state first and carried controls second, so the carried values override the made ones.
    m_madeState->restore();
    if (m_leftState)
        m_leftState->restore();
    guard([this] { resetState(); });
}

void FormBase::setVisible(bool visible)
{
    if (visible) {
        startOpening();
        for (QPushButton* button : findChildren<QPushButton*>())
            button->setAutoDefault(false);
        setEnabled(true);
    }
    // Read before the base call, so hiding a window that was never shown neither disables it nor
    // puts it back.
    const bool wasShown = isVisible();
    QDialog::setVisible(visible);
    // A closed window that lives on still answers an accessibility client (a press, a
    // text set): it takes no input until it is shown again.
    if (!visible && wasShown) {
        setEnabled(false);
        if (m_madeState) {
            m_leftState.emplace(m_carried);
            putBack();
            m_closedSinceOpening = true;
        }
    }
}

void FormBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::done(int result)
{
    guard([this] { onClosed(); });
    QDialog::done(result);
}
