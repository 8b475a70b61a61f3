/*
 * Checks the now-playing card at two levels: the model's answers for a given store, settings and
 * panel state, and the QML card drawn from the same objects. Model tests fill the store, choose
 * form, density and reveal, then read the properties back. View tests write a small QML host into
 * a temporary folder, install the island's types into the view's engine, pass the objects as
 * initial properties and only then load the source. Afterwards they change the store and wait for
 * the items to follow. The model's reveal latches live on the panel model, so tests look there for
 * them. The artwork's stale look and its decode cache are tested directly, without a card.
 */
#include "IslandUi.h"
#include "components/IslandSystemColor.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "platform/linux/QtScheduler.h"
#include "views/live/LiveMediaCardModel.h"
#include "views/live/NowPlayingArtworkTile.h"

#include <QBuffer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <limits>

using PS = NowPlayingState::PlaybackState;
using Status = NowPlayingAvailabilityStatus;

namespace {

// The one moment shared by the rig's clock and each state from `track`, in UTC so the machine's
// time zone has no part in it. With 30 seconds elapsed at this moment, a card whose clock is 15
// seconds later must read 45.
const QDateTime kNow(QDate(2026, 3, 1), QTime(8, 30), QTimeZone::utc());

// A cover of one plain colour, as encoded bytes. Covers of different colours differ in content,
// which is what tests of new artwork rely on, and a second call with the same arguments gives
// equal content in a new buffer.
QByteArray png(QColor color, int edge = 8)
{
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so it must be open for writing before the image is
    // saved through it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A track whose title and identity both come from `id`, so a test can tell from the title which
// state the card shows. It stands at 30 seconds of 200 unless told otherwise. Tests that need the
// cover of another track overwrite `artworkTrackID` on the result.
NowPlayingState track(const QString& id, PS state = PS::Playing, std::optional<QByteArray> artwork = std::nullopt,
                      double duration = 200, bool controls = true)
{
    NowPlayingCapabilities capabilities;
    // This flag is what the card's control checks vary: with it off the controls stay but are
    // dimmed and cannot be used.
    capabilities.supportsPlaybackControls = controls;
    return NowPlayingState::make(id, NowPlayingProvider::Music, QStringLiteral("Title ") + id, QStringLiteral("Artist"),
                                 std::nullopt, std::move(artwork), std::nullopt, std::nullopt, std::nullopt, duration, 30, state,
                                 kNow, capabilities);
}

// An audio output whose volume is a fraction, so 0.456 reads as 46%. An empty volume or battery
// stands for a device that does not report it.
HeadphonesState device(HeadphonesState::Kind kind, std::optional<double> volume, std::optional<int> battery = std::nullopt)
{
    HeadphonesState state;
    state.kind = kind;
    state.deviceName = QStringLiteral("Studio Output");
    state.volume = volume;
    state.batteryPercent = battery;
    return state;
}

// The real store, settings and panel model the card reads.
struct Rig {
    // Members are built in the order they are declared below, not in the order of this list. The
    // settings take `defaults` and `onboarding`, and the store takes `time`, so those three have
    // to stay declared above their users.
    Rig()
        : time(kNow)
        , settings(defaults, onboarding)
        , store(time)
    {
        // The model is given the addresses of its sibling members. It is declared last and so
        // destroyed first, while the store, settings and panel it points to still exist.
        model.setStore(&store);
        model.setSettings(&settings);
        model.setPanelModel(&panel);
    }
    InMemoryKeyValueStore defaults;
    QTemporaryDir folder;
    // Built from `defaults` and the folder's path, so both must come before it. The temporary
    // folder keeps whatever is stored there out of the user's own files and is removed with the
    // rig.
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    // Starts at `kNow` and is not advanced by the tests here. A test that needs a later moment
    // gives it to the model through `setNow`.
    VirtualTime time;
    SettingsStore settings;
    LiveActivityStore store;
    // Holds the reveal latches the model sets. They outlast a change of track and are cleared by
    // `resetLiveLaunchSession`.
    NotchPanelModel panel;
    LiveMediaCardModel model;
};

} // namespace

// The test tables carry their values as meta types, so the types used as columns below are
// declared for `addColumn`, `QFETCH` and `QTEST`.
Q_DECLARE_METATYPE(std::optional<NowPlayingState>)
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(HeadphonesState)

class LiveMediaCardTest : public QObject {
    Q_OBJECT

private slots:
    // One row per line of the card's decision table, for the panel (duo) and the solo form.
    void decisionTable_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<std::optional<NowPlayingState>>("state");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("solo");
        // The expected surface, as a number: 0 for switched off, 1 for a track, 2 for checking, 3
        // for nothing playing, 4 for a missing permission and 5 for an unreachable provider.
        // Renumbering the surfaces in the model means changing these rows.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("soloIdle");
        QTest::addColumn<bool>("soloLoading");
        QTest::addColumn<bool>("centres");

        const std::optional<NowPlayingState> none;
        const std::optional<NowPlayingState> playing = track(QStringLiteral("a"));
        // Stopped rather than paused: the last row of each form shows that a track still held by
        // the store is presented like a paused one.
        const std::optional<NowPlayingState> paused = track(QStringLiteral("a"), PS::Stopped);
        // Each case is listed for both forms. Where the answer depends on the form, the expected
        // value is `solo` itself: the idle layout, for example, is expected only of the solo card.
        // The form is also part of the row's name, which keeps the names distinct.
        for (bool solo : {false, true}) {
            const char* form = solo ? "solo" : "panel";
            // The switch wins over the content: a playing track is in the store and the status is
            // available, yet the card must say that it is off.
            QTest::addRow("%s: off", form) << false << playing << Status::Available << solo << 0 << "Now playing is off"
                                           << "Enable it in Settings" << false << false << solo;
            // Available without a state means that no answer has come yet, so this is checking and
            // not idle. The status alone separates this row from the next three, which have no
            // state either.
            QTest::addRow("%s: checking", form) << true << none << Status::Available << solo << 2 << "Now playing"
                                                << QStringLiteral("Checking for media\u2026") << false << solo << solo;
            QTest::addRow("%s: nothing playing", form) << true << none << Status::NothingPlaying << solo << 3 << "Nothing playing"
                                                       << "Play music or audio in Music or Spotify to see it here" << solo
                                                       << false << false;
            // This row and the next share the idle title and layout of the row above. Only the
            // mode and the subtitle tell the user why nothing shows.
            QTest::addRow("%s: permission", form) << true << none << Status::AutomationPermissionNeeded << solo << 4
                                                  << "Nothing playing"
                                                  << "Allow media automation" << solo << false << false;
            QTest::addRow("%s: unreachable", form) << true << none << Status::ProviderUnreachable << solo << 5
                                                   << "Nothing playing"
                                                   << "No media playing right now" << solo << false << false;
            QTest::addRow("%s: playing", form) << true << playing << Status::Available << solo << 1 << "Title a"
                                               << "Artist"
                                               << false << false << false;
            // A state in the store outranks the status: although the status says nothing is
            // playing, the track's title and artist stay, in mode 1.
            QTest::addRow("%s: stopped shows paused", form) << true << paused << Status::NothingPlaying << solo << 1 << "Title a"
                                                            << "Artist" << false << false << false;
        }
    }
    void decisionTable()
    {
        QFETCH(bool, enabled);
        QFETCH(std::optional<NowPlayingState>, state);
        QFETCH(Status, status);
        QFETCH(bool, solo);
        Rig rig;
        // The switch, status and state are set before the form and the reveal, and the model is
        // read only at the end. The row therefore checks the final answer and not the steps
        // towards it.
        rig.settings.setNowPlayingIntegrationEnabled(enabled);
        rig.store.setNowPlayingStatus(status);
        rig.store.setNowPlayingState(state);
        rig.model.setIsSoloCard(solo);
        // The solo card is paired with density 0 and the panel card with 1, the pairs for which
        // the chrome check below expects opposite answers.
        rig.model.setDensity(solo ? 0 : 1);
        // Without the reveal a row with a track would still be held back, and the last check of
        // this test would fail.
        rig.model.setIsSectionRevealed(true);
        QTEST(rig.model.surfaceMode(), "mode");
        QTEST(rig.model.title(), "title");
        QTEST(rig.model.subtitle(), "subtitle");
        QTEST(rig.model.usesSoloIdleLayout(), "soloIdle");
        QTEST(rig.model.usesSoloLoadingLayout(), "soloLoading");
        QTEST(rig.model.centresBody(), "centres");
        QCOMPARE(rig.model.usesPanelMediaChrome(), !solo);
        // The status is left out on purpose: the stopped row has a state and the status for
        // nothing playing, and its track still counts as known. The switched off row has a state
        // too and does not.
        const bool known = enabled && state.has_value();
        QCOMPARE(rig.model.showsKnownTrackMetadata(), known);
        QCOMPARE(rig.model.canOpenProviderApp(), known);
        // The name in the help text follows the provider that `track` sets. An unknown track gives
        // an empty text rather than a help without a name.
        QCOMPARE(rig.model.openProviderHelp(), known ? QStringLiteral("Open Music") : QString());
        // `known` comes first because it also guards the access: in rows without a state the
        // optional is empty and must not be dereferenced.
        QCOMPARE(rig.model.showsActivePlayback(), known && state->isPlaying());
        QCOMPARE(rig.model.playPauseSymbol(), known && state->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
        // Equal to `known` here because `track` grants playback controls by default. The case of a
        // known track that cannot be controlled is in `controlsAndProgress`.
        QCOMPARE(rig.model.canControl(), known);
        QVERIFY(!rig.model.shouldHoldMediaSectionHidden());
    }

    // The hold before the reveal and the warm-cache rule.
    void holdAndReveal()
    {
        Rig rig;
        // The track is in the store before the section is revealed, which is what makes the cache
        // warm: at the reveal there is content to show at once.
        rig.store.setNowPlayingState(track(QStringLiteral("a")));
        QVERIFY(rig.model.shouldHoldMediaSectionHidden());
        QVERIFY(!rig.model.showsPlayingContent());
        QCOMPARE(rig.model.title(), QStringLiteral("Title a")); // known before it is revealed
        // Nothing but this flag changes between the two groups of checks, so the hold and the
        // playing content depend on the reveal and not on new data.
        rig.model.setIsSectionRevealed(true);
        QVERIFY(!rig.model.shouldHoldMediaSectionHidden());
        QVERIFY(rig.model.showsPlayingContent());
        QVERIFY(!rig.model.animatesBodyPresence()); // warm cache: no presence animation
    }

    // The five latches over reveals, track changes, late and lost artwork and the reset; each
    // property notifies only when it changes.
    void revealLatches()
    {
        // One rig goes through the whole session, because each step starts from the latches the
        // step before left behind. Moving a step changes the counts expected after it.
        Rig rig;
        // The spies listen to the panel model, where the latches are kept, and are attached before
        // the first state so that no notification is missed.
        QSignalSpy presence(&rig.panel, &NotchPanelModel::liveMediaHasRevealedPresenceChanged);
        QSignalSpy tracked(&rig.panel, &NotchPanelModel::liveMediaTrackedRevealIDChanged);
        QSignalSpy latched(&rig.panel, &NotchPanelModel::liveMediaPresenceRevealLatchedChanged);
        QSignalSpy artwork(&rig.panel, &NotchPanelModel::liveMediaDisplayedArtworkDataChanged);
        QSignalSpy artworkLatched(&rig.panel, &NotchPanelModel::liveMediaArtworkDisplayLatchedChanged);

        rig.store.setNowPlayingState(track(QStringLiteral("a")));
        rig.model.syncMediaRevealPresence(); // appear: not revealed yet, latches untouched
        // Counts cannot be negative, so a sum of zero proves that none of the three properties
        // notified.
        QCOMPARE(presence.count() + tracked.count() + latched.count(), 0);

        // No explicit sync follows: changing the flag has to update the latches by itself, as the
        // store changes below do.
        rig.model.setIsSectionRevealed(true); // change: revealed
        QCOMPARE(rig.panel.liveMediaTrackedRevealID(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(rig.panel.liveMediaPresenceRevealLatched() && rig.panel.liveMediaHasRevealedPresence());
        QCOMPARE(presence.count(), 1);
        QCOMPARE(tracked.count(), 1);
        QCOMPARE(latched.count(), 1);
        // This track has no cover yet, so presence is latched while the artwork pair stays
        // untouched. The two are separate, which lets a cover arrive later.
        QCOMPARE(artwork.count(), 0);

        const QByteArray cover = png(Qt::red);
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, cover)); // artwork arrives late
        // The same track now has a cover. The bytes and their latch each notify once, and the
        // presence latches have no reason to change.
        QCOMPARE(rig.panel.liveMediaDisplayedArtworkData(), std::optional<QByteArray>(cover));
        QCOMPARE(artwork.count(), 1);
        QCOMPARE(artworkLatched.count(), 1);

        // Only the playback state differs. The bytes are compared before the property is set, so a
        // pause does not announce the artwork a second time.
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Paused, cover)); // same bytes: no change
        QCOMPARE(artwork.count(), 1);

        rig.store.setNowPlayingState(track(QStringLiteral("b"))); // a new track clears the artwork pair
        // The tracked identity moves on to the new track, and with it goes the first track's
        // cover, which would otherwise be shown as if it belonged to the second.
        QCOMPARE(rig.panel.liveMediaTrackedRevealID(), std::optional<QString>(QStringLiteral("b")));
        QVERIFY(!rig.panel.liveMediaDisplayedArtworkData());
        QVERIFY(!rig.panel.liveMediaArtworkDisplayLatched());
        QVERIFY(rig.panel.liveMediaHasRevealedPresence()); // latched: shows at once
        // Still the single notification from the first reveal: presence belongs to the session and
        // not to the track, so the next track appears without the section's reveal animation.
        QCOMPARE(presence.count(), 1);
        QVERIFY(!rig.model.animatesSectionReveal());

        rig.store.setNowPlayingState(std::nullopt); // the track goes away
        // Losing the track clears what belongs to it, but not the presence. A track that comes
        // back in the same session can show at once.
        QVERIFY(!rig.panel.liveMediaTrackedRevealID());
        QVERIFY(rig.panel.liveMediaHasRevealedPresence());

        rig.panel.resetLiveLaunchSession(); // the next presentation starts afresh
        QVERIFY(!rig.panel.liveMediaPresenceRevealLatched());
        // The section's revealed flag was never taken back here. The reset of the panel's latches
        // alone is enough to make the reveal animate again.
        QVERIFY(rig.model.animatesSectionReveal());
    }

    void outputPill_data()
    {
        QTest::addColumn<bool>("outputEnabled");
        QTest::addColumn<HeadphonesState>("output");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QColor>("accent");
        using K = HeadphonesState::Kind;
        // 0.456 is 45.6 percent and is rounded, not cut, to 46%. Headphones show their battery and
        // turn the accent mint.
        QTest::newRow("headphones with battery") << true << device(K::Headphones, 0.456, 80) << true << "headphones"
                                                 << "46%"
                                                 << "80%"
                                                 << IslandSystemColor::mint();
        // The device reports a battery of 50, but the text must stay empty: the kind decides
        // whether a battery is shown, not the presence of a number.
        QTest::newRow("speakers ignore battery") << true << device(K::Speakers, 1.0, 50) << true << "speaker.wave.2.fill"
                                                 << "100%"
                                                 << "" << IslandSystemColor::blue();
        // The pill still shows without a volume. Dashes mark the unknown level, so it cannot be
        // mistaken for silence at 0%.
        QTest::newRow("no volume") << true << device(K::Speakers, std::nullopt) << true << "speaker.wave.2.fill"
                                   << "--"
                                   << ""
                                   << IslandSystemColor::blue();
        // A NaN is present in the optional, so testing only for an empty value would let it
        // through to the formatting. It has to read like a missing volume.
        QTest::newRow("volume NaN") << true << device(K::Speakers, std::numeric_limits<double>::quiet_NaN()) << true
                                    << "speaker.wave.2.fill"
                                    << "--"
                                    << "" << IslandSystemColor::blue();
        // The device has a volume of 0.5, yet each text is empty: once the pill is hidden its
        // members answer blanks, and the accent falls back to cyan.
        QTest::newRow("unavailable") << true << device(K::Unavailable, 0.5) << false << ""
                                     << ""
                                     << "" << IslandSystemColor::cyan();
        // The switch has the same effect as an unavailable device, even with headphones connected.
        QTest::newRow("switched off") << false << device(K::Headphones, 0.5) << false << ""
                                      << ""
                                      << "" << IslandSystemColor::cyan();
    }
    void outputPill()
    {
        QFETCH(bool, outputEnabled);
        QFETCH(HeadphonesState, output);
        Rig rig;
        // The setting and the output are both in place before the model is read, since each of
        // them alone can hide the pill.
        rig.settings.setAudioOutputIntegrationEnabled(outputEnabled);
        rig.store.setHeadphonesState(output);
        // A known track is needed for the solo caption further down, which names the device as the
        // place where that track plays.
        rig.store.setNowPlayingState(track(QStringLiteral("a")));
        rig.model.setIsSectionRevealed(true);
        QTEST(rig.model.hasVisibleOutput(), "shows");
        QTEST(rig.model.outputIcon(), "icon");
        QTEST(rig.model.outputVolumeText(), "volume");
        QTEST(rig.model.outputBatteryText(), "battery");
        QTEST(rig.model.mediaAccent(), "accent");
        // The panel form captions with the bare device name.
        QCOMPARE(rig.model.outputLabel(), rig.model.hasVisibleOutput() ? output.deviceName : QString());
        // Neither form nor density has been set at this point, so these are the model's starting
        // values: the panel form with its low pill. The height is answered for the rows with a
        // hidden pill too.
        QVERIFY(rig.model.usesCompactOutputChrome());
        QCOMPARE(rig.model.outputChromeHeight(), 17.0);
        // The solo card with a track says where it plays.
        rig.model.setIsSoloCard(true);
        // The solo flag and density 0 go together here as well. They change both the caption and
        // the pill's height, from 17 to 22.
        rig.model.setDensity(0);
        QCOMPARE(rig.model.outputLabel(), rig.model.hasVisibleOutput() ? QStringLiteral("Playing on ") + output.deviceName : QString());
        QCOMPARE(rig.model.outputChromeHeight(), 22.0);
    }

    // Controls, progress and sizes; numbers a player should never send end in bounded values.
    void controlsAndProgress()
    {
        Rig rig;
        rig.model.setIsSectionRevealed(true);
        // Density 2 is the compact row. With a height of 79 it gives the smallest spacing and
        // cover checked in this test, to be compared with density 1 at 120 further down.
        rig.model.setDensity(2);
        rig.model.setCardHeight(79);
        // The last argument takes the playback controls away while the track stays known and
        // playing, so what follows depends on that capability alone.
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, std::nullopt, 200, false));
        QVERIFY(!rig.model.canControl());
        // The controls are dimmed, not removed, so the row keeps its layout when a player cannot
        // be controlled.
        QCOMPARE(rig.model.controlsOpacity(), 0.38);
        QCOMPARE(rig.model.controlSpacing(), 5.0);
        QCOMPARE(rig.model.artworkSize(), 38.0);
        // Elapsed time is worked out from the state: 30 seconds at `kNow` plus the 15 that have
        // passed gives 0:45. The length of 200 seconds is 3:20, and the progress is 45 / 200 =
        // 0.225.
        rig.model.setNow(kNow.addSecs(15));
        QCOMPARE(rig.model.elapsedText(), QStringLiteral("0:45"));
        QCOMPARE(rig.model.durationText(), QStringLiteral("3:20"));
        QCOMPARE(rig.model.progress(), 45.0 / 200);
        // The compact row carries the progress inline: no second progress in the footer band.
        QVERIFY(rig.model.hasTrackProgress());
        QVERIFY(!rig.model.showsProgressFooter());

        // Attached after the first `setNow`, so only the next step is counted.
        QSignalSpy elapsed(&rig.model, &LiveMediaCardModel::elapsedTextChanged);
        // 45.2 seconds still reads 0:45. The notification follows the text and not the clock,
        // which spares the view an update for each small step of time.
        rig.model.setNow(kNow.addSecs(15).addMSecs(200)); // the same second: no notification
        QCOMPARE(elapsed.count(), 0);

        auto bad = track(QStringLiteral("b"));
        // Written over the finished state, after `make` has had its chance to look at the numbers,
        // so the model meets these values directly.
        bad.duration = std::numeric_limits<double>::quiet_NaN();
        bad.elapsed = std::numeric_limits<double>::infinity();
        rig.store.setNowPlayingState(bad);
        // An unusable length counts as no length: no progress, a fraction of exactly 0 and a text
        // of 0:00, so neither NaN nor infinity can reach a width or a label.
        QVERIFY(!rig.model.hasTrackProgress());
        QCOMPARE(rig.model.progress(), 0.0);
        QCOMPARE(rig.model.durationText(), QStringLiteral("0:00"));
        QCOMPARE(rig.model.controlSpacing(), 5.0);
        // The same bad track in the roomier duo form. The sizes come from density and height, so
        // the broken numbers must not disturb them.
        rig.model.setDensity(1);
        rig.model.setCardHeight(120);
        QCOMPARE(rig.model.controlSpacing(), 8.0);
        QCOMPARE(rig.model.artworkSize(), 56.0);
        QCOMPARE(rig.model.footerBandHeight(), 23.0); // reserved without a duration
        // The height of the band and the visibility of its content are separate answers. The space
        // stays while the line is hidden, so the card does not jump when a length arrives.
        QVERIFY(!rig.model.showsProgressFooter());
        rig.store.setNowPlayingState(track(QStringLiteral("c")));
        // With a usable length the footer appears in this form, whereas the compact form above
        // keeps it hidden even with progress.
        QVERIFY(rig.model.showsProgressFooter());
    }

    // The budget places the card when it is given the Live tab's height.
    void budgetPlacement()
    {
        Rig rig;
        // Only the height is given and no density is set: the layout budget has to choose one from
        // the sections switched on in the settings. Three sections give 2, two give 1 and one
        // gives 0.
        rig.model.setAvailableHeight(300);
        QCOMPARE(rig.model.layoutDensity(), 2); // calendar, media and tasks
        rig.settings.setShowUpcomingTasksInLive(false);
        // The height is not passed again. A change in the settings is enough to make the model
        // place the card anew.
        QCOMPARE(rig.model.layoutDensity(), 1);
        QVERIFY(rig.model.usesPanelMediaChrome());
        rig.settings.setCalendarIntegrationEnabled(false);
        QCOMPARE(rig.model.layoutDensity(), 0);
        // The chrome follows the budget's density: the last section left loses the panel look
        // although `setIsSoloCard` was never called.
        QVERIFY(!rig.model.usesPanelMediaChrome());
    }

    // The cinema look over the application's ambient context: the cover's baked art lies behind
    // the card, a new cover crossfades above the old one and the old layer goes once the fade is
    // done; the glow takes the palette's colours; nothing playing drops every layer.
    void cinemaBackdrop()
    {
        Rig rig;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CinemaHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The ambient context and the card read the same store, so one change of track drives both
        // the palette and the cover. The three required properties have no default and must be
        // supplied when the root is created.
        file.write(R"(import QtQuick
import Kalvor
Item {
    id: host
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    width: 480; height: 180
    AmbientCinemaContextModel { id: ambient; objectName: "ambient"; store: host.store; settings: host.settings }
    NowPlayingCard {
        width: 460
        store: host.store
        settings: host.settings
        panelModel: host.panelModel
        coordinator: null
        density: 1
        cardHeight: 132
        ambientCinema: ambient
    }
}
)");
        // Closing writes out what is still buffered. The view opens the file by its path and could
        // otherwise read an incomplete host.
        file.close();
        // Declared after the rig, so the view and its items are destroyed before the store,
        // settings and panel model they use.
        QQuickView view;
        // Has to come before `setSource`, since the host imports the island's module. This is the
        // real scheduler rather than the rig's virtual time, so the view's work goes on while the
        // test waits.
        IslandUi::install(*view.engine(), QtScheduler::shared());
        // The root is created inside `setSource`, so values given after that call would be too
        // late for its required properties.
        view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&rig.store)},
                                   {QStringLiteral("settings"), QVariant::fromValue(&rig.settings)},
                                   {QStringLiteral("panelModel"), QVariant::fromValue(&rig.panel)}});
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        // The checks below depend on animations and grabbed frames, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        auto* backdrop = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingCinemaBackdrop"));
        auto* ambient = root->findChild<QObject*>(QStringLiteral("ambient"));
        auto* glowLayer = root->findChild<QQuickItem*>(QStringLiteral("artworkGlowLayer"));
        QVERIFY(backdrop && ambient && glowLayer);
        // The starting point: with no track there is no layer at all, so the single layer found
        // later must come from the cover.
        QVERIFY(!backdrop->property("isActive").toBool());
        QCOMPARE(backdrop->property("layerCount").toInt(), 0);

        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, png(QColor(220, 60, 40), 64)));
        // The palette and the baked art need not be ready when the store's setter returns. The
        // waiting checks run the event loop until they are.
        QTRY_VERIFY(ambient->property("isActive").toBool());
        QTRY_VERIFY(backdrop->property("isActive").toBool());
        QVERIFY(backdrop->property("hasArtwork").toBool());
        // A fade can hold two layers at once, so the count is meaningful only after it has ended.
        QTRY_VERIFY(!backdrop->property("isFading").toBool());
        QCOMPARE(backdrop->property("layerCount").toInt(), 1);
        QCOMPARE(glowLayer->property("accent").value<QColor>(), ambient->property("primary").value<QColor>());
        // The washes over the art show with it and settle on the palette's colours.
        auto* wash = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingCinemaWash"));
        auto* ground = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingCinemaGround"));
        QVERIFY(wash && ground && wash->isVisible() && ground->isVisible());
        QCOMPARE(wash->property("presentation"), backdrop->property("presentation"));
        QTRY_COMPARE(wash->property("shownPrimary").value<QColor>(), ambient->property("primary").value<QColor>());
        QTRY_COMPARE(wash->property("shownGlow").value<QColor>(), ambient->property("glow").value<QColor>());
        {
            const QPointF mid = backdrop->mapToScene(QPointF(backdrop->width() * 0.75, backdrop->height() * 0.3));
            qWarning() << "backdrop" << Qt::hex << view.grabWindow().pixel(mid.toPoint()) << mid << backdrop->size() << backdrop->isVisible() << backdrop->opacity();
        }

        // The next track's cover fades in above the first one.
        const QColor firstPrimary = ambient->property("primary").value<QColor>();
        // Read before the next track, because the counter keeps growing. The checks below ask for
        // exactly one more fade than this value, not for a fixed number.
        const int generation = backdrop->property("fadeGeneration").toInt();
        rig.store.setNowPlayingState(track(QStringLiteral("b"), PS::Playing, png(QColor(40, 90, 220), 64)));
        // Once the new fade has begun, the next two checks look at once and need it to be still
        // running. A fade shorter than the waiting step would be over before they see its two
        // layers.
        QTRY_COMPARE(backdrop->property("fadeGeneration").toInt(), generation + 1);
        QVERIFY(backdrop->property("isFading").toBool());
        QCOMPARE(backdrop->property("layerCount").toInt(), 2);
        QTRY_VERIFY(!backdrop->property("isFading").toBool());
        // The older cover's layer is dropped at the end of the fade, so layers do not pile up over
        // a long run of tracks.
        QCOMPARE(backdrop->property("layerCount").toInt(), 1);

        // The next palette's colours reach the washes too.
        const QColor secondPrimary = ambient->property("primary").value<QColor>();
        // Makes sure that the palette has really changed. If both covers gave the same colour, the
        // next check would pass without the wash having followed.
        QVERIFY(secondPrimary != firstPrimary);
        QTRY_COMPARE(wash->property("shownPrimary").value<QColor>(), secondPrimary);
        // A light refresh of the same track brings the same cover again: the same palette, no fade.
        rig.store.setNowPlayingState(track(QStringLiteral("b"), PS::Paused, png(QColor(40, 90, 220), 64)));
        // The cover was encoded anew, so its content is equal but its buffer is not. Having run
        // the pending events, the test can tell that no new palette and no new fade came from it.
        QCoreApplication::processEvents();
        QCOMPARE(ambient->property("primary").value<QColor>(), secondPrimary);
        QCOMPARE(backdrop->property("fadeGeneration").toInt(), generation + 1);

        // Nothing playing: no palette, no layer, no wash.
        rig.store.setNowPlayingState(std::nullopt);
        QTRY_VERIFY(!backdrop->property("isActive").toBool());
        // There is no fade out to wait for here: as soon as the backdrop is inactive its layers
        // are gone.
        QCOMPARE(backdrop->property("layerCount").toInt(), 0);
        QVERIFY(!wash->isVisible() && !ground->isVisible());
    }

    // The card as the Live tab shows it, over the real store, settings and panel model: what it
    // says, the controls, and a progress clock that exists only while a progress line shows.
    void cardView()
    {
        Rig rig;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CardHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The `shown` property hides the card without unloading it, which is how the test checks
        // that its clock and glow rest while nobody can see them.
        file.write(R"(import QtQuick
import Kalvor
Item {
    id: host
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    property bool shown: true
    width: 480; height: 180
    NowPlayingCard {
        objectName: "card"
        visible: host.shown
        width: 460
        store: host.store
        settings: host.settings
        panelModel: host.panelModel
        coordinator: null
        density: 1
        cardHeight: 132
    }
}
)");
        file.close();
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&rig.store)},
                                   {QStringLiteral("settings"), QVariant::fromValue(&rig.settings)},
                                   {QStringLiteral("panelModel"), QVariant::fromValue(&rig.panel)}});
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The pointer off the card (the session's pointer may rest where the window shows): a
        // hovered card grows, and the pixels read below are of the card at rest.
        QTest::mouseMove(&view, QPoint(475, 175));
        QQuickItem* root = view.rootObject();
        auto* title = root->findChild<QObject*>(QStringLiteral("nowPlayingTitle"));
        auto* clock = root->findChild<QTimer*>(QStringLiteral("nowPlayingProgressClock"));
        auto* controls = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingControls"));
        QVERIFY(title && controls);
        // Nothing has been put into the store yet, and a fresh one reads as nothing playing, so
        // the controls have to be hidden too.
        QCOMPARE(title->property("text").toString(), QStringLiteral("Nothing playing"));
        QVERIFY(!controls->isVisible());
        // A QML `Timer` is not a `QTimer`, so the clock is found by its object name and read
        // through its `running` property. The search is repeated on each call because the clock
        // may be created and destroyed with the progress line. A clock that does not exist counts
        // as not running.
        const auto clockRunning = [root] {
            for (QObject* child : root->findChildren<QObject*>())
                if (child->objectName() == QLatin1String("nowPlayingProgressClock"))
                    return child->property("running").toBool();
            return false;
        };
        Q_UNUSED(clock);
        QVERIFY(!clockRunning());

        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, png(Qt::red, 64)));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Title a"));
        QVERIFY(controls->isVisible());
        // A playing track of 200 seconds shows a progress line, and that is what brings the clock
        // to life.
        QTRY_VERIFY(clockRunning());
        auto* artwork = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingArtwork"));
        QVERIFY(artwork);
        QTRY_VERIFY(artwork->property("hasImage").toBool());
        // The playing cover glows: the pulse moves the baked glow's opacities, and its two images
        // are made once, not per tick.
        auto* glow = root->findChild<QQuickItem*>(QStringLiteral("nowPlayingArtworkGlow"));
        QVERIFY(glow);
        auto* glowLayer = glow->findChild<QQuickItem*>(QStringLiteral("artworkGlowLayer"));
        QVERIFY(glowLayer);
        // The glow needs a playing track and that track's own cover. Each of the two is taken away
        // in turn further down.
        QTRY_VERIFY(glow->property("isTicking").toBool());
        QTRY_COMPARE(glowLayer->property("textureBuilds").toInt(), 2);
        // Two changes are awaited, one after the other, so that a single jump to a first value is
        // not taken for a running pulse.
        const double firstPulse = glowLayer->property("pulse").toDouble();
        QTRY_VERIFY(glowLayer->property("pulse").toDouble() != firstPulse);
        const double secondPulse = glowLayer->property("pulse").toDouble();
        QTRY_VERIFY(glowLayer->property("pulse").toDouble() != secondPulse);
        // Still the two images from the start after at least two steps of the pulse: a step
        // changes opacities and must not bake again.
        QCOMPARE(glowLayer->property("textureBuilds").toInt(), 2);
        // The glow reaches the screen: just above the cover's top edge the card is lit by it (and
        // not once the glow is off, below).
        const QPointF edge = artwork->mapToScene(QPointF(artwork->width() / 2, -2));
        // Taken now, while the glow is on, and kept for comparison with the same point once the
        // track is paused. The point lies 2 units above the middle of the cover's top edge,
        // outside the cover itself.
        const QRgb lit = view.grabWindow().pixel(edge.toPoint());
        // Hidden: nothing ticks.
        root->setProperty("shown", false);
        // Read at once, without waiting: hiding the card has to stop the clock and the glow
        // directly. Starting again is given time below.
        QVERIFY(!clockRunning());
        QVERIFY(!glow->property("isTicking").toBool());
        root->setProperty("shown", true);
        // Showing the card resumes both without any change in the store.
        QTRY_VERIFY(clockRunning());
        QTRY_VERIFY(glow->property("isTicking").toBool());
        // Paused, or the cover of another track: no glow, nothing scheduled for it.
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Paused, png(Qt::red, 64)));
        QTRY_VERIFY(!glow->property("isTicking").toBool());
        QVERIFY(!glow->isVisible());
        {
            // The same point with the glow hidden. The card has not moved since the first grab, so
            // the difference between the two comes from the glow.
            const QRgb unlit = view.grabWindow().pixel(edge.toPoint());
            // The sum of two channels must differ by more than 12 out of a possible 510, so slight
            // differences in rendering are not taken for a glow.
            QVERIFY(qGreen(lit) + qBlue(lit) > qGreen(unlit) + qBlue(unlit) + 12);
        }
        const double pausedPulse = glowLayer->property("pulse").toDouble();
        // Long enough for a running pulse to have moved on, so an equal value afterwards means
        // that it has stopped.
        QTest::qWait(200);
        QCOMPARE(glowLayer->property("pulse").toDouble(), pausedPulse);
        // The state is for one track while its cover is marked as belonging to another. The title
        // must follow the new track and the cover must show, but without a glow, although the
        // track is playing.
        NowPlayingState borrowed = track(QStringLiteral("a2"), PS::Playing, png(Qt::red, 64));
        borrowed.artworkTrackID = QStringLiteral("a");
        rig.store.setNowPlayingState(borrowed);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Title a2"));
        QTRY_VERIFY(artwork->property("hasImage").toBool());
        QVERIFY(!glow->property("isTicking").toBool());
        QVERIFY(!glow->isVisible());
        // A track without a length shows no progress and runs no clock.
        rig.store.setNowPlayingState(track(QStringLiteral("b"), PS::Paused, std::nullopt, 0));
        // Waiting for the title first makes sure the view has taken in this state, so the checks
        // after it do not read what the track before left behind.
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Title b"));
        QVERIFY(!clockRunning());
        QVERIFY(!artwork->property("hasImage").toBool());
        // A press without a coordinator is harmless.
        // Repeater delegates are visual children only.
        std::function<QQuickItem*(QQuickItem*)> findItem = [&findItem](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("nowPlayingCommand1"))
                return item;
            // Goes through the visual children depth first and stops at the first match. The
            // function calls itself through the captured reference, so it has to be a named object
            // that lives as long as the search.
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = findItem(child))
                    return found;
            return nullptr;
        };
        QQuickItem* play = findItem(root);
        QVERIFY(play);
        // The track is paused, so the button offers to play.
        QCOMPARE(play->property("symbol").toString(), QStringLiteral("play.fill"));
        // Raises the button's signal by name, as a press would. The host sets the coordinator to
        // null, and the handler has to cope with that.
        QMetaObject::invokeMethod(play, "activated");
    }

    // In the Live tab the card takes the height and density the tab's layout budget gives its
    // slot, for every combination of sections that shows it.
    void cardFillsItsSlotInTheLiveTab_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("tasks");
        // The media card is part of each combination. The flags only decide which neighbours share
        // the height of the tab with it.
        QTest::newRow("calendar and media") << true << false;
        QTest::newRow("media and tasks") << false << true;
        QTest::newRow("all three") << true << true;
        QTest::newRow("media alone") << false << false;
    }
    void cardFillsItsSlotInTheLiveTab()
    {
        QFETCH(bool, calendar);
        QFETCH(bool, tasks);
        Rig rig;
        // The sections are chosen before the view exists, so its very first layout is already made
        // for this combination.
        QVERIFY(rig.settings.setCalendarIntegrationEnabled(calendar));
        QVERIFY(rig.settings.setShowUpcomingTasksInLive(tasks));
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, png(Qt::red, 64)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LiveHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole tab is loaded instead of a card alone, because here the tab gives the height.
        // The panel is marked as settled and the section as eligible, so neither holds back the
        // reveal.
        file.write(R"(import QtQuick
import Kalvor
Item {
    id: host
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    width: 576; height: 330
    IslandTabContext {
        id: tabContext
        liveActivities: host.store
        settings: host.settings
        model: host.panelModel
        isPanelSettled: true
        isLiveSectionRevealEligible: true
    }
    LiveActivitiesView { anchors.fill: parent; context: tabContext }
}
)");
        file.close();
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&rig.store)},
                                   {QStringLiteral("settings"), QVariant::fromValue(&rig.settings)},
                                   {QStringLiteral("panelModel"), QVariant::fromValue(&rig.panel)}});
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Follows visual parents. `findChild` follows object ownership instead and can miss items
        // that a repeater or a loader has created.
        std::function<QQuickItem*(QQuickItem*, const QString&)> find = [&find](QQuickItem* item, const QString& name) -> QQuickItem* {
            if (item->objectName() == name)
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = find(child, name))
                    return found;
            return nullptr;
        };
        // Mind the names: the slot that receives its height from the layout is `liveMediaCard`,
        // and the card inside it is `liveMediaSection`.
        QQuickItem* slot = find(view.rootObject(), QStringLiteral("liveMediaCard"));
        QQuickItem* card = find(view.rootObject(), QStringLiteral("liveMediaSection"));
        QVERIFY(slot && card);
        // The layout may not have run yet. Without this wait two heights of zero would count as
        // equal.
        QTRY_VERIFY(slot->height() > 0);
        // The implicit height is the one the card works out for itself, so equality means that the
        // card and the tab use the same budget.
        QCOMPARE(card->implicitHeight(), slot->height());
    }

    // The hero form's members and the artwork slot's over the card's place, the ambient context
    // and the state: the cinema look needs a palette, revealed playing content and the cover; the
    // placeholder looks like loading only until the card has shown a cover.
    void heroMembers_data()
    {
        QTest::addColumn<int>("density"); // 0 spacious (alone), 1 duo, 2 compact
        QTest::addColumn<bool>("palette");
        // Whether the palette comes from the hero context. It sets the cinema radius, 18 with it
        // and 16 without.
        QTest::addColumn<bool>("heroContext");
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<std::optional<NowPlayingState>>("state");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("cinema");
        QTest::addColumn<double>("clipRadius");
        QTest::addColumn<double>("headerHeight");
        QTest::addColumn<QString>("headerTitle");
        QTest::addColumn<double>("glowInset");
        QTest::addColumn<bool>("heroArtwork");
        QTest::addColumn<bool>("placeholderLoading");

        // Both tracks are playing and known. They differ only in the cover, which separates a look
        // that needs a track from one that needs its artwork.
        const std::optional<NowPlayingState> covered = track(QStringLiteral("a"), PS::Playing, png(Qt::red));
        const std::optional<NowPlayingState> coverExpected = track(QStringLiteral("a"));
        const std::optional<NowPlayingState> none;
        // The plain look to compare with: without a palette the corner stays at 14 and the heading
        // in mixed case, although the cover is there.
        QTest::newRow("alone, playing, no palette") << 0 << false << false << true << covered << Status::Available << false << 14.0
                                                    << 21.0 << "Now playing" << 7.0 << true << false;
        // Palette, reveal and cover are all present, so the cinema look applies and the corner
        // becomes the hero's 18.
        QTest::newRow("alone, playing, hero palette") << 0 << true << true << true << covered << Status::Available << true << 18.0
                                                      << 21.0 << "NOW PLAYING" << 7.0 << true << false;
        // One condition is missing. The heading already uses capitals, but the cinema look and its
        // radius wait for the reveal. The cover has not been shown yet, so the placeholder looks
        // like loading.
        QTest::newRow("alone, palette, not revealed") << 0 << true << true << false << covered << Status::Available << false << 14.0
                                                      << 21.0 << "NOW PLAYING" << 7.0 << true << true;
        // Here the cover is the missing condition. An active palette is not enough, and the
        // heading goes back to mixed case as well.
        QTest::newRow("alone, palette, cover still coming") << 0 << true << true << true << coverExpected << Status::Available << false
                                                            << 14.0 << 21.0 << "Now playing" << 7.0 << true << true;
        // Idle lowers the header from 21 to 17 and gives up the hero artwork. The placeholder is
        // at rest, since no cover is expected.
        QTest::newRow("alone, nothing playing") << 0 << false << false << true << none << Status::NothingPlaying << false << 14.0
                                                << 17.0 << "NOW PLAYING" << 7.0 << false << false;
        // Differs from the row above only in the status: checking keeps the tall header and makes
        // the placeholder look like loading.
        QTest::newRow("alone, checking") << 0 << false << false << true << none << Status::Available << false << 14.0 << 21.0
                                         << "NOW PLAYING" << 7.0 << false << true;
        // The cinema look is not limited to the card on its own. In the duo form it has the
        // strip's radius of 16, and the glow's inset is 1 instead of 7.
        QTest::newRow("duo, playing, strip palette") << 1 << true << false << true << covered << Status::Available << true << 16.0
                                                     << 21.0 << "NOW PLAYING" << 1.0 << false << false;
        QTest::newRow("compact, playing") << 2 << false << false << true << covered << Status::Available << false << 14.0 << 17.0
                                          << "Now playing" << 2.0 << false << false;
    }
    void heroMembers()
    {
        QFETCH(int, density);
        QFETCH(bool, palette);
        QFETCH(bool, heroContext);
        QFETCH(bool, revealed);
        QFETCH(std::optional<NowPlayingState>, state);
        QFETCH(Status, status);
        Rig rig;
        // The state follows the status and the reveal comes after both, so the model meets the
        // cover at the moment of the reveal, which is when it is latched as displayed.
        rig.store.setNowPlayingStatus(status);
        rig.store.setNowPlayingState(state);
        rig.model.setIsSoloCard(density == 0);
        rig.model.setDensity(density);
        // A typical height for each density, so that the expected sizes belong to a card as it
        // would be laid out.
        rig.model.setCardHeight(density == 0 ? 220 : density == 1 ? 132
                                                                  : 88);
        rig.model.setIsSectionRevealed(revealed);
        // The two cinema flags are set by hand, without an ambient context, so a row can combine
        // them freely with any cover and reveal.
        rig.model.setCinemaIsActive(palette);
        rig.model.setCinemaUsesHero(heroContext);
        QTEST(rig.model.usesCinemaPresentation(), "cinema");
        QTEST(rig.model.cardClipCornerRadius(), "clipRadius");
        // Follows the hero flag alone, even in rows without the cinema look.
        // `cardClipCornerRadius` is the one that chooses between this value and the plain 14.
        QCOMPARE(rig.model.cinemaCardCornerRadius(), heroContext ? 18.0 : 16.0);
        QTEST(rig.model.panelHeaderHeight(), "headerHeight");
        QTEST(rig.model.headerTitle(), "headerTitle");
        QTEST(rig.model.artworkGlowInset(), "glowInset");
        QTEST(rig.model.isHeroArtwork(), "heroArtwork");
        QTEST(rig.model.artworkPlaceholderLoading(), "placeholderLoading");
        // The cover's corners shrink with the card: 12 alone, 9 in the duo and 6 in the compact
        // form.
        QCOMPARE(rig.model.artworkCornerRadius(), density == 0 ? 12.0 : density == 1 ? 9.0
                                                                                     : 6.0);
        QCOMPARE(rig.model.cardPadding(), density == 2 ? 8.0 : 10.0);
        // A revealed cover is latched on the panel model: the placeholder under it turns idle.
        QCOMPARE(rig.panel.liveMediaArtworkDisplayLatched(), revealed && state && state->artworkData);
    }

    // Another track's cover is blurred by 4 points and darkened by black at 0.18, baked once.
    void staleLookIsBaked()
    {
        // Left half white, right half black, drawn at 40 points from 80 pixels: 8 pixels of blur.
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // A hard edge between columns 39 and 40. With the image this simple, each checked pixel
        // has a value that can be worked out by hand.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
        // Drawn at 40 points, the 80 pixels make 2 per point, so 4 points of blur become 8 pixels.
        // White under black at 0.18 is 255 x 0.82 = 209, and the middle of the edge should be
        // about half of that, near 105.
        const QImage baked = NowPlayingArtworkTile::bakeStale(image, 40);
        QCOMPARE(baked.size(), image.size());
        // Far from the edge: white under black at 0.18.
        QVERIFY(std::abs(qRed(baked.pixel(4, 40)) - 209) <= 3);
        // This pixel is only 4 from the left border, within reach of the blur. It must stay
        // opaque, so the blur may not mix in emptiness from outside the image.
        QVERIFY(qAlpha(baked.pixel(4, 40)) == 255);
        // At the edge the two halves blend; a few pixels in, still partly lit.
        QVERIFY(qRed(baked.pixel(39, 40)) > 60 && qRed(baked.pixel(39, 40)) < 160);
        // Four pixels into the black half, where the source holds 0: any light found here was
        // carried over by the blur.
        QVERIFY(qRed(baked.pixel(44, 40)) > 10);
        // 35 pixels from the edge, far beyond the blur, so black stays black.
        QVERIFY(qRed(baked.pixel(75, 40)) < 3);
        // An empty image gives an empty result, and a size that is not a number still gives an
        // image, so a tile without a valid size keeps its cover.
        QVERIFY(NowPlayingArtworkTile::bakeStale(QImage(), 40).isNull());
        QVERIFY(!NowPlayingArtworkTile::bakeStale(image, std::numeric_limits<double>::quiet_NaN()).isNull());
    }

    // The card alone in the Live tab: the idle, checking and track bodies, the spacious header and
    // its cinema look, the stale cover, the taps and hover under Reduce Motion.
    void heroView()
    {
        Rig rig;
        // Set before the view is loaded, so the card's first body is the idle one and not the
        // spinner.
        rig.store.setNowPlayingStatus(Status::NothingPlaying);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("HeroHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The card covers 10 to 570 across and 10 to 240 down in a host of 600 x 260. The strip
        // left at the right and bottom is where the pointer is parked later to be off the card.
        file.write(R"(import QtQuick
import Kalvor
Item {
    id: host
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    property bool reduceMotion: false
    width: 600; height: 260
    AmbientCinemaContextModel { id: ambient; objectName: "ambient"; store: host.store; settings: host.settings }
    NowPlayingCard {
        objectName: "card"
        x: 10; y: 10
        width: 560
        store: host.store
        settings: host.settings
        panelModel: host.panelModel
        coordinator: null
        density: 0
        isSoloCard: true
        cardHeight: 230
        reduceMotion: host.reduceMotion
        ambientCinema: ambient
    }
}
)");
        file.close();
        QQuickView view;
        IslandUi::install(*view.engine(), QtScheduler::shared());
        view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&rig.store)},
                                   {QStringLiteral("settings"), QVariant::fromValue(&rig.settings)},
                                   {QStringLiteral("panelModel"), QVariant::fromValue(&rig.panel)}});
        view.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        // Looks an item up anew each time it is used, so a step does not hold on to an item the
        // card may have replaced since.
        const auto find = [root](const QString& name) { return root->findChild<QQuickItem*>(name); };
        // The three bodies exist side by side and trade visibility. They are checked for once
        // here, because the later steps use the result of the search without testing it.
        QVERIFY(find(QStringLiteral("heroIdleBody")) && find(QStringLiteral("heroLoadingBody")) && find(QStringLiteral("heroTrackBody")));

        // Nothing playing: the idle body and the section heading.
        QTRY_VERIFY(find(QStringLiteral("heroIdleBody"))->isVisible());
        // The idle card has a heading of its own. Exactly one of the two headers should show, so
        // the spacious one is checked to be hidden.
        QVERIFY(find(QStringLiteral("heroSoloIdleHeader"))->isVisible());
        QVERIFY(!find(QStringLiteral("heroSpaciousHeader"))->isVisible());
        QTRY_VERIFY(!find(QStringLiteral("heroTrackBody"))->isVisible());

        // Checking: the spinner turns while it shows.
        rig.store.setNowPlayingStatus(Status::Available);
        QTRY_VERIFY(find(QStringLiteral("heroLoadingBody"))->isVisible());
        // Waited for, since the old body may remain for a moment while the new one comes in.
        QTRY_VERIFY(!find(QStringLiteral("heroIdleBody"))->isVisible());
        // Searched for as a plain object, because what is wanted is its `running` property and not
        // anything drawn.
        auto* turn = root->findChild<QObject*>(QStringLiteral("spinnerTurn"));
        QVERIFY(turn);
        QTRY_VERIFY(turn->property("running").toBool());
        QVERIFY(find(QStringLiteral("heroSpaciousHeader"))->isVisible());

        // A track with a cover: the track body, the controls, the band; the palette turns the
        // header into the cinema title and fades the glass.
        rig.store.setNowPlayingState(track(QStringLiteral("a"), PS::Playing, png(QColor(220, 60, 40), 64)));
        QTRY_VERIFY(find(QStringLiteral("heroTrackBody"))->isVisible());
        // Once the loading body has gone, its spinner has to stop, or it would keep the scene busy
        // unseen.
        QTRY_VERIFY(!turn->property("running").toBool());
        QTRY_COMPARE(find(QStringLiteral("nowPlayingTitle"))->property("text").toString(), QStringLiteral("Title a"));
        QTRY_VERIFY(find(QStringLiteral("nowPlayingControls"))->isVisible());
        QTRY_VERIFY(find(QStringLiteral("nowPlayingProgressFooter"))->isVisible());
        QTRY_COMPARE(find(QStringLiteral("heroHeaderTitle"))->property("text").toString(), QStringLiteral("NOW PLAYING"));
        auto* ambient = root->findChild<QObject*>(QStringLiteral("ambient"));
        QVERIFY(ambient->property("isActive").toBool());
        // A valid end colour shows that the heading is painted with a gradient, as the cinema
        // title is, and not only written in capitals.
        QCOMPARE(find(QStringLiteral("heroHeaderTitle"))->property("gradientEnd").value<QColor>().isValid(), true);
        QTRY_COMPARE(find(QStringLiteral("nowPlayingSurface"))->opacity(), 0.0);
        auto* artwork = find(QStringLiteral("nowPlayingArtwork"));
        QTRY_VERIFY(artwork->property("hasImage").toBool());
        QVERIFY(!artwork->property("isStale").toBool());
        // The cover belongs to the track shown, so no blurred copy may have been made for it. This
        // is the zero against which the next step counts.
        QCOMPARE(artwork->property("staleBakeCount").toInt(), 0);
        QTRY_VERIFY(find(QStringLiteral("nowPlayingArtworkGlow"))->isVisible());

        // The cover of the previous track under the next one: baked stale once, no glow.
        NowPlayingState borrowed = track(QStringLiteral("b"), PS::Playing, png(QColor(220, 60, 40), 64));
        // The bytes are the same as before and only the ownership changes, so the stale look must
        // come from comparing the two identities, not from new artwork.
        borrowed.artworkTrackID = QStringLiteral("a");
        rig.store.setNowPlayingState(borrowed);
        artwork = find(QStringLiteral("nowPlayingArtwork"));
        QTRY_VERIFY(artwork->property("isStale").toBool());
        QTRY_VERIFY(artwork->property("hasImage").toBool());
        // One bake for this cover. The count is read again after the pause, to show that a change
        // of state does not cause a second.
        QCOMPARE(artwork->property("staleBakeCount").toInt(), 1);
        QTRY_VERIFY(!find(QStringLiteral("nowPlayingArtworkGlow"))->isVisible());
        // Alters the playback state and nothing about the cover.
        borrowed.playbackState = PS::Paused;
        rig.store.setNowPlayingState(borrowed);
        // Repeater delegates are visual children only.
        std::function<QQuickItem*(QQuickItem*)> findPlay = [&findPlay](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("nowPlayingCommand1"))
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = findPlay(child))
                    return found;
            return nullptr;
        };
        QQuickItem* play = findPlay(root);
        QVERIFY(play);
        QTRY_COMPARE(play->property("symbol").toString(), QStringLiteral("play.fill"));
        // Read after the button has changed to play, which proves that the paused state has
        // reached the view. The bake from before is still in use.
        QCOMPARE(artwork->property("staleBakeCount").toInt(), 1);

        // Hover grows and lifts the card, except under Reduce Motion.
        QQuickItem* body = find(QStringLiteral("nowPlayingBody"));
        QVERIFY(body);
        QTest::mouseMove(&view, QPoint(200, 100));
        // The margin above 1 keeps a rounding error from counting as growth.
        QTRY_VERIFY(body->scale() > 1.001);
        // Onto one of its buttons: still over the card, which stays grown.
        QTest::mouseMove(&view, play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint());
        QTRY_VERIFY(play->property("isHovered").toBool());
        // Time for the card to shrink if the button had taken the hover from it. Checking at once
        // would miss a slow return.
        QTest::qWait(300);
        QVERIFY(find(QStringLiteral("card"))->property("isHovered").toBool());
        QVERIFY(body->scale() > 1.001);
        // Outside the card, whose right and bottom edges are at 570 and 240.
        QTest::mouseMove(&view, QPoint(595, 255));
        QTRY_COMPARE(body->scale(), 1.0);
        root->setProperty("reduceMotion", true);
        QTest::mouseMove(&view, QPoint(200, 100));
        // The card still knows that the pointer is over it. Only the growth is left out under
        // Reduce Motion, so hover is confirmed before the scale is checked.
        QTRY_VERIFY(find(QStringLiteral("card"))->property("isHovered").toBool());
        // Gives a wrongly started growth time to show, since a scale read immediately would be 1
        // in either case.
        QTest::qWait(300);
        QCOMPARE(body->scale(), 1.0);
    }

    // Each distinct content is decoded once per size; bad bytes answer no image; the cache stays
    // within its entries.
    void decodeCache()
    {
        int calls = 0;
        // The cache is given its own decoder here, so each real decode is counted. It answers an
        // empty image for bytes it cannot read, just as a failed decode would.
        NowPlayingArtworkDecodeCache cache([&calls](const QByteArray& bytes, int edge) {
            ++calls;
            QImage image;
            image.loadFromData(bytes);
            return edge > 0 && !image.isNull() ? image.scaled(edge, edge) : image;
        });
        const QByteArray red = png(Qt::red), blue = png(Qt::blue);
        QVERIFY(!cache.image(red, 16).isNull());
        QVERIFY(!cache.image(QByteArray(red), 16).isNull());                         // the same shared buffer
        QVERIFY(!cache.image(QByteArray(red.constData(), red.size()), 16).isNull()); // equal content, another buffer
        // Three requests, one decode: the key is the content together with the size, whichever
        // buffer the bytes lie in.
        QCOMPARE(calls, 1);
        // Bytes over a buffer the cache does not own: the buffer rewritten in place with another
        // image of the same size is another content, never the entry made from its old bytes.
        QCOMPARE(blue.size(), red.size());
        // The copy shares its memory with `red` until it is detached. Without that step it would
        // have no buffer of its own to rewrite.
        QByteArray outside = red;
        outside.detach();
        // Refers to the memory of `outside` without copying it, so `outside` has to live on
        // unchanged in address while this view of it is used.
        const QByteArray overOutside = QByteArray::fromRawData(outside.constData(), outside.size());
        QCOMPARE(cache.image(overOutside, 8).pixelColor(0, 0), QColor(Qt::red));
        // Address and length stay the same and only the content changes. A cache that compared
        // pointers would now answer with the red image.
        std::memcpy(outside.data(), blue.constData(), size_t(blue.size()));
        QCOMPARE(cache.image(overOutside, 8).pixelColor(0, 0), QColor(Qt::blue));
        // One decode from before, one for red at size 8 and one for the blue bytes in its place.
        QCOMPARE(calls, 3);
        // Red at size 8 is still answered from the cache, although the buffer it was decoded from
        // now holds blue. The entry therefore does not depend on that memory.
        QCOMPARE(cache.image(red, 8).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(calls, 3);
        // The same content at another size is a separate entry and costs a decode.
        QCOMPARE(cache.image(red, 32).width(), 32);
        QCOMPARE(calls, 4);
        QVERIFY(cache.image(QByteArray("not an image"), 16).isNull());
        QVERIFY(cache.image(QByteArray("not an image"), 16).isNull());
        // Asked for twice, tried once: a failure is remembered too, so broken artwork is not
        // decoded again on each request.
        QCOMPARE(calls, 5);
        QVERIFY(cache.image(QByteArray(), 16).isNull());
        // Empty bytes are answered before the decoder is reached, so the count does not move.
        QCOMPARE(calls, 5);
        // Hues from 0 to 285 in steps of 15 give 20 different covers, enough to fill the cache
        // past its limit and force older entries out.
        for (int i = 0; i < 20; ++i)
            cache.image(png(QColor::fromHsv(i * 15, 200, 200)), 16);
        // Exactly at the limit: new covers are still taken in, and the oldest content makes room
        // for them. The bytes held have a limit of their own.
        QCOMPARE(cache.entryCount(), NowPlayingArtworkDecodeCache::maxEntries);
        QVERIFY(cache.heldBytes() <= NowPlayingArtworkDecodeCache::maxHeldBytes);
    }

    // The shared decoder's limits: a header claiming more than the pixel limit does not decode;
    // a large image decodes at the drawn size.
    void boundedDecoder()
    {
        // Built without a decoder of its own, so this goes through the default one and its limits.
        NowPlayingArtworkDecodeCache cache;
        QImage big(1200, 600, QImage::Format_RGB32);
        big.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        big.save(&buffer, "PNG");
        // The longer side becomes 64 and the other follows in proportion: 600 x 64 / 1200 = 32.
        const QImage scaled = cache.image(bytes, 64);
        QCOMPARE(scaled.size(), QSize(64, 32));
        // A PNG header claiming 50 000 x 50 000 pixels.
        QByteArray huge = png(Qt::red);
        // Two big-endian numbers of four bytes, each 0xC350 = 50000. The casts are needed because
        // 0xC3 does not fit a signed char.
        const char dims[] = {0, 0, char(0xC3), 0x50, 0, 0, char(0xC3), 0x50};
        // In a PNG the width and height follow the 8 byte signature and the 8 bytes of the first
        // chunk's length and type, so they start at byte 16. Replacing 8 bytes by 8 leaves the
        // rest where it was.
        huge.replace(16, 8, QByteArray(dims, 8));
        QVERIFY(cache.image(huge, 64).isNull());
    }
};

// The view tests open windows, so this needs the main function that creates an application with a
// user interface, not the one without.
QTEST_MAIN(LiveMediaCardTest)
#include "tst_livemediacard.moc"
