#pragma once

#include "core/AppConfig.h"

#include <QString>
#include <atomic>

// The three update files in the local Update folder, named by config.ini.
struct UpdateFiles {
    QString versionFile; // Update/ + appver
    QString installer;   // Update/ + appsetup + "_" + platform + ".exe"
    QString whatsNew;    // Update/whatsnew.txt

    // Throws AppError when appver, appsetup or platform holds a path separator or names
    // a folder: a configured name may only name a file in the Update folder.
    static UpdateFiles fromConfig(const AppConfig& config);
};

// What the version file says: the newest version and the installer's SHA-256.
struct VersionInfo {
    QString version; // [update] uver
    QString sha256;  // [update] sha256

    static VersionInfo read(const QString& versionFile);
};

// The update fetch of the start-up: fetches the version file from the configured web
// folder and, when it names a newer version, the installer and the release notes. An
// installer whose SHA-256 differs from the version file's is deleted at once. A web folder
// that cannot be reached or has no version file leaves nothing to offer and is no error.
// It keeps its own copy of the configuration, so it can run on a worker thread.
class UpdateCheck {
public:
    // Once stop is set, a fetch under way ends within about a second and nothing more is fetched.
    UpdateCheck(const AppConfig& config, const QString& ownVersion, const std::atomic_bool* stop = nullptr);

    // Throws AppError for a refused file name, a folder or file that cannot be written,
    // or a version that is not a number.
    void run();

    // What a run on a worker hands back: the version file's contents, or the error text.
    struct Outcome {
        VersionInfo info;
        QString error;
    };
    Outcome runCaught();

    const UpdateFiles& files() const { return m_files; }
    const VersionInfo& info() const { return m_info; }
    bool isNewer() const { return m_newer; }
    bool installerReady() const { return m_installerReady; }

    // Whether the own version is strictly smaller than uver (numbers with "."); an empty
    // uver is never newer. Throws AppError when either is not a number.
    static bool newerThan(const QString& ownVersion, const QString& uver);
    // Whether the file exists and its SHA-256 is the expected one (hex, any case).
    static bool verified(const QString& path, const QString& sha256);
    // Starts the installer as a process of its own, without arguments, after checking it
    // once more. Throws AppError when it is missing, does not match or does not start.
    static void startInstaller(const QString& path, const QString& sha256);

private:
    void removeOldFiles() const;
    void fetchInstaller();

    const AppConfig m_config;
    QString m_ownVersion;
    const std::atomic_bool* m_stop;
    UpdateFiles m_files;
    VersionInfo m_info;
    bool m_newer = false;
    bool m_installerReady = false;
};
