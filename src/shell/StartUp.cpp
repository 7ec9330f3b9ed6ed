#include "StartUp.h"

#include "MainWindow.h"
#include "MessagePoll.h"
#include "UpdateCheck.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/SchemaCheck.h"
#include "ui/Dialogs.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QPromise>
#include <QThreadPool>

StartUp::StartUp(AppContext& ctx, MainWindow& main) : m_ctx(ctx), m_main(main)
{
    connect(&m_updateWatcher, &QFutureWatcherBase::finished, this,
            [this] { updateFetched(m_updateWatcher.result()); });
}

StartUp::~StartUp()
{
    m_stopUpdate->store(true);
    m_updateWatcher.waitForFinished();
}

void StartUp::run(bool waitForUpdate)
{
    m_main.setEnabled(false);
    Dialogs& dialogs = *m_ctx.dialogs;

    // The configuration comes first so the picture is fetched from the configured folder. A
    // file that cannot be used is named once; the defaults stand in and no connection is tried.
    m_ctx.config = AppConfig();
    const bool configRead =
        runGuarded(dialogs, &m_main, [this] { m_ctx.config = AppConfig::load(AppPaths::configFile()); });
    if (!m_ctx.config.unusedValues.isEmpty())
        runGuarded(dialogs, &m_main,
                   [this] { throw AppError(m_ctx.config.unusedValues.join(QLatin1Char('\n'))); });

    m_pictureLoaded = runGuarded(dialogs, &m_main, [this] { m_main.loadRandomPicture(); });

    versionFilePath.clear();
    installerFilePath.clear();
    whatsNewFilePath.clear();
    if (auto* label = m_main.updatePanel()->findChild<QLabel*>(QStringLiteral("Label2")))
        label->setText(m_main.ownVersion());
    m_main.calendar()->setSelectedDate(QDate::currentDate());

    m_connected = configRead && runGuarded(dialogs, &m_main,
                                           [this] { m_ctx.db->open(DbSettings::fromConfig(m_ctx.config)); });
    // A database still in the old system's shape is named once, with the command that upgrades it.
    m_schemaComplete = !m_connected || runGuarded(dialogs, &m_main, [this] {
        SchemaCheck::require(m_ctx.db->handle(), AppPaths::configFile());
    });

    // A refused file name or a bad version file is reported; the later steps still run.
    runGuarded(dialogs, &m_main, [this, waitForUpdate] { fetchUpdate(waitForUpdate); });
}

void StartUp::startPoll()
{
    if (m_connected)
        m_main.messagePoll()->start(m_ctx.config.chatUsername.trimmed());
}

void StartUp::fetchUpdate(bool wait)
{
    const UpdateFiles files = UpdateFiles::fromConfig(m_ctx.config);
    versionFilePath = files.versionFile;
    installerFilePath = files.installer;
    whatsNewFilePath = files.whatsNew;
    // An installer of some hundred megabytes must not hold the windows: the fetch runs on a
    // worker with its own copy of the configuration and touches no widget.
    auto promise = std::make_shared<QPromise<UpdateCheck::Outcome>>();
    QFuture<UpdateCheck::Outcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, config = m_ctx.config, own = m_main.ownVersion(), stop = m_stopUpdate] {
            UpdateCheck check(config, own, stop.get());
            promise->addResult(check.runCaught());
            promise->finish();
        });
    if (wait) {
        future.waitForFinished();
        updateFetched(future.result());
        return;
    }
    m_updatePending = true;
    m_updateWatcher.setFuture(future);
}

void StartUp::updateFetched(const UpdateCheck::Outcome& outcome)
{
    m_updatePending = false;
    // A refused file name or a bad version file is reported, as any start-up step's error.
    runGuarded(*m_ctx.dialogs, &m_main, [this, &outcome] {
        if (!outcome.error.isEmpty())
            throw AppError(outcome.error);
        if (auto* label = m_main.updatePanel()->findChild<QLabel*>(QStringLiteral("Label5")))
            label->setText(outcome.info.version);
        m_main.setInstaller(installerFilePath, outcome.info.sha256);
    });
    Q_EMIT updateChecked();
}
