#pragma once

#include "AudioOutputState.h"
#include "NowPlayingAppLauncher.h"
#include "NowPlayingRefreshResult.h"
#include "NowPlayingService.h"

#include "platform/Scheduler.h"

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class AudioOutputService;
class LiveActivityStore;
class NowPlayingSystemObserver;
class SettingsStore;

// Keeps the media half of the Live data fresh while the island asks for it: a light snapshot of
// the players every 0.75 s and a full refresh (artwork, provider icon, audio output) every 4 s,
// each measured from the end of the previous one; short debounced refreshes after a player's
// announcement; and the card's playback, volume and open-the-player requests. Every result goes
// into the Live activity store. While stopped it holds no timer and no bus subscription.
class MediaCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    // What the coordinator asks of the services; the application binds them to the real ones,
    // tests to recording fakes.
    struct Services {
        std::function<QFuture<NowPlayingRefreshResult>()> refreshSnapshot;
        std::function<QFuture<NowPlayingRefreshResult>()> refresh;
        std::function<QFuture<void>(NowPlayingService::PlaybackCommand, NowPlayingProvider)> perform;
        std::function<QFuture<AudioOutputState>()> refreshAudioOutput;
        std::function<QFuture<void>(double, AudioOutputState)> setVolume;
        // Follow the players' names while running.
        std::function<void()> startTrackingProviders;
        std::function<void()> stopTrackingProviders;

        static Services live(NowPlayingService& nowPlaying, AudioOutputService& audioOutput);
    };

    static constexpr double snapshotInterval = 0.75;
    static constexpr double fullRefreshInterval = 4.0;
    static constexpr double debounceInterval = 0.1;
    static constexpr double commandRefreshDelay = 0.2;
    // Reads started as a player speaks, at most this many per burst of announcements (see
    // readAheadAfterExternalChange).
    static constexpr int readAheadsPerBurst = 2;

    MediaCoordinator(Services services, LiveActivityStore& store, const SettingsStore& settings, NowPlayingAppLauncher appLauncher,
                     NowPlayingSystemObserver& systemObserver, Scheduler& scheduler, QObject* parent = nullptr);
    ~MediaCoordinator() override;

    bool isRunning() const { return m_running; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void startIfNeeded();
    // The regression fixtures own the Live media state for the rest of the process: stops, and
    // from now on start and the refreshes do nothing and a refresh still running writes nothing.
    void holdForFixtures();
    bool isHeldForFixtures() const { return m_heldForFixtures; }
    // One refresh of each kind; `done` runs when it has written the store (or was dropped).
    void refreshSnapshot(std::function<void()> done = {});
    void refreshFull(std::function<void()> done = {});

    // 0 previous, 1 play/pause, 2 next (the card's buttons).
    Q_INVOKABLE void performPlaybackCommand(int command);
    void performPlaybackCommand(NowPlayingService::PlaybackCommand command);
    Q_INVOKABLE void setVolume(double value);
    Q_INVOKABLE void openNowPlayingApp();

signals:
    void isRunningChanged();

private:
    void scheduleSnapshotRefresh();
    void scheduleImmediateSnapshotRefresh();
    void scheduleFullRefresh();
    void scheduleRefreshAfterExternalChange();
    void readAheadAfterExternalChange();
    std::optional<QFuture<NowPlayingRefreshResult>> takeCurrentReadAhead();
    void runSnapshotRefresh(std::function<void()> done, std::optional<QFuture<NowPlayingRefreshResult>> readAhead);
    void snapshotLoopPass(quint64 generation);
    void fullRefreshLoopPass(quint64 generation);
    void setRunning(bool running);

    Services m_services;
    LiveActivityStore& m_store;
    const SettingsStore& m_settings;
    NowPlayingAppLauncher m_appLauncher;
    NowPlayingSystemObserver& m_systemObserver;
    Scheduler& m_scheduler;

    bool m_running = false;
    bool m_heldForFixtures = false;
    quint64 m_generation = 0;
    ScheduledTask m_snapshotLoopTask;
    ScheduledTask m_fullRefreshLoopTask;
    ScheduledTask m_debouncedSnapshotTask;
    ScheduledTask m_debouncedFullRefreshTask;
    std::vector<ScheduledTask> m_commandRefreshTasks;
    bool m_isSnapshotRefreshing = false;
    bool m_isFullRefreshing = false;
    // The player's announcements so far, and the read started after the latest of them that the
    // debounced light refresh may merge instead of reading again.
    quint64 m_announcementSerial = 0;
    struct ReadAhead {
        QFuture<NowPlayingRefreshResult> reading;
        quint64 announcementSerial = 0;
    };
    std::optional<ReadAhead> m_readAhead;
    int m_readAheadsInBurst = 0;
};
