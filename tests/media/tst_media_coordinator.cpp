#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"
#include "features/media/NowPlayingPresentationPolicy.h"
#include "features/media/NowPlayingSystemObserver.h"
#include "platform/fake/FakeMediaPlayerBus.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QPromise>
#include <QTest>
#include <memory>

using PS = NowPlayingState::PlaybackState;

namespace {
// Services that record each request with its virtual time and answer when the test says.
struct RecordingServices {
    explicit RecordingServices(VirtualTime& t)
        : time(t)
    { }
    // The same clock is handed to the coordinator, so logged times and its timers agree. It is
    // held by reference and must outlive this object.
    VirtualTime& time;
    QStringList log;
    // Held requests by kind, oldest first. make() appends here only while answerAtOnce is false,
    // so back() is the latest held request and needs at least one to have been made in that mode.
    std::vector<std::shared_ptr<QPromise<NowPlayingRefreshResult>>> snapshots, fulls;
    std::vector<std::shared_ptr<QPromise<AudioOutputState>>> audios;
    // Read at the moment of each request, so changing it affects later requests and not futures
    // already handed out. Left at its default, it brings no track into the store.
    NowPlayingRefreshResult answer;
    bool answerAtOnce = true;
    AudioOutputState audio;

    // Two decimals match the 0.01 s step of Fixture::advance(), so small floating-point error in
    // the uptime does not reach the compared strings.
    QString at() const { return QString::number(time.uptime(), 'f', 2); }

    // Takes the future before the promise is finished or stored, so both modes return the same
    // kind of object. With answerAtOnce the caller gets a future that already holds a copy of the
    // value; otherwise it stays open until the test calls addResult() and finish() on the stored
    // promise.
    template<typename T>
    QFuture<T> make(std::vector<std::shared_ptr<QPromise<T>>>& list, const T& value)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        if (answerAtOnce) {
            promise->addResult(value);
            promise->finish();
        } else {
            // The list keeps the promise alive: destroying an unfinished QPromise cancels its
            // future, which would look like an answer without a result.
            list.push_back(promise);
        }
        return future;
    }

    // The callbacks capture this, so the object must stay at its address for as long as the
    // returned services are in use.
    MediaCoordinator::Services services()
    {
        MediaCoordinator::Services s;
        s.refreshSnapshot = [this] {
            log << QStringLiteral("snapshot@") + at();
            return make(snapshots, answer);
        };
        s.refresh = [this] {
            log << QStringLiteral("full@") + at();
            return make(fulls, answer);
        };
        s.perform = [this](NowPlayingService::PlaybackCommand command, NowPlayingProvider provider) {
            // The two-argument arg() fills %2 and %3 in one pass, so text from the provider name
            // is not itself searched for place markers.
            log << QStringLiteral("perform %1 %2@%3").arg(int(command)).arg(NowPlayingProviders::rawValue(provider), at());
            return QtFuture::makeReadyFuture();
        };
        s.refreshAudioOutput = [this] {
            log << QStringLiteral("audio@") + at();
            return make(audios, audio);
        };
        s.setVolume = [this](double value, AudioOutputState state) {
            log << QStringLiteral("volume %1 dev %2").arg(value).arg(state.deviceID);
            return QtFuture::makeReadyFuture();
        };
        s.startTrackingProviders = [this] { log << QStringLiteral("track"); };
        s.stopTrackingProviders = [this] { log << QStringLiteral("untrack"); };
        return s;
    }
};

// The id doubles as the title, and the provider is fixed to Spotify, which is why the command and
// launch tests expect that name.
NowPlayingState track(const QString& id, const QDateTime& at)
{
    return NowPlayingState::make(id, NowPlayingProvider::Spotify, id, QString(), std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, 100, 1, PS::Playing, at, {});
}

// Member order matters: each object is built after those it refers to, and the coordinator,
// declared last, is destroyed first while the store, observer, clock and recorded callbacks still
// exist. Lambdas hold the address of this struct, so a Fixture must not be copied or moved.
struct Fixture {
    VirtualTime time;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, QString()};
    SettingsStore settings{defaults, onboarding};
    LiveActivityStore store{time};
    FakeMediaPlayerBus bus;
    NowPlayingSystemObserver observer{bus};
    RecordingServices recording{time};
    QStringList launches;
    std::unique_ptr<MediaCoordinator> coordinator;

    Fixture()
    {
        NowPlayingAppLauncher launcher;
        launcher.openApplication = [this](NowPlayingProvider p) {
            launches << NowPlayingProviders::rawValue(p);
            return true;
        };
        coordinator = std::make_unique<MediaCoordinator>(recording.services(), store, settings, launcher, observer, time);
    }
    // Lets finished futures reach the coordinator, then moves virtual time.
    void advance(double seconds)
    {
        // Runs before the clock moves so that follow-up timers start from the current time. In the
        // cadence test an answer given at 1.51 therefore leads to a snapshot at 1.51 + 0.75 =
        // 2.26.
        QCoreApplication::processEvents();
        // Adding 0.5 rounds to the nearest step: 0.29 * 100 is slightly below 29 in a double and
        // would otherwise be cut to 28.
        const int steps = int(seconds * 100 + 0.5);
        // Small steps with event processing in between let a future finished by one timer start
        // the next wait at the right time. One big jump would run that continuation only at the
        // end.
        for (int i = 0; i < steps; ++i) {
            time.advance(0.01);
            QCoreApplication::processEvents();
        }
    }
    // Empties the log as it reads it, so each comparison covers just the requests made since the
    // previous call.
    QStringList takeLog()
    {
        QStringList log = recording.log;
        recording.log.clear();
        return log;
    }
};
} // namespace

// Qt Test calls each private slot as a separate test. Each one creates its own Fixture, so the
// clock restarts at 0.00 and no state carries over.
class MediaCoordinatorTest : public QObject {
    Q_OBJECT

private slots:
    void startRunsFullThenLoopsSleepingAfterWork()
    {
        Fixture f;
        f.coordinator->start();
        f.coordinator->start(); // one pair of loops
        // Long enough for the full refresh due at 4.00 but short of the next snapshot at 3.75 +
        // 0.75 = 4.50. The second start() must add neither another "track" nor more than the three
        // subscriptions.
        f.advance(4.05);
        QCOMPARE(f.takeLog(), (QStringList{"track", "full@0.00", "audio@0.00", "snapshot@0.00", "snapshot@0.75", "snapshot@1.50",
                                           "snapshot@2.25", "snapshot@3.00", "snapshot@3.75", "full@4.00", "audio@4.00"}));
        QVERIFY(f.coordinator->isRunning());
        QCOMPARE(f.bus.subscriptionCount(), 3);
    }

    void cadenceIsMeasuredFromTheEndOfEachRefresh()
    {
        Fixture f;
        f.recording.answerAtOnce = false;
        f.coordinator->start();
        f.advance(0.5);
        // The initial full refresh answers late: the loops wait for it.
        QCOMPARE(f.takeLog(), (QStringList{"track", "full@0.00", "audio@0.00"}));
        for (auto& p : f.recording.fulls) {
            p->addResult(NowPlayingRefreshResult{});
            p->finish();
        }
        for (auto& p : f.recording.audios) {
            p->addResult(AudioOutputState{});
            p->finish();
        }
        // The full refresh was answered at 0.50, so the first snapshot is asked then and not at
        // 0.00 as with instant answers.
        f.advance(0.01);
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@0.50"}));
        f.advance(1.0); // the snapshot has not answered: no new one
        QCOMPARE(f.takeLog(), QStringList{});
        f.recording.snapshots.back()->addResult(NowPlayingRefreshResult{});
        f.recording.snapshots.back()->finish();
        f.advance(0.80);
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@2.26"}));
    }

    void settingOffClearsAndDoesNotRun()
    {
        Fixture f;
        // A track is stored beforehand so that the test can tell whether start() clears the store
        // or merely leaves it alone.
        f.store.setNowPlayingState(track("a", f.time.now()));
        f.settings.setNowPlayingIntegrationEnabled(false);
        f.coordinator->start();
        QVERIFY(!f.coordinator->isRunning());
        QVERIFY(!f.store.hasNowPlayingState());
        f.coordinator->startIfNeeded();
        QVERIFY(!f.coordinator->isRunning());
        QCOMPARE(f.takeLog(), QStringList{});
    }

    // The player is read as it speaks (at most two reads ahead per burst); the store is written
    // once per burst, at the end of the debounce, from the read asked after the last announcement.
    void burstOfAnnouncementsWritesTheStoreOnceFromTheLatestRead()
    {
        Fixture f;
        f.coordinator->start();
        f.advance(1.0);
        f.takeLog();
        f.recording.answer = {track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        f.advance(0.05);
        f.recording.answer = {track("b", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        f.bus.emitSignal(MediaPlayerBus::Signal::Seeked);
        // Time is now 1.14, and the debounce restarts with each announcement: from 1.05 it would
        // end at 1.15, but the flood below moves the end to 1.14 + 0.10 = 1.24.
        f.advance(0.09);
        QVERIFY(!f.store.hasNowPlayingState()); // still inside the debounce
        for (int i = 0; i < 50; ++i)            // a flood asks nothing more
            f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        f.recording.answer = {track("c", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        // At 1.22 the old deadline of 1.15 has passed without a write, which shows that the flood
        // did restart the wait.
        f.advance(0.08);
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@1.00", "snapshot@1.05"}));
        QVERIFY(!f.store.hasNowPlayingState());
        f.advance(0.03);
        // The flood came after both reads: the debounced refresh reads again.
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@1.24", "full@1.24", "audio@1.24"}));
        QCOMPARE(f.store.nowPlayingState()->id, QStringLiteral("c"));
    }

    void debouncedRefreshMergesTheReadAskedAfterTheLastAnnouncement()
    {
        Fixture f;
        f.coordinator->start();
        f.advance(1.0);
        f.takeLog();
        // The start-up refreshes were answered at once; from here each request stays open until it
        // is finished by hand.
        f.recording.answerAtOnce = false;
        f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        f.advance(0.05);
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@1.00"}));
        f.recording.snapshots.back()->addResult(NowPlayingRefreshResult{track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false});
        f.recording.snapshots.back()->finish();
        // Now at 1.09, just before the debounce that began at 1.00 ends. The answer has already
        // arrived but must wait for 1.10.
        f.advance(0.04);
        QVERIFY(!f.store.hasNowPlayingState());
        f.advance(0.02);
        QCOMPARE(f.store.nowPlayingState()->id, QStringLiteral("a"));
        QCOMPARE(f.takeLog(), (QStringList{"full@1.10", "audio@1.10"})); // no second read

        // An announcement while the read ahead is still out: that answer is older than it, so
        // the debounced refresh asks again and merges only the newer answer.
        f.recording.snapshots.clear();
        f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        f.advance(0.03);
        f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        f.advance(0.11);
        QCOMPARE(f.recording.snapshots.size(), size_t(2));
        // The front entry was asked first, at 1.11, before the second announcement at 1.14, so its
        // answer counts as outdated.
        f.recording.snapshots.front()->addResult(NowPlayingRefreshResult{track("old", f.time.now()), NowPlayingAvailabilityStatus::Available, false});
        f.recording.snapshots.front()->finish();
        f.recording.snapshots.back()->addResult(NowPlayingRefreshResult{track("new", f.time.now()), NowPlayingAvailabilityStatus::Available, false});
        f.recording.snapshots.back()->finish();
        f.advance(0.01);
        QCOMPARE(f.store.nowPlayingState()->id, QStringLiteral("new"));
    }

    void newTrackSchedulesFullRefresh()
    {
        Fixture f;
        f.coordinator->start();
        f.advance(0.5);
        f.takeLog();
        f.recording.answer = {track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        // The new id seen at 0.75 asks for a full refresh 0.10 s later, at 0.85. Time ends at
        // 0.90, and the next 0.75 s cover the snapshot at 1.50, which brings the same id.
        f.advance(0.40); // snapshot at 0.75 brings a new track
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@0.75", "full@0.85", "audio@0.85"}));
        f.advance(0.75); // same id: no extra full refresh
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@1.50"}));
    }

    void startIfNeededOnARunningCoordinatorRefreshesAtOnce()
    {
        Fixture f;
        f.coordinator->start();
        f.advance(0.3);
        f.takeLog();
        f.coordinator->startIfNeeded();
        // The regular loop would not ask again before 0.75, so a snapshot at 0.30 can only come
        // from startIfNeeded().
        f.advance(0.01);
        QCOMPARE(f.takeLog(), (QStringList{"snapshot@0.30"}));
    }

    void commandGoesToTheTracksProviderThenRefreshes()
    {
        Fixture f;
        f.coordinator->performPlaybackCommand(1);
        QCOMPARE(f.takeLog(), QStringList{}); // nothing playing: nothing sent
        f.coordinator->start();
        f.recording.answer = {track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        // Lets the coordinator store the track and finish the extra full refresh that a new id
        // causes, so neither mixes with the requests after the command.
        f.advance(1.0);
        f.takeLog();
        f.coordinator->performPlaybackCommand(NowPlayingService::PlaybackCommand::Next);
        // The refresh follows the command by 0.20 s, at 1.20, well before the loop's own snapshot
        // at 1.50.
        f.advance(0.25);
        QCOMPARE(f.takeLog(), (QStringList{"perform 2 Spotify@1.00", "snapshot@1.20", "full@1.20", "audio@1.20"}));
    }

    void stopLeavesNoTimerAndNoSubscription()
    {
        Fixture f;
        f.coordinator->start();
        f.advance(1.0);
        f.recording.answer = {track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false};
        f.coordinator->performPlaybackCommand(NowPlayingService::PlaybackCommand::PlayPause);
        f.bus.emitSignal(MediaPlayerBus::Signal::PlayerPropertiesChanged);
        // Stops while a command's delayed refresh and a debounce are both outstanding, besides the
        // two loops.
        f.coordinator->stop();
        QVERIFY(!f.coordinator->isRunning());
        QCOMPARE(f.bus.subscriptionCount(), 0);
        f.takeLog();
        // Ten seconds exceed every delay used in these tests, so a loop that still rearmed itself
        // would show up in the pending count.
        f.advance(10);
        QCOMPARE(f.time.pendingCount(), 0);
        QVERIFY(!f.takeLog().contains(QStringLiteral("snapshot@1.75")));
    }

    void stopDuringARefreshStillWritesItsResult()
    {
        Fixture f;
        f.recording.answerAtOnce = false;
        f.coordinator->start();
        f.coordinator->stop();
        // No events have run since start(), so this relies on start() asking for the full refresh
        // before it returns; back() on an empty list would be undefined.
        f.recording.fulls.back()->addResult(NowPlayingRefreshResult{track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false});
        f.recording.fulls.back()->finish();
        f.recording.audios.back()->addResult(AudioOutputState::unavailable());
        f.recording.audios.back()->finish();
        f.advance(0.01);
        QVERIFY(f.store.hasNowPlayingState());
        QCOMPARE(f.time.pendingCount(), 0);
    }

    // Held for the fixtures: unlike a plain stop, a refresh still running writes nothing, and no
    // later start or refresh asks the players again.
    void heldCoordinatorLeavesTheStoreAlone()
    {
        Fixture f;
        f.recording.answerAtOnce = false;
        f.coordinator->start();
        // Called while the first full and audio requests are open. Their answers below arrive
        // normally, so the empty store shows that the coordinator discards them.
        f.coordinator->holdForFixtures();
        f.recording.fulls.back()->addResult(NowPlayingRefreshResult{track("a", f.time.now()), NowPlayingAvailabilityStatus::Available, false});
        f.recording.fulls.back()->finish();
        f.recording.audios.back()->addResult(AudioOutputState::unavailable());
        f.recording.audios.back()->finish();
        f.advance(0.01);
        QVERIFY(!f.store.hasNowPlayingState());
        f.takeLog();
        // Covers every entry that could ask the players again: both ways of starting and both
        // direct refreshes.
        f.coordinator->start();
        f.coordinator->startIfNeeded();
        f.coordinator->refreshSnapshot();
        f.coordinator->refreshFull();
        f.advance(10);
        QVERIFY(!f.coordinator->isRunning());
        QCOMPARE(f.takeLog(), QStringList());
    }

    void audioOutputOffUsesThePlaceholder()
    {
        Fixture f;
        f.settings.setAudioOutputIntegrationEnabled(false);
        // The service would answer with device 9, but the log must show that it was not asked; the
        // store gets the placeholder instead.
        f.recording.audio.deviceID = 9;
        f.coordinator->refreshFull();
        f.advance(0.01);
        QCOMPARE(f.takeLog(), (QStringList{"full@0.00"}));
        QCOMPARE(f.store.audioOutputState().deviceName, QStringLiteral("Audio output unavailable"));
    }

    void volumeAndOpen()
    {
        Fixture f;
        AudioOutputState out;
        out.deviceID = 4;
        f.store.updateAudioOutput(out);
        f.recording.audio = out;
        // The device id passed to the service comes from the output in the store, here 4. The
        // audio read that follows fetches the state after the change.
        f.coordinator->setVolume(0.3);
        f.advance(0.01);
        QCOMPARE(f.takeLog(), (QStringList{"volume 0.3 dev 4", "audio@0.00"}));
        // With no track in the store there is no provider to open, so nothing may be launched.
        f.coordinator->openNowPlayingApp();
        f.advance(0.01);
        QCOMPARE(f.launches, QStringList{});
        f.store.setNowPlayingState(track("a", f.time.now()));
        f.coordinator->openNowPlayingApp();
        f.advance(0.01);
        QCOMPARE(f.launches, QStringList{"Spotify"});
    }
};

QTEST_GUILESS_MAIN(MediaCoordinatorTest)
#include "tst_media_coordinator.moc"
