/*
 * Drives X11WindowControl on a real window and judges the result by what the window manager
 * publishes, read over a second connection rather than from the toolkit. The manager acts on
 * requests in its own time, so a call's return value only opens a check and the published state is
 * then polled.
 */
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11WindowControl.h"

#include <QProcess>
#include <QWindow>
#include <QtTest>

namespace {
// The window manager's view of a window: its states and its desktop.
struct Managed {
    // Null when no server can be reached, and the helpers below use it unchecked, so each test
    // verifies it first.
    std::unique_ptr<X11Connection> connection = X11Connection::open();

    bool isAbove(QWindow& window)
    {
        const QList<uint32_t> states = connection->values32(uint32_t(window.winId()), connection->atom("_NET_WM_STATE"), 4 /*ATOM*/);
        return states.contains(connection->atom("_NET_WM_STATE_ABOVE"));
    }
    std::optional<uint32_t> desktop(QWindow& window)
    {
        return connection->cardinal(uint32_t(window.winId()), connection->atom("_NET_WM_DESKTOP"));
    }
    std::optional<uint32_t> currentDesktop() { return connection->cardinal(connection->root(), connection->atom("_NET_CURRENT_DESKTOP")); }
};

// Waits for wmctrl to end. A tool that cannot be started gives a negative result, so it counts as
// a failed switch and the caller skips.
bool switchDesktop(int index)
{
    return QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(index)}) == 0;
}
} // namespace

class TestX11WindowControl : public QObject {
    Q_OBJECT

private slots:
    void keepAboveFollowsWithoutRemakingTheWindow()
    {
        Managed wm;
        QVERIFY(wm.connection);
        X11WindowControl control;
        QWindow window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A native window made anew would get another id, so comparing this one at the end shows
        // the same window was kept.
        const WId id = window.winId();
        QVERIFY(control.setKeepAbove(window, true));
        QTRY_VERIFY(wm.isAbove(window));
        QVERIFY(control.setKeepAbove(window, false));
        QTRY_VERIFY(!wm.isAbove(window));
        QCOMPARE(window.winId(), id);
        QVERIFY(window.isVisible());
    }

    void movesToTheCurrentDesktop()
    {
        Managed wm;
        QVERIFY(wm.connection);
        X11WindowControl control;
        QWindow window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(wm.desktop(window).has_value());
        const uint32_t home = *wm.desktop(window);
        const auto count = wm.connection->cardinal(wm.connection->root(), wm.connection->atom("_NET_NUMBER_OF_DESKTOPS"));
        if (!count || *count < 2)
            QSKIP("the window manager has one desktop");
        // From desktop 0 go to 1, from any other go to 0: both exist once the count is at least
        // two.
        if (!switchDesktop(int(home) == 0 ? 1 : 0))
            QSKIP("wmctrl could not switch the desktop");
        QTRY_VERIFY(wm.currentDesktop() != std::optional(home));
        const uint32_t current = *wm.currentDesktop();
        QVERIFY(control.moveToCurrentDesktop(window));
        QTRY_COMPARE(wm.desktop(window), std::optional(current));
        // The desktop belongs to the session, which outlives this test.
        switchDesktop(int(home));
    }
};

QTEST_MAIN(TestX11WindowControl)
#include "tst_session_x11windowcontrol.moc"
