/*
 * Checks the value rules of the media feature without a coordinator, clock or player: merging and
 * comparing states, naming audio outputs, turning MPRIS properties into a state, caching artwork
 * and deciding when a shown track is cleared. Most tests are tables: a slot ending in _data fills
 * the rows, and the slot of the same name runs once per row. Inputs are built by small helpers
 * with fixed values, so a row spells out what matters to it. The exception to this isolation is
 * the hook that tells whether a provider is running, which is process-wide and is set anew for
 * each policy row.
 */
#include "features/media/HeadphoneClassifier.h"
#include "features/media/MprisPlayerReading.h"
#include "features/media/NowPlayingArtworkCache.h"
#include "features/media/NowPlayingPresentationPolicy.h"
#include "features/media/NowPlayingState.h"

#include <QTest>
#include <limits>

using PS = NowPlayingState::PlaybackState;
// Test columns are stored by Qt metatype, which addColumn and QFETCH use to identify and copy the
// values.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QUrl>)
Q_DECLARE_METATYPE(AudioOutputState)

namespace {
// A fixed UTC time keeps exact comparisons independent of the clock and time zone of the machine.
const QDateTime t0(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

// The parameter order differs from make(): here the owner comes before the URL, there the URL
// comes before the owner. The defaults give a light state with no picture, owner, URL or icon.
NowPlayingState track(const QString& id, std::optional<QByteArray> art = std::nullopt, std::optional<QString> owner = std::nullopt,
                      std::optional<QUrl> url = std::nullopt, std::optional<QByteArray> icon = std::nullopt)
{
    return NowPlayingState::make(id, NowPlayingProvider::Music, id + QStringLiteral(" title"), QStringLiteral("artist"),
                                 QStringLiteral("album"), art, url, owner, icon, 200, 10, PS::Playing, t0, {});
}
} // namespace

class NowPlayingModelTest : public QObject {
    Q_OBJECT

private slots:
    // The owner says which track the picture belongs to. With bytes and no explicit owner it is
    // the state's own id, without bytes there is none, and an explicit owner such as "z" wins over
    // the id.
    void constructionOwnsArtworkOnlyWithBytes()
    {
        QCOMPARE(track(QStringLiteral("a"), QByteArray("x")).artworkTrackID, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(track(QStringLiteral("a")).artworkTrackID, std::nullopt);
        QCOMPARE(track(QStringLiteral("a"), QByteArray("x"), QStringLiteral("z")).artworkTrackID, std::optional<QString>(QStringLiteral("z")));
    }

    // Each row gives the stored state, the newer one and the expected picture, owner, URL and
    // icon. What decides is whether the id changed and whether the newer state brings bytes. An
    // icon is replaced only when the newer state has one.
    void mergeKeepsArtworkAndOwner_data()
    {
        QTest::addColumn<NowPlayingState>("stored");
        QTest::addColumn<NowPlayingState>("newer");
        QTest::addColumn<std::optional<QByteArray>>("art");
        QTest::addColumn<std::optional<QString>>("owner");
        QTest::addColumn<std::optional<QUrl>>("url");
        QTest::addColumn<std::optional<QByteArray>>("icon");
        const QByteArray A("AAA"), B("BBB"), I("icon"), J("icon2");
        const QUrl u1(QStringLiteral("https://x/1")), u2(QStringLiteral("https://x/2"));
        // The newer state has no picture data at all, as from a quick read, and absence does not
        // erase what is stored. The owner is "t" because the stored state was built with bytes and
        // no explicit owner.
        QTest::newRow("same id, light snapshot keeps everything")
            << track("t", A, std::nullopt, u1, I) << track("t") << std::optional(A) << std::optional<QString>("t") << std::optional(u1)
            << std::optional(I);
        // The newer state on its own would name "t" as owner. Since the bytes are equal, the
        // picture is still the one that came from "old", and the owner stays.
        QTest::newRow("same id, equal bytes keep an earlier owner")
            << track("t", A, QStringLiteral("old")) << track("t", A) << std::optional(A) << std::optional<QString>("old")
            << std::optional<QUrl>() << std::optional<QByteArray>();
        // Different bytes for the same id are a picture of its own, so the inherited owner "old"
        // is replaced by "t".
        QTest::newRow("same id, new bytes own the track")
            << track("t", A, QStringLiteral("old")) << track("t", B) << std::optional(B) << std::optional<QString>("t")
            << std::optional<QUrl>() << std::optional<QByteArray>();
        QTest::newRow("same id, new URL and icon taken")
            << track("t", A, std::nullopt, u1, I) << track("t", std::nullopt, std::nullopt, u2, J) << std::optional(A)
            << std::optional<QString>("t") << std::optional(u2) << std::optional(J);
        // The old picture stays visible until the new track has bytes, and owner "a" marks it as
        // borrowed. The URL must match the picture, so u1 stays and u2 is dropped.
        QTest::newRow("new id without bytes carries picture and URL over; new URL dropped")
            << track("a", A, std::nullopt, u1, I) << track("b", std::nullopt, std::nullopt, u2) << std::optional(A)
            << std::optional<QString>("a") << std::optional(u1) << std::optional(I);
        // Ownership passes through a chain of tracks: the picture of "z", already borrowed by "a",
        // still belongs to "z" when "b" arrives.
        QTest::newRow("new id without bytes keeps the previous owner")
            << track("a", A, QStringLiteral("z")) << track("b") << std::optional(A) << std::optional<QString>("z") << std::optional<QUrl>()
            << std::optional<QByteArray>();
        // With no picture to carry, the owner becomes the stored id "a", although that state had
        // no owner. The newer URL is dropped here as well.
        QTest::newRow("new id without bytes after none: nothing carried but the owner names the previous track")
            << track("a") << track("b", std::nullopt, std::nullopt, u2) << std::optional<QByteArray>() << std::optional<QString>("a")
            << std::optional<QUrl>() << std::optional<QByteArray>();
        // Equal bytes under a new id count as the previous track's picture, so "b" does not become
        // the owner. As the newer state did bring bytes, its URL is taken.
        QTest::newRow("new id, same bytes: previous owner stays, new URL kept")
            << track("a", A) << track("b", A, std::nullopt, u2) << std::optional(A) << std::optional<QString>("a") << std::optional(u2)
            << std::optional<QByteArray>();
        QTest::newRow("new id, new bytes, own icon")
            << track("a", A, std::nullopt, std::nullopt, I) << track("b", B, std::nullopt, std::nullopt, J) << std::optional(B)
            << std::optional<QString>("b") << std::optional<QUrl>() << std::optional(J);
    }
    // The stored state is the receiver and the newer one the argument; swapping them would reverse
    // the rules. The id comes from the newer state in each row, even when the picture does not.
    void mergeKeepsArtworkAndOwner()
    {
        QFETCH(NowPlayingState, stored);
        QFETCH(NowPlayingState, newer);
        const NowPlayingState merged = stored.merged(newer);
        QTEST(merged.artworkData, "art");
        QTEST(merged.artworkTrackID, "owner");
        QTEST(merged.artworkURL, "url");
        QTEST(merged.providerIconData, "icon");
        QCOMPARE(merged.id, newer.id);
    }

    void mergeOfSameTrackTakesNewerFieldsButKeepsCapabilities()
    {
        NowPlayingState stored = track("t", QByteArray("A"));
        NowPlayingState newer = track("t");
        newer.title = QStringLiteral("renamed");
        // A missing album in the newer state removes the stored one. This differs from artwork,
        // URL and icon, where a missing value keeps what was there.
        newer.album.reset();
        newer.elapsed = 42;
        newer.playbackState = PS::Paused;
        newer.provider = NowPlayingProvider::Spotify;
        newer.capturedAt = t0.addSecs(5);
        // Among the fields checked here, capabilities are the one that stays with the stored state
        // for an unchanged id; the expected value is the default set it was built with.
        newer.capabilities = {false, false};
        const NowPlayingState merged = stored.merged(newer);
        QCOMPARE(merged.title, QStringLiteral("renamed"));
        QCOMPARE(merged.album, std::nullopt);
        QCOMPARE(merged.elapsed, 42.0);
        QCOMPARE(merged.playbackState, PS::Paused);
        QCOMPARE(merged.provider, NowPlayingProvider::Spotify);
        QCOMPARE(merged.capturedAt, t0.addSecs(5));
        QCOMPARE(merged.capabilities, NowPlayingCapabilities{});
    }

    void equalityComparesBytesAndTimeExactly()
    {
        NowPlayingState a = track("t", QByteArray("A"), std::nullopt, std::nullopt, QByteArray("icon"));
        NowPlayingState b = a;
        QVERIFY(a == b);
        // Same length, one letter different, so a comparison by size alone would miss it.
        b.providerIconData = QByteArray("icoN");
        QVERIFY(a != b);
        // Starts again from an equal copy so that the next inequality rests on the time alone.
        b = a;
        b.capturedAt = t0.addMSecs(1);
        QVERIFY(a != b);
        QVERIFY(!NowPlayingState().isPlaying());
        b.playbackState = PS::Paused;
        QVERIFY(!b.isPlaying());
    }

    void playbackStrings_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("state"); // -1: none
        QTest::newRow("playing") << "playing" << int(PS::Playing);
        QTest::newRow("paused") << "paused" << int(PS::Paused);
        QTest::newRow("stopped") << "stopped" << int(PS::Stopped);
        // Raw values are matched with exact case here, unlike the player status in playerReading,
        // where "PAUSED" is accepted.
        QTest::newRow("capitalised") << "Playing" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void playbackStrings()
    {
        QFETCH(QString, raw);
        QFETCH(int, state);
        const auto parsed = NowPlayingState::playbackStateFromRawValue(raw);
        // -1 stands for no result, so the parse must succeed exactly when the expected state is
        // zero or above. A successful parse is then turned back into text to check both
        // directions.
        QCOMPARE(parsed.has_value(), state >= 0);
        if (parsed) {
            QCOMPARE(int(*parsed), state);
            QCOMPARE(NowPlayingState::playbackStateRawValue(*parsed), raw);
        }
    }

    // The rows fix the order of the decisions: no device comes first, then a report from the sound
    // server or a keyword in the name makes it headphones, and the rest are speakers. The name is
    // trimmed for display, and an empty result becomes "Unknown output".
    void classifier_data()
    {
        QTest::addColumn<AudioOutputState>("output");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        // Volume, mute and volume control are the same in each row, so only id, name and the
        // headphone report influence the result.
        auto out = [](quint32 id, const QString& name, bool reports = false) {
            AudioOutputState s;
            s.deviceID = id;
            s.deviceName = name;
            s.volume = 0.4;
            s.isMuted = true;
            s.canSetVolume = true;
            s.reportsHeadphones = reports;
            return s;
        };
        using K = HeadphonesState::Kind;
        QTest::newRow("earbuds by name") << out(3, "AirPods Pro") << int(K::Headphones) << "AirPods Pro"
                                         << "Connected";
        QTest::newRow("speakers") << out(3, "Laptop Speakers") << int(K::Speakers) << "Laptop Speakers"
                                  << "Current output";
        QTest::newRow("wh-1000 keyword") << out(3, "Sony WH-1000XM5") << int(K::Headphones) << "Sony WH-1000XM5"
                                         << "Connected";
        QTest::newRow("galaxy buds") << out(3, "Galaxy Buds2 Pro") << int(K::Headphones) << "Galaxy Buds2 Pro"
                                     << "Connected";
        // A keyword anywhere in the name is enough, in any letter case, even though this name also
        // says "speaker".
        QTest::newRow("substring, any case") << out(3, "BOSE SoundLink speaker") << int(K::Headphones) << "BOSE SoundLink speaker"
                                             << "Connected";
        // Trimming leaves nothing, so the fallback name is used, yet the device exists and still
        // counts as an output.
        QTest::newRow("only spaces") << out(3, "   ") << int(K::Speakers) << "Unknown output"
                                     << "Current output";
        QTest::newRow("trimmed, inner spaces kept") << out(3, "\n Built-in  Audio \t") << int(K::Speakers) << "Built-in  Audio"
                                                    << "Current output";
        // Id 0 means no device. It is tested before the name, so "AirPods" leads neither to
        // headphones nor to being shown.
        QTest::newRow("no device even with a name") << out(0, "AirPods") << int(K::Unavailable) << "No audio output"
                                                    << "Connect headphones to see them here";
        // Nothing in the name suggests headphones; the report alone decides.
        QTest::newRow("the sound server reports headphones") << out(3, "Built-in Audio Analog Stereo", true) << int(K::Headphones)
                                                             << "Built-in Audio Analog Stereo"
                                                             << "Connected";
        QTest::newRow("reported headphones without a name") << out(3, "", true) << int(K::Headphones) << "Unknown output"
                                                            << "Connected";
    }
    void classifier()
    {
        QFETCH(AudioOutputState, output);
        const HeadphonesState state = HeadphoneClassifier::state(output);
        QTEST(int(state.kind), "kind");
        QTEST(state.deviceName, "name");
        QTEST(state.statusText, "status");
        QCOMPARE(state.batteryPercent, std::nullopt);
        // With a device, its volume and volume control must pass through unchanged. Without one,
        // the volume is left unchecked.
        if (output.deviceID) {
            QCOMPARE(state.volume, std::optional<double>(0.4));
            QVERIFY(state.canSetVolume);
        }
    }

    // Status and title decide the outcome: playing or paused with a title is Success, most gaps
    // count as Stopped, and metadata of the wrong type is Failed. Duration and elapsed are
    // compared only for Success, so the zeros in other rows are fillers.
    void playerReading_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("elapsed");
        using O = MprisPlayerReading::Outcome;
        // MPRIS gives times in microseconds, so the default position 2500000 reads as 2.5 seconds.
        // The position is a QVariant so that a row can pass a double such as NaN.
        auto player = [](const QString& status, const QVariantMap& metadata, const QVariant& position = qlonglong(2500000)) {
            return QVariantMap{{"PlaybackStatus", status}, {"Position", position}, {"Metadata", metadata}};
        };
        const QVariantMap meta{{"xesam:title", "Song"},
                               {"xesam:artist", QStringList{"A", "B"}},
                               {"xesam:album", "LP"},
                               {"mpris:length", qlonglong(180000000)}};
        // The id joins provider, title and artists with dashes, and several artists with a comma:
        // "Music-Song-A, B". The length 180000000 becomes 180 seconds.
        QTest::newRow("playing") << player("Playing", meta) << int(O::Success) << "Music-Song-A, B" << 180.0 << 2.5;
        QTest::newRow("paused, any case") << player("PAUSED", meta) << int(O::Success) << "Music-Song-A, B" << 180.0 << 2.5;
        QTest::newRow("stopped") << player("Stopped", meta) << int(O::Stopped) << "" << 0.0 << 0.0;
        QTest::newRow("unknown status") << player("Buffering", meta) << int(O::Stopped) << "" << 0.0 << 0.0;
        QTest::newRow("no status") << QVariantMap{{"Metadata", meta}} << int(O::Stopped) << "" << 0.0 << 0.0;
        // A playing status is not enough: without a title there is no track to show, so the
        // reading counts as stopped.
        QTest::newRow("empty title") << player("Playing", {{"xesam:title", ""}}) << int(O::Stopped) << "" << 0.0 << 0.0;
        QTest::newRow("no metadata") << QVariantMap{{"PlaybackStatus", "Playing"}} << int(O::Stopped) << "" << 0.0 << 0.0;
        // Missing metadata is an ordinary empty player, but metadata of another type is a broken
        // answer, hence Failed and not Stopped.
        QTest::newRow("metadata not a dictionary") << QVariantMap{{"PlaybackStatus", "Playing"}, {"Metadata", "x"}} << int(O::Failed)
                                                   << "" << 0.0 << 0.0;
        // A plain string is accepted where a list of artists is expected, and a length that is not
        // a number becomes 0 without failing the reading.
        QTest::newRow("artist as plain text, length as text")
            << player("Playing", {{"xesam:title", "Song"}, {"xesam:artist", "Solo"}, {"mpris:length", "long"}}) << int(O::Success)
            << "Music-Song-Solo" << 0.0 << 2.5;
        // Values that are not finite become 0, so NaN does not reach the state, where it would
        // compare unequal to itself. Without an artist the id keeps its trailing dash.
        QTest::newRow("position NaN, length infinite")
            << player("Playing", {{"xesam:title", "Song"}, {"mpris:length", std::numeric_limits<double>::infinity()}},
                      std::numeric_limits<double>::quiet_NaN())
            << int(O::Success) << "Music-Song-" << 0.0 << 0.0;
        // A finite negative length is converted like any other: -5000000 gives -5 seconds.
        QTest::newRow("negative length kept") << player("Playing", {{"xesam:title", "Song"}, {"mpris:length", qlonglong(-5000000)}})
                                              << int(O::Success) << "Music-Song-" << -5.0 << 2.5;
    }
    void playerReading()
    {
        QFETCH(QVariantMap, properties);
        const MprisPlayerReading reading = MprisPlayerReading::fromProperties(NowPlayingProvider::Music, properties, t0);
        QTEST(int(reading.outcome), "outcome");
        // A state exists exactly when the outcome is Success, so callers may test either one.
        QCOMPARE(reading.state.has_value(), reading.outcome == MprisPlayerReading::Outcome::Success);
        if (reading.state) {
            QTEST(reading.state->id, "id");
            QTEST(reading.state->duration, "duration");
            QTEST(reading.state->elapsed, "elapsed");
            QCOMPARE(reading.state->capturedAt, t0);
            QCOMPARE(reading.state->capabilities, NowPlayingCapabilities{});
            // The properties carry at most an address of a picture and no bytes, so no track owns
            // artwork yet.
            QCOMPARE(reading.state->artworkTrackID, std::nullopt);
        }
    }

    // The URL scheme decides where the art goes: a web address is kept in the state, while a file
    // address is returned beside it as embedded artwork and stays out of the state. For ftp or an
    // empty text the state has no URL.
    void playerReadingMapsArtURLsAndAlbum()
    {
        auto read = [](const QString& art, const QString& album = QString()) {
            return MprisPlayerReading::fromProperties(
                NowPlayingProvider::Spotify,
                {{"PlaybackStatus", "Playing"}, {"Metadata", QVariantMap{{"xesam:title", "T"}, {"xesam:album", album}, {"mpris:artUrl", art}}}},
                t0);
        };
        const auto web = read(QStringLiteral("https://i.example/cover.jpg"));
        QCOMPARE(web.state->artworkURL, std::optional<QUrl>(QUrl(QStringLiteral("https://i.example/cover.jpg"))));
        QCOMPARE(web.embeddedArtworkURL, std::nullopt);
        // An empty album text is turned into no album, not into an empty string.
        QCOMPARE(web.state->album, std::nullopt);
        QCOMPARE(web.state->id, QStringLiteral("Spotify-T-"));
        const auto file = read(QStringLiteral("file:///tmp/cover.png"), QStringLiteral("LP"));
        QCOMPARE(file.state->artworkURL, std::nullopt);
        QCOMPARE(file.embeddedArtworkURL, std::optional<QUrl>(QUrl(QStringLiteral("file:///tmp/cover.png"))));
        QCOMPARE(file.state->album, std::optional<QString>(QStringLiteral("LP")));
        QCOMPARE(read(QStringLiteral("ftp://x/y.png")).state->artworkURL, std::nullopt);
        QCOMPARE(read(QString()).state->artworkURL, std::nullopt);
    }

    void playerTextsAreBounded()
    {
        // U+05D0 takes one UTF-16 unit, the unit that QString::size() counts, so the cut falls
        // exactly on the limit.
        const QString huge(MprisPlayerReading::maxTextLength * 50, QChar(0x05D0));
        const auto reading = MprisPlayerReading::fromProperties(
            NowPlayingProvider::Music, {{"PlaybackStatus", "Playing"}, {"Metadata", QVariantMap{{"xesam:title", huge}, {"xesam:artist", huge}}}},
            t0);
        QCOMPARE(reading.state->title.size(), MprisPlayerReading::maxTextLength);
        QCOMPARE(reading.state->artist.size(), MprisPlayerReading::maxTextLength);
        // A surrogate pair at the cut is not split.
        QString emoji = QString(MprisPlayerReading::maxTextLength - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001F3B5");
        QCOMPARE(MprisPlayerReading::boundedText(emoji).size(), MprisPlayerReading::maxTextLength - 1);
    }

    void artworkCacheRules()
    {
        // The caller owns both maps and the cache functions work on them, so each call below
        // depends on what earlier calls left behind.
        NowPlayingArtworkCache::DataByTrack data;
        NowPlayingArtworkCache::URLByTrack urls;
        const QUrl u1(QStringLiteral("https://x/1")), u2(QStringLiteral("https://x/2"));
        // Embedded bytes: the first seen stay for the track.
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("m", std::nullopt, QByteArray("first"), data, urls), QByteArray("first"));
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("m", std::nullopt, QByteArray("second"), data, urls), QByteArray("first"));
        // With neither URL nor bytes given, the answer comes from what was stored for "m".
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("m", std::nullopt, std::nullopt, data, urls), QByteArray("first"));
        // A URL must be downloaded until bytes are stored for it.
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("s", u1, QByteArray("ignored"), data, urls), std::nullopt);
        QCOMPARE(urls.value("s"), u1);
        NowPlayingArtworkCache::store("png1", "s", u1, data, urls);
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("s", u1, std::nullopt, data, urls), QByteArray("png1"));
        // A new URL for the same track is recorded and asks for a download.
        QCOMPARE(NowPlayingArtworkCache::resolvedArtwork("s", u2, std::nullopt, data, urls), std::nullopt);
        QCOMPARE(urls.value("s"), u2);
        // The last argument names the track to keep, so the entry for "m" goes and the one for "s"
        // stays in both maps.
        NowPlayingArtworkCache::clearCaches(data, urls, QStringLiteral("s"));
        QCOMPARE(data.keys(), QList<QString>{"s"});
        QCOMPARE(urls.keys(), QList<QString>{"s"});
    }

    // Only an empty result can clear the shown track. With NothingPlaying it is kept while its
    // player still runs; for the unreachable and permission statuses a running player makes no
    // difference.
    void presentationPolicy_data()
    {
        QTest::addColumn<bool>("withState");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("clears");
        using S = NowPlayingAvailabilityStatus;
        QTest::newRow("a state never clears") << true << int(S::Available) << true << false << false;
        QTest::newRow("nothing playing, player still runs") << false << int(S::NothingPlaying) << true << true << false;
        QTest::newRow("nothing playing, player quit") << false << int(S::NothingPlaying) << true << false << true;
        QTest::newRow("nothing playing, nothing shown") << false << int(S::NothingPlaying) << false << true << true;
        QTest::newRow("unreachable") << false << int(S::ProviderUnreachable) << true << true << true;
        QTest::newRow("permission") << false << int(S::AutomationPermissionNeeded) << true << true << true;
    }
    void presentationPolicy()
    {
        QFETCH(bool, withState);
        QFETCH(int, status);
        QFETCH(bool, shown);
        QFETCH(bool, running);
        // Assigns to a shared hook, so the function stays installed after this row. It captures
        // running by value because the local variable is gone by then.
        NowPlayingPresentationPolicy::isProviderRunning() = [running](NowPlayingProvider provider) {
            return running && provider == NowPlayingProvider::Spotify;
        };
        NowPlayingState spotify = track("s");
        // track() builds a Music state, but the hook answers true for Spotify alone. The row where
        // the track is kept therefore also shows that the policy asks about the provider of the
        // shown state.
        spotify.provider = NowPlayingProvider::Spotify;
        NowPlayingRefreshResult result{withState ? std::optional(spotify) : std::nullopt, NowPlayingAvailabilityStatus(status), false};
        QTEST(NowPlayingPresentationPolicy::shouldClearNowPlaying(result, shown ? std::optional(spotify) : std::nullopt), "clears");
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(NowPlayingModelTest)
#include "tst_nowplaying_model.moc"
