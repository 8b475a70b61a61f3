/*
 * Schedules reads of the player and the audio output and writes their answers to the store.
 * start() makes one full refresh, whose completion begins a light loop and a full loop; each pass
 * books its successor only when its own read has ended. Player announcements and playback commands
 * add delayed refreshes beside the loops. Callbacks of the loops and commands carry the generation
 * they were made under, and both start() and stop() raise it, so those left from an earlier run
 * fall through. One busy flag per refresh kind keeps two of a kind from overlapping.
 */
#include "MediaCoordinator.h"

#include "AudioOutputService.h"
#include "LiveActivityStore.h"
#include "MediaTrace.h"
#include "NowPlayingSystemObserver.h"

#include "core/FutureWatch.h"
#include "core/SettingsStore.h"

#include "utilities/PropertyAssign.h"
#include <QPointer>
#include <algorithm>
#include <utility>

// The lambdas capture both services by reference, so the services must outlive the returned struct
// and each copy of it.
MediaCoordinator::Services MediaCoordinator::Services::live(NowPlayingService& nowPlaying, AudioOutputService& audioOutput)
{
    Services s;
    s.refreshSnapshot = [&nowPlaying] { return nowPlaying.refreshSnapshot(); };
    s.refresh = [&nowPlaying] { return nowPlaying.refresh(); };
    s.perform = [&nowPlaying](NowPlayingService::PlaybackCommand command, NowPlayingProvider provider) {
        return nowPlaying.perform(command, provider);
    };
    s.refreshAudioOutput = [&audioOutput] { return audioOutput.refresh(); };
    s.setVolume = [&audioOutput](double value, AudioOutputState state) { return audioOutput.setVolume(value, state); };
    s.startTrackingProviders = [&nowPlaying] { nowPlaying.startTrackingProviders(); };
    s.stopTrackingProviders = [&nowPlaying] { nowPlaying.stopTrackingProviders(); };
    return s;
}

// Nothing is read or subscribed until start(). The store, settings, observer and scheduler are
// kept as references and must outlive this object, whose destructor still calls the observer
// through stop().
MediaCoordinator::MediaCoordinator(Services services, LiveActivityStore& store, const SettingsStore& settings,
                                   NowPlayingAppLauncher appLauncher, NowPlayingSystemObserver& systemObserver, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(store)
    , m_settings(settings)
    , m_appLauncher(std::move(appLauncher))
    , m_systemObserver(systemObserver)
    , m_scheduler(scheduler)
{ }

MediaCoordinator::~MediaCoordinator()
{
    stop();
}

void MediaCoordinator::setRunning(bool running)
{
    assignProperty(this, m_running, running, &MediaCoordinator::isRunningChanged);
}

void MediaCoordinator::holdForFixtures()
{
    if (m_heldForFixtures)
        return;
    // Set before stop(), so a slot that answers isRunningChanged by calling start() is already
    // refused. Nothing clears it again.
    m_heldForFixtures = true;
    stop();
}

void MediaCoordinator::start()
{
    if (m_heldForFixtures)
        return;
    // With the integration off the card is emptied, but a coordinator that is already running is
    // not stopped here; startIfNeeded() does that.
    if (!m_settings.nowPlayingIntegrationEnabled()) {
        m_store.clearMediaPresentation();
        return;
    }
    if (m_running)
        return;
    setRunning(true);
    const quint64 generation = ++m_generation;
    // The observer is owned elsewhere and may outlive the coordinator, hence the guarded pointer.
    m_systemObserver.onPlaybackChanged = [self = QPointer<MediaCoordinator>(this)] {
        MediaTrace::mark("player-changed");
        if (self)
            self->scheduleRefreshAfterExternalChange();
    };
    m_systemObserver.start();
    if (m_services.startTrackingProviders)
        m_services.startTrackingProviders();
    // The initial full refresh; both loops begin once it has written the store.
    refreshFull([this, generation] {
        if (generation != m_generation || !m_running)
            return;
        // The light loop begins at once, while the full loop waits a whole interval because a full
        // refresh has just ended.
        snapshotLoopPass(generation);
        m_fullRefreshLoopTask = m_scheduler.after(fullRefreshInterval, this, [this, generation] { fullRefreshLoopPass(generation); });
    });
}

void MediaCoordinator::snapshotLoopPass(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;
    // Booking the next pass from the completion means a slow player stretches the period instead
    // of piling up reads: an answer taking 0.5 s puts the next pass 1.25 s after this one began.
    runSnapshotRefresh(
        [this, generation] {
            if (generation != m_generation || !m_running)
                return;
            m_snapshotLoopTask = m_scheduler.after(snapshotInterval, this, [this, generation] { snapshotLoopPass(generation); });
        },
        takeCurrentReadAhead());
}

void MediaCoordinator::fullRefreshLoopPass(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;
    refreshFull([this, generation] {
        if (generation != m_generation || !m_running)
            return;
        m_fullRefreshLoopTask = m_scheduler.after(fullRefreshInterval, this, [this, generation] { fullRefreshLoopPass(generation); });
    });
}

// Also runs on a coordinator that is already stopped, from the destructor, holdForFixtures() or
// startIfNeeded(), so each step has to tolerate having nothing to undo.
void MediaCoordinator::stop()
{
    m_systemObserver.stop();
    m_systemObserver.onPlaybackChanged = nullptr;
    // Tracking is begun only by start(), so it is ended only if a run is under way.
    if (m_running && m_services.stopTrackingProviders)
        m_services.stopTrackingProviders();
    // Cancelling the timers does not reach reads already in flight; the new generation keeps their
    // completions from booking another pass.
    ++m_generation;
    m_snapshotLoopTask.cancel();
    m_fullRefreshLoopTask.cancel();
    m_debouncedSnapshotTask.cancel();
    m_debouncedFullRefreshTask.cancel();
    m_commandRefreshTasks.clear();
    m_readAhead.reset();
    m_readAheadsInBurst = 0;
    // Cleared even if a read is still out, so that the first refresh of a following start() is not
    // dropped as a duplicate.
    m_isSnapshotRefreshing = false;
    m_isFullRefreshing = false;
    // Comes last, so slots of isRunningChanged see the timers cancelled and the flags reset, and
    // may call start() again.
    setRunning(false);
}

void MediaCoordinator::startIfNeeded()
{
    if (m_heldForFixtures)
        return;
    if (!m_settings.nowPlayingIntegrationEnabled()) {
        stop();
        return;
    }
    // When already running, a fresh light read is asked for instead of waiting up to 0.75 s for
    // the loop.
    if (m_running)
        scheduleImmediateSnapshotRefresh();
    else
        start();
}

void MediaCoordinator::refreshSnapshot(std::function<void()> done)
{
    runSnapshotRefresh(std::move(done), std::nullopt);
}

// Shared by the loop, the debounced refresh and direct calls. A given read ahead stands in for a
// new request and may still be unfinished. `done` also runs when the refresh is skipped or
// cancelled, since the loop would end if its completion were never called.
void MediaCoordinator::runSnapshotRefresh(std::function<void()> done, std::optional<QFuture<NowPlayingRefreshResult>> readAhead)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (m_heldForFixtures) {
        finish();
        return;
    }
    if (!m_settings.nowPlayingIntegrationEnabled()) {
        m_store.clearMediaPresentation();
        finish();
        return;
    }
    if (m_isSnapshotRefreshing) {
        finish();
        return;
    }
    m_isSnapshotRefreshing = true;
    MediaTrace::mark(readAhead ? "light-refresh-read-ahead" : "light-refresh-start");
    // Taken before the read, to be compared with the answer's id below. An empty store gives no
    // id, so the first track found counts as new.
    const std::optional<QString> previousID = m_store.nowPlayingState() ? std::optional<QString>(m_store.nowPlayingState()->id)
                                                                        : std::nullopt;
    FutureWatch::whenFinished(
        this, readAhead ? *readAhead : m_services.refreshSnapshot(),
        [this, previousID, finish](const NowPlayingRefreshResult& result) {
            // Checked a second time because the hold may begin while the read is in flight.
            if (m_heldForFixtures) {
                m_isSnapshotRefreshing = false;
                finish();
                return;
            }
            MediaTrace::mark("light-refresh-answered");
            m_store.mergeNowPlayingSnapshot(result);
            MediaTrace::mark("light-refresh-merged");
            // A new track picks up its artwork and provider icon a moment later, from a full
            // refresh already due if there is one (a read ahead merges as the announcement's
            // own full refresh is about to start).
            if (result.state && (!previousID || *previousID != result.state->id) && !m_debouncedFullRefreshTask.isActive())
                scheduleFullRefresh();
            // Cleared before `done`, so a light refresh begun from there is not turned away as a
            // duplicate.
            m_isSnapshotRefreshing = false;
            finish();
        },
        [this, finish] {
            m_isSnapshotRefreshing = false;
            finish();
        });
}

void MediaCoordinator::refreshFull(std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (m_heldForFixtures) {
        finish();
        return;
    }
    if (!m_settings.nowPlayingIntegrationEnabled()) {
        m_store.clearMediaPresentation();
        finish();
        return;
    }
    if (m_isFullRefreshing) {
        finish();
        return;
    }
    m_isFullRefreshing = true;
    MediaTrace::mark("full-refresh-start");
    const bool asksAudioOutput = m_settings.audioOutputIntegrationEnabled();
    // Both reads are started before either is waited for, so the wait is that of the slower one,
    // not the sum. With the output integration off, a ready "unavailable" answer takes the same
    // path and replaces any device in the store.
    QFuture<NowPlayingRefreshResult> nowPlaying = m_services.refresh();
    QFuture<AudioOutputState> audio = asksAudioOutput ? m_services.refreshAudioOutput()
                                                      : QtFuture::makeReadyFuture(AudioOutputState::unavailable());
    auto cancelled = [this, finish] {
        m_isFullRefreshing = false;
        finish();
    };
    FutureWatch::whenFinished(
        this, nowPlaying,
        [this, audio, finish, cancelled](const NowPlayingRefreshResult& result) {
            // The store is written only once both answers are in, so the track and the output
            // change together. If either read is cancelled, neither is written.
            FutureWatch::whenFinished(
                this, audio,
                [this, result, finish](const AudioOutputState& output) {
                    if (!m_heldForFixtures) {
                        m_store.updateNowPlaying(result);
                        m_store.updateAudioOutput(output);
                    }
                    m_isFullRefreshing = false;
                    finish();
                },
                cancelled);
        },
        cancelled);
}

// Each call replaces the pending task, so the refresh runs 0.1 s after the last announcement. That
// silence is what ends a burst and restores its allowance of reads ahead.
void MediaCoordinator::scheduleSnapshotRefresh()
{
    if (!m_running)
        return;
    m_debouncedSnapshotTask = m_scheduler.after(debounceInterval, this, [this] {
        m_readAheadsInBurst = 0;
        runSnapshotRefresh({}, takeCurrentReadAhead());
    });
}

void MediaCoordinator::scheduleImmediateSnapshotRefresh()
{
    if (!m_running)
        return;
    // Replaces a debounced refresh, whose read ahead it has no use for.
    m_readAhead.reset();
    m_readAheadsInBurst = 0;
    // Uses the same task as the debounced refresh, so the two cannot both be pending. The zero
    // delay hands the read to the scheduler instead of starting it inside the caller.
    m_debouncedSnapshotTask = m_scheduler.after(0, this, [this] { refreshSnapshot(); });
}

void MediaCoordinator::scheduleFullRefresh()
{
    if (!m_running)
        return;
    m_debouncedFullRefreshTask = m_scheduler.after(debounceInterval, this, [this] { refreshFull(); });
}

void MediaCoordinator::scheduleRefreshAfterExternalChange()
{
    // Raised before the read ahead, which is stamped with the new value. It rises even when no
    // read is started, which makes an earlier reading stale.
    ++m_announcementSerial;
    readAheadAfterExternalChange();
    scheduleSnapshotRefresh();
    scheduleFullRefresh();
}

// The light refresh still waits out the debounce, so a burst of announcements writes the store
// once; but the player is read as it speaks, and the next light refresh (the debounced one, or
// the loop's if it comes first) merges that answer when no announcement came after it was asked,
// instead of asking again and waiting for the round trip. One read at a time and a few per
// burst, so a flooding player costs a bounded number of reads.
void MediaCoordinator::readAheadAfterExternalChange()
{
    if (!m_running || m_heldForFixtures || !m_settings.nowPlayingIntegrationEnabled())
        return;
    // A read still out is left alone, though this announcement has outdated it. With announcements
    // 1 and 2 arriving during one read, its stamp is 1 against a serial of 2, and the next light
    // refresh asks anew.
    if (m_readAhead && !m_readAhead->reading.isFinished())
        return;
    if (m_readAheadsInBurst >= readAheadsPerBurst)
        return;
    ++m_readAheadsInBurst;
    MediaTrace::mark("read-ahead-start");
    m_readAhead = ReadAhead{m_services.refreshSnapshot(), m_announcementSerial};
}

std::optional<QFuture<NowPlayingRefreshResult>> MediaCoordinator::takeCurrentReadAhead()
{
    // The slot is emptied whether or not the reading is current, so one reading is merged at most
    // once.
    std::optional<ReadAhead> taken = std::exchange(m_readAhead, std::nullopt);
    if (!taken || taken->announcementSerial != m_announcementSerial)
        return std::nullopt;
    return taken->reading;
}

void MediaCoordinator::performPlaybackCommand(int command)
{
    // Values from outside are checked before the cast, so -1 or 3 never becomes an enum value.
    if (command < 0 || command > 2)
        return;
    performPlaybackCommand(static_cast<NowPlayingService::PlaybackCommand>(command));
}

void MediaCoordinator::performPlaybackCommand(NowPlayingService::PlaybackCommand command)
{
    if (!m_store.nowPlayingState())
        return;
    // The command goes to the provider of the track now in the store, the one the card shows.
    const NowPlayingProvider provider = m_store.nowPlayingState()->provider;
    const quint64 generation = m_generation;
    // Runs after success and failure alike, since either way the store should show what the player
    // really does. The 0.2 s delay gives the player time to act; then a light refresh updates the
    // track and a full one follows it. A stop in between changes the generation and drops the
    // follow-up.
    auto followUp = [this, generation] {
        if (generation != m_generation)
            return;
        // Tasks that have run are removed here so the list does not grow with each command; those
        // still waiting keep their own refresh.
        std::erase_if(m_commandRefreshTasks, [](const ScheduledTask& task) { return !task.isActive(); });
        m_commandRefreshTasks.push_back(m_scheduler.after(commandRefreshDelay, this, [this] {
            refreshSnapshot([self = QPointer<MediaCoordinator>(this)] {
                if (self)
                    self->refreshFull();
            });
        }));
    };
    FutureWatch::whenFinished(this, m_services.perform(command, provider), followUp, followUp);
}

void MediaCoordinator::setVolume(double value)
{
    const AudioOutputState state = m_store.audioOutputState();
    // The requested value is not written to the store. The output is read again after the change,
    // so the store gets the level the device reports.
    FutureWatch::whenFinished(this, m_services.setVolume(value, state), [this] {
        FutureWatch::whenFinished(this, m_services.refreshAudioOutput(),
                                  [this](const AudioOutputState& output) { m_store.updateAudioOutput(output); });
    });
}

void MediaCoordinator::openNowPlayingApp()
{
    if (!m_store.nowPlayingState())
        return;
    m_appLauncher.open(m_store.nowPlayingState()->provider, this);
}
