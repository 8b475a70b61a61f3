/*
 * Drives a real island through bus commands and reads the outcome from the snapshot file. A
 * command goes from m_harness over the bus to m_bridge, which RegressionPanelCommands has
 * connected to m_controller, and the new state comes back through the file that snapshot() parses.
 * All tests share the one island built in initTestCase() and run in the order they are declared.
 * Each starts from the state the one before it left: collapsed, toggled open, toggled closed, then
 * opened and closed by hover.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/regression/RegressionBridge.h"
#include "features/regression/RegressionPanelCommands.h"
#include "features/regression/RegressionQuickScene.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

// The island driven through the channel: the real panel controller and its Qt Quick window on the
// test session's X server, commands over the session bus, results read from the snapshot file.
class RegressionPanelTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    InMemoryKeyValueStore m_defaults;
    // Built from m_defaults, and m_settings from both, so these three must stay declared in this
    // order.
    PermissionsOnboardingDefaults m_onboarding{m_defaults, m_home.path()};
    SettingsStore m_settings{m_defaults, m_onboarding};
    QtScreenSource m_screens;
    X11PointerSource m_pointer;
    X11ActiveWindowTracker m_focus;
    // Not owned: the controller takes the window over in initTestCase(), and this pointer is valid
    // only until the controller is reset.
    QuickPanelWindow* m_window = nullptr;
    std::unique_ptr<NotchPanelController> m_controller;
    std::unique_ptr<RegressionBridge> m_bridge;
    QDBusConnection m_harness{QString()};

    // Names a capture folder of its own, so captures land in "shots" and not in the default
    // folder.
    RegressionFolders folders() const
    {
        return RegressionFolders::make(m_home.path(), QDir(m_home.path()).filePath("shots"));
    }

    // Returns an empty object when the file cannot be read; the polling checks then see an empty
    // state and simply try again.
    QJsonObject snapshot() const
    {
        QFile file(folders().stateFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A signal has no reply, so this returns before the command has run, and callers must poll for
    // its effect.
    void send(const QVariantMap& dictionary)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        signal << dictionary;
        QVERIFY(m_harness.send(signal));
    }

private slots:
    void initTestCase()
    {
        RegressionQuickScene::install();                           // as the island's module does
        QProcess::execute("xdotool", {"mousemove", "200", "700"}); // away from the island
        auto owned = std::make_unique<QuickPanelWindow>();
        // Taken before ownership moves into the controller below, which leaves the unique_ptr
        // empty.
        m_window = owned.get();
        m_controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{m_settings, QtClock::shared(), QtScheduler::shared(), m_screens, m_pointer, m_focus, nullptr, nullptr, true, {}},
            std::move(owned));
        // The view binds to the controller and its model, so it can be loaded only once the
        // controller exists.
        QVERIFY(m_window->loadRootView(QUrl(QStringLiteral("qrc:/kalvor/notch/IslandPlaceholder.qml")),
                                       {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_controller->model())},
                                        {QStringLiteral("controller"), QVariant::fromValue<QObject*>(m_controller.get())},
                                        {QStringLiteral("settings"), QVariant::fromValue<QObject*>(&m_settings)}}));
        m_bridge = std::make_unique<RegressionBridge>(
            RegressionBridge::Options{.folders = folders(), .clock = QtClock::shared(), .scheduler = QtScheduler::shared()});
        // Connected before install(), which writes the first snapshot: collapsedAtFirst() reads
        // that file without waiting and expects the panel's values in it.
        RegressionPanelCommands::connect(*m_bridge, *m_controller);
        QVERIFY(m_bridge->install());
        m_harness = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel-harness"));
        QVERIFY(m_harness.isConnected());
    }
    void cleanupTestCase()
    {
        // The bridge goes before the controller, because its commands were connected to that
        // controller.
        m_bridge->uninstall();
        m_bridge.reset();
        m_controller.reset();
    }

    void collapsedAtFirst()
    {
        const QJsonObject s = snapshot();
        QCOMPARE(s.value("panelState").toString(), QStringLiteral("collapsed"));
        // The default passed to each conversion differs from the expected value, so a missing key
        // fails the check instead of passing as false or zero.
        QCOMPARE(s.value("panelVisible").toBool(true), false);
        for (const char* key : {"windowX", "windowY", "windowWidth", "windowHeight"})
            QCOMPARE(s.value(key).toDouble(-1), 0.0);
        // While collapsed these keys are left out altogether, unlike the window's geometry, which
        // is written as zeros.
        for (const char* key : {"shellWidth", "shellHeight", "contentOpacity"})
            QVERIFY2(!s.contains(key), key);
        QCOMPARE(s.value("motionPhase").toString(), QStringLiteral("seed"));
        QCOMPARE(s.value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.live)"));
        QCOMPARE(s.value("hasHardwareNotch").toBool(true), false);
    }

    // Toggle opens the island: the snapshot shows it expanded with its content, in the window the
    // X server really shows (the open island's window reaches a little above the screen's top);
    // a capture holds the open island.
    void toggleOpensAndCaptures()
    {
        send({{"command", "toggleExpanded"}});
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("expanded"), 10000);
        // Waited for separately because the panel's state can change before its motion has
        // settled; the full opacity checked below belongs to the settled island.
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("motionPhase").toString(), QStringLiteral("expanded"), 10000);
        // One copy is used for the checks that follow, so they all describe the same moment.
        const QJsonObject s = snapshot();
        QCOMPARE(s.value("panelVisible").toBool(), true);
        QCOMPARE(s.value("contentOpacity").toDouble(), 1.0);
        QCOMPARE(s.value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.live)"));
        QVERIFY(!s.contains("shellWidth"));
        const QRect shown = m_window->quickWindow()->geometry(); // one screen at the origin
        QCOMPARE(s.value("windowX").toDouble(), double(shown.x()));
        QCOMPARE(s.value("windowY").toDouble(), double(shown.y()));
        QCOMPARE(s.value("windowWidth").toDouble(), double(shown.width()));
        QCOMPARE(s.value("windowHeight").toDouble(), double(shown.height()));
        QVERIFY(shown.width() > 100 && shown.height() > 100);

        send({{"command", "captureClipboardRegression"}, {"title", "island/open"}});
        const QString shot = QDir(folders().captureDirectory).filePath("island-open.png");
        // A capture does not rewrite the snapshot, so the file itself is the sign that it is done.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(shot), 5000);
        QImageReader reader(shot);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        // The geometry is in logical units and the image in device pixels: at a ratio of 2, a
        // window 400 wide gives an image 800 wide.
        QCOMPARE(image.size(), shown.size() * m_window->quickWindow()->devicePixelRatio());
    }

    void toggleAgainCollapses()
    {
        // Relies on the previous test having left the island open, since the same command opens or
        // closes it.
        send({{"command", "toggleExpanded"}});
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("collapsed"), 10000);
        const QJsonObject s = snapshot();
        QCOMPARE(s.value("panelVisible").toBool(true), false);
        QCOMPARE(s.value("windowWidth").toDouble(-1), 0.0);
        QVERIFY(!s.contains("contentOpacity"));

        // Collapsed, there is nothing to capture.
        QFile::remove(QDir(folders().captureDirectory).filePath("collapsed.png"));
        send({{"command", "captureClipboardRegression"}, {"title", "collapsed"}});
        // Serves as a barrier. Commands run in arrival order, so once the teaser's state shows up
        // the capture before it has been dealt with, and a missing file means it was skipped
        // rather than still waiting.
        send({{"command", "showTeaser"}});
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("approachGlow"), 10000);
        QVERIFY(!QFile::exists(QDir(folders().captureDirectory).filePath("collapsed.png")));
        // Puts the island back to collapsed, where the hover test starts.
        send({{"command", "hideTeaser"}});
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("collapsed"), 10000);
    }

    // A hover presentation is not pinned: a hover dismissal closes it again.
    void hoverPresentAndDismiss()
    {
        send({{"command", "presentHover"}});
        // The wait for expanded must come before the dismissal: the island begins collapsed, so
        // without it the last check could pass before anything had opened.
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("expanded"), 10000);
        send({{"command", "dismissHover"}});
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("panelState").toString(), QStringLiteral("collapsed"), 10000);
    }
};

QTEST_MAIN(RegressionPanelTest)
#include "tst_session_regressionpanel.moc"
