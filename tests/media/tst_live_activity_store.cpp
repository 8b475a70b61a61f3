/*
 * Checks how LiveActivityStore turns refresh results, snapshots and audio output updates into
 * stored values, and which change signals each path emits. A typical test seeds the store,
 * attaches Spies afterwards so that the seeding is not counted, runs an operation and compares
 * signal counts and values. VirtualTime supplies the clock, so refresh times can be compared
 * exactly. The answer to whether a player is running comes from one static flag, read through a
 * hook that init installs before each test.
 */
#include "features/media/LiveActivityStore.h"
#include "features/media/NowPlayingPresentationPolicy.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTest>

using PS = NowPlayingState::PlaybackState;
using Status = NowPlayingAvailabilityStatus;

namespace {
// Builds a playing track of length 100 at position 1, with the id used as the title too. Calls
// with the same id, time and picture give equal states, which the tests for unchanged states rely
// on.
NowPlayingState track(const QString& id, const QDateTime& at, std::optional<QByteArray> art = std::nullopt)
{
    return NowPlayingState::make(id, NowPlayingProvider::Spotify, id, QStringLiteral("artist"), std::nullopt, art, std::nullopt,
                                 std::nullopt, std::nullopt, 100, 1, PS::Playing, at, {});
}

// Records the store's signals from the moment it is constructed, so where a test creates it
// decides what is counted. Counts add up over the life of the object and are not reset between
// operations.
struct Spies {
    explicit Spies(LiveActivityStore& store)
        : state(&store, &LiveActivityStore::nowPlayingStateChanged)
        , status(&store, &LiveActivityStore::nowPlayingStatusChanged)
        , refreshed(&store, &LiveActivityStore::lastMediaRefreshChanged)
        , error(&store, &LiveActivityStore::mediaErrorMessageChanged)
        , output(&store, &LiveActivityStore::audioOutputStateChanged)
        , headphones(&store, &LiveActivityStore::headphonesStateChanged)
    { }
    // The order is state, status, refresh time, error, and the lists in the tests must follow it.
    // The casts are needed where count() returns a wider type, since braces do not allow narrowing
    // to int.
    QList<int> counts() const { return {int(state.count()), int(status.count()), int(refreshed.count()), int(error.count())}; }
    QSignalSpy state, status, refreshed, error, output, headphones;
};
} // namespace

class LiveActivityStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The lambda reads the flag when it is called, not when it is installed, so a test can
        // still change the answer after init has run. It gives the same answer for every provider.
        NowPlayingPresentationPolicy::isProviderRunning() = [](NowPlayingProvider) { return m_running; };
    }

    void startsUnavailable()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        // These are the values of a store that has received nothing. The refresh time is absent,
        // so the first refresh always counts as a change.
        QCOMPARE(store.nowPlayingStatus(), Status::NothingPlaying);
        QCOMPARE(store.audioOutputState().deviceName, QStringLiteral("Audio output unavailable"));
        QCOMPARE(store.headphonesState().deviceName, QStringLiteral("No audio output"));
        QCOMPARE(store.headphonesState().statusText, QStringLiteral("Connect headphones to see them here"));
        QCOMPARE(store.lastMediaRefresh(), std::nullopt);
    }

    // Per operation: which fields notify (state, status, lastMediaRefresh, error) and what they hold.
    void fullRefreshTable_data()
    {
        QTest::addColumn<bool>("seedState");
        QTest::addColumn<bool>("seedError");
        QTest::addColumn<bool>("resultHasState"); // the seeded track when true
        QTest::addColumn<int>("resultStatus");
        QTest::addColumn<bool>("preserves");
        QTest::addColumn<bool>("playerRuns");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("keepsState");
        QTest::addColumn<QString>("errorText");
        const QString none;
        const QString unreachable = QStringLiteral("No media playing right now");
        // The delivered track equals the seeded one, so the state signal stays silent. The status
        // moves from Available to the permission status and notifies once.
        QTest::newRow("preserving, equal state: status and time only, error kept")
            << true << true << true << int(Status::AutomationPermissionNeeded) << true << true << QList<int>{0, 1, 1, 0}
            << int(Status::AutomationPermissionNeeded) << true << QStringLiteral("old");
        // A preserving result without a track does not clear the stored one, yet its status is
        // still taken over.
        QTest::newRow("preserving without state keeps the track")
            << true << false << false << int(Status::AutomationPermissionNeeded) << true << true << QList<int>{0, 1, 1, 0}
            << int(Status::AutomationPermissionNeeded) << true << none;
        // The delivered NothingPlaying is not stored: with a track at hand and the player running,
        // the status stays Available, hence no status signal.
        QTest::newRow("nothing playing while the player runs keeps the track as available")
            << true << false << false << int(Status::NothingPlaying) << false << true << QList<int>{0, 0, 1, 0} << int(Status::Available)
            << true << none;
        // The same result as in the row above, but with the player gone. Now the track is dropped
        // and NothingPlaying is stored, so state, status and time each notify.
        QTest::newRow("nothing playing after the player quit clears")
            << true << false << false << int(Status::NothingPlaying) << false << false << QList<int>{1, 1, 1, 0}
            << int(Status::NothingPlaying) << false << none;
        // A running player does not save the track here; that exception applies to NothingPlaying,
        // not to ProviderUnreachable.
        QTest::newRow("unreachable clears and sets the error")
            << true << false << false << int(Status::ProviderUnreachable) << false << true << QList<int>{1, 1, 1, 1}
            << int(Status::ProviderUnreachable) << false << unreachable;
        // No track is seeded, so the status already is NothingPlaying and does not notify. Only
        // the time and the removal of the old error do.
        QTest::newRow("the next other status removes the error")
            << false << true << false << int(Status::NothingPlaying) << false << true << QList<int>{0, 0, 1, 1}
            << int(Status::NothingPlaying) << false << none;
    }
    void fullRefreshTable()
    {
        QFETCH(bool, seedState);
        QFETCH(bool, seedError);
        QFETCH(bool, resultHasState);
        QFETCH(int, resultStatus);
        QFETCH(bool, preserves);
        QFETCH(bool, playerRuns);
        VirtualTime time;
        LiveActivityStore store(time);
        const NowPlayingState seeded = track("a", time.now());
        if (seedState) {
            store.setNowPlayingState(seeded);
            // Gives the seeded track a matching status, so that a row expecting Available also
            // expects no status signal.
            store.setNowPlayingStatus(Status::Available);
        }
        if (seedError)
            store.setMediaErrorMessage(QStringLiteral("old"));
        // Must be set before the update, which may ask for it. Each row sets it anew because the
        // static flag keeps its value from the row before.
        m_running = playerRuns;
        Spies spies(store);
        store.updateNowPlaying(NowPlayingRefreshResult{resultHasState ? std::optional(seeded) : std::nullopt, Status(resultStatus), preserves});
        QTEST(spies.counts(), "counts");
        QTEST(int(store.nowPlayingStatus()), "status");
        QTEST(store.hasNowPlayingState(), "keepsState");
        QTEST(store.mediaErrorText(), "errorText");
        // Holds for every row: even a preserving result that changes no track moves the refresh
        // time.
        QCOMPARE(store.lastMediaRefresh(), std::optional(time.now()));
    }

    void preservingDifferentStateIsStoredAsDelivered()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        store.setNowPlayingState(track("a", time.now(), QByteArray("A")));
        const NowPlayingState other = track("b", time.now());
        // Preserving protects the stored track only when the result brings none. Here it brings
        // one, so that one replaces the old.
        store.updateNowPlaying(NowPlayingRefreshResult{other, Status::AutomationPermissionNeeded, true});
        QCOMPARE(*store.nowPlayingState(), other); // no merge: the old picture is not carried over
    }

    void publicationStampsOwnerAndSkipsEqualStates()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        NowPlayingState withArt = track("a", time.now(), QByteArray("A"));
        // A deliberately wrong owner: publication must overwrite it with the track's own id, "a".
        withArt.artworkTrackID = QStringLiteral("elsewhere");
        store.updateNowPlaying(std::optional(withArt));
        QCOMPARE(store.nowPlayingState()->artworkTrackID, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(store.nowPlayingStatus(), Status::Available);
        time.advance(1);
        Spies spies(store);
        // The argument still says "elsewhere" while the stored copy says "a". That this counts as
        // equal shows that the owner is stamped before the comparison. An equal state also leaves
        // the refresh time alone, although the clock has moved.
        store.updateNowPlaying(std::optional(withArt));
        QCOMPARE(spies.counts(), (QList<int>{0, 0, 0, 0}));
        // An empty optional clears the track. The counts are totals since the spies were made, and
        // the call before added nothing to them.
        store.updateNowPlaying(std::optional<NowPlayingState>());
        QCOMPARE(spies.counts(), (QList<int>{1, 1, 1, 0}));
    }

    void snapshotKeepsItsOwnerInAnEmptyStore()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        NowPlayingState snapshot = track("a", time.now(), QByteArray("A"));
        snapshot.artworkTrackID = QStringLiteral("earlier");
        // Merging, unlike updateNowPlaying, does not stamp the owner when there is no stored
        // track: "earlier" stays.
        store.mergeNowPlayingSnapshot(NowPlayingRefreshResult{snapshot, Status::Available, false});
        QCOMPARE(store.nowPlayingState()->artworkTrackID, std::optional<QString>(QStringLiteral("earlier")));
    }

    void snapshotMergesAndNotifiesOnlyOnChange()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        store.updateNowPlaying(std::optional(track("a", time.now(), QByteArray("A"))));
        Spies spies(store);
        // A light snapshot (no artwork) of the same moment changes nothing but the refresh time.
        time.advance(1);
        // Takes the capture time from the stored track, so that the missing picture is the only
        // difference. The clock has moved on, which gives the refresh time a new value to
        // announce.
        NowPlayingState light = track("a", store.nowPlayingState()->capturedAt);
        store.mergeNowPlayingSnapshot(NowPlayingRefreshResult{light, Status::Available, false});
        QCOMPARE(spies.counts(), (QList<int>{0, 0, 1, 0}));
        // The merge fills in the stored picture for the same track, so a light snapshot does not
        // remove it.
        QCOMPARE(store.nowPlayingState()->artworkData, std::optional<QByteArray>("A"));
        // A new capture time is a change.
        light.capturedAt = time.now();
        store.mergeNowPlayingSnapshot(NowPlayingRefreshResult{light, Status::Available, false});
        // A total of 1, because the earlier merge left the state count at 0.
        QCOMPARE(spies.state.count(), 1);
        // Preserving: the status as delivered, the error kept.
        store.setMediaErrorMessage(QStringLiteral("x"));
        store.mergeNowPlayingSnapshot(NowPlayingRefreshResult{std::nullopt, Status::AutomationPermissionNeeded, true});
        QCOMPARE(store.nowPlayingStatus(), Status::AutomationPermissionNeeded);
        QCOMPARE(store.mediaErrorText(), QStringLiteral("x"));
        // With a state the error goes.
        store.mergeNowPlayingSnapshot(NowPlayingRefreshResult{light, Status::Available, false});
        // The error survived the preserving merge above, so it is this delivery of a track that
        // removes it.
        QCOMPARE(store.mediaErrorMessage(), std::nullopt);
    }

    void audioOutputNotifiesOnlyOnChange()
    {
        VirtualTime time;
        LiveActivityStore store(time);
        AudioOutputState out;
        out.deviceID = 2;
        out.deviceName = QStringLiteral("Kalvor-Null-Output");
        // Stored before the spies exist, so the next call is a plain repeat with nothing to
        // announce.
        store.updateAudioOutput(out);
        Spies spies(store);
        store.updateAudioOutput(out);
        QCOMPARE(spies.output.count(), 0);
        QCOMPARE(spies.headphones.count(), 0);
        out.volume = 0.0; // absent to 0 is a change
        store.updateAudioOutput(out);
        QCOMPARE(spies.output.count(), 1);
        // The headphones state is derived from the same update, so one new volume makes both
        // signals fire.
        QCOMPARE(spies.headphones.count(), 1);
        QCOMPARE(store.headphonesState().statusText, QStringLiteral("Current output"));
        store.clearMediaPresentation();
        QCOMPARE(store.audioOutputState(), AudioOutputState::unavailable());
        // Clearing resets the output but does not wipe the refresh time, which holds the current
        // time afterwards.
        QCOMPARE(store.lastMediaRefresh(), std::optional(time.now()));
    }

private:
    // Static so that the captureless lambda in init can read it. It outlives the single test, so a
    // test that depends on it must set it.
    static inline bool m_running = false;
};

QTEST_GUILESS_MAIN(LiveActivityStoreTest)
#include "tst_live_activity_store.moc"
