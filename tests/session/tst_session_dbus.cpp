#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

// A private session bus exists and a name can be owned and seen on it.
class SessionDBusTest : public QObject {
    Q_OBJECT
private slots:
    void sessionBusOwnsAndListsNames()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
        QVERIFY(bus.registerService("org.kalvor.SessionSmoke"));
        const QStringList names = bus.interface()->registeredServiceNames().value();
        QVERIFY(names.contains("org.kalvor.SessionSmoke"));
    }
};

QTEST_GUILESS_MAIN(SessionDBusTest)
#include "tst_session_dbus.moc"
