/*
 * Runs the now-playing service on the real session bus, with a fake player in a process of its
 * own, a loopback HTTP server and, where installed, mpv. Player names, signals and HTTP answers
 * arrive asynchronously, so tests start and configure a player, wait until the service sees it,
 * and then refresh or send commands. The waiting helpers keep this thread's event loop running
 * meanwhile. Tests share the bus, so they count on no other media player being there and each
 * one's player being gone when it ends.
 */
#include "support/FakeMprisPlayerProcess.h"
#include "support/LoopbackHttpServer.h"
#include "support/TaggedAudioFile.h"

#include "core/FutureWatch.h"
#include "features/media/NowPlayingService.h"
#include "features/media/NowPlayingSystemObserver.h"
#include "platform/fake/FakeDesktopApplications.h"
#include "platform/linux/MprisSessionBus.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtHttpFetcher.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using Status = NowPlayingAvailabilityStatus;

namespace {
QByteArray pngBytes(QColor color, QSize size = QSize(16, 16))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the script for the fake player process. Times are microseconds: a length of 90000000 is
// 90 s and a position of 3000000 is 3 s.
QJsonObject track(const QString& status, const QString& title, const QString& art = QString())
{
    QJsonObject metadata{{"xesam:title", title}, {"xesam:artist", QJsonArray{"Fake Artist"}}, {"xesam:album", "Fake Album"}, {"mpris:length", 90000000}};
    if (!art.isEmpty())
        metadata.insert("mpris:artUrl", art);
    return QJsonObject{{"PlaybackStatus", status}, {"Position", 3000000}, {"Metadata", metadata}, {"DesktopEntry", "kalvor-fake"}};
}

// Runs the GUI loop until `done` or the timeout.
template<typename Done>
bool waitUntil(Done done, int timeoutMs = 8000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

template<typename T>
T resultOf(QFuture<T> future)
{
    // Blocking in result() at once would stop this thread's event loop, and work that needs an
    // answer from it could not finish. After 20 s result() blocks anyway, so a future that never
    // ends hangs here.
    waitUntil([&] { return future.isFinished(); }, 20000);
    return future.result();
}

// The real bus, fetcher and clock around one service; the desktop entries alone are faked. The
// service comes last because it is built from the members above it.
struct Harness {
    MprisSessionBus bus;
    QtHttpFetcher http;
    FakeDesktopApplications apps;
    NowPlayingService service{{bus, http, apps, QtClock::shared(), 1}};

    Harness() { bus.startTrackingPlayers(); }
    // Runs before the members are destroyed, so tracking ends while the bus still exists.
    ~Harness() { bus.stopTrackingPlayers(); }
    NowPlayingRefreshResult light() { return resultOf(service.refreshSnapshot()); }
    NowPlayingRefreshResult full() { return resultOf(service.refresh()); }
};
} // namespace

class SessionMprisTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so a missing session bus
    // shows up as one clear failure.
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void readsTheFakePlayerAndFollowsItsName()
    {
        Harness h;
        // Before the player starts this must be unreachable, which holds only if no other media
        // player is on the bus.
        QCOMPARE(h.light().status, Status::ProviderUnreachable);
        FakeMprisPlayerProcess player(QStringLiteral("org.mpris.MediaPlayer2.kalvorfake"));
        QVERIFY(player.start());
        QVERIFY(player.configure(track("Playing", "Fake Song")));
        // The name reaches the service through the bus some time after the process has started; a
        // refresh before that would still find nothing.
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Music); }));
        const NowPlayingRefreshResult result = h.light();
        QVERIFY(result.state);
        QCOMPARE(result.state->id, QStringLiteral("Music-Fake Song-Fake Artist"));
        QCOMPARE(result.state->album, std::optional<QString>(QStringLiteral("Fake Album")));
        QCOMPARE(result.state->duration, 90.0);
        QCOMPARE(result.state->elapsed, 3.0);
        player.quit();
        QVERIFY(waitUntil([&] { return !h.service.isApplicationRunning(NowPlayingProvider::Music); }));
        QCOMPARE(h.light().status, Status::ProviderUnreachable);
    }

    void spotifyNameIsTheSpotifyProvider()
    {
        Harness h;
        FakeMprisPlayerProcess spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
        QVERIFY(spotify.start());
        QVERIFY(spotify.configure(track("Paused", "Spotify Song")));
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Spotify); }));
        // The name decides the provider: a player called spotify must not count as Music as well.
        QVERIFY(!h.service.isApplicationRunning(NowPlayingProvider::Music));
        QCOMPARE(h.light().state->provider, NowPlayingProvider::Spotify);
    }

    void errorsAndSilenceMapToTheResultTable_data()
    {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("preserves");
        QTest::newRow("access denied") << QJsonObject{{"error", "org.freedesktop.DBus.Error.AccessDenied"}}
                                       << int(Status::AutomationPermissionNeeded) << true;
        QTest::newRow("other error") << QJsonObject{{"error", "org.example.Broken"}} << int(Status::NothingPlaying) << false;
        QTest::newRow("never answers") << QJsonObject{{"neverAnswer", true}} << int(Status::NothingPlaying) << false;
        // The late answer is expected to count as none, so a read has to give up before 2 s.
        QTest::newRow("answers too late") << QJsonObject{{"delayMs", 2000}} << int(Status::NothingPlaying) << false;
        // The status alone would say Playing, but with unusable metadata there is no track to
        // show.
        QTest::newRow("metadata not a dictionary") << QJsonObject{{"PlaybackStatus", "Playing"}, {"Metadata", "nope"}}
                                                   << int(Status::NothingPlaying) << false;
        QTest::newRow("stopped") << track("Stopped", "x") << int(Status::NothingPlaying) << false;
    }
    void errorsAndSilenceMapToTheResultTable()
    {
        QFETCH(QJsonObject, script);
        Harness h;
        FakeMprisPlayerProcess player(QStringLiteral("org.mpris.MediaPlayer2.kalvorfake"));
        QVERIFY(player.start());
        QVERIFY(player.configure(script));
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Music); }));
        QElapsedTimer timer;
        timer.start();
        // The player is on the bus in every row, so what differs is how it answers, not whether it
        // is found.
        const NowPlayingRefreshResult result = h.light();
        QVERIFY(!result.state);
        QTEST(int(result.status), "status");
        QTEST(result.preservesExistingState, "preserves");
        // A silent player costs one bounded wait, not the next refresh: the next read is backed
        // off or answered at once.
        QVERIFY(timer.elapsed() < 5000);
    }

    void commandsAndRaiseReachThePlayer()
    {
        Harness h;
        FakeMprisPlayerProcess player(QStringLiteral("org.mpris.MediaPlayer2.kalvorfake"));
        QVERIFY(player.start());
        QVERIFY(player.configure(track("Playing", "Song")));
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Music); }));
        // Drops calls recorded so far, so the list below holds what this test sends.
        player.clearCalls();
        h.service.perform(NowPlayingService::PlaybackCommand::PlayPause, NowPlayingProvider::Music).waitForFinished();
        // Spotify is not running. The command must be dropped and not passed to the Music player,
        // which is why Next may not appear below.
        h.service.perform(NowPlayingService::PlaybackCommand::Next, NowPlayingProvider::Spotify).waitForFinished();
        // No refresh came before, so raising must work without one.
        QVERIFY(resultOf(h.service.raise(NowPlayingProvider::Music)));
        const QStringList calls = player.calls();
        QVERIFY(calls.contains(QStringLiteral("PlayPause")));
        QVERIFY(calls.contains(QStringLiteral("Raise")));
        QVERIFY(!calls.contains(QStringLiteral("Next")));
    }

    void observerDeliversSignalsOnlyWhileStarted()
    {
        MprisSessionBus bus;
        NowPlayingSystemObserver observer(bus);
        int changes = 0;
        observer.onPlaybackChanged = [&] { ++changes; };
        FakeMprisPlayerProcess player(QStringLiteral("org.mpris.MediaPlayer2.kalvorfake"));
        QVERIFY(player.start());
        observer.start();
        // A second start must not subscribe twice: one signal would then count as two, and the
        // wait for exactly 1 would fail.
        observer.start();
        QTest::qWait(200);
        // Signals from the player's own start may still arrive during the wait above; the count
        // begins after them.
        changes = 0;
        player.emitPropertiesChanged();
        QVERIFY(waitUntil([&] { return changes == 1; }));
        player.emitSeeked();
        QVERIFY(waitUntil([&] { return changes == 2; }));
        observer.stop();
        player.emitPropertiesChanged();
        // There is no event to wait for when nothing should come, so the test gives a stray signal
        // 300 ms to show up.
        QTest::qWait(300);
        QCOMPARE(changes, 2);
    }

    void artworkThroughTheLoopbackServer()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setRoute("/cover.png", LoopbackHttpServer::Route::answer(200, pngBytes(Qt::red, QSize(200, 100)), "image/png"));
        server.setRoute("/missing.png", LoopbackHttpServer::Route::answer(404, "no"));
        server.setRoute("/text", LoopbackHttpServer::Route::answer(200, "<html>not an image</html>", "text/html"));
        LoopbackHttpServer::Route huge;
        // 64 MiB against the limit of 10 MiB that fetch passes below, so the download has to end
        // with an error.
        huge.hugeBodyBytes = 64LL * 1024 * 1024;
        server.setRoute("/huge", huge);
        LoopbackHttpServer::Route toFile;
        // A redirect from HTTP to a local file must not be followed; if it were, the file's text
        // would appear as the body.
        toFile.location = "file:///etc/hostname";
        server.setRoute("/to-file", toFile);
        LoopbackHttpServer::Route loop;
        // Redirects to itself, so the fetch ends only if the number of redirects is limited or the
        // time runs out.
        loop.location = server.url("/loop").toUtf8();
        server.setRoute("/loop", loop);

        // The fetcher runs on a worker thread, as the service uses it.
        auto fetch = [](const QString& url) {
            QtHttpFetcher fetcher;
            QFuture<HttpFetcher::Result> future = QtConcurrent::run([&fetcher, url] {
                return fetcher.get(QUrl(url), 10 * 1024 * 1024, 3000);
            });
            return resultOf(future);
        };
        QCOMPARE(fetch(server.url("/cover.png")).status, 200);
        QCOMPARE(fetch(server.url("/missing.png")).status, 404);
        QVERIFY(!fetch(server.url("/huge")).error.isEmpty());
        QVERIFY(fetch(server.url("/to-file")).body.isEmpty());
        QVERIFY(!fetch(server.url("/loop")).error.isEmpty());
        QVERIFY(fetch(QStringLiteral("file:///etc/hostname")).body.isEmpty());

        Harness h;
        FakeMprisPlayerProcess spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"));
        QVERIFY(spotify.start());
        QVERIFY(spotify.configure(track("Playing", "One", server.url("/cover.png"))));
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Spotify); }));
        const auto first = h.full();
        QVERIFY(first.state->artworkData);
        // The 200 by 100 cover comes back as a 128 by 128 square.
        QCOMPARE(QImage::fromData(*first.state->artworkData).size(), QSize(128, 128));
        h.full();
        // A new title makes a new track, so the cover has to come from the cache by URL and not
        // from the one by track.
        QVERIFY(spotify.configure(track("Playing", "Two", server.url("/cover.png"))));
        QVERIFY(h.full().state->artworkData);
        QCOMPARE(server.requestCount("/cover.png"), 2); // one by the bare fetch above, one by the service
        for (const QString& path : {QStringLiteral("/missing.png"), QStringLiteral("/text"), QStringLiteral("/huge")}) {
            // The path doubles as the title, so each round is a new track with a new URL and no
            // earlier cover can answer.
            QVERIFY(spotify.configure(track("Playing", path, server.url(path))));
            QCOMPARE(h.full().state->artworkData, std::nullopt);
        }
    }

    void downloadTimesOutOnAStalledServer()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        LoopbackHttpServer::Route stall;
        stall.stall = true;
        server.setRoute("/stall", stall);
        QtHttpFetcher fetcher;
        QElapsedTimer timer;
        timer.start();
        // The server accepts the request but stalls, so the 500 ms limit has to end it. That is
        // well inside the 20 s for which resultOf keeps the loop running.
        QFuture<HttpFetcher::Result> future = QtConcurrent::run([&] { return fetcher.get(QUrl(server.url("/stall")), 1024, 500); });
        const HttpFetcher::Result result = resultOf(future);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.body.isEmpty());
    }

    void mpvOnTheNullSink()
    {
        // Needs both the player and its MPRIS plugin, since mpv does not appear on the session bus
        // by itself.
        if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty() || !QFile::exists(QStringLiteral("/usr/lib/mpv-mpris/mpris.so")))
            QSKIP("mpv with mpv-mpris is not installed");
        QTemporaryDir dir;
        // Two tracks of 30 s: long enough to stay on the first during the checks, and a second one
        // for Next to reach.
        QVERIFY(TaggedAudioFile::write(dir.filePath("one.wav"), "First Tone", "Kalvor Tests", "Session Album", 30));
        QVERIFY(TaggedAudioFile::write(dir.filePath("two.wav"), "Second Tone", "Kalvor Tests", "Session Album", 30));
        QFile cover(dir.filePath("cover.png"));
        QVERIFY(cover.open(QIODevice::WriteOnly));
        cover.write(pngBytes(Qt::blue, QSize(64, 64)));
        cover.close();
        Harness h;
        // Declared after the harness, so it is destroyed first, and its destructor kills mpv when
        // a check fails early.
        QProcess mpv;
        mpv.start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--script=/usr/lib/mpv-mpris/mpris.so"),
                                          QStringLiteral("--no-video"), QStringLiteral("--ao=pulse"), QStringLiteral("--really-quiet"),
                                          dir.filePath("one.wav"), dir.filePath("two.wav")});
        QVERIFY(mpv.waitForStarted());
        QVERIFY(waitUntil([&] { return h.service.isApplicationRunning(NowPlayingProvider::Music); }, 15000));
        std::optional<NowPlayingState> state;
        // The name can appear before the track is loaded, so the test refreshes until title and
        // playing status are both there.
        QVERIFY(waitUntil([&] {
            state = h.full().state;
            return state && state->title == QLatin1String("First Tone") && state->isPlaying();
        },
                          15000));
        QCOMPARE(state->artist, QStringLiteral("Kalvor Tests"));
        QCOMPARE(state->album, std::optional<QString>(QStringLiteral("Session Album")));
        QVERIFY(state->duration > 29 && state->duration < 31);
        const double first = state->elapsed;
        // The null sink takes sound in real time, so the position moves on by itself while the
        // test waits.
        QVERIFY(waitUntil([&] { return h.light().state->elapsed > first; }));
        // Play/pause toggles its status.
        h.service.perform(NowPlayingService::PlaybackCommand::PlayPause, NowPlayingProvider::Music).waitForFinished();
        QVERIFY(waitUntil([&] { return h.light().state->playbackState == NowPlayingState::PlaybackState::Paused; }));
        // Resumes playback, so that Next is sent to a playing player.
        h.service.perform(NowPlayingService::PlaybackCommand::PlayPause, NowPlayingProvider::Music).waitForFinished();
        // Next changes the track.
        h.service.perform(NowPlayingService::PlaybackCommand::Next, NowPlayingProvider::Music).waitForFinished();
        QVERIFY(waitUntil([&] {
            const auto s = h.light().state;
            // The state can be empty for a moment while mpv changes files, so it is checked before
            // the title.
            return s && s->title == QLatin1String("Second Tone");
        }));
        // mpv quitting: nothing runs any more.
        mpv.terminate();
        QVERIFY(mpv.waitForFinished(5000));
        QVERIFY(waitUntil([&] { return !h.service.isApplicationRunning(NowPlayingProvider::Music); }));
        QCOMPARE(h.light().status, Status::ProviderUnreachable);
    }
};

QTEST_MAIN(SessionMprisTest)
#include "tst_session_mpris.moc"
