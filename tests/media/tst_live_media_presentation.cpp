/*
 * Checks the path from a playback snapshot to what the live media card shows.
 * LiveMediaPresentationState::make combines track, output and the two switches; LiveMediaText
 * turns the result into title, subtitle and caption, while LiveMediaSurfaceModes picks the mode
 * from the raw inputs. Further tests cover the rules for revealing the section and the formatting
 * of position, time and volume, including values that are not finite. The code under test gets the
 * current time as an argument, so no result depends on the real clock.
 */
#include "features/media/LiveMediaPresentation.h"

#include <QTest>
#include <QTimeZone>
#include <limits>

using PS = NowPlayingState::PlaybackState;
using Kind = LiveMediaPresentationState::Kind;
using Status = NowPlayingAvailabilityStatus;
using Mode = LiveMediaSurfaceMode;

namespace {

// The fixed "now" of these tests, in UTC so that the local time zone has no influence.
const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// By default the track was captured 10 seconds before t0, so a playing one has moved on from 30 to
// 40 by then, past its length of 35. Note the order: this helper takes elapsed before duration,
// while make takes duration first.
NowPlayingState track(PS state = PS::Playing, double elapsed = 30, double duration = 35,
                      QDateTime capturedAt = t0.addSecs(-10), QString artist = QStringLiteral("Artist"),
                      NowPlayingProvider provider = NowPlayingProvider::Music)
{
    return NowPlayingState::make(QStringLiteral("Music:Title"), provider, QStringLiteral("Title"), artist, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, duration, elapsed, state,
                                 capturedAt, {});
}

// Name and volume are filled in for every kind, even Unavailable. A missing caption in that row
// therefore comes from the kind and not from an empty name.
HeadphonesState output(HeadphonesState::Kind kind = HeadphonesState::Kind::Speakers)
{
    HeadphonesState state;
    state.kind = kind;
    state.deviceName = QStringLiteral("Desk Speakers");
    state.volume = 0.5;
    return state;
}

} // namespace

// These declarations specialise a Qt template and so must stand outside the anonymous namespace,
// before the first use of the types as columns.
Q_DECLARE_METATYPE(std::optional<NowPlayingState>)
Q_DECLARE_METATYPE(std::optional<HeadphonesState>)
Q_DECLARE_METATYPE(NowPlayingState)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(std::optional<double>)

class LiveMediaPresentationTest : public QObject {
    Q_OBJECT

private slots:
    // The presentation, its texts and the output caption, over the switches, the snapshot and the
    // status.
    void presentation_data()
    {
        QTest::addColumn<std::optional<NowPlayingState>>("nowPlaying");
        QTest::addColumn<std::optional<HeadphonesState>>("out");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("outputEnabled");
        QTest::addColumn<Status>("status");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("caption"); // "<none>" for no caption

        // A table cell must have exactly the type of its column, so the empty and the filled value
        // are both typed as optionals. For the same reason the rows wrap track() in std::optional.
        // Plain string literals are fine, because QTest stores them as QString.
        const std::optional<NowPlayingState> none;
        const std::optional<HeadphonesState> speakers = output();
        // The switch outranks the track: the result is idle even though one is playing. The output
        // is still shown, but by its bare name, because "Playing on" needs a track on display.
        QTest::newRow("off with a playing track") << std::optional(track()) << speakers << false << true << Status::Available
                                                  << Kind::Idle << Mode::Disabled << "Now playing is off"
                                                  << "Enable it in Settings"
                                                  << "Desk Speakers";
        QTest::newRow("playing") << std::optional(track()) << speakers << true << true << Status::Available << Kind::Playing
                                 << Mode::Track << "Title"
                                 << "Artist"
                                 << "Playing on Desk Speakers";
        QTest::newRow("paused caption as playing") << std::optional(track(PS::Paused)) << speakers << true << true
                                                   << Status::Available << Kind::Paused << Mode::Track << "Title"
                                                   << "Artist"
                                                   << "Playing on Desk Speakers";
        // There is no separate kind for stopped. The track also stays on display although the
        // status says that nothing is playing.
        QTest::newRow("stopped is paused") << std::optional(track(PS::Stopped)) << speakers << true << true
                                           << Status::NothingPlaying << Kind::Paused << Mode::Track << "Title"
                                           << "Artist"
                                           << "Playing on Desk Speakers";
        // A status such as ProviderUnreachable shapes the texts only when there is no track.
        QTest::newRow("track whatever the status") << std::optional(track()) << speakers << true << true
                                                   << Status::ProviderUnreachable << Kind::Playing << Mode::Track << "Title"
                                                   << "Artist"
                                                   << "Playing on Desk Speakers";
        // With the output switch off the presentation drops the device altogether, so output() is
        // empty as well.
        QTest::newRow("output switched off") << std::optional(track()) << speakers << true << false << Status::Available
                                             << Kind::Playing << Mode::Track << "Title"
                                             << "Artist"
                                             << "<none>";
        // Unlike in the row above, output() still holds the device here; only visibleOutput() and
        // the caption leave it out.
        QTest::newRow("unavailable output") << std::optional(track()) << std::optional(output(HeadphonesState::Kind::Unavailable))
                                            << true << true << Status::Available << Kind::Playing << Mode::Track << "Title"
                                            << "Artist"
                                            << "<none>";
        // An empty artist is replaced by the provider's name, so the subtitle line does not go
        // blank.
        QTest::newRow("empty artist on Spotify")
            << std::optional(track(PS::Playing, 0, 0, t0, QString(), NowPlayingProvider::Spotify)) << speakers << true << true
            << Status::Available << Kind::Playing << Mode::Track << "Title"
            << "Spotify"
            << "Playing on Desk Speakers";
        // Available without a track means that the answer is still pending, so this is shown as
        // checking and not as nothing playing.
        QTest::newRow("checking") << none << speakers << true << true << Status::Available << Kind::Idle << Mode::Checking
                                  << "Now playing" << QStringLiteral("Checking for media\u2026") << "Desk Speakers";
        QTest::newRow("nothing playing") << none << speakers << true << true << Status::NothingPlaying << Kind::Idle
                                         << Mode::NothingPlaying << "Nothing playing"
                                         << "Play music or audio in Music or Spotify to see it here"
                                         << "Desk Speakers";
        // No output is passed at all here. The title is the same as for nothing playing and for
        // unreachable; the subtitle tells the three apart.
        QTest::newRow("permission") << none << std::optional<HeadphonesState>() << true << true
                                    << Status::AutomationPermissionNeeded << Kind::Idle << Mode::AutomationPermissionNeeded
                                    << "Nothing playing"
                                    << "Allow media automation"
                                    << "<none>";
        QTest::newRow("unreachable") << none << speakers << true << true << Status::ProviderUnreachable << Kind::Idle
                                     << Mode::ProviderUnreachable << "Nothing playing"
                                     << "No media playing right now"
                                     << "Desk Speakers";
        // With the feature off the status no longer matters: the texts match those of the first
        // row.
        QTest::newRow("off, nothing") << none << speakers << false << false << Status::NothingPlaying << Kind::Idle
                                      << Mode::Disabled << "Now playing is off"
                                      << "Enable it in Settings"
                                      << "<none>";
    }
    void presentation()
    {
        QFETCH(std::optional<NowPlayingState>, nowPlaying);
        QFETCH(std::optional<HeadphonesState>, out);
        QFETCH(bool, enabled);
        QFETCH(bool, outputEnabled);
        QFETCH(Status, status);
        const auto p = LiveMediaPresentationState::make(nowPlaying, out, enabled, outputEnabled);
        QTEST(p.kind(), "kind");
        QCOMPARE(p.isPlaying(), p.kind() == Kind::Playing);
        // A paused track can open its app just as a playing one can; only the idle kind cannot.
        QCOMPARE(p.canOpenProviderApp(), p.kind() != Kind::Idle);
        QCOMPARE(p.output().has_value(), outputEnabled && out.has_value());
        // The mode is worked out from the inputs and not from p, so each row also checks that both
        // paths agree.
        QTEST(LiveMediaSurfaceModes::resolved(enabled, nowPlaying, status), "mode");
        QTEST(LiveMediaText::title(p, status, enabled), "title");
        QTEST(LiveMediaText::subtitle(p, status, enabled), "subtitle");
        // The marker keeps an absent caption apart from an empty one.
        QTEST(LiveMediaText::outputCaption(p).value_or(QStringLiteral("<none>")), "caption");
        // Caption and visible output must appear together, or a view could draw a device without
        // its text.
        QCOMPARE(p.visibleOutput().has_value(), LiveMediaText::outputCaption(p).has_value());
    }

    void surfaceModeCounts()
    {
        QVERIFY(LiveMediaSurfaceModes::isIdleLoading(Mode::Checking));
        // Disabled and Track are not idle results, and Checking is still open, so none of them
        // counts as confirmed. The modes in the next loop do, and must not count as loading at the
        // same time.
        for (Mode mode : {Mode::Disabled, Mode::Track, Mode::Checking})
            QVERIFY(!LiveMediaSurfaceModes::isIdleConfirmed(mode));
        for (Mode mode : {Mode::NothingPlaying, Mode::AutomationPermissionNeeded, Mode::ProviderUnreachable}) {
            QVERIFY(LiveMediaSurfaceModes::isIdleConfirmed(mode));
            QVERIFY(!LiveMediaSurfaceModes::isIdleLoading(mode));
        }
    }

    void emptyTitleStaysEmpty()
    {
        auto state = track();
        // An empty artist gets a substitute, an empty title does not: "Nothing playing" would be
        // wrong above a track that is there.
        state.title.clear();
        const auto p = LiveMediaPresentationState::make(state, std::nullopt, true, true);
        QCOMPARE(LiveMediaText::title(p, Status::Available, true), QString());
    }

    void revealPolicy()
    {
        NowPlayingState withArt = track();
        withArt.artworkData = QByteArray("png");
        NowPlayingState withoutArt = track();
        // Differs from withoutArt in this flag alone. There is no picture to wait for, so the
        // track is ready at once.
        NowPlayingState noArtSupport = track();
        noArtSupport.capabilities.supportsArtwork = false;
        // The only case that waits: the second argument asks for a picture, the track supports
        // one, and none has arrived. Each of the next three checks changes one of these
        // conditions.
        QVERIFY(!LiveMediaRevealPolicy::isReadyForArtworkReveal(withoutArt, true));
        QVERIFY(LiveMediaRevealPolicy::isReadyForArtworkReveal(withArt, true));
        QVERIFY(LiveMediaRevealPolicy::isReadyForArtworkReveal(withoutArt, false));
        QVERIFY(LiveMediaRevealPolicy::isReadyForArtworkReveal(noArtSupport, true));

        // The track used below has no picture, so these checks also show that a missing picture
        // does not hold back the warm cache.
        const std::optional<NowPlayingState> some = withoutArt, none;
        QVERIFY(!LiveMediaRevealPolicy::warmCacheReadyToShow(false, some, true));
        QVERIFY(!LiveMediaRevealPolicy::warmCacheReadyToShow(true, some, false));
        // All three are needed: both flags and a track. The neighbouring checks each take one
        // away.
        QVERIFY(LiveMediaRevealPolicy::warmCacheReadyToShow(true, some, true));
        QVERIFY(!LiveMediaRevealPolicy::warmCacheReadyToShow(true, none, true));
        // Without a track the warm cache cannot help, so the first argument carries this result
        // alone. In the next line it is the other way round: nothing was revealed before, but the
        // cache is ready.
        QVERIFY(LiveMediaRevealPolicy::effectiveHasRevealedPresence(true, false, none, true));
        QVERIFY(LiveMediaRevealPolicy::effectiveHasRevealedPresence(false, true, some, true));

        QVERIFY(LiveMediaRevealPolicy::shouldHoldSectionHidden(false, false, none, Status::NothingPlaying, true));
        QVERIFY(!LiveMediaRevealPolicy::shouldHoldSectionHidden(true, false, some, Status::Available, false));
        // Compare with the other checks that use Available: each differs from this one in a single
        // argument, and each releases the hold. It ends when the second argument is false, when
        // the last one is true, or when there is no track to wait for.
        QVERIFY(LiveMediaRevealPolicy::shouldHoldSectionHidden(true, true, some, Status::Available, false));
        QVERIFY(!LiveMediaRevealPolicy::shouldHoldSectionHidden(true, true, some, Status::Available, true));
        QVERIFY(!LiveMediaRevealPolicy::shouldHoldSectionHidden(true, true, none, Status::Available, false));
    }

    // Position and progress, including numbers a player should never send.
    void elapsedAndProgress_data()
    {
        QTest::addColumn<NowPlayingState>("state");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("progress");
        // 30 + 10 seconds since capture = 40, cut to the length of 35.
        QTest::newRow("playing, clamped to the length") << track(PS::Playing, 30, 35) << 35.0 << 1.0;
        // A length of 0 means unknown: the position is not cut, and progress is 0 instead of a
        // division by zero.
        QTest::newRow("playing, unknown length") << track(PS::Playing, 30, 0) << 40.0 << 0.0;
        QTest::newRow("paused ignores the clock") << track(PS::Paused, 30, 35) << 30.0 << 30.0 / 35;
        QTest::newRow("paused quarter") << track(PS::Paused, 60, 240) << 60.0 << 0.25;
        // 5 - 20 = -15, which is raised to 0.
        QTest::newRow("capture in the future") << track(PS::Playing, 5, 100, t0.addSecs(20)) << 0.0 << 0.0;
        QTest::newRow("elapsed NaN") << track(PS::Paused, kNaN, 100) << 0.0 << 0.0;
        // An infinite position becomes 0, not the end of the track: it is treated as no reading,
        // like NaN.
        QTest::newRow("elapsed infinite") << track(PS::Paused, kInf, 100) << 0.0 << 0.0;
        QTest::newRow("elapsed -infinite") << track(PS::Paused, -kInf, 100) << 0.0 << 0.0;
        // This length and the two after it count as unknown, so the position of 20 stays and
        // progress is 0.
        QTest::newRow("duration NaN") << track(PS::Paused, 20, kNaN) << 20.0 << 0.0;
        QTest::newRow("duration infinite") << track(PS::Paused, 20, kInf) << 20.0 << 0.0;
        QTest::newRow("duration negative") << track(PS::Paused, 20, -5) << 20.0 << 0.0;
        // Positions stop at 1e9 seconds, which keeps later conversions to whole numbers in range.
        QTest::newRow("elapsed 1e300") << track(PS::Paused, 1e300, 0) << 1e9 << 0.0;
        // The length is cut to 1e9 too. If only the position were, progress would come out near 0
        // instead of 1.
        QTest::newRow("duration 1e300") << track(PS::Paused, 1e300, 1e300) << 1e9 << 1.0;
    }
    void elapsedAndProgress()
    {
        QFETCH(NowPlayingState, state);
        QTEST(MediaProgressFormatter::elapsed(state, t0), "elapsed");
        QFETCH(double, progress);
        // An absolute tolerance also works where 0 is expected; a relative one would accept
        // nothing but an exact 0 there.
        QVERIFY(qAbs(MediaProgressFormatter::progress(state, t0) - progress) < 1e-12);
    }

    void timestamp_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0:00";
        // The value is rounded before it is split into minutes and seconds, so 59.5 becomes 1:00
        // and not 0:60.
        QTest::newRow("59.5") << 59.5 << "1:00";
        QTest::newRow("59.4") << 59.4 << "0:59";
        QTest::newRow("-3") << -3.0 << "0:00";
        QTest::newRow("600") << 600.0 << "10:00";
        // Minutes run on past 59: 3725 = 62 * 60 + 5.
        QTest::newRow("no hour field") << 3725.0 << "62:05";
        QTest::newRow("NaN") << kNaN << "0:00";
        QTest::newRow("infinity") << kInf << "0:00";
        QTest::newRow("-infinity") << -kInf << "0:00";
        // The value is first cut to 1e9 seconds: 16666666 * 60 + 40 = 1000000000.
        QTest::newRow("1e300") << 1e300 << "16666666:40";
    }
    void timestamp()
    {
        QFETCH(double, seconds);
        QTEST(MediaProgressFormatter::timestamp(seconds), "text");
    }

    void volume_data()
    {
        QTest::addColumn<std::optional<double>>("volume");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<double>() << "--";
        QTest::newRow("0.005 rounds up") << std::optional(0.005) << "1%";
        // 12.5 goes up to 13; rounding halves to the even number would give 12.
        QTest::newRow("0.125 rounds up") << std::optional(0.125) << "13%";
        QTest::newRow("quarter") << std::optional(0.25) << "25%";
        QTest::newRow("zero") << std::optional(0.0) << "0%";
        QTest::newRow("boosted") << std::optional(1.2) << "120%";
        // A volume that is not finite looks the same as an absent one.
        QTest::newRow("NaN") << std::optional(kNaN) << "--";
        QTest::newRow("infinity") << std::optional(kInf) << "--";
        // The limit of 1e9 applies to the percentage, not to the volume before it is multiplied by
        // 100.
        QTest::newRow("1e300 bounded") << std::optional(1e300) << "1000000000%";
    }
    void volume()
    {
        QFETCH(std::optional<double>, volume);
        QTEST(MediaProgressFormatter::volumePercent(volume), "text");
        // Without a first argument the display shows the dashes, whatever the second one holds.
        QCOMPARE(HeadphonesVolumeDisplay::percent(std::nullopt, 0.5), QStringLiteral("--"));
        // Skips the row without a volume, since reading an empty optional is undefined. When both
        // arguments are present the second is the one shown: no row expects 10%, so using the 0.1
        // by mistake would fail.
        if (volume)
            QTEST(HeadphonesVolumeDisplay::percent(0.1, *volume), "text");
    }
};

QTEST_GUILESS_MAIN(LiveMediaPresentationTest)
#include "tst_live_media_presentation.moc"
