#pragma once

#include "ui/FormBase.h"

class MainWindow;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Form52: the installed and the new version with the release notes; its button starts
// the downloaded installer and ends the program. Filled when created at start, and once
// more when the update fetch ends after that. The button is usable only while the installer matches the version file's SHA-256.
class UpdateWindow : public FormBase {
    Q_OBJECT
public:
    UpdateWindow(AppContext& ctx, MainWindow& main);

    bool installerOffered() const;
    // Reads the versions, the release notes and the installer from the Update folder.
    void fill();

Q_SIGNALS:
    // The installer was started: the program ends.
    void quitRequested();

protected:
    // Each opening offers what the Update folder holds then.
    void resetState() override { fill(); }

private:
    void buildUi();
    void startInstaller();

    MainWindow& m_main;
    QLabel* m_installedVersion;
    QLabel* m_build;
    QLabel* m_newVersion;
    QPlainTextEdit* m_notes;
    QPushButton* m_startButton;
    QString m_installerPath;
    QString m_installerSha256;
};
