#include "platform/linux/x11/X11EventConnection.h"
#include "platform/linux/x11/X11GlobalHotKeys.h"
#include "platform/linux/x11/X11KeyTapSource.h"
#include "platform/linux/x11/X11MouseDownSource.h"
#include "platform/linux/x11/X11PointerSource.h"
#include "platform/linux/x11/X11WindowListSource.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <unistd.h>

// The input backends share one private X connection; each keeps its own events although the
// server knows only one event selection per connection and window.
class SessionX11EventConnectionTest : public QObject {
    Q_OBJECT

    static bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    // The X clients of this process, as the server counts them (X-Resource).
    static int connectionsOfThisProcess()
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return -1;
        }
        const xcb_res_client_id_spec_t every{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &every), nullptr);
        int count = reply ? 0 : -1;
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0; xcb_res_client_id_value_next(&it)) {
                if (xcb_res_client_id_value_value_length(it.data) == 1 && uint32_t(*xcb_res_client_id_value_value(it.data)) == uint32_t(getpid()))
                    ++count;
            }
        }
        free(reply);
        xcb_disconnect(c);
        return count - 1; // not the one asking
    }

private slots:
    void cleanupTestCase()
    {
        // Clicks on the desktop open the window manager's root menus.
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }

    void everyInputBackendUsesOneConnection()
    {
        const int before = connectionsOfThisProcess();
        QVERIFY(before >= 1); // the toolkit's own
        {
            X11PointerSource pointer;
            X11MouseDownSource clicks;
            X11GlobalHotKeys hotKeys;
            X11KeyTapSource keyTap;
            X11WindowListSource windows;
            QVERIFY(clicks.start());
            QVERIFY(keyTap.start());
            QVERIFY(pointer.setMotionReportsEnabled(true));
            QCOMPARE(X11EventConnection::openCount(), 1);
            QCOMPARE(connectionsOfThisProcess(), before + 1);
        }
        // The last user closed it.
        QCOMPARE(X11EventConnection::openCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(connectionsOfThisProcess(), before, 5000);
    }

    // Stopping one backend's events never stops another's: the server gets the union.
    void eachBackendKeepsItsEventsWhenAnotherStops()
    {
        X11PointerSource pointer;
        X11MouseDownSource clicks;
        X11KeyTapSource keyTap;
        QSignalSpy pressed(&clicks, &MouseDownSource::mouseDown);
        QSignalSpy keys(&keyTap, &KeyTapSource::keyChanged);
        QSignalSpy moved(&pointer, &PointerSource::moved);
        QVERIFY(clicks.start());
        QVERIFY(keyTap.start());
        QVERIFY(pointer.setMotionReportsEnabled(true));

        pointer.setMotionReportsEnabled(false);
        keyTap.stop();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QTRY_COMPARE_WITH_TIMEOUT(pressed.size(), 1, 5000);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTest::qWait(200);
        QCOMPARE(keys.size(), 0);
        QCOMPARE(moved.size(), 0);

        QVERIFY(keyTap.start());
        clicks.stop();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt")}));
        const auto altReleased = [&keys] {
            for (const QList<QVariant>& key : keys) {
                if (key.at(0).value<KeyTapSource::Key>() == KeyTapSource::Key::Alt && !key.at(1).toBool())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(altReleased(), 5000);
        QCOMPARE(keys.at(0).at(0).value<KeyTapSource::Key>(), KeyTapSource::Key::Alt);
        QVERIFY(keys.at(0).at(1).toBool());

        QVERIFY(pointer.setMotionReportsEnabled(true));
        keyTap.stop();
        // Relative moves go through the test extension as a mouse's would (a warp makes no raw motion).
        QVERIFY(xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("20"), QStringLiteral("30")}));
        QTRY_VERIFY_WITH_TIMEOUT(moved.size() >= 1, 5000);
        QCOMPARE(pressed.size(), 1);
        // Where the pointer is, asked on the shared connection from the GUI thread.
        const auto state = pointer.currentState();
        QVERIFY(state.has_value());
    }
};

QTEST_MAIN(SessionX11EventConnectionTest)
#include "tst_session_x11eventconnection.moc"
