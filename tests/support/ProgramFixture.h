#pragma once

// The whole program for window tests: a temporary executable folder with its config.ini,
// a fresh test database, a dashboard web server, recording dialogs and a Program.
// Header-only: only tests that link the windows include it.

#include "CapturePrinting.h"
#include "RecordingDialogs.h"
#include "TestDb.h"
#include "TestHttpServer.h"
#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ProgramFixture {
public:
    ProgramFixture()
    {
        AppPaths::setAppDir(m_dir.path());
        const QString base = http.start();
        for (int n = 1; n <= 9; ++n)
            http.setFile(QStringLiteral("/Dashboard/%1.png").arg(n), testPng(64, 48));
        setDbSection(config, db.settings());
        config.setValue(QStringLiteral("db"), QStringLiteral("sql_lib"), QStringLiteral("libmariadb.so.3"));
        config.setValue(QStringLiteral("dashboard"), QStringLiteral("url"), base + QStringLiteral("/Dashboard/"));
        // The report templates beside the program, as the build puts them.
        const QDir templates(QStringLiteral(VZ_SOURCE_DIR "/templates"));
        QDir(m_dir.path()).mkpath(QStringLiteral("templates"));
        for (const QString& name : templates.entryList(QDir::Files))
            QFile::copy(templates.filePath(name), m_dir.filePath(QStringLiteral("templates/") + name));
    }

    ~ProgramFixture()
    {
        program.reset();
        AppPaths::setAppDir(QDir::tempPath());
    }

    QString dir() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes config.ini (unless told not to) and starts the program, by default without
    // showing its windows.
    Program& start(bool writeConfig = true, bool show = false)
    {
        if (writeConfig && !config.saveAs(path(QStringLiteral("config.ini"))))
            qFatal("cannot write config.ini");
        program = std::make_unique<Program>(dialogs);
        program->start(show);
        // Shown, the rest of the start follows the login window's first frame.
        if (!QTest::qWaitFor([this] { return program->started(); }, 60000))
            qFatal("the start did not finish");
        return *program;
    }

    MainWindow& main() { return program->mainWindow(); }
    LoginWindow* login() { return program->loginWindow(); }

    // Adds a login row (the password as stored: plain or a crypt hash) and, unless told
    // not to, serves the user's photo.
    void addUser(const QString& user, const QString& password, const QString& level, bool photo = true)
    {
        if (photo)
            http.setFile(QStringLiteral("/Dashboard/") + Text::urlSegment(user) + QStringLiteral(".jpg"), testPng(24, 32));
        db.exec(QStringLiteral("INSERT INTO login(user,password,level) VALUES(:u,:p,:l)"),
                {{QStringLiteral("u"), user}, {QStringLiteral("p"), password}, {QStringLiteral("l"), level}});
    }

    // Without a database start-up reports why (expected by the test), then the login window
    // (Form21) says it once more; the other start-up windows that read keep quiet.
    void expectNoDatabaseAtStart()
    {
        dialogs.expectExactError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    }

    // Chooses the user in the login window and presses "Belépés" with the password; after a
    // login, shows the window again first, as only the program could.
    void logIn(const QString& user, const QString& password)
    {
        // After a login the window takes no input until the program shows it again.
        if (!login()->isEnabled())
            login()->show();
        auto* combo = login()->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
        combo->setCurrentIndex(combo->findText(user));
        login()->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(password);
        login()->findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
    }

    // After start(): logs in through the login window as a user of the level (made for it
    // the first time), as often as a test needs.
    void logInAtLevel(const QString& level)
    {
        const QString user = QStringLiteral("szint") + level;
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE user=:u"), {{QStringLiteral("u"), user}}).toInt() == 0) {
            addUser(user, QStringLiteral("jelszo"), level);
            login()->loadUsers();
        }
        logIn(user, QStringLiteral("jelszo"));
    }

    // After start(): prints, previews and PDFs go into files of a folder of their own, recorded
    // for the test, instead of to a printer.
    CapturePrinting& capturePrinting()
    {
        if (!m_printing) {
            m_printing = std::make_unique<CapturePrinting>(m_jobs.path(), &dialogs);
            program->context().printing = m_printing.get();
        }
        return *m_printing;
    }

    TestDb db;
    TestHttpServer http;
    RecordingDialogs dialogs;
    IniFile config;

private:
    // Declared before the program, so the windows go before the printing they were given.
    QTemporaryDir m_jobs;
    std::unique_ptr<CapturePrinting> m_printing;

public:
    std::unique_ptr<Program> program;

private:
    QTemporaryDir m_dir;
};
