/*
 * Tests CalendarService against a fake store: how the store's authorization states map to
 * permission states, what an access request reports, and how store events become live events in
 * the right order. The fake is shared with the service through a shared_ptr, so a test sets it up
 * first, calls the service, and can then read back what the store recorded. Asynchronous answers
 * pass through resultOf, while the mapping and conversion functions are also called directly
 * without a store.
 */
#include "features/calendar/CalendarService.h"
#include "platform/fake/FakeCalendarStore.h"

#include <QtTest>

Q_DECLARE_METATYPE(CalendarStoreAuthorization)

namespace {
const QDateTime kStart(QDate(2026, 3, 11), QTime(9, 0), QTimeZone::utc());

// Builds a complete half-hour event, from which the tests remove one field at a time. The item
// identifier carries the prefix "item-", so a test can tell which of the two identifiers ended up
// in the result.
CalendarStoreEvent storeEvent(const char* title, int startMinutes)
{
    CalendarStoreEvent e;
    e.eventIdentifier = QString::fromLatin1(title);
    e.calendarItemIdentifier = QStringLiteral("item-") + QString::fromLatin1(title);
    e.title = QString::fromLatin1(title);
    e.startDate = kStart.addSecs(startMinutes * 60);
    e.endDate = kStart.addSecs(startMinutes * 60 + 1800);
    e.calendarTitle = QStringLiteral("Work");
    e.calendarColor = QColor(255, 0, 0);
    return e;
}

// Waits for an asynchronous answer while events are processed, so work queued to this thread can
// still run; calling result() straight away would block the thread instead.
template<typename T>
T resultOf(QFuture<T> future)
{
    // The QTRY macro contains a plain return, which does not compile in a function that returns T.
    // The lambda gives it a void function to return from.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000); }();
    return future.result();
}
}

class CalendarServiceTest : public QObject {
    Q_OBJECT
private slots:
    void permissionMapping_data()
    {
        QTest::addColumn<CalendarStoreAuthorization>("store");
        QTest::addColumn<CalendarPermissionStatus>("expected");
        QTest::newRow("not determined") << CalendarStoreAuthorization::notDetermined << CalendarPermissionStatus::notDetermined;
        // Apart from full access and not determined, the states in this table end up as denied, so
        // the caller has one case to handle for them.
        QTest::newRow("restricted") << CalendarStoreAuthorization::restricted << CalendarPermissionStatus::denied;
        QTest::newRow("denied") << CalendarStoreAuthorization::denied << CalendarPermissionStatus::denied;
        // Permission to write does not include reading events, so it counts as denied.
        QTest::newRow("write only") << CalendarStoreAuthorization::writeOnly << CalendarPermissionStatus::denied;
        QTest::newRow("full access") << CalendarStoreAuthorization::fullAccess << CalendarPermissionStatus::authorized;
        QTest::newRow("unrecognized") << CalendarStoreAuthorization::unrecognized << CalendarPermissionStatus::denied;
    }

    void permissionMapping()
    {
        QFETCH(CalendarStoreAuthorization, store);
        QFETCH(CalendarPermissionStatus, expected);
        auto fake = std::make_shared<FakeCalendarStore>();
        fake->setStatus(store);
        CalendarService service(fake);
        QCOMPARE(service.authorizationStatus(), expected);
        // A true second argument means access was just granted, and it overrides whatever state
        // the store reports, even denied. With false the table's mapping applies.
        QCOMPARE(CalendarService::permissionStatus(store, true), CalendarPermissionStatus::authorized);
        QCOMPARE(CalendarService::permissionStatus(store, false), expected);
    }

    void grantedRequestIsRecordedBeforeTheAnswer()
    {
        auto fake = std::make_shared<FakeCalendarStore>();
        fake->setReply({true, std::nullopt}, CalendarStoreAuthorization::fullAccess);
        CalendarService service(fake);
        const CalendarAccessResult result = resultOf(service.requestAccess());
        QCOMPARE(result.status, CalendarPermissionStatus::authorized);
        QVERIFY(!result.errorMessage);
        // A granted request must be committed to the store exactly once, and by the time the
        // answer arrives.
        QCOMPARE(fake->commitCount(), 1);
    }

    void grantedEvenWhenTheStatusSaysOtherwise()
    {
        auto fake = std::make_shared<FakeCalendarStore>();
        // The store grants the request but reports denied as its state; the grant has to win, as
        // with the true argument in permissionMapping.
        fake->setReply({true, std::nullopt}, CalendarStoreAuthorization::denied);
        CalendarService service(fake);
        QCOMPARE(resultOf(service.requestAccess()).status, CalendarPermissionStatus::authorized);
    }

    void failedRequestCarriesItsMessage()
    {
        auto fake = std::make_shared<FakeCalendarStore>();
        fake->setReply({false, QStringLiteral("No calendar files were found on this computer")});
        CalendarService service(fake);
        const CalendarAccessResult result = resultOf(service.requestAccess());
        // A request that fails is not a refusal by the user: the state stays undetermined and the
        // message explains why.
        QCOMPARE(result.status, CalendarPermissionStatus::notDetermined);
        QCOMPARE(result.errorMessage, QStringLiteral("No calendar files were found on this computer"));
        // Without a grant nothing may be recorded in the store.
        QCOMPARE(fake->commitCount(), 0);
    }

    void conversion()
    {
        CalendarStoreEvent untitled = storeEvent("a", 0);
        untitled.title = QString();
        CalendarStoreEvent spaces = storeEvent("b", 10);
        spaces.title = QStringLiteral("   ");
        CalendarStoreEvent noId = storeEvent("c", 20);
        noId.eventIdentifier.reset();
        CalendarStoreEvent noColor = storeEvent("d", 30);
        noColor.calendarColor.reset();
        CalendarStoreEvent invalidColor = storeEvent("e", 40);
        invalidColor.calendarColor = QColor();
        CalendarStoreEvent linked = storeEvent("f", 50);
        linked.notes = QStringLiteral("Join https://meet.google.com/abc-defg-hij");

        QCOMPARE(CalendarService::calendarLiveEvent(untitled)->title, QStringLiteral("Untitled event"));
        // Only an empty title gets the placeholder. Three spaces are kept as they are, so the
        // title is not trimmed.
        QCOMPARE(CalendarService::calendarLiveEvent(spaces)->title, QStringLiteral("   "));
        // Without an event identifier the calendar item's identifier takes its place, so the live
        // event still has an id.
        QCOMPARE(CalendarService::calendarLiveEvent(noId)->id, QStringLiteral("item-c"));
        QVERIFY(!CalendarService::calendarLiveEvent(noColor)->calendarColor);
        // A default QColor is present but not valid. It has to count as no colour at all, or the
        // event would be drawn in a colour nobody chose.
        QVERIFY(!CalendarService::calendarLiveEvent(invalidColor)->calendarColor);
        // The channels change scale on the way: 255 in the store's colour becomes 1 in the live
        // one, and the opaque alpha becomes 1 as well.
        QCOMPARE(*CalendarService::calendarLiveEvent(storeEvent("g", 0))->calendarColor, CalendarEventColor(1, 0, 0, 1));
        const auto live = CalendarService::calendarLiveEvent(linked);
        // The event has no URL of its own; name and link both come from the text of the notes.
        QCOMPARE(live->meetingProviderName, QStringLiteral("Google Meet"));
        QCOMPARE(live->meetingURL, QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")));
    }

    void eventsWithoutStartAreSkippedOthersStay()
    {
        CalendarStoreEvent noStart = storeEvent("x", 0);
        noStart.startDate.reset();
        // The middle event has no start and is dropped without taking its neighbours along. The
        // other two are sorted by start, so b at 5 minutes comes before a at 10.
        const QList<CalendarLiveEvent> events = CalendarService::convertedEvents({storeEvent("a", 10), noStart, storeEvent("b", 5)});
        // Checked first, so that the index below stays within the list.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].title, QStringLiteral("b"));
    }

    void equalStartsKeepTheStoreOrder()
    {
        auto fake = std::make_shared<FakeCalendarStore>();
        fake->setStatus(CalendarStoreAuthorization::fullAccess);
        // Three events share a start, and "late" is listed first though it begins an hour after
        // them. Sorting must move it to the end without changing the order of the other three,
        // which calls for a stable sort.
        fake->setEvents({storeEvent("late", 60), storeEvent("first", 0), storeEvent("second", 0), storeEvent("third", 0)});
        CalendarService service(fake);
        const QList<CalendarLiveEvent> events = resultOf(service.events(kStart, kStart.addDays(7)));
        QStringList titles;
        for (const auto& e : events)
            titles << e.title;
        QCOMPARE(titles, (QStringList{"first", "second", "third", "late"}));
        // The store must be asked for the same window the caller gave, with neither end shifted.
        QCOMPARE(fake->lastWindow(), std::make_pair(kStart, kStart.addDays(7)));
    }
};

QTEST_GUILESS_MAIN(CalendarServiceTest)
#include "tst_calendarservice.moc"
