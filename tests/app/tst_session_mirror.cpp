#include "support/KalvorTestEnvironment.h"
#include "support/RegressionChannelCall.h"
#include "support/TrayHost.h"
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

// The real application with two test cameras, Mirror and Live swapped by their keys again and
// again at changing pace: sometimes once the camera delivers, sometimes while it is still
// starting. After every swap the island must follow the key (its snapshot is written on the GUI
// thread), the camera must be off once Live shows, and at the end the process must still answer
// its regression channel and quit cleanly. A GUI thread stuck in the camera pipeline fails all of
// these. Then quitting, by signal and from the tray menu, after the camera has run: every round
// ends with status 0, never in an abort from the media library's teardown.
class SessionMirrorTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QProcess m_app;
    TrayWatcher m_watcher;

    QString stateFile() const { return QDir(m_home.path()).filePath(".local/share/Kalvor/regression-state.json"); }
    QString contentMode() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("contentMode").toString();
    }
    // Whether the camera streams: GStreamer names the camera source's streaming thread after it.
    bool cameraStreams() const
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_app.processId()));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + "/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "camerasrc:src")
                return true;
        }
        return false;
    }
    // The real kalvor in a fresh home with the two test cameras and its regression channel on (its
    // snapshot says which content shows).
    void startApp()
    {
        QFile::remove(stateFile());
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On);
        environment.insert("GST_PLUGIN_PATH", KALVOR_TEST_GST_PLUGIN_DIR);
        environment.insert("GST_REGISTRY", m_home.path() + "/gst-registry.bin");
        environment.insert("KALVOR_TEST_CAMERAS", "Kalvor Test Camera;Kalvor Second Camera");
        environment.insert("KALVOR_TEST_CAMERA_HIDDEN", m_home.path() + "/hidden-cameras");
        environment.remove("KALVOR_TEST_HOST");
        environment.remove("KALVOR_REGRESSION_CAPTURE_DIR");
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.peek(1 << 20).contains("Kalvor launched") && !contentMode().isEmpty(), 60000);
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }
    static bool hyper(const QString& key) { return xdotool({"key", "--clearmodifiers", "ctrl+alt+shift+super+" + key}); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"}); // away from the island
        // xdotool maps the modifiers it needs on its first chord; let that happen first.
        xdotool({"key", "ctrl+alt+shift+super+F12"});
        // A tray host, so the tray menu's Quit can be clicked.
        QVERIFY(m_watcher.publish());
    }
    void cleanup()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }
    void cleanupTestCase() { m_watcher.unpublish(); }

    void mirrorAndLiveSwappedManyTimes()
    {
        startApp();
        if (QTest::currentTestFailed())
            return;

        // Per round: whether Mirror waits for the camera's frames before Live is asked for, and the
        // pause on each side (the camera still starting, just started, running a while).
        struct Round {
            bool waitForCamera;
            int mirrorPauseMs;
            int livePauseMs;
        };
        const QList<Round> rounds = {{true, 0, 300}, {false, 150, 150}, {true, 700, 900}, {false, 500, 100}, {true, 50, 1200}, {false, 900, 400}, {true, 300, 50}, {false, 250, 700}, {true, 1000, 250}, {false, 50, 1000}};
        int swaps = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const Round& round : rounds) {
                const QString at = QStringLiteral("after %1 swaps").arg(swaps);
                QVERIFY(hyper("m"));
                ++swaps;
                QTRY_VERIFY2_WITH_TIMEOUT(contentMode() == QLatin1String("mirror"), qPrintable(at), 10000);
                if (round.waitForCamera)
                    QTRY_VERIFY2_WITH_TIMEOUT(cameraStreams(), qPrintable(at), 15000);
                QTest::qWait(round.mirrorPauseMs);
                QVERIFY(hyper("l"));
                ++swaps;
                QTRY_VERIFY2_WITH_TIMEOUT(contentMode() == QLatin1String("tab(Kalvor.PanelTab.live)"), qPrintable(at), 10000);
                QTest::qWait(round.livePauseMs);
            }
        }
        // Live shows: the camera is off, and the process answers and quits in order.
        QTRY_VERIFY_WITH_TIMEOUT(!cameraStreams(), 10000);
        QVERIFY(regressionChannelCall(m_app.processId(), "{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}"));
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(15000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
    }

    // Quitting once the camera has run, by each path and in rounds (the media library's audio
    // engine, which the camera starts, aborted the process now and then in its teardown at exit).
    void quitsCleanlyAfterTheCameraRan_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("backToLive");
        for (int round = 1; round <= 3; ++round) {
            QTest::addRow("SIGTERM after Live, round %d", round) << false << true;
            QTest::addRow("menu Quit after Live, round %d", round) << true << true;
            QTest::addRow("SIGTERM on Mirror, round %d", round) << false << false;
            QTest::addRow("menu Quit on Mirror, round %d", round) << true << false;
        }
    }
    void quitsCleanlyAfterTheCameraRan()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, backToLive);
        m_watcher.registered.clear();
        m_watcher.senders.clear();
        startApp();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(hyper("m"));
        QTRY_VERIFY_WITH_TIMEOUT(contentMode() == QLatin1String("mirror"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(cameraStreams(), 15000);
        QTest::qWait(300);
        if (backToLive) {
            QVERIFY(hyper("l"));
            QTRY_VERIFY_WITH_TIMEOUT(contentMode() == QLatin1String("tab(Kalvor.PanelTab.live)"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!cameraStreams(), 10000);
        }
        if (fromMenu) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.lastItemService().isEmpty(), 20000);
            const QString service = m_watcher.lastItemService();
            const QString menuPath = TrayHost::itemProperty(service, "Menu").value<QDBusObjectPath>().path();
            const int quit = TrayHost::entryId(TrayHost::menu(service, menuPath), QStringLiteral("Quit Kalvor"));
            QVERIFY(quit != 0);
            TrayHost::click(service, menuPath, quit);
        } else {
            m_app.terminate();
        }
        QVERIFY(m_app.waitForFinished(15000));
        const QString output = QString::fromLocal8Bit(m_app.readAll());
        QVERIFY2(m_app.exitStatus() == QProcess::NormalExit, qPrintable(output.right(4000)));
        QVERIFY2(m_app.exitCode() == 0, qPrintable(output.right(4000)));
        QVERIFY2(!output.contains("Assertion") && !output.contains("AddressSanitizer"), qPrintable(output.right(4000)));
    }
};

QTEST_GUILESS_MAIN(SessionMirrorTest)
#include "tst_session_mirror.moc"
