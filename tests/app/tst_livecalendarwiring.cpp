/*
 * Launches the delegate on fake settings and permissions but with a real .ics file on disk, and
 * checks what arrives in the container's LiveActivityStore. Two clocks are involved: VirtualTime
 * decides which event is current, while the results are polled for in real time with the event
 * loop running. Consent comes from a stored flag, which the second test leaves out. Each test ends
 * with applicationWillTerminate() while its fakes are still alive.
 */
#include "app/AppDelegate.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/media/LiveActivityStore.h"
#include "platform/fake/FakeApplicationActivation.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>

namespace {
// Builds two events around the virtual start of 08:30 UTC: the first, 08:00 to 09:00, is in
// progress, and "Review", 10:00 to 11:00, comes next. The first keeps its UID whatever its title,
// so a rewritten file reads as an edit of the same event.
QByteArray calendarFile(const QByteArray& currentTitle)
{
    QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Kalvor tests//EN\n"
                      "BEGIN:VEVENT\nUID:now\nSUMMARY:"
                      + currentTitle
                      + "\nDTSTART:20260301T080000Z\nDTEND:20260301T090000Z\nURL:https://meet.google.com/abc-defg-hij\nEND:VEVENT\n"
                        "BEGIN:VEVENT\nUID:next\nSUMMARY:Review\nDTSTART:20260301T100000Z\nDTEND:20260301T110000Z\nEND:VEVENT\n"
                        "END:VCALENDAR\n";
    // iCalendar lines end in CRLF, so the plain newlines used above for legibility are converted
    // at the end.
    return text.replace("\n", "\r\n");
}

// Writes by rename, as editors and sync tools do.
bool replaceFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The temporary file sits beside its target, so the rename stays within one file system.
    QFile file(path + ".tmp");
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    // Closing flushes Qt's write buffer; renaming earlier could expose an incomplete file.
    file.close();
    // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists. The second write of day.ics depends on this.
    return std::rename(QFile::encodeName(path + ".tmp").constData(), QFile::encodeName(path).constData()) == 0;
}
}

// The application as launched: the container's Live store fills from the calendar files in the
// user's data folder once the user has connected, and follows an edit without waiting a minute.
class LiveCalendarWiringTest : public QObject {
    Q_OBJECT
private slots:
    void launchedApplicationShowsAndFollowsTheCalendar()
    {
        // Calendars are looked up under Qt's generic data location, not in the temporary folder
        // handed to the delegate. The last folder name, "work", is what the test later expects as
        // calendarName.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/calendars/work");
        QDir(folder).removeRecursively();
        QVERIFY(replaceFile(folder + "/day.ics", calendarFile("Standup")));

        QTemporaryDir data;
        VirtualTime time; // 2026-03-01 08:30 UTC
        InMemoryKeyValueStore defaults;
        defaults.setValue("kalvor.hasCompletedPermissionsOnboarding", true);
        defaults.setValue("kalvor.calendarAccessGranted", true);
        FakeEnvironment environment;
        FakeApplicationActivation activation;
        FakePermissionProbe permissions;
        AppDelegate delegate({defaults, time, time, data.path()}, {environment, activation, permissions});
        delegate.applicationDidFinishLaunching();
        time.runPending();
        QVERIFY(delegate.fullRuntimeStarted());

        LiveActivityStore& store = *delegate.container().liveActivities();
        QTRY_VERIFY_WITH_TIMEOUT(store.currentCalendarEvent().has_value(), 10000);
        QCOMPARE(store.calendarPermissionStatus(), CalendarPermissionStatus::authorized);
        QCOMPARE(store.currentCalendarEvent()->title, QStringLiteral("Standup"));
        // The file names no provider; its only hint is the meet.google.com address in the event's
        // URL.
        QCOMPARE(store.currentCalendarEvent()->meetingProviderName, QStringLiteral("Google Meet"));
        QCOMPARE(store.currentCalendarEvent()->calendarName, QStringLiteral("work"));
        QCOMPARE(store.nextCalendarEvent()->title, QStringLiteral("Review"));
        QVERIFY(delegate.container().calendarCoordinator()->isRunning());

        QVERIFY(replaceFile(folder + "/day.ics", calendarFile("Planning")));
        // Well within the minute: only the folder watch can bring the edit in.
        for (int step = 0; step < 40 && store.currentCalendarEvent()->title != QLatin1String("Planning"); ++step) {
            // Each step gives the event loop 50 ms of real time and moves the virtual clock 0.5 s.
            // Forty steps come to about 2 s real and 20 s virtual, so the first event is still
            // current and the minute is not reached.
            QTest::qWait(50);
            time.advance(0.5);
        }
        QCOMPARE(store.currentCalendarEvent()->title, QStringLiteral("Planning"));

        delegate.applicationWillTerminate();
        QVERIFY(!delegate.container().calendarCoordinator()->isRunning());
    }

    // The file is in place and onboarding is completed, but the calendar consent flag is absent.
    // An empty store therefore comes from the missing consent, not from missing data.
    void withoutConsentTheCalendarIsNotRead()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/calendars/work");
        QVERIFY(replaceFile(folder + "/day.ics", calendarFile("Standup")));
        QTemporaryDir data;
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        defaults.setValue("kalvor.hasCompletedPermissionsOnboarding", true);
        FakeEnvironment environment;
        FakeApplicationActivation activation;
        FakePermissionProbe permissions;
        AppDelegate delegate({defaults, time, time, data.path()}, {environment, activation, permissions});
        delegate.applicationDidFinishLaunching();
        time.runPending();
        LiveActivityStore& store = *delegate.container().liveActivities();
        QTRY_COMPARE_WITH_TIMEOUT(store.calendarPermissionStatus(), CalendarPermissionStatus::notDetermined, 10000);
        QVERIFY(!store.currentCalendarEvent());
        delegate.applicationWillTerminate();
    }
};

QTEST_MAIN(LiveCalendarWiringTest)
#include "tst_livecalendarwiring.moc"
