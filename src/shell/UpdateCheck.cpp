/*
 * Fetches the update files from the configured web folder into the local Update folder, checks
 * them, and starts a verified installer. run creates the folder, clears old files, fetches the
 * version file, reads it, compares versions, then fetches the installer and the release notes in
 * that order, keeping the results in the object's members for the accessors. runCaught wraps run
 * for a worker thread and turns an AppError into error text. The static helpers verified and
 * startInstaller also serve callers that hold only a path and a hash.
 */
#include "UpdateCheck.h"

#include "core/AppConfig.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Http.h"
#include "core/IniFile.h"
#include "core/Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// A version file is a few hundred bytes, the release notes a page or two.
constexpr Http::Budget VersionFile{5, 30, 64 * 1024};
// Each budget's last number caps the size of the download, so an oversized answer is not kept.
constexpr Http::Budget ReleaseNotes{5, 30, 1024 * 1024};
// An installer of some hundred megabytes over a slow line, written to its file as it comes.
constexpr Http::Budget Installer{5, 900, 1024 * 1024 * 1024};

// Rejects both slash kinds, "." and "..", so a configured name appended to the Update folder
// cannot point outside it; an empty value passes.
void refusePath(const char* key, const QString& value)
{
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')) ||
        value == QLatin1String(".") || value == QLatin1String(".."))
        throw AppError(QStringLiteral("A config.ini %1 beállítása csak fájlnév lehet, mappa nem: \"%2\". "
                                      "A frissítés elmarad.")
                           .arg(QLatin1String(key), value));
}
} // namespace

// Names are appended directly to updateDir() with no separator added here; for example appsetup
// "setup" and platform "win64" give the Update folder followed by "setup_win64.exe".
UpdateFiles UpdateFiles::fromConfig(const AppConfig& config)
{
    refusePath("[update] appver", config.appVer);
    refusePath("[update] appsetup", config.appSetup);
    refusePath("[OS] platform", config.platform);
    const QString dir = AppPaths::updateDir();
    return UpdateFiles{dir + config.appVer,
                       dir + config.appSetup + QStringLiteral("_") + config.platform + QStringLiteral(".exe"),
                       dir + QStringLiteral("whatsnew.txt")};
}

VersionInfo VersionInfo::read(const QString& versionFile)
{
    const IniFile ini(versionFile);
    return VersionInfo{ini.value(QStringLiteral("update"), QStringLiteral("uver")).trimmed(),
                       ini.value(QStringLiteral("update"), QStringLiteral("sha256")).trimmed()};
}

UpdateCheck::UpdateCheck(const AppConfig& config, const QString& ownVersion, const std::atomic_bool* stop)
    : m_config(config), m_ownVersion(ownVersion), m_stop(stop)
{
}

UpdateCheck::Outcome UpdateCheck::runCaught()
{
    try {
        run();
    } catch (const AppError& e) {
        return Outcome{VersionInfo{}, e.message()};
    }
    return Outcome{m_info, QString()};
}

void UpdateCheck::run()
{
    // Done before the empty-host check, so a refused name throws even when no update is
    // configured, and files() is filled in every run that gets past it.
    m_files = UpdateFiles::fromConfig(m_config);
    // Without a web folder or a version file name there is nothing to look for.
    if (m_config.updateHost.trimmed().isEmpty() || m_config.appVer.trimmed().isEmpty())
        return;
    const QString dir = AppPaths::updateDir();
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("Az Update mappa nem hozható létre: %1").arg(dir));
    // Runs only after the folder exists; files from an earlier run are cleared so a stale
    // installer cannot be offered against a new version file.
    removeOldFiles();

    const QString host = m_config.updateHost;
    // An empty result means nothing was fetched; the run ends quietly and m_info stays empty.
    if (Http::getDocument(host + m_config.appVer, true, m_files.versionFile, VersionFile, m_stop).isEmpty())
        return;
    m_info = VersionInfo::read(m_files.versionFile);
    // A version that is not a number is not left on disk, and the error is rethrown with a message
    // that says which file was wrong.
    try {
        m_newer = newerThan(m_ownVersion, m_info.version);
    } catch (const AppError& e) {
        // Removed, so that the login does not stumble over it again.
        QFile::remove(m_files.versionFile);
        throw AppError(QStringLiteral("A letöltött verziófájl hibás: %1").arg(e.message()));
    }
    if (!m_newer)
        return;
    // The release notes are fetched after the installer whether or not the installer was taken,
    // and only for a newer version.
    fetchInstaller();
    Http::getDocument(host + QStringLiteral("whatsnew.txt"), true, m_files.whatsNew, ReleaseNotes, m_stop);
}

void UpdateCheck::removeOldFiles() const
{
    // The three files are removed only when a version file is present; an installer or notes left
    // without one stay on disk.
    if (!QFileInfo::exists(m_files.versionFile))
        return;
    QFile::remove(m_files.versionFile);
    QFile::remove(m_files.installer);
    QFile::remove(m_files.whatsNew);
}

void UpdateCheck::fetchInstaller()
{
    // An installer that cannot be checked is not worth the download.
    if (m_info.sha256.isEmpty())
        return;
    // The installer is fetched under the same file name it has locally.
    const QString name = QFileInfo(m_files.installer).fileName();
    if (Http::getDocument(m_config.updateHost + name, true, m_files.installer, Installer, m_stop).isEmpty())
        return;
    if (!verified(m_files.installer, m_info.sha256)) {
        QFile::remove(m_files.installer);
        return;
    }
    // The owner execute bit is added only after the hash matched, and m_installerReady is set only
    // on that path.
    QFile::setPermissions(m_files.installer, QFile::permissions(m_files.installer) | QFile::ExeOwner);
    m_installerReady = true;
}

bool UpdateCheck::newerThan(const QString& ownVersion, const QString& uver)
{
    if (uver.trimmed().isEmpty())
        return false;
    return Text::compareVersions(ownVersion, uver) < 0;
}

bool UpdateCheck::verified(const QString& path, const QString& sha256)
{
    // The expected value is trimmed and lowercased because toHex yields lowercase digits, so the
    // config may give the hash in any case.
    const QString expected = sha256.trimmed().toLower();
    if (expected.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    // An unopenable file, a read failure or an empty expected hash all give false before this
    // comparison.
    return QString::fromLatin1(hash.result().toHex()) == expected;
}

void UpdateCheck::startInstaller(const QString& path, const QString& sha256)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw AppError(QStringLiteral("A telepítő nem található: %1").arg(path));
    if (!verified(path, sha256))
        throw AppError(
            QStringLiteral("A telepítő nem egyezik a verziófájlban megadottal, nem indítható: %1").arg(path));
    // The checks run in order: existence, hash, then launch; the first failing one throws, so an
    // unverified file is never started.
    if (!QProcess::startDetached(path, {}))
        throw AppError(QStringLiteral("A telepítő nem indítható: %1").arg(path));
}
