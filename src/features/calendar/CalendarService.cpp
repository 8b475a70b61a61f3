/*
 * Answers calendar questions from a CalendarStore and translates its answers into the types the
 * Live card uses. Access requests and event reads are submitted to one worker and come back as
 * futures, while authorizationStatus asks the store directly in the caller's thread. Events pass
 * through convertedEvents, which drops unusable ones, converts the others one by one and sorts
 * them; the last conversion is kept and reused while the store returns the same list.
 */
#include "CalendarService.h"

#include "CalendarMeetingLinkExtractor.h"
#include "core/FutureWatch.h"
#include "utilities/Logger.h"

#include <QPromise>
#include <algorithm>

KALVOR_DECLARE_LOGGER(log, "CalendarService")

CalendarService::CalendarService(std::shared_ptr<CalendarStore> store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_worker(std::make_unique<SerialExecutor>())
    , m_lastConversion(std::make_shared<LastConversion>())
{ }

CalendarService::~CalendarService() = default;

CalendarPermissionStatus CalendarService::permissionStatus(CalendarStoreAuthorization status)
{
    switch (status) {
    case CalendarStoreAuthorization::notDetermined:
        return CalendarPermissionStatus::notDetermined;
    case CalendarStoreAuthorization::fullAccess:
        return CalendarPermissionStatus::authorized;
    case CalendarStoreAuthorization::restricted:
    case CalendarStoreAuthorization::denied:
    case CalendarStoreAuthorization::writeOnly:
    case CalendarStoreAuthorization::unrecognized:
        return CalendarPermissionStatus::denied;
    }
    // Values outside the enumeration end here and err towards denied.
    return CalendarPermissionStatus::denied;
}

// A grant just given wins over whatever `status` says; without one the status decides, so an
// ungranted request can still read notDetermined.
CalendarPermissionStatus CalendarService::permissionStatus(CalendarStoreAuthorization status, bool granted)
{
    return granted ? CalendarPermissionStatus::authorized : permissionStatus(status);
}

CalendarPermissionStatus CalendarService::authorizationStatus() const
{
    return permissionStatus(m_store->authorizationStatus());
}

// Runs the store's request on the worker and completes the returned future from the callbacks,
// which share the promise and so keep it alive. The last callback finishes it without a result, so
// whoever waits must be ready for a finished future that holds none.
QFuture<CalendarAccessResult> CalendarService::requestAccess()
{
    auto promise = std::make_shared<QPromise<CalendarAccessResult>>();
    QFuture<CalendarAccessResult> answer = promise->future();
    promise->start();
    // The worker's task holds the store itself, so it needs nothing from this service while it
    // runs.
    std::shared_ptr<CalendarStore> store = m_store;
    QFuture<CalendarStoreAccessReply> reply = m_worker->submit([store] { return store->requestFullAccess(); });
    FutureWatch::whenFinished(
        this, reply,
        [this, promise](const CalendarStoreAccessReply& result) {
            if (result.errorMessage)
                log().error(QStringLiteral("Calendar access request failed: %1").arg(*result.errorMessage));
            // Error and grant are tested apart: a message does not cancel a grant, and the caller
            // gets both outcomes.
            if (result.granted)
                m_store->commitAccessGrant();
            promise->addResult(CalendarAccessResult{permissionStatus(m_store->authorizationStatus(), result.granted), result.errorMessage});
            promise->finish();
        },
        [promise] { promise->finish(); });
    return answer;
}

// The task takes copies of the arguments, since the references may be gone when it runs. `last` is
// read and written only inside tasks of this one worker.
QFuture<QList<CalendarLiveEvent>> CalendarService::events(const QDateTime& starting, const QDateTime& ending, const QTimeZone& userZone)
{
    std::shared_ptr<CalendarStore> store = m_store;
    std::shared_ptr<LastConversion> last = m_lastConversion;
    return m_worker->submit([store, last, starting, ending, userZone] {
        QList<CalendarStoreEvent> events = store->events(starting, ending, userZone);
        // A store that answers with the very list it gave before (nothing changed) gets the
        // conversion made then: converting is a pure function of that list.
        if (!events.isEmpty() && events.isSharedWith(last->events))
            return last->converted;
        last->converted = convertedEvents(events);
        // Keeping the list keeps its storage shared, which is how isSharedWith recognises it next
        // time; a list with equal contents in its own storage is converted again.
        last->events = std::move(events);
        return last->converted;
    });
}

std::optional<CalendarEventColor> CalendarService::calendarEventColor(const std::optional<QColor>& color)
{
    // No colour and an invalid one are treated alike: the event just has no calendar colour.
    if (!color || !color->isValid())
        return std::nullopt;
    const QColor rgb = color->toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    return CalendarEventColor(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

std::optional<CalendarLiveEvent> CalendarService::calendarLiveEvent(const CalendarStoreEvent& event)
{
    // Sorting and the card's times rely on both instants, so an event lacking either gives nothing
    // and is counted as skipped by convertedEvents.
    if (!event.startDate || !event.startDate->isValid() || !event.endDate || !event.endDate->isValid())
        return std::nullopt;
    CalendarLiveEvent live;
    const auto link = CalendarMeetingLinkExtractor::extract(event.url, event.location, event.structuredLocationTitle, event.notes);
    live.id = event.eventIdentifier && !event.eventIdentifier->isEmpty() ? *event.eventIdentifier : event.calendarItemIdentifier;
    live.title = event.title && !event.title->isEmpty() ? *event.title : QStringLiteral("Untitled event");
    live.startDate = *event.startDate;
    live.endDate = *event.endDate;
    live.calendarName = event.calendarTitle;
    live.isAllDay = event.isAllDay;
    // URL and provider name are set together or not at all.
    if (link) {
        live.meetingURL = link->url;
        live.meetingProviderName = link->providerName;
    }
    live.calendarColor = calendarEventColor(event.calendarColor);
    return live;
}

QList<CalendarLiveEvent> CalendarService::convertedEvents(const QList<CalendarStoreEvent>& events)
{
    QList<CalendarLiveEvent> converted;
    converted.reserve(events.size());
    int skipped = 0;
    for (const CalendarStoreEvent& event : events) {
        if (auto live = calendarLiveEvent(event))
            converted.append(std::move(*live));
        else
            ++skipped;
    }
    // One warning for the whole batch, so many unusable events do not fill the log.
    if (skipped > 0)
        log().warning(QStringLiteral("Skipped %1 calendar events without a start or an end").arg(skipped));
    // Stable, so events with the same start keep the store's order: A at 10:00, B at 09:00 and C
    // at 10:00 become B, A, C.
    std::stable_sort(converted.begin(), converted.end(),
                     [](const CalendarLiveEvent& a, const CalendarLiveEvent& b) { return a.startDate < b.startDate; });
    return converted;
}
