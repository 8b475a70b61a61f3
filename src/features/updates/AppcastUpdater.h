#pragma once

#include "Appcast.h"
#include "BoundedDownload.h"
#include "Updater.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QFile>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class KeyValueStore;
class PackageVerifier;

// What the update window shows.
struct UpdateWindowState {
    enum class Kind { Hidden,
                      Checking,
                      UpToDate,
                      Failed,
                      Found,
                      Downloading,
                      Ready };
    Kind kind = Kind::Hidden;
    QString version;      // Found, Downloading, Ready
    QString releaseNotes; // Found: plain text
    QString message;      // Failed: the reason
};

// The update framework: reads the feed, checks once a day on its own, shows its update window
// and, on "Install", downloads the package, verifies its signature and only then hands the file
// to the desktop, which opens it in the system's package installer. Kalvor never runs it.
class AppcastUpdater final : public Updater {
    Q_OBJECT
public:
    struct Options {
        QUrl feedURL;
        QByteArray publicKey; // 32 bytes
        QString runningVersion;
        KeyValueStore& defaults;
        Clock& clock;
        Scheduler& scheduler;
        // Where packages are downloaded (created 0700).
        QString downloadFolder;
        // Hands a verified package or a release page to the desktop.
        std::function<bool(const QUrl&)> open;
        // Shows the update window in a state (Hidden closes it).
        std::function<void(const UpdateWindowState&)> present;
        // Starts the feed's and the package's downloads.
        StartBoundedDownload startDownload;
    };

    static constexpr const char* lastCheckKey = "kalvor.updates.lastCheckTime";
    static constexpr const char* skippedVersionKey = "kalvor.updates.skippedVersion";
    static constexpr const char* automaticChecksKey = "kalvor.updates.automaticallyChecks";
    static constexpr double checkInterval = 24 * 60 * 60;
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    explicit AppcastUpdater(Options options, QObject* parent = nullptr);
    ~AppcastUpdater() override;

    bool start(QString* error) override;
    bool canCheckForUpdates() const override;
    bool automaticallyChecksForUpdates() const override;
    bool sessionInProgress() const override;
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;

    // The user's choices in the update window.
    void install();
    void skipThisVersion();
    void remindLater();
    // The window was closed.
    void windowClosed();

    const UpdateWindowState& windowState() const { return m_window; }

private:
    void check(bool userInitiated);
    void finishCheck(bool userInitiated, const QByteArray& feed, const QString& error);
    void scheduleNextCheck();
    void show(UpdateWindowState state);
    void finishDownload(const QString& error);
    void finishVerification(bool valid, const QString& writeError);
    void rejectDownload(const QString& error);
    void discardDownload();
    std::unique_ptr<BoundedDownload> startDownload(BoundedDownload::Request request);

    Options m_options;
    Logger m_log{"AppcastUpdater"};
    std::unique_ptr<BoundedDownload> m_fetch;
    std::unique_ptr<BoundedDownload> m_download;
    std::unique_ptr<PackageVerifier> m_verifier;
    std::unique_ptr<QFile> m_package;
    std::optional<AppcastItem> m_found;
    UpdateWindowState m_window;
    ScheduledTask m_nextCheck;
    bool m_started = false;
};
