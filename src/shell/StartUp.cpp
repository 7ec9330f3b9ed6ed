#include "StartUp.h"

#include "MainWindow.h"
#include "MessagePoll.h"
#include "UpdateCheck.h"
#include "core/AppPaths.h"
#include "core/SchemaCheck.h"
#include "ui/Dialogs.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>

void StartUp::run()
{
    m_main.setEnabled(false);
    Dialogs& dialogs = *m_ctx.dialogs;

    // The configuration comes first so the picture is fetched from the configured folder.
    m_ctx.config = AppConfig::load(AppPaths::configFile());

    m_pictureLoaded = runGuarded(dialogs, &m_main, [this] { m_main.loadRandomPicture(); });

    versionFilePath.clear();
    installerFilePath.clear();
    whatsNewFilePath.clear();
    if (auto* label = m_main.updatePanel()->findChild<QLabel*>(QStringLiteral("Label2")))
        label->setText(m_main.ownVersion());
    m_main.calendar()->setSelectedDate(QDate::currentDate());

    m_connected = runGuarded(dialogs, &m_main, [this] { m_ctx.db->open(DbSettings::fromConfig(m_ctx.config)); });
    // A database still in the old system's shape is named once, with the command that upgrades it.
    m_schemaComplete = !m_connected || runGuarded(dialogs, &m_main, [this] {
        SchemaCheck::require(m_ctx.db->handle(), AppPaths::configFile());
    });

    // A refused file name or a bad version file is reported; the later steps still run.
    runGuarded(dialogs, &m_main, [this] { fetchUpdate(); });
}

void StartUp::startPoll()
{
    if (m_connected)
        m_main.messagePoll()->start(m_ctx.config.chatUsername.trimmed());
}

void StartUp::fetchUpdate()
{
    const UpdateFiles files = UpdateFiles::fromConfig(m_ctx.config);
    versionFilePath = files.versionFile;
    installerFilePath = files.installer;
    whatsNewFilePath = files.whatsNew;
    UpdateCheck check(m_ctx.config, m_main.ownVersion());
    check.run();
    if (auto* label = m_main.updatePanel()->findChild<QLabel*>(QStringLiteral("Label5")))
        label->setText(check.info().version);
    m_main.setInstaller(installerFilePath, check.info().sha256);
}
