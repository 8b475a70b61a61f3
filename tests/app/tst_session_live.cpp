#include "support/FakeMprisPlayerProcess.h"
#include "support/KalvorTestEnvironment.h"
#include "support/LoopbackHttpServer.h"
#include "support/RegressionChannelCall.h"
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>
#include <unistd.h>

#include "support/TaggedAudioFile.h"

// The real application's Live tab as a user meets it: mpv (with its MPRIS plugin) plays a tone with
// a cover into the test session's null sink, a calendar folder holds an event in progress, and
// Hyper+L opens the island on Live. The snapshot names the sections, the output and the cover's
// tint; a click on the card's play/pause button reaches mpv; Connect reads the calendar folder.
class SessionLiveTest : public QObject {
    Q_OBJECT
private:
    // Measured on the island window (its top left corner), with all three sections shown: the
    // now-playing card's play/pause button and the calendar card's Connect button.
    static constexpr int playPauseX = 118;
    static constexpr int playPauseY = 255;
    static constexpr int connectOffsetFromRight = 61;
    static constexpr int connectY = 151;

    QTemporaryDir m_home;
    QTemporaryDir m_music;
    QProcess m_app;
    QProcess m_mpv;

    QString supportFolder() const { return QDir(m_home.path()).filePath(".local/share/Kalvor"); }
    QString stateFile() const { return supportFolder() + "/regression-state.json"; }
    QString scratchSettings() const { return supportFolder() + "/regression-scratch/settings/Kalvor.conf"; }

    QJsonObject snapshot() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void command(const QString& dictionary) { regressionChannelCall(m_app.processId(), dictionary); }
    // A picture of the island, kept in the scratch home to look at; then the snapshot as it is now.
    QJsonObject captured(const QString& label)
    {
        command(QStringLiteral("{'command': <'captureClipboardRegression'>, 'title': <'%1'>}").arg(label));
        command(QStringLiteral("{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}"));
        return snapshot();
    }
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QString mpvStatus() const { return run("playerctl", {"--player=mpv", "status"}); }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray stamp(const QDateTime& time) { return time.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1(); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("mpv").isEmpty() || !QFile::exists("/usr/lib/mpv-mpris/mpris.so")
            || QStandardPaths::findExecutable("playerctl").isEmpty())
            QSKIP("mpv with mpv-mpris and playerctl are needed");
        QVERIFY(m_home.isValid() && m_music.isValid());
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"}); // away from the island
        // xdotool maps the modifiers it needs on its first chord; let that happen first.
        xdotool({"key", "ctrl+alt+shift+super+F12"});

        // A tone with a cover beside it (mpv's plugin publishes that file as the art).
        QVERIFY(TaggedAudioFile::write(QDir(m_music.path()).filePath("tone.wav"), "Kalvor Tone", "Kalvor Tests", "Live Album", 60));
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor(30, 90, 220));
        QVERIFY(cover.save(QDir(m_music.path()).filePath("cover.png")));

        // A calendar folder with an event in progress and one soon after.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString calendar = QDir(m_home.path()).filePath(".local/share/calendars/work");
        write(calendar + "/displayname", "Work");
        write(calendar + "/review.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalvor Tests//EN\r\nBEGIN:VEVENT\r\n"
                                        "UID:review@kalvor.test\r\nDTSTAMP:"
                                            + stamp(now) + "\r\nDTSTART:" + stamp(now.addSecs(-600))
                                            + "\r\nDTEND:" + stamp(now.addSecs(3000))
                                            + "\r\nSUMMARY:Design review\r\nURL:https://meet.example.com/design\r\n"
                                              "END:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    void cleanupTestCase()
    {
        for (QProcess* process : {&m_app, &m_mpv}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void liveTabWithAPlayerAndACalendar()
    {
        m_mpv.start("mpv", {"--no-config", "--script=/usr/lib/mpv-mpris/mpris.so", "--no-video", "--ao=pulse", "--really-quiet",
                            "--loop-file=inf", QDir(m_music.path()).filePath("tone.wav")});
        QVERIFY(m_mpv.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(mpvStatus(), QStringLiteral("Playing"), 15000);

        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.peek(1 << 20).contains("Kalvor launched") && snapshot().value("updatedAt").toDouble() > 0, 60000);
        // The closed island reads no player: no track (so no cover tint) and no output known yet.
        const QJsonObject closed = snapshot();
        QCOMPARE(closed.value("liveAmbientCinemaActive").toBool(true), false);
        QVERIFY(closed.value("liveOutputDeviceName").toString() != QLatin1String("Kalvor-Null-Output"));

        // Hyper+L opens the island on Live.
        QVERIFY(xdotool({"key", "ctrl+alt+shift+super+l"}));
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.live)"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("motionPhase").toString(), QStringLiteral("expanded"), 10000);

        // The sections, the output and the cover's tint (the palette of the blue cover).
        QTRY_COMPARE_WITH_TIMEOUT(captured("live-playing").value("liveOutputDeviceName").toString(), QStringLiteral("Kalvor-Null-Output"),
                                  10000);
        QTRY_VERIFY_WITH_TIMEOUT(captured("live-playing").value("liveAmbientCinemaActive").toBool(), 10000);
        QJsonObject s = snapshot();
        QCOMPARE(s.value("liveVisibleSections").toString(), QStringLiteral("calendar,media,tasks"));
        QCOMPARE(s.value("liveAmbientCinemaPresentation").toString(), QStringLiteral("strip"));
        QVERIFY(s.value("liveMediaHeight").toDouble() > 0);
        QVERIFY(s.value("liveCalendarHeight").toDouble() > 0);

        // A click on the card's play/pause button pauses mpv; a second one plays it again.
        QTest::qWait(1500); // the staggered reveal
        const int x = s.value("windowX").toInt() + playPauseX;
        const int y = s.value("windowY").toInt() + playPauseY;
        QVERIFY(xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(mpvStatus(), QStringLiteral("Paused"), 10000);
        QTest::qWait(1500); // the card follows at its next refresh
        captured("live-paused");
        QVERIFY(xdotool({"click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(mpvStatus(), QStringLiteral("Playing"), 10000);

        // Connect: the consent is recorded (in the channel's scratch preferences) and the calendar
        // folder's event is read.
        const int cx = s.value("windowX").toInt() + s.value("windowWidth").toInt() - connectOffsetFromRight;
        const int cy = s.value("windowY").toInt() + connectY;
        QVERIFY(xdotool({"mousemove", QString::number(cx), QString::number(cy), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(QSettings(scratchSettings(), QSettings::IniFormat).allKeys().join(',').contains("calendarAccessGranted"),
                                 10000);
        QTest::qWait(1500);
        captured("live-calendar");

        // SIGTERM: an orderly quit while the player plays on.
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mpvStatus(), QStringLiteral("Playing"));
        const QString log = QString::fromLocal8Bit(m_app.readAll());
        QVERIFY2(!log.contains(".qml:"), qPrintable(log.right(2000)));
    }

    // A player whose cover is on a web server: the first download opens the network module, and the
    // cover is fetched. Without the module (an installed tree that lacks it) one log line says so,
    // nothing is fetched and Kalvor runs on and quits cleanly.
    void coverFromTheWebArrivesThroughTheNetworkModule_data()
    {
        QTest::addColumn<bool>("withModule");
        QTest::newRow("module beside kalvor") << true;
        QTest::newRow("no module") << false;
    }
    void coverFromTheWebArrivesThroughTheNetworkModule()
    {
        QFETCH(bool, withModule);
        if (m_mpv.state() != QProcess::NotRunning) {
            m_mpv.kill();
            m_mpv.waitForFinished();
        }
        QString program = QStringLiteral(KALVOR_EXECUTABLE);
        QTemporaryDir tree(QFileInfo(program).dir().filePath("network-module-test-XXXXXX"));
        if (!withModule) {
            // Kalvor and the island's module, linked (not copied) into a folder of their own.
            const QDir built = QFileInfo(program).dir();
            for (const QString name : {"kalvor", "kalvor-island.so"})
                QVERIFY(::link(qPrintable(built.filePath(name)), qPrintable(tree.filePath(name))) == 0);
            program = tree.filePath("kalvor");
        }
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor(220, 60, 40));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && cover.save(&buffer, "PNG"));
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setRoute("/cover.png", LoopbackHttpServer::Route::answer(200, png, "image/png"));
        FakeMprisPlayerProcess player(QStringLiteral("org.mpris.MediaPlayer2.kalvorweb"));
        QVERIFY(player.start());
        QVERIFY(player.configure(QJsonObject{{"PlaybackStatus", "Playing"},
                                             {"Metadata", QJsonObject{{"xesam:title", "Web Song"},
                                                                      {"mpris:length", 90000000},
                                                                      {"mpris:artUrl", server.url("/cover.png")}}}}));

        QProcess app;
        app.setProcessEnvironment(KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On));
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(program, {});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 20).contains("Kalvor launched"), 60000);
        QVERIFY(!app.peek(1 << 20).contains("Network module loaded")); // not at start
        QVERIFY(xdotool({"key", "ctrl+alt+shift+super+l"}));
        if (withModule) {
            QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/cover.png") > 0, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 20).contains("Network module loaded"), 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(app.peek(1 << 20).contains("Nothing can be downloaded"), 20000);
            QTest::qWait(1500); // the card's next refreshes ask again
        }
        QVERIFY(xdotool({"key", "Escape"}));
        app.terminate();
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        if (!withModule) {
            QCOMPARE(server.requestCount("/cover.png"), 0);
            QCOMPARE(QString::fromLocal8Bit(app.readAll()).count("Nothing can be downloaded"), 1);
        }
    }
};

QTEST_GUILESS_MAIN(SessionLiveTest)
#include "tst_session_live.moc"
