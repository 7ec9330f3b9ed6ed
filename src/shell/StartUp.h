#pragma once

#include <QString>

struct AppContext;
class MainWindow;

// The start-up sequence run while the main window is created. The main window is
// disabled first and stays so until a login, whatever fails on the way; a dead picture
// or update server does not stop the later steps, and a failed connection is reported.
class StartUp {
public:
    StartUp(AppContext& ctx, MainWindow& main) : m_ctx(ctx), m_main(main) {}

    void run();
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

private:
    void fetchUpdate();

    AppContext& m_ctx;
    MainWindow& m_main;
    bool m_pictureLoaded = false;
    bool m_connected = false;
    bool m_schemaComplete = true;
};
