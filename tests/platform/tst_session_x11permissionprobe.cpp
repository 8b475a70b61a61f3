#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11PermissionProbe.h"

#include <QtTest>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

// The permission probe against the session's X server, which offers XInput 2.1: both questions
// are answered on one connection, its own or one it is given, and no connection is left open
// afterwards (the one that asked listens to raw keys, which nobody would read).
class SessionX11PermissionProbeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<X11Connection> m_observer;

    // Clients of this process the X server has now (X-Resource, by the local client's pid). Other
    // tests run beside this one on the same server, so counting every client would race them.
    int clientCount() const
    {
        xcb_connection_t* c = m_observer->get();
        xcb_res_client_id_spec_t spec{};
        spec.client = 0; // every client
        spec.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
        xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr);
        if (!reply)
            return -1;
        int count = 0;
        const uint32_t self = uint32_t(::getpid());
        for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
             xcb_res_client_id_value_next(&it)) {
            if (xcb_res_client_id_value_value_length(it.data) >= 1
                && *xcb_res_client_id_value_value(it.data) == self)
                ++count;
        }
        std::free(reply);
        return count;
    }

private slots:
    void initTestCase()
    {
        m_observer = X11Connection::open();
        QVERIFY(m_observer);
        QVERIFY(clientCount() > 0);
    }

    void answersBothQuestionsOnOneConnectionAndKeepsNone_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QByteArray>("givenDisplay");
        QTest::newRow("its own connection") << false << QByteArray();
        QTest::newRow("the connection it is given") << true << QByteArray();
        QTest::newRow("given none: its own") << true << QByteArray(":4711");
    }
    void answersBothQuestionsOnOneConnectionAndKeepsNone()
    {
        QFETCH(bool, given);
        QFETCH(QByteArray, givenDisplay);
        const int before = clientCount();
        std::unique_ptr<X11PermissionProbe> probe;
        if (given) {
            std::unique_ptr<X11Connection> connection = X11Connection::open(givenDisplay);
            const bool opened = connection != nullptr;
            probe = std::make_unique<X11PermissionProbe>(std::move(connection));
            QCOMPARE(clientCount(), before + (opened ? 1 : 0));
        } else {
            probe = std::make_unique<X11PermissionProbe>();
        }
        QVERIFY(probe->inputMonitoringGranted());
        QVERIFY(probe->accessibilityGranted());
        QTRY_COMPARE(clientCount(), before);
        // The answers are kept: asking again opens nothing.
        QVERIFY(probe->accessibilityGranted());
        QVERIFY(probe->inputMonitoringGranted());
        QCOMPARE(clientCount(), before);
    }
};

QTEST_MAIN(SessionX11PermissionProbeTest)
#include "tst_session_x11permissionprobe.moc"
