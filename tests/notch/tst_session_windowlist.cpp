/*
 * Checks that the X11 source reports a real window's owner, bounds, layer and opacity, and that
 * the fullscreen detector derives the island's top inset from them. Each window test shows one
 * window of its own, finds it by process id, and uses the fake tracker to say which application is
 * in front. The layer table needs no window, as it passes type and state names straight to
 * layerFor.
 */
#include "features/notch/ExternalFullscreenContextDetector.h"
#include "platform/fake/FakeApplicationTracker.h"
#include "platform/fake/FakeWindowListSource.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/X11WindowListSource.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest>
#include <unistd.h>

namespace {
// Lists the windows afresh on each call, so a QTRY macro around it sees later changes. It returns
// the first match, so a test should show only one window at a time.
std::optional<OnScreenWindow> ownWindow(X11WindowListSource& source)
{
    for (const OnScreenWindow& window : source.onScreenWindows()) {
        if (window.ownerPID == getpid())
            return window;
    }
    return std::nullopt;
}
} // namespace

// Windows as the window manager lists them, and the fullscreen decision built on them.
class SessionWindowListTest : public QObject {
    Q_OBJECT
private slots:
    void aFullscreenWindowOfTheFrontmostAppLowersTheIsland()
    {
        QRasterWindow window;
        window.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        X11WindowListSource source;
        // Exposure does not mean that the window manager has listed the window yet, so this polls
        // before the optional is dereferenced below.
        QTRY_VERIFY(ownWindow(source).has_value());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window manager resizes the window in its own time, hence another poll.
        QTRY_COMPARE(ownWindow(source)->bounds,
                     (ScreenRect{0, 0, double(screen.width()), double(screen.height())}));
        QCOMPARE(ownWindow(source)->layer, 0);
        QCOMPARE(ownWindow(source)->alpha, 1.0);

        QtScreenSource screens;
        const NotchGeometry geometry = NotchGeometry::of(screens.screens().first());
        QVERIFY(ExternalFullscreenContextDetector::isMenuBarEffectivelyHidden(geometry));
        FakeApplicationTracker applications(getpid());
        // The frontmost process id now equals the window's owner, which is what lets the covering
        // window count.
        applications.activate(FakeApplicationTracker::make(getpid(), QStringLiteral("test")));
        QCOMPARE(ExternalFullscreenContextDetector::topInset(geometry, {}, applications, source), 72.0);

        // Another application in front: the island stays at the top edge.
        applications.activate(FakeApplicationTracker::make(getpid() + 1, QStringLiteral("other")));
        // The window still covers the screen; only the frontmost process id differs, so the inset
        // falls from 72 to 0.
        QCOMPARE(ExternalFullscreenContextDetector::topInset(geometry, {}, applications, source), 0.0);
        // An unknown process id never matches windows that name no owner.
        applications.activate(FakeApplicationTracker::make(0, QStringLiteral("unknown")));
        QCOMPARE(ExternalFullscreenContextDetector::topInset(geometry, {}, applications, source), 0.0);
    }

    void translucentAndSmallWindows()
    {
        QRasterWindow small;
        small.setGeometry(100, 100, 300, 200);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        small.setOpacity(0.005);
        X11WindowListSource source;
        // The opacity reaches the server after the window is shown, and is stored there as a
        // scaled integer, so a bound is polled instead of comparing with exactly 0.005.
        QTRY_VERIFY(ownWindow(source) && ownWindow(source)->alpha < 0.01);
        // A lower bound leaves room for a frame around the 300 pixels asked for.
        QVERIFY(ownWindow(source)->bounds.width >= 300);
        QtScreenSource screens;
        FakeApplicationTracker applications(getpid());
        applications.activate(FakeApplicationTracker::make(getpid(), QStringLiteral("test")));
        // This application is in front, so the 0 comes from the window itself, which is both small
        // and nearly invisible.
        QCOMPARE(ExternalFullscreenContextDetector::topInset(NotchGeometry::of(screens.screens().first()), {},
                                                             applications, source),
                 0.0);
        small.hide();
        QTRY_VERIFY(!ownWindow(source));
    }

    void layers_data()
    {
        QTest::addColumn<QList<QByteArray>>("types");
        QTest::addColumn<QList<QByteArray>>("states");
        QTest::addColumn<int>("layer");
        QTest::newRow("normal") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_NORMAL"} << QList<QByteArray>{} << 0;
        // Fullscreen does not raise the layer: it stays 0 like a normal window, while "above"
        // gives 3 even with no type named.
        QTest::newRow("fullscreen") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_NORMAL"}
                                    << QList<QByteArray>{"_NET_WM_STATE_FULLSCREEN"} << 0;
        QTest::newRow("always on top") << QList<QByteArray>{} << QList<QByteArray>{"_NET_WM_STATE_ABOVE"} << 3;
        QTest::newRow("dock") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_DOCK"} << QList<QByteArray>{} << 25;
        QTest::newRow("desktop") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_DESKTOP"} << QList<QByteArray>{} << -1;
    }
    void layers()
    {
        QFETCH(QList<QByteArray>, types);
        QFETCH(QList<QByteArray>, states);
        QFETCH(int, layer);
        QCOMPARE(X11WindowListSource::layerFor(types, states), layer);
    }
};

QTEST_MAIN(SessionWindowListTest)
#include "tst_session_windowlist.moc"
