#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/MouseProximityMonitor.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The real monitor on the real X server: screens from Qt, the pointer from the X server, real
// time. The test session's Xvfb has one 1920 × 1080 screen and no top panel.
struct Session {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    QtScreenSource screens;
    X11PointerSource pointer;
    MouseProximityMonitor monitor{settings, pointer, screens, QtClock::shared(), QtScheduler::shared()};
};
} // namespace

class SessionHoverTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY(QGuiApplication::primaryScreen());
    }

    void screensComeFromQtInScreenCoordinates()
    {
        QtScreenSource source;
        const QList<ScreenDescription> screens = source.screens();
        QCOMPARE(screens.size(), QGuiApplication::screens().size());
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screens.first().frame, (ScreenRect{0, 0, double(primary.width()), double(primary.height())}));
        QCOMPARE(screens.first().safeAreaInsets, ScreenEdgeInsets{});
        QVERIFY(!screens.first().auxiliaryTopLeftArea);
    }

    // A top panel reserving 25 pt (a strut, as desktop panels set) shrinks the visible frame.
    void aTopPanelShrinksTheVisibleFrame()
    {
        QtScreenSource source;
        QSignalSpy changed(&source, &ScreenSource::screensChanged);
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        QRasterWindow panel;
        panel.setFlags(Qt::FramelessWindowHint);
        panel.setGeometry(0, 0, primary.width(), 25);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QString strut = QStringLiteral("0,0,25,0,0,0,0,0,0,%1,0,0").arg(primary.width() - 1);
        QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                                   {"-id", QString::number(panel.winId()), "-f", "_NET_WM_STRUT_PARTIAL", "32c",
                                    "-set", "_NET_WM_STRUT_PARTIAL", strut}),
                 0);
        QTRY_COMPARE(source.screens().first().visibleFrame,
                     (ScreenRect{0, 0, double(primary.width()), double(primary.height() - 25)}));
        QVERIFY(changed.count() >= 1);
        panel.hide();
        QTRY_COMPARE(source.screens().first().visibleFrame.height, double(primary.height()));
    }

    void pointerPositionButtonsAndMotionFromTheXServer()
    {
        X11PointerSource pointer;
        QVERIFY(pointer.isConnected());
        QVERIFY(pointer.supportsMotionReports());
        QVERIFY(pointer.setMotionReportsEnabled(true));
        QSignalSpy moved(&pointer, &PointerSource::moved);
        const double height = QGuiApplication::primaryScreen()->geometry().height();
        QVERIFY(xdotool({"mousemove", "321", "123"}));
        QTRY_COMPARE(pointer.currentState()->location, QPointF(321, height - 123));
        // An absolute move is a pointer warp, which produces no raw motion; a relative move goes
        // through the input device like a real mouse and is reported.
        QVERIFY(xdotool({"mousemove_relative", "5", "5"}));
        QTRY_VERIFY(moved.count() > 0);
        QVERIFY(!pointer.currentState()->primaryButtonPressed);
        QVERIFY(xdotool({"mousedown", "1"}));
        QTRY_VERIFY(pointer.currentState()->primaryButtonPressed);
        QVERIFY(xdotool({"mouseup", "1"}));
        QTRY_VERIFY(!pointer.currentState()->primaryButtonPressed);

        // Once reports are off, motion is no longer announced.
        pointer.setMotionReportsEnabled(false);
        moved.clear();
        QVERIFY(xdotool({"mousemove", "400", "400"}));
        QTRY_COMPARE(pointer.currentState()->location, QPointF(400, height - 400));
        QTest::qWait(100);
        QCOMPARE(moved.count(), 0);
    }

    // The pointer already rests at the top centre when sampling starts: the timer finds it there
    // and hover enters once the dwell has passed.
    void hoverEntersAfterTheDwellAtTheTopCentre()
    {
        Session s;
        s.settings.setHoverDwellDuration(0.25);
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "0"}));
        QTRY_VERIFY(s.pointer.currentState()->location.y() >= 1079);
        QSignalSpy proximity(&s.monitor, &MouseProximityMonitor::proximityChanged);
        QElapsedTimer clock;
        clock.start();
        s.monitor.start();
        QVERIFY(proximity.wait(3000));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 250, qPrintable(QString::number(elapsed)));
        QCOMPARE(proximity.first().first().toBool(), true);

        // Leaving reports the exit after the grace period.
        QVERIFY(xdotool({"mousemove", QString::number(centre), "600"}));
        QVERIFY(proximity.wait(3000));
        QCOMPARE(proximity.last().first().toBool(), false);
    }

    // Moving the pointer up to the top centre: the approach zone first, then the island's band.
    void approachThenHoverWhenThePointerIsMovedUp()
    {
        Session s;
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "700"}));
        QTRY_VERIFY(s.pointer.currentState()->location.y() < 500);
        QStringList events;
        connect(&s.monitor, &MouseProximityMonitor::approachChanged,
                [&](bool on) { events << QStringLiteral("approach:%1").arg(int(on)); });
        connect(&s.monitor, &MouseProximityMonitor::proximityChanged,
                [&](bool on) { events << QStringLiteral("near:%1").arg(int(on)); });
        s.monitor.start();
        QTest::qWait(100);
        // Relative moves go through the input device like a real mouse (raw motion is reported).
        QVERIFY(xdotool({"mousemove_relative", "--", "0", "-670"}));
        QTRY_COMPARE(events, QStringList({"approach:1"}));
        QVERIFY(xdotool({"mousemove_relative", "--", "0", "-29"}));
        QTRY_COMPARE(events, QStringList({"approach:1", "approach:0", "near:1"}));
        s.monitor.stop();
    }

    // Another program warps the pointer into the top centre: nothing samples it while it rests
    // (the monitor keeps no timer while the pointer is away), and the next real motion finds it
    // there and hovers by the usual rules.
    void aWarpedPointerIsFoundAtTheNextMotion()
    {
        Session s;
        s.settings.setHoverDwellDuration(0.1);
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "700"}));
        QTRY_VERIFY(s.pointer.currentState()->location.y() < 500);
        QSignalSpy proximity(&s.monitor, &MouseProximityMonitor::proximityChanged);
        s.monitor.start();
        QTRY_VERIFY(s.monitor.isSamplingIdle());
        QVERIFY(xdotool({"mousemove", QString::number(centre), "0"}));
        QTRY_VERIFY(s.pointer.currentState()->location.y() >= 1079);
        QTest::qWait(1500);
        QCOMPARE(proximity.count(), 0);
        QVERIFY(s.monitor.isSamplingIdle());
        QVERIFY(xdotool({"mousemove_relative", "--", "1", "0"}));
        QVERIFY(proximity.wait(30000));
        QCOMPARE(proximity.first().first().toBool(), true);
        s.monitor.stop();
    }
};

QTEST_MAIN(SessionHoverTest)
#include "tst_session_hover.moc"
