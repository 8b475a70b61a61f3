/*
 * Checks the now-playing service against scripted fakes for the player bus, HTTP, desktop entries
 * and the clock, so no session bus or network is needed. A test scripts which players run and what
 * they answer, asks for a light or a full refresh, then compares the result with what the fakes
 * recorded: bus log lines, request counts, launched ids. Collecting the bus reads also clears the
 * log, so the order of refreshes and collections matters. Table-driven tests take their rows from
 * the matching _data slot, and one test goes a layer up and sends clicks through the app launcher.
 */
#include "features/media/NowPlayingAppLauncher.h"
#include "features/media/NowPlayingArtworkImage.h"
#include "features/media/NowPlayingService.h"
#include "platform/fake/FakeDesktopApplications.h"
#include "platform/fake/FakeHttpFetcher.h"
#include "platform/fake/FakeMediaPlayerBus.h"
#include "platform/fake/VirtualTime.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using Status = NowPlayingAvailabilityStatus;
using Outcome = MediaPlayerReply::Outcome;

namespace {
// The service sorts bus names into two providers, Music and Spotify. This mpv name counts as
// Music, and so does the VLC name below with its instance suffix.
const QString music = QStringLiteral("org.mpris.MediaPlayer2.mpv");
const QString music2 = QStringLiteral("org.mpris.MediaPlayer2.vlc.instance42");
const QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// playerctld republishes the state of another player, so counting it would show one track twice.
// providerOrder runs it with a Playing answer and expects no read of it.
const QString mirror = QStringLiteral("org.mpris.MediaPlayer2.playerctld");
// An interface name, not a bus name: replies are scripted for a pair of bus name and interface.
const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Builds a Player answer in the shape MPRIS gives it. MPRIS times are microseconds, so the length
// 60000000 is 60 s and the position 1000000 is 1 s. With an empty art the key is left out
// altogether, as for a player that has no cover.
QVariantMap playing(const QString& status, const QString& title, const QString& art = QString())
{
    QVariantMap metadata{{"xesam:title", title}, {"xesam:artist", QStringList{"Artist"}}, {"mpris:length", qlonglong(60000000)}};
    if (!art.isEmpty())
        metadata.insert("mpris:artUrl", art);
    return {{"PlaybackStatus", status}, {"Position", qlonglong(1000000)}, {"Metadata", metadata}};
}

// Encodes a real PNG in memory, because the service decodes a cover before it accepts it. The
// buffer writes into bytes and has to be open before save can use it.
QByteArray pngBytes(QColor color, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One service wired to fresh fakes. Each test makes its own, so caches, backoff and logs do not
// carry over from one test to the next.
struct Fixture {
    VirtualTime time;
    FakeMediaPlayerBus bus;
    FakeHttpFetcher http;
    FakeDesktopApplications apps;
    // Stays the last member: it is built from the fakes above, and members are constructed in
    // declaration order and destroyed in reverse.
    NowPlayingService service{{bus, http, apps, time, 1}};

    // Without tracking, the service reports no player as running; commandsReachRunningPlayersOnly
    // stops it to show this.
    Fixture() { bus.startTrackingPlayers(); }
    // A light refresh leaves out cover and icon data, the full one below loads them. Both block in
    // result() without running an event loop, so the fakes have to answer without one.
    NowPlayingRefreshResult light() { return service.refreshSnapshot().result(); }
    NowPlayingRefreshResult full() { return service.refresh().result(); }
    // Returns the bus names whose Player interface was read since the last call, in order, and
    // empties the log. The ending check drops reads of the root interface org.mpris.MediaPlayer2,
    // and the second word of a line is the bus name.
    QStringList reads()
    {
        QStringList reads;
        for (const QString& line : bus.log()) {
            if (line.startsWith(QLatin1String("read")) && line.endsWith(QLatin1String("Player")))
                reads << line.section(QLatin1Char(' '), 1, 1);
        }
        bus.clearLog();
        return reads;
    }
};
} // namespace

class NowPlayingServiceTest : public QObject {
    Q_OBJECT

private slots:
    void providerOrder_data()
    {
        QTest::addColumn<QString>("musicStatus"); // empty: not running
        QTest::addColumn<QString>("spotifyStatus");
        QTest::addColumn<QString>("expectedID");
        // The reads matter as much as the id: Spotify is left alone once Music is found playing,
        // and is asked when Music is not.
        QTest::addColumn<QStringList>("expectedReads");
        QTest::newRow("both playing: Music, Spotify unread") << "Playing"
                                                             << "Playing"
                                                             << "Music-M-Artist" << QStringList{music};
        QTest::newRow("Music paused, Spotify playing") << "Paused"
                                                       << "Playing"
                                                       << "Spotify-S-Artist" << QStringList{music, spotify};
        // Between two paused players Music wins, but Spotify is still read first, since it might
        // have been the one playing.
        QTest::newRow("both paused: Music") << "Paused"
                                            << "Paused"
                                            << "Music-M-Artist" << QStringList{music, spotify};
        QTest::newRow("only Spotify") << ""
                                      << "Paused"
                                      << "Spotify-S-Artist" << QStringList{spotify};
    }
    void providerOrder()
    {
        QFETCH(QString, musicStatus);
        QFETCH(QString, spotifyStatus);
        Fixture f;
        // Music is appended last, yet the tables expect it to be read first: the order given here
        // must not decide.
        QStringList running{spotify, mirror};
        if (!musicStatus.isEmpty())
            running << music;
        f.bus.setRunning(running);
        // In the "only Spotify" row this answer exists while Music is not in the running list, so
        // a read of it would show up in the expected reads.
        f.bus.setPlayer(music, playing(musicStatus, "M"));
        f.bus.setPlayer(spotify, playing(spotifyStatus, "S"));
        f.bus.setPlayer(mirror, playing("Playing", "mirrored"));
        const NowPlayingRefreshResult result = f.light();
        QVERIFY(result.state);
        // The id joins provider, title and artist, for instance Music-M-Artist.
        QTEST(result.state->id, "expectedID");
        QCOMPARE(result.status, Status::Available);
        QTEST(f.reads(), "expectedReads");
    }

    // Two players share the Music provider here. The playing one is shown although the other is
    // listed first; once it has stopped, the paused one is preferred to it.
    void musicIsThePlayingOtherPlayer()
    {
        Fixture f;
        f.bus.setRunning({music, music2});
        f.bus.setPlayer(music, playing("Paused", "first"));
        f.bus.setPlayer(music2, playing("Playing", "second"));
        QCOMPARE(f.light().state->title, QStringLiteral("second"));
        f.bus.setPlayer(music2, playing("Stopped", "second"));
        QCOMPARE(f.light().state->title, QStringLiteral("first"));
    }

    void resultTable_data()
    {
        QTest::addColumn<QStringList>("running");
        // Held as an int so that -1 can stand beside the Outcome values and select a scripted
        // "Stopped" answer instead of a bare reply.
        QTest::addColumn<int>("outcome"); // of the Music player; -1: stopped answer
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("preserves");
        QTest::newRow("nothing runs") << QStringList{} << 0 << int(Status::ProviderUnreachable) << false;
        QTest::newRow("only the mirror runs") << QStringList{mirror} << 0 << int(Status::ProviderUnreachable) << false;
        QTest::newRow("stopped") << QStringList{music} << -1 << int(Status::NothingPlaying) << false;
        QTest::newRow("failed") << QStringList{music} << int(Outcome::Failed) << int(Status::NothingPlaying) << false;
        // Denied is the one row that preserves: the caller may keep showing what it had, while a
        // failed or stopped player clears it.
        QTest::newRow("denied") << QStringList{music} << int(Outcome::AccessDenied) << int(Status::AutomationPermissionNeeded) << true;
    }
    void resultTable()
    {
        QFETCH(QStringList, running);
        QFETCH(int, outcome);
        Fixture f;
        // In the first two rows the reply scripted for Music below has no effect, because Music is
        // not in this list.
        f.bus.setRunning(running);
        if (outcome < 0)
            f.bus.setPlayer(music, playing("Stopped", "x"));
        else
            f.bus.setReply(music, player, {Outcome(outcome), {}, "scripted"});
        const NowPlayingRefreshResult result = f.light();
        QVERIFY(!result.state);
        QTEST(int(result.status), "status");
        QTEST(result.preservesExistingState, "preserves");
        if (running.isEmpty())
            QCOMPARE(f.reads(), QStringList{});
    }

    // Walks the retry delay through its steps on the virtual clock. The first failure costs
    // nothing, the second brings 10 s, and each further one adds 5 s up to 30 s.
    void backoffTable()
    {
        Fixture f;
        f.bus.setRunning({music});
        f.bus.setReply(music, player, {Outcome::AccessDenied, {}, "denied"});
        QCOMPARE(f.light().status, Status::AutomationPermissionNeeded); // 1: no backoff
        QCOMPARE(f.light().status, Status::AutomationPermissionNeeded); // 2: 10 s
        // Drops the reads of the two refreshes above, so the loop counts just its own.
        f.reads();
        // Pairs of seconds to advance and reads expected. After the second denial 9.9 s is too
        // early, and 0.2 s more makes 10.1 s, past the 10 s delay, so one read happens. That read
        // is denied too and the delay becomes 15 s: 14.9 gives none, 15.1 gives one. The last two
        // pairs both use 29.9 and show that the delay stays at 30 s.
        const QList<std::pair<double, int>> steps{{9.9, 0}, {0.2, 1}, {14.9, 0}, {0.2, 1}, {19.9, 0}, {0.2, 1}, {24.9, 0}, {0.2, 1}, {29.9, 0}, {0.2, 1}, {29.9, 0}, {0.2, 1}};
        for (const auto& [seconds, reads] : steps) {
            f.time.advance(seconds);
            const NowPlayingRefreshResult result = f.light();
            QCOMPARE(int(f.reads().size()), reads);
            // Kept as the rule says: while backed off the status reads unreachable.
            QCOMPARE(result.status, reads ? Status::AutomationPermissionNeeded : Status::ProviderUnreachable);
        }
        // A stopped answer counts as a success and ends the backoff.
        f.time.advance(31);
        f.bus.setPlayer(music, playing("Stopped", "x"));
        QCOMPARE(f.light().status, Status::NothingPlaying);
        // Two refreshes follow without moving the clock. Had the first failure started a backoff,
        // the second would say ProviderUnreachable instead of NothingPlaying.
        f.bus.setReply(music, player, {Outcome::Failed, {}, "x"});
        f.light();
        QCOMPARE(f.light().status, Status::NothingPlaying); // first failure again: no backoff yet
    }

    // A denied Music player must not end the search: Spotify is read next, and its paused track
    // gives Available rather than the permission status.
    void deniedMusicDoesNotHideSpotify()
    {
        Fixture f;
        f.bus.setRunning({music, spotify});
        f.bus.setReply(music, player, {Outcome::AccessDenied, {}, "denied"});
        f.bus.setPlayer(spotify, playing("Paused", "S"));
        const NowPlayingRefreshResult result = f.light();
        QCOMPARE(result.state->provider, NowPlayingProvider::Spotify);
        QCOMPARE(result.status, Status::Available);
    }

    void commandsReachRunningPlayersOnly()
    {
        Fixture f;
        f.bus.setRunning({music});
        f.bus.setPlayer(music, playing("Playing", "M"));
        // Spotify is not running, so this command must leave no call in the log. The two for Music
        // must arrive in the order given.
        f.service.perform(NowPlayingService::PlaybackCommand::PlayPause, NowPlayingProvider::Spotify).waitForFinished();
        f.service.perform(NowPlayingService::PlaybackCommand::Next, NowPlayingProvider::Music).waitForFinished();
        f.service.perform(NowPlayingService::PlaybackCommand::Previous, NowPlayingProvider::Music).waitForFinished();
        QStringList calls;
        for (const QString& line : f.bus.log())
            if (line.startsWith(QLatin1String("call")))
                calls << line;
        QCOMPARE(calls, (QStringList{"call " + music + " Next", "call " + music + " Previous"}));
        QVERIFY(!f.service.isApplicationRunning(NowPlayingProvider::Spotify));
        // The player is still in the fake's running list; ending the tracking alone makes the
        // service report it as not running.
        f.bus.stopTrackingPlayers();
        QVERIFY(!f.service.isApplicationRunning(NowPlayingProvider::Music));
    }

    void lightRefreshCarriesNoArtworkButKeepsTheURL()
    {
        Fixture f;
        const QUrl url(QStringLiteral("https://art.example/1.png"));
        f.bus.setRunning({spotify});
        f.bus.setPlayer(spotify, playing("Playing", "S", url.toString()));
        // The download would succeed if it were asked for, so the zero request count below shows
        // that a light refresh does not try.
        f.http.setAnswer(url, {200, pngBytes(Qt::red), {}});
        const NowPlayingRefreshResult result = f.light();
        QCOMPARE(result.state->artworkData, std::nullopt);
        QCOMPARE(result.state->providerIconData, std::nullopt);
        QCOMPARE(result.state->artworkURL, std::optional(url));
        QCOMPARE(f.http.requestCount(url), 0);
    }

    void downloadedArtworkIsCachedByURLAndTrack()
    {
        Fixture f;
        const QUrl url(QStringLiteral("https://art.example/1.png"));
        f.bus.setRunning({spotify});
        f.bus.setPlayer(spotify, playing("Playing", "S", url.toString()));
        f.http.setAnswer(url, {200, pngBytes(Qt::red, QSize(300, 200)), {}});
        const NowPlayingRefreshResult first = f.full();
        QVERIFY(first.state->artworkData);
        const QImage image = QImage::fromData(*first.state->artworkData);
        QCOMPARE(image.size(), QSize(128, 128)); // stretched to the square
        // Ties the picture to the track it was loaded for, here Spotify-S-Artist.
        QCOMPARE(first.state->artworkTrackID, std::optional(first.state->id));
        // Same track, same URL: the second full refresh must not download again.
        f.full();
        QCOMPARE(f.http.requestCount(url), 1);
        // Another track with the same cover: the URL cache answers.
        f.bus.setPlayer(spotify, playing("Playing", "Other", url.toString()));
        QVERIFY(f.full().state->artworkData);
        QCOMPARE(f.http.requestCount(url), 1);
    }

    void badDownloadsGiveNoArtwork_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404 << QByteArray("missing") << "";
        QTest::newRow("network error") << 0 << QByteArray() << "timed out";
        QTest::newRow("not an image") << 200 << QByteArray("<html>") << "";
        // The PNG signature and header chunk take 33 bytes, so 40 bytes still announce a size but
        // hold no pixel data.
        QTest::newRow("truncated png") << 200 << pngBytes(Qt::blue).left(40) << "";
    }
    void badDownloadsGiveNoArtwork()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Fixture f;
        const QUrl url(QStringLiteral("https://art.example/bad"));
        f.bus.setRunning({spotify});
        f.bus.setPlayer(spotify, playing("Playing", "S", url.toString()));
        f.http.setAnswer(url, {status, body, error});
        QCOMPARE(f.full().state->artworkData, std::nullopt);
        f.full(); // tried again on the next full refresh
        // A failed download is not remembered: two full refreshes for the same URL make two
        // requests.
        QCOMPARE(f.http.requestCount(url), 2);
    }

    void fileArtworkIsKeptAsReadWhenItDecodes()
    {
        QTemporaryDir dir;
        const QByteArray cover = pngBytes(Qt::green, QSize(40, 30));
        // The file is closed when the lambda returns, so its bytes are on disk before a refresh
        // reads them.
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return QUrl::fromLocalFile(file.fileName()).toString();
        };
        const QString good = write("cover.png", cover);
        const QString garbage = write("cover.txt", "not an image at all");
        const QString fifo = dir.filePath("fifo");
        // Opening a FIFO for reading waits for a writer, and none ever comes: a plain open would
        // hang the refresh. Mode 0600 lets the test's own user read it, so permissions are not
        // what stops it.
        QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        Fixture f;
        f.bus.setRunning({music});
        f.bus.setPlayer(music, playing("Playing", "M", good));
        const NowPlayingRefreshResult result = f.full();
        QCOMPARE(result.state->artworkData, std::optional(cover)); // not re-encoded
        QCOMPARE(result.state->artworkURL, std::nullopt);
        // The other sources to refuse are text that does not decode, a device that never ends and
        // a directory. The title changes with each one, so a cover cached for an earlier track
        // cannot answer.
        for (const QString& bad : {garbage, QUrl::fromLocalFile(fifo).toString(), QStringLiteral("file:///dev/zero"),
                                   QUrl::fromLocalFile(dir.path()).toString()}) {
            f.bus.setPlayer(music, playing("Playing", QStringLiteral("other ") + bad, bad));
            QCOMPARE(f.full().state->artworkData, std::nullopt);
        }
        // A data URL carries the picture itself; its decoded bytes must equal the cover, again
        // without re-encoding.
        const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(cover.toBase64());
        f.bus.setPlayer(music, playing("Playing", "D", data));
        QCOMPARE(f.full().state->artworkData, std::optional(cover));
    }

    void providerIconComesFromTheDesktopEntry()
    {
        Fixture f;
        f.bus.setRunning({music});
        f.bus.setPlayer(music, playing("Playing", "M"));
        // The entry is a path instead of a desktop id, and the service must report neither an icon
        // nor an id for it.
        f.bus.setReply(music, QStringLiteral("org.mpris.MediaPlayer2"),
                       {Outcome::Answered, {{"DesktopEntry", "../../etc/passwd"}, {"CanRaise", true}}, {}});
        QCOMPARE(f.full().state->providerIconData, std::nullopt);
        QCOMPARE(f.service.desktopId(NowPlayingProvider::Music), QString());
        f.apps.iconNames.insert("kalvor-test-player", "/nonexistent/icon.png");
        f.bus.setReply(music, QStringLiteral("org.mpris.MediaPlayer2"),
                       {Outcome::Answered, {{"DesktopEntry", "kalvor-test-player"}, {"CanRaise", true}}, {}});
        // The next full refresh takes up the changed entry, so a refused one is not final.
        f.full();
        QCOMPARE(f.service.desktopId(NowPlayingProvider::Music), QStringLiteral("kalvor-test-player"));
        QVERIFY(f.service.raise(NowPlayingProvider::Music).result());
        QVERIFY(f.bus.log().contains("call " + music + " Raise"));
    }

    void aRunningPlayerThatCannotBeRaisedIsNotStartedAgain()
    {
        // An audio-only player answers CanRaise false: a click leaves it as it is rather than
        // opening a second, empty player from its desktop file. Once it is gone, the click starts it.
        Fixture f;
        f.apps.iconNames.insert("kalvor-test-player", "/nonexistent/icon.png");
        f.bus.setRunning({music});
        f.bus.setPlayer(music, playing("Playing", "M"));
        f.bus.setReply(music, QStringLiteral("org.mpris.MediaPlayer2"),
                       {Outcome::Answered, {{"DesktopEntry", "kalvor-test-player"}, {"CanRaise", false}}, {}});
        f.full();
        const NowPlayingAppLauncher launcher = NowPlayingAppLauncher::live(f.service, f.apps);
        QObject context;
        // The launcher answers through a callback, so the event loop has to run until it comes. If
        // it does not come in time, the empty optional fails the comparison.
        auto open = [&] {
            std::optional<NowPlayingAppLaunchAction> action;
            launcher.open(NowPlayingProvider::Music, &context, [&action](NowPlayingAppLaunchAction a) { action = a; });
            (void)QTest::qWaitFor([&action] { return action.has_value(); }); // the comparison below says what came
            return action;
        };
        QCOMPARE(open(), std::optional(NowPlayingAppLaunchAction::Failed));
        QCOMPARE(f.apps.launched, QStringList());
        // No refresh follows, so the id launched is the one the player announced while it ran.
        f.bus.setRunning({});
        QCOMPARE(open(), std::optional(NowPlayingAppLaunchAction::Launched));
        QCOMPARE(f.apps.launched, QStringList{QStringLiteral("kalvor-test-player")});
    }
};

QTEST_MAIN(NowPlayingServiceTest)
#include "tst_nowplaying_service.moc"
