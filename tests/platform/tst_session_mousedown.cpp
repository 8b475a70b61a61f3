#include "platform/PointerSource.h"
#include "platform/ScreenCoordinates.h"
#include "platform/linux/x11/X11MouseDownSource.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

// Clicks anywhere on the session's desktop, made by xdotool through the X server's test
// extension, reach the source as a real mouse would make them.
class SessionMouseDownTest : public QObject {
    Q_OBJECT

    static bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

private slots:
    // Clicks on the desktop open the window manager's root menus; close them for the next test.
    void cleanupTestCase()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }

    void buttonsAreClicksAndWheelStepsAreNot_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reports");
        QTest::newRow("primary") << "1" << 1;
        QTest::newRow("middle") << "2" << 1;
        QTest::newRow("secondary") << "3" << 1;
        QTest::newRow("back") << "8" << 1;
        QTest::newRow("forward") << "9" << 1;
        QTest::newRow("wheel up") << "4" << 0;
        QTest::newRow("wheel down") << "5" << 0;
        QTest::newRow("wheel left") << "6" << 0;
        QTest::newRow("wheel right") << "7" << 0;
    }
    void buttonsAreClicksAndWheelStepsAreNot()
    {
        QFETCH(QString, button);
        QFETCH(int, reports);
        X11MouseDownSource source;
        QVERIFY(source.start());
        QVERIFY(source.start()); // starting twice changes nothing
        QSignalSpy clicks(&source, &MouseDownSource::mouseDown);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150")}));
        QVERIFY(xdotool({QStringLiteral("click"), button}));
        // A marker click after it: once that arrives, the first one has been delivered or dropped.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(clicks.size() >= 1, 5000);
        QTest::qWait(100);
        QCOMPARE(clicks.size(), reports + 1);
        // Where the pointer was, in screen coordinates (y up).
        const double line = ScreenCoordinates::flipLine(QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(clicks.first().first().toPointF(), ScreenCoordinates::fromQt(QPointF(200, 150), line));
    }

    void nothingIsReportedAfterStop()
    {
        X11MouseDownSource source;
        QVERIFY(source.start());
        QSignalSpy clicks(&source, &MouseDownSource::mouseDown);
        source.stop();
        QVERIFY(!source.isRunning());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(300);
        QCOMPARE(clicks.size(), 0);
        QVERIFY(source.start());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 1, 5000);
    }
};

QTEST_MAIN(SessionMouseDownTest)
#include "tst_session_mousedown.moc"
