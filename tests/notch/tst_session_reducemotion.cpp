/*
 * Checks how desktop settings become the reduce-motion flag, first as plain values given to
 * interpret, then live over the session bus. The fake portal takes the portal's bus name on a
 * connection of its own: set fills its table, Read answers from that table, and announce stores a
 * value and sends the signal that the setting under test follows. Portal and setting live in one
 * thread, so an answer arrives only while the event loop runs. The tests share one bus name, which
 * each portal gives back when destroyed.
 */
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/DesktopReduceMotionSetting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A desktop settings portal on the real session bus, on its own connection, answering Read the
// way the real portal does (the value wrapped in a second variant) and announcing changes.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettingsPortal(QString connectionName)
        : m_connection(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, connectionName))
    {
        // The object goes up before the name, so a client that sees the name appear can already
        // call Read.
        m_connection.registerObject(portalPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        // False when another process, such as a real portal, already owns the name; a test that
        // relies on the fake's answers checks registered() first.
        m_registered = m_connection.registerService(portalService);
    }
    ~FakeSettingsPortal() override
    {
        // The next portal needs the name free, and withoutAPortalAnimationsStayOn requires that
        // nobody owns it.
        m_connection.unregisterService(portalService);
        m_connection.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(m_connection.name());
    }
    bool registered() const { return m_registered; }

    // Changes the table silently: a setting that has already read the old value hears nothing. Use
    // announce for that.
    void set(const QString& nameSpace, const QString& key, const QVariant& value)
    {
        // The newline keeps the pairs apart: "a" with "bc" and "ab" with "c" would otherwise share
        // the key "abc".
        m_values.insert(nameSpace + '\n' + key, value);
    }
    void announce(const QString& nameSpace, const QString& key, const QVariant& value)
    {
        set(nameSpace, key, value);
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The QDBusVariant makes the third argument a D-Bus variant; a bare bool would change the
        // signal's signature from ssv to ssb.
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        m_connection.send(signal);
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        const auto it = m_values.constFind(nameSpace + '\n' + key);
        if (it == m_values.constEnd()) {
            // Sending the error also marks the call as answered, so the empty value returned below
            // never goes out as a second reply.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        // A stored false leaves as a variant holding a variant holding false, the shape that the
        // "wrapped twice" row gives to interpret.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*it)));
    }

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    QHash<QString, QVariant> m_values;
};
} // namespace

class SessionReduceMotionTest : public QObject {
    Q_OBJECT
private slots:
    // Without a bus the whole run stops here; otherwise the last test could pass merely because
    // nothing can answer.
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void interpretation_data()
    {
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("vote"); // -1 none, 0 animate, 1 reduce
        const QString gnome = QStringLiteral("org.gnome.desktop.interface");
        const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
        const QString freedesktop = QStringLiteral("org.freedesktop.appearance");
        QTest::newRow("animations off") << gnome << "enable-animations" << QVariant(false) << 1;
        QTest::newRow("animations on") << gnome << "enable-animations" << QVariant(true) << 0;
        QTest::newRow("wrapped twice")
            << gnome << "enable-animations"
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(false))))) << 1;
        // QVariant's own toBool would turn the text "no" into true, a vote to animate; the type
        // has to be checked first.
        QTest::newRow("not a boolean") << gnome << "enable-animations" << QVariant(QStringLiteral("no")) << -1;
        QTest::newRow("instant animations") << kde << "AnimationDurationFactor" << QVariant(0.0) << 1;
        QTest::newRow("slow animations") << kde << "AnimationDurationFactor" << QVariant(2.5) << 0;
        QTest::newRow("reduced motion preferred") << freedesktop << "reduced-motion" << QVariant(1u) << 1;
        QTest::newRow("no preference") << freedesktop << "reduced-motion" << QVariant(0u) << 0;
        QTest::newRow("unrelated key") << gnome << "cursor-size" << QVariant(24) << -1;
    }
    void interpretation()
    {
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, vote);
        const auto result = DesktopReduceMotionSetting::interpret(nameSpace, key, value);
        // An empty result becomes -1, which keeps "says nothing" apart from 0, a real vote for
        // animations.
        QCOMPARE(result ? int(*result) : -1, vote);
    }

    void environmentOverrideWins()
    {
        FakeSettingsPortal portal(QStringLiteral("portal-override"));
        portal.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
        FakeEnvironment environment{{QStringLiteral("KALVOR_REDUCE_MOTION"), QStringLiteral("0")}};
        DesktopReduceMotionSetting setting(environment);
        setting.followDesktop();
        // Leaves time for the portal's "animations off" to arrive; checked at once, the flag would
        // still be false even if the portal could win.
        QTest::qWait(200);
        QVERIFY(!setting.isReduceMotionEnabled());
        FakeEnvironment forced{{QStringLiteral("KALVOR_REDUCE_MOTION"), QStringLiteral("1")}};
        // The forced value holds from construction on, with no followDesktop and no event loop.
        QVERIFY(DesktopReduceMotionSetting(forced).isReduceMotionEnabled());
    }

    void readsAndFollowsTheDesktopSetting()
    {
        FakeSettingsPortal portal(QStringLiteral("portal-follow"));
        QVERIFY(portal.registered());
        portal.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
        FakeEnvironment environment;
        DesktopReduceMotionSetting setting(environment);
        QTest::qWait(200);
        QVERIFY(!setting.isReduceMotionEnabled()); // the portal is read only once asked to follow it
        setting.followDesktop();
        setting.followDesktop();                   // once is enough: still one answer, one change
        QVERIFY(!setting.isReduceMotionEnabled()); // nothing waited for: the answer comes later
        // Still in time to count the first change, since the reply cannot be handled before the
        // event loop runs in the next line.
        QSignalSpy changed(&setting, &ReduceMotionSetting::changed);
        QTRY_VERIFY(setting.isReduceMotionEnabled());
        QCOMPARE(changed.count(), 1);

        portal.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
        QTRY_VERIFY(!setting.isReduceMotionEnabled());
        QCOMPARE(changed.count(), 2);
        // The last value from the other namespace was "animations on", yet a factor of 0 here
        // still turns reduction on.
        portal.announce(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"), 0.0);
        QTRY_VERIFY(setting.isReduceMotionEnabled());
    }

    void withoutAPortalAnimationsStayOn()
    {
        // The premise of the test: a portal left on the bus could answer and decide the result.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService));
        FakeEnvironment environment;
        DesktopReduceMotionSetting setting(environment);
        // Set up before followDesktop so that even a brief switch on and back would be counted.
        QSignalSpy changed(&setting, &ReduceMotionSetting::changed);
        setting.followDesktop();
        QTest::qWait(300);
        QVERIFY(!setting.isReduceMotionEnabled());
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(SessionReduceMotionTest)
#include "tst_session_reducemotion.moc"
