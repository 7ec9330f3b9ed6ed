#include "StartUp.h"

#include "MainWindow.h"
#include "core/AppPaths.h"
#include "core/Text.h"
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

    const QString update = AppPaths::updateDir();
    versionFilePath = update + Text::safeFileName(m_ctx.config.appVer);
    installerFilePath = update + Text::safeFileName(m_ctx.config.appSetup + QStringLiteral("_") +
                                                    m_ctx.config.platform + QStringLiteral(".exe"));
    whatsNewFilePath = update + QStringLiteral("whatsnew.txt");
}
