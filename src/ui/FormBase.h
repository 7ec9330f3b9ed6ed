#pragma once

#include "AppContext.h"
#include "ControlStates.h"
#include "Dialogs.h"

#include <QDialog>
#include <optional>
#include <type_traits>

class TitleBand;
class QVBoxLayout;

// The common frame of the plant's task windows: the objectName the plant's documentation
// uses ("Form10"), an optional title band, activation and close hooks, and the guard
// that turns an error raised in a handler into the error dialog.
class FormBase : public QDialog {
    Q_OBJECT
public:
    FormBase(AppContext& ctx, const QString& formName, QWidget* parent = nullptr);

    AppContext& context() { return m_ctx; }
    TitleBand* titleBand() const { return m_band; }
    QString bandText() const;
    void setBandText(const QString& text);

    // How the window is framed: a title bar with the close box; OnTop keeps it above the
    // other windows. Standalone is a window of its own rather than a dialog (its own task
    // bar entry, not tied to the window that shows it), kept on top, for a window shown
    // beside a modal one; StandaloneMinimizable adds the minimise box. A valid size fixes
    // the window at that size.
    enum class Frame { Plain, OnTop, Standalone, StandaloneMinimizable };
    void setFrame(Frame frame, const QSize& fixedSize = QSize());

    // Makes this a window that lives on between openings (one made at start): every later
    // opening begins as the window is now, its controls as they are and its own state as
    // resetState() puts it. Closing it puts it back, ending any edit in progress without
    // saving; so does the next opening, so nothing written into the closed window's fields
    // meanwhile (an accessibility client reaches those too) is shown.
    void keepBetweenOpenings();
    // The start of an opening, before anything is filled in for it: a kept window closed
    // since its last opening is put back. The opener calls it before its presets; showing
    // the window calls it too.
    void startOpening();
    // The controls whose values go on from one opening to the next (carryBetweenOpenings).
    const QList<QWidget*>& carriedControls() const { return m_carried; }

    // Runs a handler under the error guard; false when it failed.
    bool guard(const std::function<void()>& handler);

    // Connects a signal to a handler that runs under the guard. The handler takes the
    // signal's arguments, or none.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler](const auto&... args) {
            if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                guard([&] { handler(args...); });
            else
                guard(handler);
        });
    }

    QSqlDatabase sql() const { return m_ctx.sql(); }
    Dialogs& dialogs() const { return *m_ctx.dialogs; }

protected:
    // Adds the title band at the top of the given layout.
    TitleBand* addTitleBand(QVBoxLayout* layout);
    // Runs each time the window becomes the active window (also when a message box over
    // it closes). An error raised here is shown once, not again for the re-activation
    // that closing the error dialog causes.
    virtual void onActivated() {}
    // Runs when the window is closed by any means.
    virtual void onClosed() {}
    // A kept window puts back here what it holds beyond its controls (an edit in progress, a
    // pick, a list), after its controls are back as they were made.
    virtual void resetState() {}
    // Controls of a kept window whose values go on from one opening to the next (a preset
    // the user may change for the whole run): each opening starts them as the last one left
    // them, not as they were written into while the window was closed.
    void carryBetweenOpenings(const QList<QWidget*>& controls) { m_carried = controls; }
    // Controls of a kept window whose values go on from one opening to the next (a preset
    // the user may change for the whole run): each opening starts them as the last one left
    // them, not as they were written into while the window was closed.

    bool event(QEvent* event) override;
    // No button is a default button: Enter acts only where a window's field asks for it,
    // never by pressing whichever button a dialog would pick (an insert, a table delete).
    // A window hidden after it was shown is disabled until it is shown again; a kept one is
    // put back as it was made.
    void setVisible(bool visible) override;
    // Esc does not close a window: closing one resets what it holds (a sequence counter,
    // the login), so only its close box or its own buttons do that.
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void putBack();

    AppContext& m_ctx;
    TitleBand* m_band = nullptr;
    bool m_skipActivation = false;
    std::optional<ControlStates> m_madeState;
    QList<QWidget*> m_carried;
    std::optional<ControlStates> m_leftState;
    bool m_closedSinceOpening = false;
};
