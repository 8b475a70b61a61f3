/*
 * Checks the calendar state kept by the Live store. Updates go in through its methods, results are
 * read back through its getters, and signal spies count the notifications. A virtual clock
 * supplies the time, so event choice and refresh stamps do not depend on when the test runs.
 */
#include "features/media/LiveActivityStore.h"
#include "platform/fake/VirtualTime.h"

#include <QtTest>

namespace {
const QDateTime kNow(QDate(2026, 3, 11), QTime(10, 0), QTimeZone::utc());

// Places an event by minutes from kNow; a negative start means it has already begun. The id
// doubles as the title.
CalendarLiveEvent makeEvent(const char* id, int startMinutes, int endMinutes)
{
    CalendarLiveEvent e;
    e.id = QString::fromLatin1(id);
    e.title = e.id;
    e.startDate = kNow.addSecs(startMinutes * 60);
    e.endDate = kNow.addSecs(endMinutes * 60);
    e.calendarName = QStringLiteral("Work");
    return e;
}
}

// The calendar half of the Live store: each operation's writes, and notifications only on change.
class LiveActivityStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initialValues()
    {
        VirtualTime time(kNow);
        LiveActivityStore store(time);
        QCOMPARE(store.calendarPermissionStatus(), CalendarPermissionStatus::unknown);
        QVERIFY(!store.currentCalendarEvent() && !store.nextCalendarEvent());
        QVERIFY(!store.lastCalendarRefresh());
        QVERIFY(!store.calendarErrorMessage());
        QVERIFY(!store.isCalendarRequestInFlight());
    }

    void updateCalendarChoosesAndNotifiesOnlyOnChange()
    {
        VirtualTime time(kNow);
        LiveActivityStore store(time);
        QSignalSpy current(&store, &LiveActivityStore::currentCalendarEventChanged);
        QSignalSpy next(&store, &LiveActivityStore::nextCalendarEventChanged);
        QSignalSpy status(&store, &LiveActivityStore::calendarPermissionStatusChanged);
        QSignalSpy refreshed(&store, &LiveActivityStore::lastCalendarRefreshChanged);
        // At 10:00 the first event runs from 9:50 to 10:20 and is current; the second starts at
        // 10:30 and is next.
        const QList<CalendarLiveEvent> events{makeEvent("a", -10, 20), makeEvent("b", 30, 60)};
        store.updateCalendar(CalendarPermissionStatus::authorized, events, kNow);
        QCOMPARE(store.currentCalendarEvent()->id, QStringLiteral("a"));
        QCOMPARE(store.nextCalendarEvent()->id, QStringLiteral("b"));
        QCOMPARE(store.lastCalendarRefresh(), kNow);
        // The same values again: the spies below must still stand at one signal from the first
        // update.
        store.updateCalendar(CalendarPermissionStatus::authorized, events, kNow);
        QCOMPARE(current.count(), 1);
        QCOMPARE(next.count(), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(refreshed.count(), 1);
        // A title change is a change of the event.
        QList<CalendarLiveEvent> renamed = events;
        // Renames just the second event, so the next event notifies again while the current one
        // stays quiet.
        renamed[1].title = QStringLiteral("renamed");
        store.updateCalendar(CalendarPermissionStatus::authorized, renamed, kNow);
        QCOMPARE(current.count(), 1);
        QCOMPARE(next.count(), 2);
    }

    void operationsKeepWhatTheyShould()
    {
        VirtualTime time(kNow);
        LiveActivityStore store(time);
        store.updateCalendarError(QStringLiteral("broken"));
        store.updateCalendarPermission(CalendarPermissionStatus::denied);
        QCOMPARE(store.calendarErrorMessage(), QStringLiteral("broken")); // kept
        store.updateCalendarError(QStringLiteral("again"));
        QCOMPARE(store.calendarPermissionStatus(), CalendarPermissionStatus::denied); // kept
        // Starting a request clears the old error, and a new error in turn ends the request, so
        // the two are not shown together.
        store.updateCalendarRequestInFlight(true);
        QVERIFY(store.isCalendarRequestInFlight());
        QVERIFY(!store.calendarErrorMessage());
        store.updateCalendarError(QStringLiteral("x"));
        QVERIFY(!store.isCalendarRequestInFlight());
        // Moves the clock to 10:00:30, so the stamp made by the reset can be told from the
        // starting time.
        time.advance(30);
        store.clearCalendarPresentation();
        QCOMPARE(store.calendarPermissionStatus(), CalendarPermissionStatus::unknown);
        QVERIFY(!store.calendarErrorMessage());
        QCOMPARE(store.lastCalendarRefresh(), kNow.addSecs(30)); // a reset stamps the time
    }
};

QTEST_GUILESS_MAIN(LiveActivityStoreTest)
#include "tst_liveactivitystore.moc"
