#pragma once

#include "UpdateCheck.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

struct AppContext;
class MainWindow;

// The start-up sequence run while the main window is created. The main window is
// disabled first and stays so until a login, whatever fails on the way; a dead picture
// or update server does not stop the later steps, and a failed connection is reported.
class StartUp : public QObject {
    Q_OBJECT
public:
    StartUp(AppContext& ctx, MainWindow& main);
    // A fetch still under way is stopped (it ends within about a second) and waited for.
    ~StartUp() override;

    // The update fetch runs on a worker thread and its result is applied on the GUI thread
    // when it ends (updateChecked()); waitForUpdate makes run() wait for it instead.
    void run(bool waitForUpdate = true);
    // Whether the update fetch is still under way.
    bool updatePending() const { return m_updatePending; }
    // The messenger poll, started once the windows made at start exist; only with a connection.
    void startPoll();

    bool pictureLoaded() const { return m_pictureLoaded; }
    bool connected() const { return m_connected; }
    // False when the database lacks tables or columns the program uses (reported once).
    bool schemaComplete() const { return m_schemaComplete; }

    // Local update paths, set after the connection step.
    QString versionFilePath;
    QString installerFilePath;
    QString whatsNewFilePath;

Q_SIGNALS:
    // The update fetch ended and its result is applied (labels, installer, any error reported).
    void updateChecked();

private:
    void fetchUpdate(bool wait);
    void updateFetched(const UpdateCheck::Outcome& outcome);

    AppContext& m_ctx;
    MainWindow& m_main;
    bool m_pictureLoaded = false;
    bool m_connected = false;
    bool m_schemaComplete = true;
    bool m_updatePending = false;
    std::shared_ptr<std::atomic_bool> m_stopUpdate = std::make_shared<std::atomic_bool>(false);
    QFutureWatcher<UpdateCheck::Outcome> m_updateWatcher;
};
