/*
 * Drives CalendarCoordinator through refreshes, access requests, its periodic loop and folder
 * watching, then reads the outcome from the Live store and the fake store's counters. Requests and
 * reads can be held on the fake, which freezes an operation midway so that its state can be
 * checked. The loop's sleep and the delay after a folder change run on virtual time and move only
 * with advance(), while answers arrive through the real event loop. A test therefore lets an
 * answer land and the next sleep be set before it advances the clock.
 */
#include "CalendarFixtures.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarService.h"
#include "features/media/LiveActivityStore.h"
#include "platform/fake/FakeCalendarStore.h"
#include "platform/fake/FakeFolderWatch.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "platform/linux/ICalendarFileStore.h"
#include "platform/linux/QtFolderWatch.h"

#include <QtTest>

using F = CalendarFixtures;

namespace {
// 10:00 in Berlin is 09:00 UTC, as summer time has not begun on 11 March. The file events further
// down, 08:50 to 09:30 UTC, are thus in progress at this moment.
const QDateTime kStart = F::at("Europe/Berlin", 2026, 3, 11, 10, 0);
UserCalendar berlin() { return UserCalendar::make("Europe/Berlin", "en_GB"); }

// The title doubles as the identifier, so events in one test need different titles to count as
// different events.
CalendarStoreEvent storeEvent(const QString& title, const QDateTime& start, const QDateTime& end)
{
    CalendarStoreEvent e;
    e.eventIdentifier = title;
    e.title = title;
    e.startDate = start;
    e.endDate = end;
    e.calendarTitle = QStringLiteral("Work");
    return e;
}

void waitFor(const QFuture<void>& future)
{
    // Runs the event loop while waiting, which queued answers need in order to arrive. The limit
    // is 10 real seconds, whatever the virtual clock says.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000);
}
}

// The coordinator over a real service, a real Live store and settings, on virtual time. The
// calendar store is a fake except where real files are watched.
class CalendarCoordinatorTest : public QObject {
    Q_OBJECT

    struct Rig {
        // The watch is not owned and must outlive the Rig, so tests declare it first. Null means
        // that no folders are watched.
        explicit Rig(std::shared_ptr<CalendarStore> calendars, FolderWatch* watch = nullptr)
            : time(kStart.toUTC())
            , settings(defaults, onboarding)
            , service(std::move(calendars))
            , store(time)
            , coordinator(service, store, settings, time, time, watch, &berlin)
        { }
        // Members are built in this order: onboarding needs defaults and folder, settings needs
        // onboarding, and the coordinator refers to nearly everything above it. Being last, it is
        // also destroyed first, while the objects it uses still exist.
        InMemoryKeyValueStore defaults;
        QTemporaryDir folder;
        PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
        VirtualTime time;
        SettingsStore settings;
        CalendarService service;
        LiveActivityStore store;
        CalendarCoordinator coordinator;
    };

    std::shared_ptr<FakeCalendarStore> fakeWithEvents()
    {
        auto fake = std::make_shared<FakeCalendarStore>();
        // Seen from 10:00, "Now" runs from 09:50 to 10:20 and "Next" from 11:00 to 11:30, so one
        // is the current event and the other the next.
        fake->setEvents({storeEvent("Now", kStart.addSecs(-600), kStart.addSecs(1200)),
                         storeEvent("Next", kStart.addSecs(3600), kStart.addSecs(5400))});
        return fake;
    }

private slots:
    void integrationOffMakesNoCalendarCall()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        // The store starts out as authorized, so the unknown status checked below must have been
        // written by the refresh.
        rig.store.updateCalendar(CalendarPermissionStatus::authorized, {}, kStart);
        rig.settings.assignCalendarIntegrationEnabled(false);
        // Passing true allows an access request, so the zero request count shows that the
        // switched-off setting wins over it.
        waitFor(rig.coordinator.refresh(true));
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::unknown);
        QCOMPARE(fake->eventsCount(), 0);
        QCOMPARE(fake->requestCount(), 0);
    }

    // With access undetermined, the loop still records its status and refresh time, but neither
    // asks for access nor reads events.
    void periodicRefreshNeverRequestsAccess()
    {
        auto fake = fakeWithEvents();
        Rig rig(fake);
        rig.coordinator.start();
        QTRY_COMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::notDetermined);
        // One second past the 60-second sleep. The first pass is stamped with kStart itself, so
        // only a second pass can give a later time.
        rig.time.advance(61);
        QTRY_VERIFY(rig.store.lastCalendarRefresh() && *rig.store.lastCalendarRefresh() > kStart);
        QCOMPARE(fake->requestCount(), 0);
        QCOMPARE(fake->eventsCount(), 0);
    }

    void connectGrantsAndFetchesInTheSameRefresh()
    {
        auto fake = fakeWithEvents();
        Rig rig(fake);
        QSignalSpy inFlight(&rig.store, &LiveActivityStore::isCalendarRequestInFlightChanged);
        // Holding the request keeps it unanswered, so the in-flight flag can be seen before the
        // grant arrives.
        fake->holdRequests(true);
        const QFuture<void> refresh = rig.coordinator.refresh(true);
        // No events have run since the call, so refresh() must set the flag before it returns.
        QVERIFY(rig.store.isCalendarRequestInFlight());
        fake->holdRequests(false);
        waitFor(refresh);
        QCOMPARE(fake->requestCount(), 1);
        QCOMPARE(fake->commitCount(), 1);
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::authorized);
        QCOMPARE(rig.store.currentCalendarEvent()->title, QStringLiteral("Now"));
        QCOMPARE(rig.store.nextCalendarEvent()->title, QStringLiteral("Next"));
        QVERIFY(!rig.store.isCalendarRequestInFlight());
        // One change to true and one back to false: the flag does not flicker between the grant
        // and the fetch.
        QCOMPARE(inFlight.count(), 2);
    }

    void connectErrorIsShown()
    {
        auto fake = fakeWithEvents();
        fake->setReply({false, QStringLiteral("No calendar files were found on this computer")});
        Rig rig(fake);
        waitFor(rig.coordinator.refresh(true));
        QCOMPARE(rig.store.calendarErrorMessage(), QStringLiteral("No calendar files were found on this computer"));
        // A request that fails with an error leaves the status unknown, not denied, so the message
        // is what tells the user.
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::unknown);
        QVERIFY(!rig.store.isCalendarRequestInFlight());
        QVERIFY(!rig.store.currentCalendarEvent());
        // Connect again: the error goes while the request runs (held, so that it is still running
        // when looked at), and comes back with the answer.
        fake->holdRequests(true);
        const QFuture<void> again = rig.coordinator.refresh(true);
        QVERIFY(!rig.store.calendarErrorMessage());
        fake->holdRequests(false);
        waitFor(again);
        QVERIFY(rig.store.calendarErrorMessage());
    }

    // Once access is settled either way, refresh(true) makes no request; it asks only while the
    // status is undetermined. The status is read anew each time, so a change from denied to
    // granted shows at the next refresh.
    void deniedAndAuthorizedBehaveLikePlainRefreshes()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::denied);
        Rig rig(fake);
        waitFor(rig.coordinator.refresh(true));
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::denied);
        QCOMPARE(fake->requestCount(), 0);
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        waitFor(rig.coordinator.refresh(true));
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::authorized);
        QCOMPARE(fake->requestCount(), 0);
    }

    void eachRefreshComesSixtySecondsAfterThePreviousOne()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        rig.coordinator.start();
        QTRY_COMPARE(fake->eventsCount(), 1);
        // The sleep is set only after the read has finished. Advancing earlier would move the
        // clock with no sleep pending, and the 60 seconds would then be counted from a later
        // moment.
        QTRY_COMPARE(rig.time.pendingCount(), 1);
        // 59.9 seconds must not trigger a read; the further 0.1 below completes the 60.
        rig.time.advance(59.9);
        // A real pause lets a read that started too early reach the counter; comparing at once
        // could miss it.
        QTest::qWait(20);
        QCOMPARE(fake->eventsCount(), 1);
        rig.time.advance(0.1);
        QTRY_COMPARE(fake->eventsCount(), 2);
        QTRY_COMPARE(rig.time.pendingCount(), 1); // that read finished: the next sleep is set
        // A restart with no read running refreshes at once and drops the old sleep.
        rig.coordinator.start();
        QTRY_COMPARE(fake->eventsCount(), 3);
        QTRY_COMPARE(rig.time.pendingCount(), 1);
        rig.coordinator.stop();
        // stop() cancels the sleep before it returns, so the two minutes advanced next cause no
        // read.
        QCOMPARE(rig.time.pendingCount(), 0);
        rig.time.advance(120);
        QTest::qWait(20);
        QCOMPARE(fake->eventsCount(), 3);
    }

    // The window runs from local midnight today to local midnight seven calendar days later,
    // whatever the time of day.
    void windowAtOneMinuteToMidnight_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("23:59") << F::at("Europe/Berlin", 2026, 3, 11, 23, 59) << F::at("Europe/Berlin", 2026, 3, 11, 0, 0)
                               << F::at("Europe/Berlin", 2026, 3, 18, 0, 0);
        // The clocks go forward on 29 March, so these seven days last 7 * 24 - 1 = 167 hours.
        // Adding a flat 168 hours would end the window at 01:00 on 2 April.
        QTest::newRow("across the spring change (167 h)") << F::at("Europe/Berlin", 2026, 3, 26, 8, 0) << F::at("Europe/Berlin", 2026, 3, 26, 0, 0)
                                                          << F::at("Europe/Berlin", 2026, 4, 2, 0, 0);
        // The clocks go back on 25 October, giving 169 hours; a flat 168 would stop at 23:00 on 28
        // October.
        QTest::newRow("across the autumn change (169 h)") << F::at("Europe/Berlin", 2026, 10, 22, 8, 0)
                                                          << F::at("Europe/Berlin", 2026, 10, 22, 0, 0) << F::at("Europe/Berlin", 2026, 10, 29, 0, 0);
    }

    void windowAtOneMinuteToMidnight()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const auto range = CalendarCoordinator::calendarQueryRange(now, berlin());
        QCOMPARE(range.start, start);
        QCOMPARE(range.end, end);
    }

    void windowReachesTheService()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        // The clock is set in UTC, to 22:59 on the 11th. A day cut in UTC would begin at 01:00 in
        // Berlin, so the expected midnight shows that the user's calendar decides.
        rig.time.setWallTime(F::at("Europe/Berlin", 2026, 3, 11, 23, 59).toUTC());
        waitFor(rig.coordinator.refresh(false));
        QCOMPARE(fake->lastWindow().first, F::at("Europe/Berlin", 2026, 3, 11, 0, 0));
        QCOMPARE(fake->lastWindow().second, F::at("Europe/Berlin", 2026, 3, 18, 0, 0));
    }

    void secondConnectWhileRequestRunsIsIgnored()
    {
        auto fake = fakeWithEvents();
        fake->holdRequests(true);
        Rig rig(fake);
        const QFuture<void> first = rig.coordinator.refresh(true);
        QVERIFY(rig.coordinator.isAccessRequestPending());
        // A periodic refresh meanwhile clears the store's flag; the coordinator keeps its own.
        waitFor(rig.coordinator.refresh(false));
        // A future that is already finished means the second connect was dropped, neither queued
        // nor joined to the first.
        QVERIFY(rig.coordinator.refresh(true).isFinished());
        // The grant is already visible on the store, but its answer has not reached the coordinator.
        fake->holdRequests(false);
        // This deadline is in real time, as the grant is made on another thread and the virtual
        // clock does not move here.
        QDeadlineTimer granted(10000);
        while (fake->authorizationStatus() != CalendarStoreAuthorization::fullAccess && !granted.hasExpired())
            QThread::msleep(1); // no events run here, so the answer stays queued
        // The pending state ends when the answer is handled, not when the grant is made. Otherwise
        // a connect in this gap would be taken as a new one.
        QVERIFY(rig.coordinator.isAccessRequestPending());
        QVERIFY(rig.coordinator.refresh(true).isFinished());
        waitFor(first);
        QCOMPARE(fake->requestCount(), 1);
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::authorized);
    }

    void refreshesNeverOverlapAndWaitAsOne()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        fake->holdReads(true);
        // The first call starts a read, the second queues one more behind it and the third shares
        // that queued one. Three calls thus give two reads, and all three futures finish.
        const QFuture<void> a = rig.coordinator.refresh(false);
        const QFuture<void> b = rig.coordinator.refresh(false);
        const QFuture<void> c = rig.coordinator.refresh(false);
        fake->holdReads(false);
        waitFor(a);
        waitFor(b);
        waitFor(c);
        QCOMPARE(fake->eventsCount(), 2);
        QCOMPARE(rig.store.nextCalendarEvent()->title, QStringLiteral("Next"));
    }

    // A (re)started loop's first pass joins a read already running (or queued) instead of queuing
    // one more behind it; with nothing running it reads at once.
    void loopPassJoinsARunningRead()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        fake->holdReads(true);
        const QFuture<void> running = rig.coordinator.refresh(false);
        rig.coordinator.start();
        fake->holdReads(false);
        waitFor(running);
        // Waiting for the sleep shows that the loop's pass is over, so the count of 1 is final and
        // not merely early.
        QTRY_COMPARE(rig.time.pendingCount(), 1); // the loop's sleep
        QCOMPARE(fake->eventsCount(), 1);
        fake->holdReads(true);
        // This call starts read 2 and the next one queues read 3. The restarted loop joins them,
        // so the count ends at 3 instead of 4.
        rig.coordinator.refresh(false);
        const QFuture<void> queued = rig.coordinator.refresh(false);
        rig.coordinator.start();
        fake->holdReads(false);
        waitFor(queued);
        QTRY_COMPARE(rig.time.pendingCount(), 1);
        QCOMPARE(fake->eventsCount(), 3);
        // Nothing is running or queued now, so this restart makes read 4 itself.
        rig.coordinator.start();
        QTRY_COMPARE(fake->eventsCount(), 4);
    }

    void resultAfterSwitchingOffIsNotWritten()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        fake->holdReads(true);
        const QFuture<void> refresh = rig.coordinator.refresh(false);
        rig.settings.assignCalendarIntegrationEnabled(false);
        // This refresh sees the setting off and clears the store. The read released afterwards
        // still brings full access and events, and neither may overwrite the cleared state.
        rig.coordinator.refresh(false);
        fake->holdReads(false);
        waitFor(refresh);
        QCOMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::unknown);
        QVERIFY(!rig.store.currentCalendarEvent());
    }

    // Held for the fixtures: a read still running writes nothing, and later starts and refreshes
    // never read the calendar again.
    void heldCoordinatorLeavesTheStoreAlone()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        Rig rig(fake);
        fake->holdReads(true);
        const QFuture<void> running = rig.coordinator.refresh(false);
        rig.coordinator.holdForFixtures();
        fake->holdReads(false);
        // The future of a read whose result is dropped must still finish, or callers waiting on it
        // would hang.
        waitFor(running);
        QVERIFY(!rig.store.currentCalendarEvent());
        // Counted only after the held read has ended, so any later increase must come from the
        // calls below.
        const int reads = fake->eventsCount();
        rig.coordinator.start();
        waitFor(rig.coordinator.refresh(true));
        // Ten minutes would cover several passes of a running loop, so an unchanged count shows
        // that start() set none going.
        rig.time.advance(600);
        QVERIFY(!rig.coordinator.isRunning());
        QCOMPARE(fake->eventsCount(), reads);
        QVERIFY(!rig.store.currentCalendarEvent());
    }

    void folderChangeRefreshesAfterADelay()
    {
        auto fake = fakeWithEvents();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        fake->setFolders({QStringLiteral("/calendars/work")});
        FakeFolderWatch watch;
        Rig rig(fake, &watch);
        rig.coordinator.start();
        QTRY_COMPARE(fake->eventsCount(), 1);
        // The folders to watch come from the calendar store, and the watch is set up by the time
        // the first read is counted.
        QCOMPARE(watch.folders(), QStringList{QStringLiteral("/calendars/work")});
        // Each change restarts a one-second delay. The second comes at 0.5, so the refresh is due
        // at 1.5: at 1.4 there is none yet, although the first change alone would have fired at
        // 1.0.
        watch.triggerChange();
        rig.time.advance(0.5);
        watch.triggerChange();
        rig.time.advance(0.9);
        QTest::qWait(20);
        QCOMPARE(fake->eventsCount(), 1);
        rig.time.advance(0.1);
        QTRY_COMPARE(fake->eventsCount(), 2);
        rig.coordinator.stop();
        // Stopping also gives up the watch, so later file changes cannot start a refresh.
        QVERIFY(watch.folders().isEmpty());
    }

    // The store does name a folder here, so the empty watch list is due to the undetermined access
    // alone.
    void noWatchWithoutConsent()
    {
        auto fake = fakeWithEvents();
        fake->setFolders({QStringLiteral("/calendars/work")});
        FakeFolderWatch watch;
        Rig rig(fake, &watch);
        rig.coordinator.start();
        QTRY_COMPARE(rig.store.calendarPermissionStatus(), CalendarPermissionStatus::notDetermined);
        QVERIFY(watch.folders().isEmpty());
    }

    // Real files and a real inotify watch: an edit reaches the store without waiting a minute, a
    // burst of writes gives one refresh and a replaced folder is still watched.
    void watchingRealFiles()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("data/calendars/work"));
        // The times match in every version and only the title differs, so the current event's
        // title tells which write was read last.
        const auto eventFile = [](const char* title) {
            return F::calendar("BEGIN:VEVENT\nUID:e1\nSUMMARY:" + QByteArray(title) + "\nDTSTART:20260311T085000Z\nDTEND:20260311T093000Z\nEND:VEVENT\n");
        };
        QVERIFY(F::write(work + "/e.ics", eventFile("First")));
        InMemoryKeyValueStore preferences;
        // Consent is stored beforehand, so the file store counts as authorized and the loop can
        // read without a request.
        preferences.setValue(ICalendarFileStore::consentKey(), true);
        auto files = std::make_shared<ICalendarFileStore>(
            preferences, ICalendarFileStore::Locations{dir.filePath("home"), dir.filePath("data"), dir.filePath("config"), {}});
        QtFolderWatch watch;
        Rig rig(files, &watch);
        rig.coordinator.start();
        QTRY_VERIFY(rig.store.currentCalendarEvent() && rig.store.currentCalendarEvent()->title == QLatin1String("First"));
        QTRY_VERIFY(watch.folders().contains(work));

        // Replaced by rename, as sync tools do.
        QSignalSpy refreshes(&rig.store, &LiveActivityStore::lastCalendarRefreshChanged);
        QVERIFY(F::write(work + "/e.ics.tmp", eventFile("Second")));
        QVERIFY(::rename(QFile::encodeName(work + "/e.ics.tmp").constData(), QFile::encodeName(work + "/e.ics").constData()) == 0);
        // A calendar without events changes nothing on display, but its write is one more change
        // in the same burst.
        QVERIFY(F::write(work + "/other.ics", F::calendar("")));
        // Two pending sleeps are the loop's 60-second one and the delay after a change, so the
        // watch has reported by then.
        QTRY_VERIFY(rig.time.pendingCount() >= 2);
        // Real time for the remaining notifications to arrive. One that came after the clock moved
        // would start a second delay and a second refresh.
        QTest::qWait(100);
        // One second ends the change delay but is far from the loop's 60, so the new title can
        // only come from the watch.
        rig.time.advance(1.0);
        QTRY_COMPARE(rig.store.currentCalendarEvent()->title, QStringLiteral("Second"));
        QCOMPARE(refreshes.count(), 1);

        // The whole folder replaced: still watched afterwards.
        const QString moved = dir.filePath(QStringLiteral("data/calendars/work.new"));
        QVERIFY(F::write(moved + "/e.ics", eventFile("Third")));
        // Deleting the folder also ends an inotify watch on it, so the renamed folder must be
        // watched anew under the same path.
        QVERIFY(QDir(work).removeRecursively());
        QVERIFY(QDir().rename(moved, work));
        QTest::qWait(100);
        rig.time.advance(1.0);
        QTRY_COMPARE(rig.store.currentCalendarEvent()->title, QStringLiteral("Third"));
        // "Third" may have been noticed through a parent folder. An edit inside the new folder
        // shows that this folder itself is watched.
        QVERIFY(F::write(work + "/e.ics.tmp", eventFile("Fourth")));
        QVERIFY(::rename(QFile::encodeName(work + "/e.ics.tmp").constData(), QFile::encodeName(work + "/e.ics").constData()) == 0);
        QTest::qWait(100);
        rig.time.advance(1.0);
        QTRY_COMPARE(rig.store.currentCalendarEvent()->title, QStringLiteral("Fourth"));
    }
};

QTEST_MAIN(CalendarCoordinatorTest)
#include "tst_calendarcoordinator.moc"
